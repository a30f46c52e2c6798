// The item properties palette: each control mirrors a command of the window behind it, a real
// click runs the command, and one palette serves at a time.
#include "dialogs/ui/PropertiesDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include <string>

#include "commands/TestCommandSelector.h"
#include "dialogs/ui/DialogInput.h"
#include "elements/ElemData.h"
#include "platform/ui/WxCommandId.h"
#include "support/WxTestLoop.h"

namespace {

// Command numbers, which are not the control ids used in the tests: control 1654, for one, runs
// kAutoArrange.
constexpr int kCheckmark = 1345, kAutoArrange = 1000, kCaptionOnTop = 12339;

// The main window's part: answers a few commands with their state, counts the commands run.
class CommandWindow : public wxFrame
{
public:
    CommandWindow() : wxFrame(nullptr, wxID_ANY, "kv-properties-commands")
    {
        // wxWidgets sends this event to ask for a command's state; what is set on the event is
        // what the palette's control shows. Skip leaves it unanswered.
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
            switch (WxIdToCommand(event.GetId())) {
            case kCheckmark: event.Enable(true); event.Check(true); break;
            case kAutoArrange: event.Enable(true); event.Check(arranged); break;
            case kCaptionOnTop: event.Check(true); break; // enabled by default
            default: event.Skip(); // nobody answers
            }
        });
        // Each run flips the state that the handler above reports, so one click turns arranged
        // from false to true and the box follows at the next update.
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (WxIdToCommand(event.GetId()) == kAutoArrange) {
                ++arrangeRuns;
                arranged = !arranged;
            }
        });
    }
    bool arranged = false;
    int arrangeRuns = 0;
};

// Needs an open palette, and a control that is a check box or a radio button.
bool Checked(int control)
{
    wxWindow* window = CPropertiesDlg::GetOpen()->FindWindow(control);
    if (auto* box = dynamic_cast<wxCheckBox*>(window))
        return box->GetValue();
    return dynamic_cast<wxRadioButton*>(window)->GetValue();
}
bool Enabled(int control) { return CPropertiesDlg::GetOpen()->FindWindow(control)->IsEnabled(); }

class PropertiesPalette : public testing::Test
{
protected:
    void SetUp() override
    {
        // The current element is static and outlives a test; cleared, it leaves the palette's
        // title without an item.
        CElementData::CurrentElement = nullptr;
        m_window = new CommandWindow;
        m_window->Show();
    }
    void TearDown() override
    {
        // The palette goes first and its window after it. Closing and destroying both finish in
        // the event loop, hence the wait for GetOpen to turn null and the short run of events
        // after Destroy.
        if (CPropertiesDlg* open = CPropertiesDlg::GetOpen())
            open->Close();
        RunEventsUntil([] { return CPropertiesDlg::GetOpen() == nullptr; });
        m_window->Destroy();
        RunEventsFor(50);
    }
    CommandWindow* m_window = nullptr;
    CInstalledTestSelector m_selector;
};

TEST_F(PropertiesPalette, ControlsMirrorTheCommandsAndARealClickRunsOne)
{
    CPropertiesDlg* palette = CPropertiesDlg::Open(m_window);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(CPropertiesDlg::Open(m_window), palette) << "one palette at a time";
    ASSERT_TRUE(RunEventsUntil([&] { return palette->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    // Update events come while the loop runs, so the states below can be read only after it has
    // had some time.
    RunEventsFor(300);
    EXPECT_EQ(palette->GetTitle(), "Item properties");
    EXPECT_TRUE(Enabled(1681));
    EXPECT_TRUE(Checked(1681));
    EXPECT_TRUE(Enabled(1679));
    EXPECT_TRUE(Checked(1679));
    EXPECT_FALSE(Checked(1678));
    // A command nobody answers leaves its control unchecked and disabled.
    EXPECT_FALSE(Enabled(1657));
    EXPECT_FALSE(Checked(1657));
    // Enabled but unchecked, because arranged starts false; the click below needs an enabled
    // control.
    ASSERT_TRUE(Enabled(1654));
    EXPECT_FALSE(Checked(1654));

    wxWindow* box = palette->FindWindow(1654);
    const wxSize size = box->GetSize();
    // Aims 8 pixels in from the left edge at half the height, to hit the box and not its label: a
    // control at 100, 200 that is 20 high is clicked at 108, 210. The position is read after the
    // window has settled, as an earlier one could miss.
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + std::to_string(box->GetScreenPosition().x + 8) + " " +
                                  std::to_string(box->GetScreenPosition().y + size.y / 2) + " sleep 0.2 click 1",
                              [&] { return m_window->arrangeRuns > 0; }));
    // The wait ends at the first run; this makes sure there was no second.
    EXPECT_EQ(m_window->arrangeRuns, 1);
    // The tick arrives with a later update event, so it is waited for.
    EXPECT_TRUE(RunEventsUntil([] { return Checked(1654); }));

    palette->Close();
    EXPECT_TRUE(RunEventsUntil([] { return CPropertiesDlg::GetOpen() == nullptr; }));
}

TEST(PropertiesPaletteTitle, NamesTheItemCutTo40AndMarksSeveral)
{
    CElementData item;
    // Without an item the mark for several is left off, even when asked for.
    EXPECT_EQ(CPropertiesDlg::TitleFor(nullptr, true), "Item properties");
    item.SetCaption("Plans");
    EXPECT_EQ(CPropertiesDlg::TitleFor(&item, false), "Item properties - \"Plans\"");
    EXPECT_EQ(CPropertiesDlg::TitleFor(&item, true), "Item properties - \"Plans\" +");
    // Of 45 letters the first 40 stay, with nothing added to show the cut.
    item.SetCaption(std::string(45, 'x'));
    EXPECT_EQ(CPropertiesDlg::TitleFor(&item, false), "Item properties - \"" + std::string(40, 'x') + "\"");
}

} // namespace
