/*
 * Drives a real palette window with pointer moves and clicks from an external tool, and checks the
 * selection, the posted commands, colour editing and tool tips. Input and commands arrive through
 * the event loop, so tests run events before they look at results. Palette colours and
 * descriptions are shared by the whole program; the fixture resets them before and after each
 * test. Options that shape the layout are set before the window is created.
 */
#include "foundation/ui/ColorPalette.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include "support/WxTestLoop.h"

namespace {

constexpr int kPaletteId = 1200;

// The palette with a colour dialog that answers what the test set.
class CTestPalette : public CColorPalette
{
public:
    bool m_answer = false;
    KvColor m_chosen = 0;
    KvColor m_offered = 0;
    int m_dialogs = 0;

protected:
    bool ChooseColor(KvColor& color) override
    {
        ++m_dialogs;
        // Recorded before the answer overwrites it, so a test can see which colour the palette
        // passed in.
        m_offered = color;
        if (m_answer)
            color = m_chosen;
        return m_answer;
    }
};

class ColorPaletteWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPaletteColors();
        PaletteColorDescriptions = {};
        m_frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(30, 30), wxSize(300, 120));
        m_panel = new wxPanel(m_frame);
        m_panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            // Checking the sender as well as the id keeps other buttons on the panel out of the
            // count.
            if (event.GetId() == kPaletteId && event.GetEventObject() == m_palette)
                ++m_commands;
        });
    }
    void TearDown() override
    {
        // Destroy deletes a top-level window later, from the event loop. Running events here lets
        // the frame and its children go before the shared colours are reset.
        m_frame->Destroy();
        RunEventsFor(50);
        ResetPaletteColors();
        PaletteColorDescriptions = {};
    }
    // Creates and shows the palette 180 wide and 40 high (made 41).
    void Show()
    {
        // The first four arguments are edges, not a size: 10 to 190 is 180 wide and 10 to 50 is 40
        // high.
        ASSERT_TRUE(m_palette->Create(10, 10, 190, 50, m_panel, kPaletteId, true));
        m_frame->Show();
        ASSERT_TRUE(RunEventsUntil([this] { return m_palette->IsShownOnScreen(); }));
        WaitForUiQuiet(); // the window manager has placed it
        RunEventsFor(100);
    }
    // The middle of a cell in client co-ordinates.
    wxPoint CellCentre(int cell) const
    {
        const wxSize size = m_palette->GetClientSize();
        // Cells 0 to 15 fill two rows of eight. Cells 16 and 17 are the upper and lower half of
        // the column at the right edge, which makes nine columns when it is shown. Cell 12, for
        // example, is column 4 of the second row.
        const int w = size.x / (m_palette->m_bShowDefault ? 9 : 8);
        const int h = (size.y + 1) / 2;
        if (cell >= 16)
            return wxPoint(size.x - 4, cell == 17 ? h + h / 2 : h / 2);
        return wxPoint((cell % 8) * w + w / 2, (cell / 8) * h + h / 2);
    }
    bool Click(int cell, int count = 1)
    {
        if (!MovePointerTo(m_palette, CellCentre(cell)))
            return false;
        // Lets the palette handle the pointer's arrival before the button goes down. The result
        // only tells that the tool ran; callers still have to run events to see the effect.
        RunEventsFor(50);
        return XDoTool("click --repeat " + std::to_string(count) + " --delay 60 1");
    }
    // Moves the pointer over a cell, a pixel back and forth, until the tip reads text.
    bool HoverUntilTip(int cell, const wxString& text)
    {
        // A pointer that stays put sends no motion event, so each attempt shifts it by one pixel
        // to make the palette look at the cell again.
        for (int i = 0; i < 20; ++i) {
            if (!MovePointerTo(m_palette, CellCentre(cell) + wxPoint(i % 2, 0)))
                return false;
            if (RunEventsUntil([&] { return m_palette->GetToolTipText() == text; }, 100))
                return true;
        }
        return false;
    }
    // Waits for the posted commands to arrive.
    void Settle() { RunEventsFor(250); }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    // Construction makes no window yet, so a test can set options first. Create hands the palette
    // to the panel, which destroys it with its other children.
    CTestPalette* m_palette = new CTestPalette;
    int m_commands = 0;
};

TEST_F(ColorPaletteWindow, NewPaletteHasTheDefaultCellSelectedAndAnOddHeight)
{
    EXPECT_EQ(m_palette->GetSelection(), kPaletteDefaultCell);
    EXPECT_TRUE(m_palette->m_bShowDefault);
    EXPECT_FALSE(m_palette->m_bShowAny);
    KvColor color = 0;
    int index = 0;
    m_palette->GetDefaultColor(color, index);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    EXPECT_EQ(color, static_cast<KvColor>(window.Red() | window.Green() << 8 | window.Blue() << 16));
    EXPECT_EQ(index, kPaletteDefaultCell);
    Show();
    EXPECT_EQ(m_palette->GetSize().y, 41);
    auto* second = new CColorPalette;
    ASSERT_TRUE(second->Create(10, 60, 100, 101, m_panel, kPaletteId + 1, false));
    EXPECT_EQ(second->GetSize().y, 41);
    EXPECT_FALSE(second->IsShown());
}

TEST_F(ColorPaletteWindow, MouseClicksSelectCellsAndPostOnlyForANewSelection)
{
    m_palette->m_bShowAny = true;
    Show();
    const struct {
        int cell;
        int commands;
    } clicks[] = {{3, 1}, {3, 1}, {12, 2}, {17, 3}, {16, 4}, {0, 5}};
    // The counts are running totals: the second click on cell 3 adds none. Its selection is
    // already right, so it is Settle that gives an unwanted command time to arrive.
    for (const auto& click : clicks) {
        ASSERT_TRUE(Click(click.cell));
        EXPECT_TRUE(RunEventsUntil([&] { return m_palette->GetSelection() == click.cell; }, 2000)) << click.cell;
        Settle();
        EXPECT_EQ(m_commands, click.commands) << click.cell;
    }
    // A selection set by the program posts no command, so the total stays at 5.
    m_palette->SetSelection(9);
    Settle();
    EXPECT_EQ(m_palette->GetSelection(), 9);
    EXPECT_EQ(m_commands, 5);
    EXPECT_EQ(m_palette->m_strAnyText.substr(0, 1), "A");
}

TEST_F(ColorPaletteWindow, WithoutTheDefaultColumnTheRightEdgeSelectsTheDefault)
{
    m_palette->m_bShowDefault = false;
    // A new palette already has the default selected. Starting from another cell makes the click a
    // real change, without which no command would be posted.
    m_palette->SetSelection(2);
    Show();
    // 180 over eight columns leaves a few pixels on the right when the border takes an even
    // number; the last client pixel is past the eighth column either way.
    const wxSize size = m_palette->GetClientSize();
    if (size.x % 8 == 0)
        GTEST_SKIP() << "no pixels right of the columns at client width " << size.x;
    ASSERT_TRUE(MovePointerTo(m_palette, wxPoint(size.x - 1, 5)));
    RunEventsFor(50);
    ASSERT_TRUE(XDoTool("click 1"));
    EXPECT_TRUE(RunEventsUntil([&] { return m_palette->GetSelection() == kPaletteDefaultCell; }, 2000));
    Settle();
    EXPECT_EQ(m_commands, 1);
}

TEST_F(ColorPaletteWindow, DoubleClickEditsAPaletteColourOnlyWhenEditable)
{
    m_palette->m_bEditable = true;
    m_palette->m_chosen = 0x00112233;
    Show();
    // Cancelled: the colour stays and only the selection is posted.
    ASSERT_TRUE(Click(5, 2));
    // The first click selects the cell and posts the one command; the second opens the dialog, and
    // cancelling adds nothing. For cell 6 both the selection and the new colour are posted, which
    // brings the total from 1 to 3.
    EXPECT_TRUE(RunEventsUntil([&] { return m_palette->m_dialogs == 1; }, 2000));
    Settle();
    EXPECT_EQ(m_palette->m_offered, GetStandardColor(5));
    EXPECT_EQ(GetPaletteColor(5), GetStandardColor(5));
    EXPECT_EQ(m_commands, 1);
    // OK: stored program-wide and posted.
    m_palette->m_answer = true;
    ASSERT_TRUE(Click(6, 2));
    EXPECT_TRUE(RunEventsUntil([&] { return GetPaletteColor(6) == 0x00112233u; }, 2000));
    Settle();
    EXPECT_EQ(m_palette->m_dialogs, 2);
    EXPECT_EQ(m_commands, 3);
    // The default cell is not editable.
    ASSERT_TRUE(Click(16, 2));
    EXPECT_TRUE(RunEventsUntil([&] { return m_palette->GetSelection() == kPaletteDefaultCell; }, 2000));
    Settle();
    EXPECT_EQ(m_palette->m_dialogs, 2);
    EXPECT_EQ(m_commands, 4);
    // Nor any cell of a palette that is not editable.
    m_palette->m_bEditable = false;
    ASSERT_TRUE(Click(7, 2));
    Settle();
    EXPECT_EQ(m_palette->GetSelection(), 7);
    EXPECT_EQ(m_palette->m_dialogs, 2);
    EXPECT_EQ(GetPaletteColor(7), GetStandardColor(7));
}

TEST_F(ColorPaletteWindow, ToolTipsShowTheDescriptions)
{
    PaletteColorDescriptions[4] = "Waiting";
    // Descriptions are code-page bytes: an accented letter is one byte.
    PaletteColorDescriptions[6] = "Caf\xe9";
    m_palette->m_bShowAny = true;
    Show();
    const struct {
        int cell;
        // The order matters: moving from 4 to 5 must clear a tip that was showing, and the last
        // row must bring it back. Cell 16 has no description here and falls back to "Default".
        wxString tip;
    } moves[] = {{4, "Waiting"}, {5, ""}, {6, wxString::FromUTF8("Caf\u00e9")}, {16, "Default"}, {4, "Waiting"}};
    for (const auto& move : moves)
        EXPECT_TRUE(HoverUntilTip(move.cell, move.tip)) << move.cell << ": " << m_palette->GetToolTipText();
}

TEST_F(ColorPaletteWindow, ANarrowDefaultColumnShowsItsLetterAndTheFullNameAsTip)
{
    m_frame->SetSize(160, 120);
    ASSERT_TRUE(m_palette->Create(10, 10, 100, 50, m_panel, kPaletteId, true));
    m_frame->Show();
    // Nine columns in a width of 90 leave about 10 pixels each, too few for the word, so the text
    // shrinks to its first letter once the window is shown.
    ASSERT_TRUE(RunEventsUntil([this] { return m_palette->m_strDefaultText == "D"; }));
    EXPECT_TRUE(HoverUntilTip(16, "Default"));
    PaletteColorDescriptions[16] = "Item colour";
    EXPECT_TRUE(HoverUntilTip(16, "Item colour"));
}

TEST_F(ColorPaletteWindow, ADisabledPaletteTakesNoClicks)
{
    Show();
    m_palette->Enable(false);
    RunEventsFor(100);
    ASSERT_TRUE(Click(1));
    Settle();
    EXPECT_EQ(m_palette->GetSelection(), kPaletteDefaultCell);
    EXPECT_EQ(m_commands, 0);
    m_palette->Enable(true);
    RunEventsFor(100);
    // The same click works once the palette is enabled, which rules out a missed cell as the
    // reason for the earlier silence.
    ASSERT_TRUE(Click(1));
    EXPECT_TRUE(RunEventsUntil([&] { return m_palette->GetSelection() == 1; }, 2000));
}

} // namespace
