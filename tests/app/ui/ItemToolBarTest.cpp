// The item toolbar above the workspace follows the current item: a note's buttons and boxes,
// nothing for a topic; its controls send their commands to the main window.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/odcombo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "datafiles/FilePasswords.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/KvIcons.h"
#include "app/ui/ToolBarMgr.h"
#include "document/DocData.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "support/AssertCounter.h"
#include "support/HeldInput.h"
#include "topics/CollData.h"

namespace {

// Drives a main frame with real pointer and key input and checks that its item toolbar follows the
// global CElementData::CurrentElement. The tests switch items through MakeCurrent, which runs the
// event loop so that idle work can act on the change, and then look at Bar(), the font boxes or
// the commands received by handlers set on the frame. The items are members of the fixture, so the
// global pointer has to be cleared before they are destroyed.
class ItemToolBarTest : public CMainFrameTest
{
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        SetStartupFinished(true);
        // Lay out and let events run first, so that rectangles measured at the start of a test are
        // settled ones.
        m_frame->LayoutPanes();
        RunEventsFor(100);
    }
    void TearDown() override
    {
        // The items outlive TearDown only until the fixture is destroyed. Clearing the pointer
        // here, with the frame still up, gives idle work time to let go of them.
        CElementData::CurrentElement = nullptr;
        RunEventsFor(50);
        CMainFrameTest::TearDown();
    }
    CItemToolBarMgr& Bar() { return *m_frame->GetItemToolBarMgr(); }
    // Makes the item current and lets the idle work bring the item toolbar in line.
    void MakeCurrent(CElementData* item)
    {
        CElementData::CurrentElement = item;
        // An empty event queue may bring no idle event by itself, so ask for one.
        wxWakeUpIdle();
        RunEventsFor(300);
    }
    static std::string Text(wxWindow* box) { return GetAttributeBoxText(box); }

    // Two notes, so that a change of item can be tested without a change of its kind.
    CDocData m_note, m_otherNote;
    CCollectionData m_topic;
};

TEST_F(ItemToolBarTest, ANoteGetsItsButtonsAndBoxesAboveTheWorkspaceAndATopicNone)
{
    // Taken with no item current: the reference for where the toolbar goes and for what the
    // workspace gets back.
    const wxRect workspaceBefore = m_frame->GetWorkspace()->GetRect();
    MakeCurrent(&m_note);
    ASSERT_NE(Bar().GetRebar(), nullptr);
    XToolBar* toolbar = Bar().GetToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetButtonCount(), 27);
    // The index counts separators too: five buttons at 0 to 4, the separator at 5, Bold at 6.
    EXPECT_EQ(toolbar->CommandToIndex(702), 6) << "Bold after the first five and a separator";
    ASSERT_NE(GetFontNameCombo(), nullptr);
    ASSERT_NE(GetFontSizeCombo(), nullptr);
    EXPECT_EQ(GetFontNameCombo()->GetId(), kFontNameBoxId);
    EXPECT_EQ(Bar().GetPalette(), nullptr);
    // In reading order: buttons, font name, font size (a narrow workspace wraps the bands).
    auto before = [](wxWindow* a, wxWindow* b) {
        const wxPoint p = a->GetScreenPosition(), q = b->GetScreenPosition();
        // Earlier means ending at or above the other's top, or sharing its top and starting
        // further left. A box at y 100 and 24 high ends at 124, so it precedes one whose top is
        // 124.
        return p.y + a->GetSize().y <= q.y || (p.y == q.y && p.x < q.x);
    };
    EXPECT_TRUE(before(toolbar, GetFontNameCombo()));
    EXPECT_TRUE(before(GetFontNameCombo(), GetFontSizeCombo()));
    const wxRect rebar = Bar().GetItemRebarRect();
    const wxRect workspace = m_frame->GetWorkspace()->GetRect();
    EXPECT_EQ(rebar.y, workspaceBefore.y);
    // GetBottom() is the last row inside the rectangle: with y 50 and height 30 it is 79, and the
    // workspace starts at 80.
    EXPECT_EQ(workspace.y, rebar.GetBottom() + 1) << "the workspace starts below the item toolbar";

    // Another note keeps the same windows.
    wxWindow* nameBox = GetFontNameCombo();
    MakeCurrent(&m_otherNote);
    EXPECT_EQ(Bar().GetToolbar(), toolbar);
    EXPECT_EQ(GetFontNameCombo(), nameBox);

    MakeCurrent(&m_topic);
    EXPECT_EQ(Bar().GetRebar(), nullptr) << "a topic asks for no part";
    EXPECT_EQ(GetFontNameCombo(), nullptr);
    EXPECT_EQ(m_frame->GetWorkspace()->GetRect(), workspaceBefore);
}

TEST_F(ItemToolBarTest, AClickedButtonAndTheBoxesKeysReachTheMainWindow)
{
    std::vector<std::string> received;
    int bolds = 0;
    m_frame->SetCommandHandler(702, [&] { ++bolds; });
    // The box is read while the command runs, so the entry records the text a handler finds at
    // that moment.
    m_frame->SetCommandHandler(kFontSizeBoxId, [&] { received.push_back("size " + Text(GetFontSizeCombo())); });
    m_frame->SetCommandHandler(kFontNameBoxId, [&] { received.push_back("name " + Text(GetFontNameCombo())); });
    MakeCurrent(&m_note);
    XToolBar* toolbar = Bar().GetToolbar();
    ASSERT_NE(toolbar, nullptr);
    const int bold = toolbar->CommandToIndex(702);
    // The enabled state arrives through events, and a click on a disabled button would run
    // nothing.
    ASSERT_TRUE(RunEventsUntil([&] { return toolbar->IsButtonEnabled(bold); }));
    ASSERT_TRUE(MovePointerTo(toolbar, toolbar->GetButtonRect(bold).GetPosition() + wxPoint(10, 10)));
    ASSERT_TRUE(XDoTool("click 1"));
    EXPECT_TRUE(RunEventsUntil([&] { return bolds == 1; }));

    // Sizes typed and entered; then a name typed and taken back with Escape.
    auto typeInto = [&](wxWindow* box, wxTextEntry* entry, const char* start, const std::string& keys) {
        // ChangeValue sends no text event, so this preparation cannot be taken for the user's
        // typing.
        entry->ChangeValue(start);
        ASSERT_TRUE(MovePointerTo(box, wxPoint(10, box->GetSize().y / 2)));
        ASSERT_TRUE(XDoTool("click 1"));
        RunEventsFor(300);
        // Counted after the click has settled, so that the one new entry awaited below comes from
        // the keys.
        const std::size_t before = received.size();
        ASSERT_TRUE(XDoTool("key --delay 60 " + keys));
        ASSERT_TRUE(RunEventsUntil([&] { return received.size() == before + 1; }));
    };
    auto* size = dynamic_cast<wxComboBox*>(GetFontSizeCombo());
    ASSERT_NE(size, nullptr);
    typeInto(size, size, "10", "ctrl+a 1 4 Return");
    EXPECT_EQ(received.back(), "size 14");
    // A click that brings the focus into the box selects its whole text: what is typed replaces it.
    m_frame->GetWorkspace()->SetFocus();
    // The next click tests gaining the focus, so the box must really have lost it first.
    ASSERT_TRUE(RunEventsUntil([&] { return !size->HasFocus(); }));
    // No ctrl+a this time: if the click did not select the old "10", the typed digits would join
    // it instead of giving "12".
    typeInto(size, size, "10", "1 2 Return");
    EXPECT_EQ(received.back(), "size 12");
    auto* name = dynamic_cast<wxOwnerDrawnComboBox*>(GetFontNameCombo());
    ASSERT_NE(name, nullptr);
    typeInto(name, name, "Arial", "ctrl+a T i m Escape");
    EXPECT_EQ(received.back(), "name Arial") << "Escape restores the text and still sends the command";
}

// The size box's arrow opens its list at the first click, before the box ever had the focus, and
// a size chosen there reaches the main window.
TEST_F(ItemToolBarTest, TheSizeBoxsArrowOpensItsListAtOnce)
{
    std::vector<std::string> received;
    m_frame->SetCommandHandler(kFontSizeBoxId, [&] { received.push_back(Text(GetFontSizeCombo())); });
    MakeCurrent(&m_note);
    wxWindow* size = GetFontSizeCombo();
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(size));
    // With the focus already in the box, the click would not show that the first one is enough.
    ASSERT_FALSE(size->HasFocus());
    ASSERT_TRUE(MovePointerTo(size, wxPoint(size->GetSize().x - 10, size->GetSize().y / 2)));
    ASSERT_TRUE(XDoTool("click 1"));
    // The keys below are meant for the list, so they wait until it is open.
    ASSERT_TRUE(RunEventsUntil([] { return OwnPopupShown(); })) << "the list did not open";
    ASSERT_TRUE(XDoTool("key --delay 60 Down Down Return"));
    ASSERT_TRUE(RunEventsUntil([&] { return !received.empty(); })) << "no size came from the list";
    EXPECT_FALSE(received.back().empty());
    // atoi gives 0 for text that does not start with a number, so this accepts any real size
    // without fixing which one the list holds.
    EXPECT_GT(std::atoi(received.back().c_str()), 0) << received.back();
}

// Read back from the screen: the picture drawn where a button's clicks land is that button's.
TEST_F(ItemToolBarTest, EachButtonsPictureIsOnTheScreenWhereItsClicksLand)
{
    MakeCurrent(&m_note);
    XToolBar* toolbar = Bar().GetToolbar();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(toolbar));
    ASSERT_TRUE(MovePointerTo(m_frame->GetWorkspace(), wxPoint(5, 5))); // no button is highlighted
    // The buttons whose picture is not where their clicks land; compared counts those looked at.
    int compared = 0;
    // Copies the toolbar's area from the screen and compares each button's picture with the pixels
    // at its click rectangle. Returns a line per mismatch, so an empty result means success and
    // also serves as the condition to wait for.
    const auto misplaced = [&] {
        const wxRect bar(toolbar->ClientToScreen(wxPoint(0, 0)), toolbar->GetClientSize());
        wxBitmap shot(bar.width, bar.height);
        {
            wxScreenDC screen;
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, bar.width, bar.height, &screen, bar.x, bar.y);
        }
        // Both device contexts have ended with the block above, so the bitmap is no longer
        // selected into one when it is read.
        const wxImage onScreen = shot.ConvertToImage();
        std::vector<std::string> found;
        // The lambda runs repeatedly while waiting; without the reset the counts of all runs would
        // add up.
        compared = 0;
        for (int i = 0; i < toolbar->GetButtonCount(); ++i) {
            const int image = toolbar->GetButtonImage(i);
            if (image < 0 || !HasToolbarPicture(image))
                continue;
            wxImage picture = ToolbarPictureBitmap(image, "").ConvertToImage();
            // A disabled button is drawn greyed, so its picture is greyed the same way before
            // comparing.
            if (!toolbar->IsButtonEnabled(i))
                picture = picture.ConvertToDisabled();
            const wxRect rect = toolbar->GetButtonRect(i);
            // Centres a 16 by 16 picture: in a button 24 wide it starts (24 - 16) / 2 = 4 pixels
            // in.
            const wxPoint at(rect.x + (rect.width - 16) / 2, rect.y + (rect.height - 16) / 2);
            int opaque = 0, same = 0;
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x) {
                    // Pixels that are not nearly opaque mix with the toolbar's background and
                    // cannot be compared by colour.
                    if (picture.HasAlpha() ? picture.GetAlpha(x, y) < 250 : picture.IsTransparent(x, y))
                        continue;
                    ++opaque;
                    const int sx = at.x + x, sy = at.y + y;
                    // A pixel beyond the copied area stays counted in opaque but not in same, so a
                    // cut-off picture counts as misplaced.
                    if (sx >= onScreen.GetWidth() || sy >= onScreen.GetHeight())
                        continue;
                    const int difference = std::abs(onScreen.GetRed(sx, sy) - picture.GetRed(x, y)) +
                                           std::abs(onScreen.GetGreen(sx, sy) - picture.GetGreen(x, y)) +
                                           std::abs(onScreen.GetBlue(sx, sy) - picture.GetBlue(x, y));
                    // Allows a summed difference of 24 over the three channels, such as 8 in each.
                    same += difference <= 24 ? 1 : 0;
                }
            if (opaque < 20)
                continue;
            ++compared;
            // Nine tenths must match, in whole numbers: of 100 opaque pixels 90 pass (900 < 900 is
            // false) and 89 fail.
            if (same * 10 < opaque * 9)
                found.push_back("button " + std::to_string(i) + ": " + std::to_string(same) + " of " +
                                std::to_string(opaque) + " picture pixels");
        }
        return found;
    };
    // This only gives the drawing time; the fresh call below decides and reports.
    RunEventsUntil([&] { return misplaced().empty(); });
    EXPECT_EQ(misplaced(), std::vector<std::string>{}) << "pictures not on the screen where their clicks land";
    // Skipped buttons add no mismatch, so without this an empty comparison would pass.
    EXPECT_GE(compared, 5) << "the note's buttons have pictures";
}

TEST_F(ItemToolBarTest, HideContextToolbarTurnsItOffUntilShownAgain)
{
    MakeCurrent(&m_note);
    ASSERT_NE(Bar().GetRebar(), nullptr);
    m_frame->PostCommand(ID_HIDE_CONTEXT_TOOLBAR);
    RunEventsFor(300);
    EXPECT_EQ(Bar().GetRebar(), nullptr);
    EXPECT_EQ(theAppSettings.showContextBar, 0);
    // Activating another note must not bring the toolbar back while the setting is off.
    MakeCurrent(&m_otherNote);
    EXPECT_EQ(Bar().GetRebar(), nullptr);
    m_frame->PostCommand(ID_HIDE_CONTEXT_TOOLBAR);
    RunEventsFor(300);
    // The same command switches it on again, for the note already current.
    EXPECT_NE(Bar().GetRebar(), nullptr);
}

TEST_F(ItemToolBarTest, WhileLockedActivatingAnotherItemChangesNothing)
{
    MakeCurrent(&m_note);
    Bar().BeginUpdateLock();
    MakeCurrent(&m_topic);
    EXPECT_NE(Bar().GetRebar(), nullptr);
    Bar().EndUpdateLock();
    {
        CScopedAssertCounter asserts;
        // One end more than there were begins: it asserts once and the count stays at 0 instead of
        // going negative.
        Bar().EndUpdateLock();
        EXPECT_EQ(asserts.Count(), 1);
    }
    EXPECT_EQ(Bar().GetUpdateLock(), 0);
    // After the unmatched end, changes of item must still take effect.
    MakeCurrent(&m_otherNote);
    MakeCurrent(&m_topic);
    EXPECT_EQ(Bar().GetRebar(), nullptr);
}

} // namespace
