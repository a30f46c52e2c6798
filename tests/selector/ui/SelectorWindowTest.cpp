/*
 * Shows the selector list in a real window, sends it pointer and key input, and checks its lines,
 * selection, in-place edit, data tip and painted pixels. The fixture builds a tree and gives its
 * root to the host, from which the list picks it up; some tests put another root there for a
 * while. Much of the list's work is done at idle time, so a test typically acts, runs events until
 * a condition holds, and then checks the result. Colours are checked by setting palette slots and
 * counting pixels captured from the screen. The settings and the current element are global, so
 * TearDown resets them. The last test works on the icon sets without a window.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/ui/DataTip.h"
#include "selector/ui/Selector.h"
#include "selector/ui/SelectorIcons.h"
#include "selector/ui/XEdit.h"
#include "support/ElementHosts.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "support/ScreenCapture.h" // last: Xlib's macros

namespace {

// The client area of a window as the X server shows it.
wxImage CaptureClient(wxWindow* window, const wxRect& part = wxRect())
{
    // The part is given in client coordinates and moved by the client area's screen origin: with
    // the origin at (10, 40), a part at (0, 20) is captured from (10, 60). The default, empty part
    // means the whole client area.
    const wxRect client(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    return CaptureScreen(part.IsEmpty() ? client : wxRect(client.GetPosition() + part.GetPosition(), part.GetSize()));
}

class CRootHost : public IElementHost
{
public:
    // Assigning another root makes the list change trees at a later idle time. A test must put the
    // fixture's root back, and wait for the list to show it, before its own tree is destroyed.
    CTestRootFile root;
};

// A tree of 10,000 items: the root with 100 topics of 99 empty topics each, in a selector box.
class SelectorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        // SetColours overwrites these process-wide slots, so the whole array is saved for
        // TearDown.
        std::copy(std::begin(theAppSettings.colorSlots), std::end(theAppSettings.colorSlots), m_savedSlots);
        m_savedSizeBar = theAppSettings.showSelectorSizeBar;
        ASSERT_TRUE(m_scratch.Create("kvselectorui"));
        SetDataFolder(m_scratch.Path());
        SetThreadContext(&m_context);
        InstallElementHosts(&m_host);
        root = new CCollectionData;
        root->SetCaption("Root");
        m_host.root = root;
        // 100 topics and 100 times 99 children make 10,000 items below the root. Captions carry
        // child indexes, which run opposite to the line numbers.
        for (int t = 0; t < 100; ++t) {
            auto* topic = new CCollectionData;
            topic->SetCaption("Topic " + std::to_string(t));
            for (int c = 0; c < 99; ++c) {
                auto* child = new CCollectionData;
                child->SetCaption("Item " + std::to_string(t) + "." + std::to_string(c));
                topic->AppendChild(child);
            }
            root->AppendChild(topic);
        }
        // The topics stay collapsed, so the list starts with 101 lines: the root and its 100
        // topics.
        root->SetExpanded(true);

        frame = new wxFrame(nullptr, wxID_ANY, "Selector", wxPoint(0, 0), wxSize(360, 520));
        box = new CSelectorBox;
        ASSERT_TRUE(box->Create(frame, wxRect(0, 0, 360, 520)));
        frame->Show();
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && List().GetLineCount() > 0; }));
        WaitForUiQuiet(); // the window manager has placed it
        RunEventsFor(200);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // The frame is deleted from the event loop, not by Destroy itself; its windows must be
        // gone before the tree they show is deleted.
        RunEventsFor(50);
        CElementData::CurrentElement = nullptr;
        delete root;
        RestoreElementHosts();
        SetThreadContext(nullptr);
        SetDataFolder("");
        m_scratch.Remove();
        std::copy(std::begin(m_savedSlots), std::end(m_savedSlots), theAppSettings.colorSlots);
        theAppSettings.showSelectorSizeBar = m_savedSizeBar;
    }

    CSelector& List() { return box->Selector(); }
    static int DoubleClickTimeForTest()
    {
        // GetMetric gives -1 where the platform has no such value; half a second stands in for it.
        const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
        return ms > 0 ? ms : 500;
    }
    CCollectionData* Topic(int t) { return static_cast<CCollectionData*>(root->GetChild(t, 1)); }
    // The client point of a line's kind icon, found with the list's own hit test.
    wxPoint IconPoint(int line)
    {
        const wxRect rect = List().GetLineRect(line);
        // Walks right along the middle of the line to the first x where an icon is hit, then goes
        // 4 px further so that the point is not on the icon's very edge: a first hit at 18 gives
        // 22.
        for (int x = 1; x < 120; ++x)
            if (List().HitTestIcon(wxPoint(x, rect.y + rect.height / 2)) > 0)
                return wxPoint(x + 4, rect.y + rect.height / 2);
        // No icon among the first 119 pixels; callers can recognise this by the negative x.
        return wxPoint(-1, -1);
    }
    wxPoint TextPoint(int line)
    {
        // Aims 6 px inside the right end of what the line draws, which keeps a click on the
        // caption and away from the icons at the left.
        const wxRect rect = List().GetLineRect(line);
        return wxPoint(List().GetLineDrawnWidth(line) - 6, rect.y + rect.height / 2);
    }
    // True means that the input was sent, not that the list has acted on it, so callers wait for
    // the effect themselves. If the pointer cannot be placed, no click is sent.
    bool Click(const wxPoint& point, const std::string& modifier = "")
    {
        if (!MovePointerTo(&List(), point))
            return false;
        RunEventsFor(50);
        // The modifier is pressed, used and released in one command: "ctrl" gives "keydown ctrl
        // click 1 keyup ctrl". No key stays down for the next input.
        const std::string keys = modifier.empty() ? "" : "keydown " + modifier + " ";
        const std::string up = modifier.empty() ? "" : " keyup " + modifier;
        const bool ok = XDoTool(keys + "click 1" + up);
        RunEventsFor(150);
        return ok;
    }

    // Palette indexes for rows of the colour set, taken by the selector at once.
    void SetColours(std::initializer_list<std::pair<int, int>> rows)
    {
        // Each pair is a slot and a palette index: {0, 4} makes the background navy. The slots
        // must be written before ApplyColours, which makes the list take them.
        for (auto [row, index] : rows)
            theAppSettings.colorSlots[row] = index;
        List().ApplyColours();
        RunEventsFor(300);
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    int m_savedSlots[kColorSlotCount] = {};
    int m_savedSizeBar = 0;
    CRootHost m_host;
    // The fixture owns the tree and deletes it in TearDown. The frame is released through Destroy,
    // which takes its child windows with it.
    CCollectionData* root = nullptr;
    wxFrame* frame = nullptr;
    CSelectorBox* box = nullptr;
};

} // namespace

TEST_F(SelectorWindowTest, ShowsTheTreeAndRealClicksExpandSelectAndCollapse)
{
    EXPECT_EQ(List().GetLineCount(), 101);
    EXPECT_EQ(List().GetElementAt(0), root);
    EXPECT_EQ(List().GetElementAt(1), Topic(99)) << "the highest child index stands first";
    EXPECT_EQ(List().GetElementAt(100), Topic(0));

    const wxPoint icon = IconPoint(2);
    ASSERT_GE(icon.x, 0) << "line 2 shows its kind icon";
    ASSERT_TRUE(Click(icon));
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetLineCount() == 200; })) << "a click on the icon expands";
    EXPECT_TRUE(Topic(98)->IsExpanded());
    EXPECT_EQ(List().GetElementAt(3), Topic(98)->GetChild(98, 1));

    ASSERT_TRUE(Click(TextPoint(5)));
    ASSERT_TRUE(RunEventsUntil([&] { return CElementData::CurrentElement == List().GetElementAt(5); }))
        << "a click on a line makes its item the active item";
    EXPECT_EQ(List().GetCurLine(), 5);
    EXPECT_EQ(List().MultiSelection().Count(), 1);

    ASSERT_TRUE(Click(TextPoint(8), "ctrl"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 2; })) << "Ctrl adds a line";
    EXPECT_TRUE(List().IsLineSelected(5));
    EXPECT_TRUE(List().IsLineSelected(8));

    ASSERT_TRUE(Click(TextPoint(10), "shift"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 3; }))
        << "Shift after a Ctrl-click selects from the caret to the line";
    for (int line : {8, 9, 10})
        EXPECT_TRUE(List().IsLineSelected(line)) << line;

    SaveCaptureIfAsked(CaptureClient(frame), "KV_SELECTOR_SCREENSHOT");

    ASSERT_TRUE(Click(IconPoint(2)));
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetLineCount() == 101; })) << "a second click collapses";
    EXPECT_FALSE(Topic(98)->IsExpanded());
    EXPECT_EQ(List().GetCurLine(), 2) << "the active item was inside: the topic's line is current";
}

TEST_F(SelectorWindowTest, ADoubleClickOnATopicsIconOpensItAndTheNextClosesIt)
{
    // A small tree, so that opening the topic scrolls nothing.
    CCollectionData small;
    small.SetCaption("Small");
    auto* trip = new CCollectionData;
    trip->SetCaption("Trip");
    trip->AppendChild(new CCollectionData);
    trip->AppendChild(new CCollectionData);
    small.AppendChild(trip);
    small.SetExpanded(true);
    m_host.root = &small;
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetElementAt(0) == &small && List().GetLineCount() == 2; }));
    RunEventsFor(200);
    const wxPoint icon = IconPoint(1);
    ASSERT_GE(icon.x, 0);
    // A double-click must act once. If both of its clicks toggled the topic, the line count would
    // be the same afterwards; here it goes from 2 to 4 with Trip's two children and then back to
    // 2.
    for (const bool expanded : {true, false}) {
        ASSERT_TRUE(MovePointerTo(&List(), icon));
        RunEventsFor(50);
        ASSERT_TRUE(XDoTool("click --repeat 2 --delay 60 1"));
        // Waits longer than the double-click time, so that the first click of the next pass is not
        // joined to this pair.
        RunEventsFor(DoubleClickTimeForTest() + 300);
        EXPECT_EQ(trip->IsExpanded(), expanded);
        EXPECT_EQ(List().GetLineCount(), expanded ? 4 : 2);
    }
    // The clicks may have left the current element inside the small tree, which is about to be
    // destroyed.
    CElementData::CurrentElement = nullptr;
    m_host.root = root;
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetElementAt(0) == root; }));
}

TEST_F(SelectorWindowTest, FollowsTheActiveItemAndRepaintsLinesMarkedByAWorker)
{
    List().Lines().Expand(Topic(10));
    CElementData* target = Topic(10)->GetChild(0, 1);
    target->MakeCurrent(false, false, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurrentElement() == target; }))
        << "the idle synchronisation follows the active item";
    const int line = List().GetCurLine();
    EXPECT_TRUE(List().IsLineFullyVisible(line)) << "line " << line << " scrolled into view";

    // An item on the top line is certain to be on screen, where the idle repaint has something to
    // draw.
    CElementData* shown = List().GetElementAt(List().GetTopLine());
    std::thread worker([&] { List().RefreshElement(shown, true); });
    worker.join();
    // No events have run since the worker started, so the mark is still set: off the
    // user-interface thread the call left a mark, and the drawing waits for idle time.
    EXPECT_TRUE(shown->HasState(SelectorRepaintMark()));
    ASSERT_TRUE(RunEventsUntil([&] { return !shown->HasState(SelectorRepaintMark()); }))
        << "the idle repaint draws the marked line";

    const int before = List().GetLineCount();
    // With true the child is deleted as well as removed. The count is checked before any events
    // run, so the line must go within this call.
    Topic(10)->RemoveChild(target, true);
    EXPECT_EQ(List().GetLineCount(), before - 1) << "a deleted item's line goes with it";
    RunEventsFor(100);
    EXPECT_NE(List().GetCurrentElement(), nullptr);
}

// A rebuild asked for with a scroll offset puts the active item's line at its place on the page.
TEST_F(SelectorWindowTest, ARebuildScrollsTheActiveLineByThePendingOffset)
{
    const int page = List().GetVisibleLineCount();
    ASSERT_GT(page, 10);
    struct Case {
        int topic, offset, extent, place;
    };
    const Case cases[] = {
        {50, 4, -1, 4},
        {30, 0, -1, 0},
        {70, 2, page - 12, 7}, // from a page ten lines shorter: five more lines above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "topic " << c.topic << " offset " << c.offset);
        // Each case starts from the top again, so the place reached is not left over from the case
        // before.
        List().SetTopLine(0);
        // The request comes before the new current item is set and stays pending until the list
        // handles both at idle time.
        box->RequestRebuild(c.offset, c.extent);
        Topic(c.topic)->MakeCurrent(false, false, 0);
        ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurrentElement() == Topic(c.topic); }));
        RunEventsFor(50);
        EXPECT_EQ(List().GetCurLine() - List().GetTopLine(), c.place);
        // A pending offset serves one rebuild; -1 says that none is left.
        EXPECT_EQ(List().Lines().GetPendingScrollOffset(), -1);
    }
}

TEST_F(SelectorWindowTest, InPlaceEditStoresTypedTextAndFollowsLineChanges)
{
    ASSERT_EQ(List().SetCurLine(3), 3);
    CElementData* item = List().GetElementAt(3);
    List().BeginEdit();
    ASSERT_TRUE(List().IsEditing());
    XEdit* edit = List().GetEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_GT(edit->GetPosition().x, 20) << "the edit starts at the caption, right of the icons";
    ASSERT_TRUE(RunEventsUntil([&] { return edit->HasFocus(); }));
    // End puts the caret behind the existing text, so the typing is added to "Topic 97" instead of
    // replacing a selection.
    ASSERT_TRUE(XDoTool("key End"));
    ASSERT_TRUE(XDoTool("type --delay 20 ' new'"));
    RunEventsFor(200);
    ASSERT_TRUE(XDoTool("key Return"));
    ASSERT_TRUE(RunEventsUntil([&] { return !List().IsEditing(); })) << "Enter ends the edit";
    EXPECT_EQ(item->GetCaption(), "Topic 97 new") << "and stores the changed text";

    List().SetCurLine(4);
    List().BeginEdit();
    ASSERT_TRUE(List().IsEditing());
    const int top = List().GetEdit()->GetPosition().y;
    root->AppendChild(new CCollectionData); // a line above the edited one
    EXPECT_EQ(List().GetEditedLine(), 5);
    EXPECT_EQ(List().GetEdit()->GetPosition().y, top + List().GetLineRect(1).height) << "the edit moved down";
    List().GetEdit()->ChangeValue("lost");
    // ChangeValue leaves the control unmodified, so it is marked by hand. The edit then holds a
    // change that could be stored, and the check below shows that it was not.
    List().GetEdit()->MarkDirty();
    CElementData* edited = List().GetElementAt(5);
    const std::string caption = edited->GetCaption();
    // With false the item is removed but stays alive, so its caption can still be read; the test
    // deletes it afterwards.
    root->RemoveChild(edited, false);
    EXPECT_FALSE(List().IsEditing()) << "deleting the edited line closes the edit";
    EXPECT_EQ(edited->GetCaption(), caption) << "without storing its text";
    delete edited;
    RunEventsFor(100);
}

TEST_F(SelectorWindowTest, KeysMoveAndExtendTheSelectionAndTheRedrawLockNests)
{
    ASSERT_TRUE(Click(TextPoint(3)));
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurLine() == 3; }));
    ASSERT_TRUE(XDoTool("key Down"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurLine() == 4; })) << "Down moves the current line";
    EXPECT_EQ(CElementData::CurrentElement, List().GetElementAt(4));
    ASSERT_TRUE(XDoTool("key shift+Down shift+Down"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().MultiSelection().Count() == 3; })) << "Shift+Down extends";
    EXPECT_EQ(List().GetCurLine(), 6);
    ASSERT_TRUE(XDoTool("key Up"));
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurLine() == 5; }));
    EXPECT_EQ(List().MultiSelection().Count(), 1) << "a plain move selects one line again";

    // False adds a lock and true takes one away; the result tells whether redrawing is on. Two
    // locks therefore need two unlocks.
    EXPECT_FALSE(List().LockRedraw(false));
    EXPECT_FALSE(List().LockRedraw(false));
    // Cleared by hand, so that the checks show which of the two unlocks sets it.
    List().m_bFullRepaint = false;
    EXPECT_FALSE(List().LockRedraw(true)) << "one unlock of two locks keeps redrawing off";
    EXPECT_FALSE(List().m_bFullRepaint);
    EXPECT_TRUE(List().LockRedraw(true));
    EXPECT_TRUE(List().m_bFullRepaint) << "the last unlock repaints once";
    bool unlockedElsewhere = false;
    // A request to lock from another thread reports redrawing as on and must not be counted:
    // nothing would release that lock, and the list would stay frozen.
    std::thread other([&] { unlockedElsewhere = List().LockRedraw(false); });
    other.join();
    EXPECT_TRUE(unlockedElsewhere) << "off the user-interface thread the lock does nothing";
    EXPECT_FALSE(List().IsRedrawLocked());
}

TEST_F(SelectorWindowTest, ThePointerRestingOnAnIconShowsTheDataTipUntilAMoveAKeyOrAButton)
{
    TFXDataTip* tip = List().GetDataTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->IsTipEnabled());
    // From elsewhere first (a click there gives the list the keys): a pointer already resting on
    // the icon makes no motion.
    ASSERT_TRUE(Click(TextPoint(5)));
    // Long enough for a tip to appear if there were one to show; the same wait is used below to
    // show that the tip stays away.
    RunEventsFor(700);
    EXPECT_FALSE(tip->IsTipShown()) << "a caption that fits has no tip";

    const wxPoint icon = IconPoint(2);
    ASSERT_TRUE(MovePointerTo(&List(), icon));
    ASSERT_TRUE(RunEventsUntil([&] { return tip->IsTipShown(); }));
    ASSERT_TRUE(WaitUntilPlaced(tip));
    // rfind with position 0 can match only at the start, so this checks the beginning of the text.
    EXPECT_EQ(tip->GetText().rfind("Topic: The building block", 0), 0u) << tip->GetText();
    EXPECT_NE(tip->GetText().find("Click on icon to expand the Topic."), std::string::npos);
    // Placed 15 px right of the resting point, level with it: where the X server has it (the
    // toolkit's own idea of a top-level window's place can lag behind the window manager's moves).
    const wxPoint rest = List().ClientToScreen(icon);
    const wxPoint placed = tip->ClientToScreen(wxPoint(0, 0));
    // With the pointer resting at screen x 30, the tip's left edge may lie from 40 to 46.
    EXPECT_GE(placed.x, rest.x + 15 - 4 - 1);
    EXPECT_LE(placed.x, rest.x + 15 + 1);
    const wxImage shot = CaptureScreen(wxRect(placed, tip->GetClientSize()));
    ASSERT_TRUE(shot.IsOk());
    SaveCaptureIfAsked(shot, "KV_SHOT_DATA_TIP");

    ASSERT_TRUE(XDoTool("key shift"));
    ASSERT_TRUE(RunEventsUntil([&] { return !tip->IsTipShown(); })) << "a key hides the tip";
    RunEventsFor(700);
    EXPECT_FALSE(tip->IsTipShown()) << "the pointer did not move: the tip stays away";

    // Two pixels from the resting point keep the tip; three hide it, whichever point it rests on.
    ASSERT_TRUE(MovePointerTo(&List(), icon + wxPoint(2, 0)));
    // The key had put the tip away; this small motion of the pointer is enough to bring it back
    // after a rest.
    ASSERT_TRUE(RunEventsUntil([&] { return tip->IsTipShown(); }));
    RunEventsFor(100);
    EXPECT_TRUE(tip->IsTipShown());
    RunEventsFor(700);
    ASSERT_TRUE(MovePointerTo(&List(), icon + wxPoint(2, 3)));
    ASSERT_TRUE(RunEventsUntil([&] { return !tip->IsTipShown(); })) << "three pixels away hides it";
    ASSERT_TRUE(RunEventsUntil([&] { return tip->IsTipShown(); })) << "and the new point shows it after a rest";
    // X button 2 is the middle button.
    ASSERT_TRUE(XDoTool("click 2"));
    ASSERT_TRUE(RunEventsUntil([&] { return !tip->IsTipShown(); })) << "a button hides the tip";

}

TEST_F(SelectorWindowTest, ARootOpenedLaterIsShown)
{
    auto* other = new CCollectionData;
    other->SetCaption("Other");
    other->AppendChild(new CCollectionData);
    other->SetExpanded(true);
    m_host.root = other;
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetElementAt(0) == other; }));
    EXPECT_EQ(List().GetLineCount(), 2);
    m_host.root = root;
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetElementAt(0) == root; }));
    // Deleted only after the list shows the first root again, when no line refers to this tree any
    // more.
    delete other;
    EXPECT_EQ(List().GetLineCount(), 101);
}

TEST_F(SelectorWindowTest, TheColourSetsRowsPaintTheSelectorsBackgroundTextAndHighlight)
{
    const wxColour aqua(0, 255, 255), maroon(128, 0, 0), lime(0, 255, 0), navy(0, 0, 128);
    // Four different colours for the background, the text, the highlight and the highlighted text,
    // so that each counted pixel can belong to just one of them.
    SetColours({{0, 14}, {1, 1}, {2, 10}, {3, 4}});
    ASSERT_EQ(List().SetCurLine(3), 3);
    // The current line is drawn with a focus frame, so the list needs the focus before the
    // capture.
    List().SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return List().HasFocus(); }));
    RunEventsFor(300);

    const wxImage all = CaptureClient(&List());
    ASSERT_TRUE(all.IsOk());
    EXPECT_GT(CountColour(all, aqua), all.GetWidth() * all.GetHeight() / 2) << "row 0: the background";
    const wxImage plain = CaptureClient(&List(), List().GetLineRect(6));
    EXPECT_GT(CountColour(plain, maroon, 40), 10) << "row 1: the text of a line";
    EXPECT_EQ(CountColour(plain, lime), 0);
    const wxImage current = CaptureClient(&List(), List().GetLineRect(3));
    EXPECT_GT(CountColour(current, lime), 40) << "row 2: the highlighted caption";
    EXPECT_GT(CountColour(current, navy, 40), 20) << "row 3: its text and focus frame";
    EXPECT_EQ(CountColour(current, maroon, 40), 0);
    SaveCaptureIfAsked(all, "KV_SHOT_COLOUR_SELECTOR");
}

TEST_F(SelectorWindowTest, ADarkBackgroundComplementsTheIconsAndTheEditTakesTheListsColours)
{
    // The complement is 255 minus each component: 230, 180, 60 becomes 25, 75, 195.
    const wxColour folder(230, 180, 60), complemented(25, 75, 195), navy(0, 0, 128), red(255, 0, 0);
    const wxImage light = CaptureClient(&List());
    // Shows that the icon colour is on screen to begin with; without this, its absence on the dark
    // background would prove nothing.
    ASSERT_GT(CountColour(light, folder), 0) << "the topics' folder icons on the light background";

    // Navy's largest and smallest components average 64 of 255, which is 60 of 240, dark enough
    // for the list to use the complemented icons.
    SetColours({{0, 4}}); // navy: lightness 60 of 240
    const wxImage dark = CaptureClient(&List());
    EXPECT_EQ(CountColour(dark, folder), 0);
    EXPECT_GT(CountColour(dark, complemented), 0) << "every colour of the icons inverted";
    EXPECT_GT(CountColour(dark, navy), dark.GetWidth() * dark.GetHeight() / 2);

    Topic(98)->SetCaptionColorIndex(9);
    ASSERT_EQ(List().SetCurLine(2), 2);
    List().BeginEdit();
    ASSERT_TRUE(List().IsEditing());
    XEdit* edit = List().GetEdit();
    EXPECT_EQ(edit->GetBackgroundColour(), navy) << "the edit's background: Selector Background";
    EXPECT_EQ(edit->GetForegroundColour(), red) << "its text: the item's caption colour";
    ASSERT_TRUE(RunEventsUntil([&] { return edit->HasFocus(); }));
    RunEventsFor(300);
    const wxImage editShot = CaptureScreen(wxRect(edit->ClientToScreen(wxPoint(0, 0)), edit->GetClientSize()));
    EXPECT_GT(CountColour(editShot, navy, 10), editShot.GetWidth() * editShot.GetHeight() / 3);
    EXPECT_GT(CountColour(editShot, red, 60), 5) << "the caption drawn in red";
    SaveCaptureIfAsked(CaptureClient(frame), "KV_SHOT_DARK_SELECTOR");
    ASSERT_TRUE(XDoTool("key Escape"));
    ASSERT_TRUE(RunEventsUntil([&] { return !List().IsEditing(); }));
}

TEST_F(SelectorWindowTest, SizeBarsShowTheSharesOfTheActiveItemsSiblingsAndFollowItToAnotherTopic)
{
    const wxColour red(255, 0, 0), aqua(0, 255, 255);
    theAppSettings.showSelectorSizeBar = 1;
    SetColours({{6, 9}, {7, 14}});
    // Item 99.98 holds most of Topic 99's size.
    CElementData* big = Topic(99)->GetChild(98, 1);
    // 4,000 characters of captions outweigh the other 98 children, whose captions have about ten
    // characters each.
    for (int i = 0; i < 20; ++i) {
        auto* child = new CCollectionData;
        child->SetCaption(std::string(200, 'x'));
        static_cast<CCollectionData*>(big)->AppendChild(child);
    }
    List().Lines().Expand(Topic(99));
    ASSERT_EQ(List().GetElementAt(2), big);
    big->MakeCurrent(false, false, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurrentElement() == big; }));
    RunEventsFor(300);
    const int share = big->GetSizeShare();
    ASSERT_GT(share, 30);
    const auto barOf = [&](int line) {
        const wxRect rect = List().GetLineRect(line);
        // The bar strip is the last 100 px of the line. GetRight is the last column inside the
        // rectangle, hence the + 1: a line from 0 to 339 has its strip from 240 to 339.
        return CaptureClient(&List(), wxRect(rect.GetRight() + 1 - 100, rect.y, 100, rect.height));
    };
    const wxImage bigBar = barOf(2), smallBar = barOf(3), topicBar = barOf(1);
    // A share of 60 gives 2 rows of 60 red pixels, 120 in all; a difference of 4 is accepted.
    EXPECT_NEAR(CountColour(bigBar, red), 2 * share, 4) << "2 pixels high, share pixels long";
    EXPECT_EQ(CountColour(smallBar, red), 2 * Topic(99)->GetChild(97, 1)->GetSizeShare());
    EXPECT_GT(CountColour(smallBar, aqua), 100) << "Selector Size Bar Background";
    EXPECT_EQ(CountColour(topicBar, aqua), 0) << "no bar for a line that is no sibling of the active item";
    SaveCaptureIfAsked(CaptureClient(frame), "KV_SHOT_SIZE_BARS");

    // To Topic 99: the strip is repainted at idle time, Item 99.97's bar goes.
    Topic(99)->MakeCurrent(false, false, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetCurrentElement() == Topic(99); }));
    RunEventsFor(300);
    EXPECT_TRUE(List().m_bFullRepaint);
    EXPECT_EQ(CountColour(barOf(3), aqua), 0);
    EXPECT_GT(CountColour(barOf(1), aqua), 0) << "Topic 99's own bar among the root's children";

    theAppSettings.showSelectorSizeBar = 0;
    // Changing the setting does not repaint by itself.
    List().Refresh(false);
    RunEventsFor(300);
    EXPECT_EQ(CountColour(barOf(1), aqua), 0) << "off: no bars";
}

namespace {

// The x of each column rule drawn on a line: a column of pixels unlike the background from the
// line's top to its bottom.
std::vector<int> DrawnRules(const wxImage& line, const wxColour& background)
{
    std::vector<int> rules;
    for (int x = 0; x < line.GetWidth(); ++x) {
        bool full = true;
        // Stops at the first background pixel, so a letter that leaves any gap above or below it
        // is not taken for a rule. The comparison is exact, and a rule two pixels wide would give
        // two entries.
        for (int y = 0; y < line.GetHeight() && full; ++y)
            full = wxColour(line.GetRed(x, y), line.GetGreen(x, y), line.GetBlue(x, y)) != background;
        if (full)
            rules.push_back(x);
    }
    return rules;
}

} // namespace

TEST_F(SelectorWindowTest, GridColumnsCloneMarksAndCaptionColoursShowInTheList)
{
    CCollectionData small;
    small.SetCaption("Small");
    auto* grid = new CCollectionData;
    grid->SetCaption("Fruit");
    auto* apples = new CCollectionData;
    // Tabs separate the columns, so this caption fills three of them.
    apples->SetCaption("Apples\t12\tred");
    auto* kiwi = new CCollectionData;
    kiwi->SetCaption("Kiwi\t7\tgreen");
    // The attributes are added to those already set. The extra marks make this line's icon area
    // differ from that of Apples, which is what the column comparison needs.
    kiwi->SetAttributesRaw(kiwi->GetAttributes() | Attr::HotSpot | Attr::Bookmark);
    grid->AppendChild(kiwi);
    grid->AppendChild(apples);
    grid->SetExpanded(true);
    auto* red = new CCollectionData;
    red->SetCaption("Red caption");
    red->SetCaptionColor(9);
    small.AppendChild(red);
    small.AppendChild(grid);
    small.SetExpanded(true);
    CElementData* clone = grid->CreateClone();
    ASSERT_NE(clone, nullptr);
    // CreateClone only returns the new member; it has to be put into the tree to get a line.
    small.AppendChild(clone);
    SetColours({{0, 15}, {1, 0}}); // white background, black text
    m_host.root = &small;
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetElementAt(0) == &small && List().FindElementLine(apples, 2) > 0; }));
    RunEventsFor(300);

    const int applesLine = List().FindElementLine(apples, 2), kiwiLine = List().FindElementLine(kiwi, 2);
    ASSERT_GE(applesLine, 0);
    ASSERT_GE(kiwiLine, 0);
    const wxColour white(255, 255, 255);
    const std::vector<int> rules = DrawnRules(CaptureClient(&List(), List().GetLineRect(applesLine)), white);
    EXPECT_EQ(rules.size(), 3u) << "a rule before each of the three columns";
    // The whole lists are compared, so each rule must stand at the same x on both lines.
    EXPECT_EQ(DrawnRules(CaptureClient(&List(), List().GetLineRect(kiwiLine)), white), rules)
        << "the columns of a line with more marks start where the other line's do";

    const wxImage redLine = CaptureClient(&List(), List().GetLineRect(List().FindElementLine(red, 2)));
    EXPECT_GT(CountColour(redLine, wxColour(255, 0, 0), 60), 10) << "the caption colour paints the text";
    for (CElementData* member : {static_cast<CElementData*>(grid), clone}) {
        const int line = List().FindElementLine(member, 2);
        ASSERT_GE(line, 0);
        const wxRect rect = List().GetLineRect(line);
        bool cloneMark = false;
        // The same walk along the line as in IconPoint, but looking for 12, the hit-test result
        // for the clone mark, and passing over other icons.
        for (int x = 1; x < 120 && !cloneMark; ++x)
            cloneMark = List().HitTestIcon(wxPoint(x, rect.y + rect.height / 2)) == 12;
        EXPECT_TRUE(cloneMark) << "both members of the clone group show the clone mark";
    }
    SaveCaptureIfAsked(CaptureClient(&List()), "KV_SHOT_SELECTOR_PRESENTATION");
    CElementData::CurrentElement = nullptr;
    m_host.root = root;
    // The small tree is destroyed at the end of the function, so the list must have left it by
    // then.
    ASSERT_TRUE(RunEventsUntil([&] { return List().GetElementAt(0) == root; }));
}

// The sets are painted once and handed out as copies: drawing on a copy's picture (a dialog's
// image list, a line's mark) leaves the next set as painted.
TEST(SelectorIconsTest, DrawingOnACopyOfTheSetLeavesTheSetAsPainted)
{
    for (const bool complemented : {false, true}) {
        // Copies of a wxBitmap can share their pixels through reference counting, so a copied
        // vector alone does not make the pictures separate.
        std::vector<wxBitmap> copy = SelectorIconSet(complemented);
        ASSERT_EQ(copy.size(), size_t(kSelectorIconCount));
        // Icon numbers start at 1 and the vector at 0, so this is the picture at index 0, kept as
        // it was before the drawing.
        const wxImage painted = SelectorIconBitmap(1, complemented).ConvertToImage();
        {
            // The inner block ends the device context, which releases the bitmap before it is
            // converted below.
            wxMemoryDC dc(copy[0]);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
        }
        const auto same = [&painted](const wxImage& image) {
            // The sizes are compared first, so std::equal cannot read past the end of either
            // image. A wxImage holds three bytes per pixel: 16 by 16 would be 768.
            return image.IsOk() && image.GetSize() == painted.GetSize() &&
                   std::equal(image.GetData(), image.GetData() + 3 * image.GetWidth() * image.GetHeight(),
                              painted.GetData());
        };
        // Had the black fill changed nothing, the next check would pass without proving anything.
        ASSERT_FALSE(same(copy[0].ConvertToImage())) << "the copy was drawn on";
        EXPECT_TRUE(same(SelectorIconSet(complemented)[0].ConvertToImage())) << "complemented " << complemented;
    }
}
