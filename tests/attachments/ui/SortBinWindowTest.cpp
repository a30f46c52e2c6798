// The Sorting Bin's window under X with real input: a note dragged onto it files a shortcut to
// the note where it was dropped, the note staying in its topic; with the move key the note
// itself moves into the bin; another program's files land at its end. A shortcut's window passes
// a dropped note to its target topic, moves by its whole area and finds its target on a double
// click.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

#include <wx/frame.h>
#include <wx/timer.h>

#include "attachments/Attachment.h"
#include "attachments/ShortD.h"
#include "attachments/SortBin.h"
#include "attachments/ui/ShortV.h"
#include "attachments/ui/SortBinView.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "support/ElementOptionsSetter.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxFileDragSource.h"
#include "support/WxTestLoop.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"
#include "views/ItemFrame.h"
#include "views/ui/CollView.h"
#include "views/ui/ElemView.h"
#include "support/ElementHosts.h"

namespace {

// Gives a topic its fixed place and an open window. The rectangle is in layout units, not pixels.
// The topic comes back with its own type, so that the bin can be created and set up in one
// expression and still be kept as a CSortingBin.
template <typename Topic>
Topic* Framed(Topic* topic, const std::string& caption, RECT rect)
{
    topic->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    topic->SetCaption(caption);
    topic->SetCaptionPosition(1);
    topic->SetRectRaw(rect);
    topic->SetExpanded(true);
    return topic;
}

// A topic with a note and the Sorting Bin side by side in the workspace, each in its window.
class SortingBinWindow : public ItemWindowTest
{
protected:
    // Builds the tree first and the windows after it: note into notes, then bin and notes into the
    // file, then the root's view, whose update opens the windows of the children. The views are
    // looked up only after the events have run, as the tests rely on binView and on the note's
    // window being there.
    void SetUp() override
    {
        // Static because TearDown leaves it installed as the thread's context; a member of the
        // fixture would be gone while the thread still pointed to it.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterDataFileKinds();
        RegisterAttachments();
        RegisterShortcutViews();
        RegisterSortingBinViews();
        OpenDataFolder("kv_sortbin");
        SetElementOption(&ElementOptions::nestWindows, true);
        // Install hands back the host that was there before, and TearDown puts it back.
        m_previousClipboard = PlatformHost().clipboard.Install(&m_desktop); // drags run through the desktop
        // A message is recorded and answered with 1 at once, so no box can stop a drag halfway.
        // Tests that expect a silent drop check that the list stayed empty.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 1;
        };
        OpenItemWindow("kv-sorting-bin", wxSize(800, 560));
        MakeRootFile("bin.kvb");
        // A failed ASSERT in a helper returns from that helper only, so the failure is looked for
        // here before m_file is used.
        if (HasFatalFailure())
            return;
        // The two windows lie side by side with a gap, columns 1 to 34 and 38 to 74, so that a
        // drag from one to the other ends clearly inside the bin.
        notes = Framed(new CCollectionData, "Notes", RECT{1, 1, 34, 24});
        bin = Framed(new CSortingBin, "Sorting Bin", RECT{38, 1, 74, 24});
        note = new CDocData;
        note->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
        note->SetCaption("Filed");
        note->SetCaptionPosition(1);
        note->SetRectRaw(RECT{2, 2, 16, 7});
        ASSERT_EQ(notes->AppendChild(note), 0);
        ASSERT_EQ(m_file->AppendChild(bin), 0);
        ASSERT_EQ(m_file->AppendChild(notes), 0);
        note->MakeCurrent(false, false, 0);
        auto* rootView = dynamic_cast<CCollectionView*>(m_file->CreateView());
        ASSERT_NE(rootView, nullptr);
        rootView->OnUpdateView(0);
        RunEventsFor(150);
        binView = dynamic_cast<CSortingBinView*>(ViewOf(bin));
        ASSERT_NE(binView, nullptr);
        ASSERT_NE(note->GetView(), nullptr);
    }
    // The undo and redo lists are global. Records left here would be at the head of the list in
    // the next test, which reads the head's code.
    void TearDown() override
    {
        PlatformHost().clipboard.Install(m_previousClipboard);
        ClearUndoList();
        ClearRedoList();
        CloseItemWindow();
        SetElementOption(&ElementOptions::nestWindows, false);
        TopicsHost().links.Uninstall();
        DocumentHost().attachments.Uninstall();
    }
    // Turns a point of the bin's child area into screen coordinates, which is what the mouse
    // commands need. The drop points in the tests are therefore relative to that area and not to
    // the bin's window.
    wxPoint InBin(const wxPoint& point) { return binView->GetChildArea()->ClientToScreen(point); }
    // The outline shown during the drag, as a timer inside the drag's loop sees it.
    void WatchOutline(wxTimer& watch, wxRect& outline)
    {
        // An empty outline is skipped, so the last one shown during the drag is still in the
        // variable after the drag has cleared it. The variable is held by reference and must live
        // until the timer is stopped.
        watch.Bind(wxEVT_TIMER, [this, &outline](wxTimerEvent&) {
            if (const wxRect now = binView->GetDropOutline(); !now.IsEmpty())
                outline = now;
        });
        watch.Start(20);
    }
    void Shot()
    {
        SaveCaptureIfAsked(CaptureScreen(wxRect(m_frame->GetScreenPosition(), m_frame->GetSize())), "KV_SHOT");
    }

    CWxClipboardHost m_desktop;
    IClipboardHost* m_previousClipboard = nullptr;
    CTestMessageHost m_messages;
    std::vector<std::string> messages;
    // Plain pointers into the tree under m_file, set in SetUp; the fixture does not delete them
    // itself.
    CCollectionData* notes = nullptr;
    CSortingBin* bin = nullptr;
    CDocData* note = nullptr;
    CSortingBinView* binView = nullptr;
};

TEST_F(SortingBinWindow, ANoteDroppedOnTheBinIsFiledAsAShortcutCentredWhereItWasDropped)
{
    CElementView* view = ViewOf(note);
    const wxPoint grab = CaptionPoint(view);
    // The drag has to start on the caption; without a usable point the gesture would begin
    // somewhere else and the test would only time out.
    ASSERT_GE(grab.y, 0);
    wxRect outline;
    wxTimer watch;
    WatchOutline(watch, outline);
    const wxPoint drop(140, 110);
    // The wait is for the bin's child, which may come before the new window has settled; the
    // events run after it give the view time to be placed before it is measured.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(view->ClientToScreen(grab), InBin(drop), "alt"),
                              [&] { return bin->GetChildCount() == 1; }));
    watch.Stop();
    RunEventsFor(200);
    Shot();

    EXPECT_EQ(note->GetParentElement(), notes) << "the note stays where it was";
    CShortcutData* shortcut = bin->GetChildAt(0)->AsShortcut();
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->GetCaption(), "Filed");
    CElementData* target = nullptr;
    // The caption alone would not prove the link, so the shortcut's target is resolved and
    // compared with the note itself.
    shortcut->GetTargetForUpdate().Resolve(target, true);
    EXPECT_EQ(target, note);
    const CDragInfo& shape = binView->GetShortcutOutline();
    // The outline's top left corner is the drop point less the shape's offset, which is what keeps
    // the pointer at its middle.
    EXPECT_EQ(outline, wxRect(drop - wxPoint(shape.offset.x, shape.offset.y), wxSize(shape.size.cx, shape.size.cy)))
        << "the new shortcut's outline, centred on the pointer";
    ASSERT_NE(shortcut->GetView(), nullptr);
    const wxRect window = ViewOf(shortcut)->GetRect();
    // The place is kept in layout units, so the window may lie up to a unit away from the pixel of
    // the drop. Sideways, half the outline's width is allowed on top, as the real window need not
    // be as wide as the outline.
    EXPECT_LT(std::abs(window.GetLeft() + window.width / 2 - drop.x), shortcut->GetUnitX() + shape.size.cx / 2);
    EXPECT_LT(std::abs(window.GetTop() - (drop.y - shape.offset.y)), shortcut->GetUnitY());
    EXPECT_TRUE(shortcut->GetLayoutFlags() & LayoutFlag::RectPlaced);
    ASSERT_NE(GetUndoListHead(), nullptr);
    // Filing a shortcut has an undo code of its own, 83; a real move of the note is recorded as
    // 110.
    EXPECT_EQ(GetUndoListHead()->code, 83);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SortingBinWindow, WithTheMoveKeyTheNoteItselfGoesIntoTheBinAtItsOwnOutline)
{
    CElementView* view = ViewOf(note);
    const wxPoint grab = CaptionPoint(view);
    ASSERT_GE(grab.y, 0);
    // Taken before the drag, because the note's window in the bin is another one than the window
    // that was grabbed.
    const wxSize size = view->GetSize();
    wxRect outline;
    wxTimer watch;
    WatchOutline(watch, outline);
    const wxPoint drop(150, 120);
    // The move key is held until the drop has been taken.
    std::string gesture = DragGesture(view->ClientToScreen(grab), InBin(drop), "alt", "shift");
    // The last "keyup shift" is replaced, 11 characters long, by the same release after half a
    // second's wait. Let go earlier, the key might be up when the drop is read, and the note would
    // be filed as a shortcut. If the gesture held no such release, replace would throw.
    gesture.replace(gesture.rfind("keyup shift"), 11, "sleep 0.5 keyup shift");
    // The parent changes before the note necessarily has a window in the bin, so the wait asks for
    // both; the position is read from that window below.
    ASSERT_TRUE(RunInputUntil("xdotool " + gesture, [&] { return note->GetParentElement() == bin && note->GetView(); }));
    watch.Stop();
    RunEventsFor(200);
    Shot();

    EXPECT_EQ(notes->GetChildCount(), 0);
    EXPECT_EQ(bin->GetChildCount(), 1);
    // The grabbed point stays under the pointer: the outline lies at the drop less the grab, in
    // the size of the window. A shortcut's outline is centred on the pointer instead.
    EXPECT_EQ(outline, wxRect(drop - grab, size)) << "the dragged window's own outline";
    const wxPoint at = ViewOf(note)->GetPosition();
    EXPECT_LT(std::abs(at.x - (drop - grab).x), note->GetUnitX());
    EXPECT_LT(std::abs(at.y - (drop - grab).y), note->GetUnitY());
    EXPECT_EQ(GetUndoListHead()->code, 110) << "recorded as a move";
    // One undo has to bring the note all the way back to its topic, since the move was recorded as
    // a single step.
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(note->GetParentElement(), notes);
}

} // namespace

namespace {

// A note dropped on the window of a shortcut to a topic goes into that topic; the shortcut shows
// itself highlighted while it takes the drag.
TEST_F(SortingBinWindow, ANoteDroppedOnAShortcutsWindowGoesIntoItsTargetTopic)
{
    auto* target = new CCollectionData;
    target->SetCaption("Target");
    ASSERT_EQ(m_file->AppendChild(target), 0);
    CShortcutData* shortcut = NewShortcut();
    ASSERT_TRUE(shortcut->SetTarget(target));
    shortcut->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    shortcut->SetRectRaw(RECT{2, 12, 18, 14});
    ASSERT_EQ(bin->AppendChild(shortcut), 0);
    // The shortcut is added after the bin's window was built, so its own window is opened by hand.
    ASSERT_TRUE(binView->OpenChildWindow(shortcut));
    RunEventsFor(150);
    auto* shortcutView = dynamic_cast<CShortcutView*>(ViewOf(shortcut));
    ASSERT_NE(shortcutView, nullptr);

    bool highlighted = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The timer runs inside the drag's loop, the only time the mark can be seen. Once it was
        // seen the flag stops further captures, and Update paints the mark before the picture is
        // taken.
        if (!highlighted && shortcutView->IsAcceptedDragOver()) {
            highlighted = true;
            shortcutView->Update();
            Shot();
        }
    });
    watch.Start(20);
    CElementView* view = ViewOf(note);
    const wxPoint grab = CaptionPoint(view);
    ASSERT_GE(grab.y, 0);
    const wxPoint over = shortcutView->ClientToScreen(wxPoint(shortcutView->GetSize().x / 2, shortcutView->GetSize().y / 2));
    // The goal is the note's new parent, not a child of the bin: the drop lands on a window lying
    // inside the bin, and the bin would file a shortcut if it took the drop itself.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(view->ClientToScreen(grab), over, "alt"),
                              [&] { return note->GetParentElement() == target; }));
    watch.Stop();
    EXPECT_TRUE(highlighted);
    EXPECT_FALSE(shortcutView->IsAcceptedDragOver()) << "the mark goes with the drag";
    EXPECT_EQ(notes->GetChildCount(), 0);
    // The one child is the shortcut that the test put there.
    EXPECT_EQ(bin->GetChildCount(), 1) << "the bin itself took nothing";
    // The same code as for a move with the move key, although no such key is held here: a drop on
    // a shortcut moves the note itself.
    EXPECT_EQ(GetUndoListHead()->code, 110);
    EXPECT_TRUE(messages.empty());
}

} // namespace

namespace {

// Files dragged in from another program become new items at the end of the bin.
TEST_F(SortingBinWindow, FilesFromAnotherProgramBecomeItemsAtTheEndOfTheBin)
{
    auto* already = new CDocData;
    already->SetCaption("Already");
    ASSERT_EQ(bin->AppendChild(already), 0);
    const std::string folder = m_folder.string();
    const std::vector<std::string> paths = {folder + "/one.txt", folder + "/two.txt"};
    // The files have to exist on disk, as the bin makes its items from their paths.
    for (const std::string& path : paths)
        ASSERT_TRUE(std::system(("touch '" + path + "'").c_str()) == 0);
    // At x 820 the source's frame starts beyond the 800 pixel width asked for the item window, so
    // that neither covers the other and the drag can leave one for the other.
    auto* other = new wxFrame(nullptr, wxID_ANY, "Files", wxPoint(820, 0), wxSize(120, 120));
    auto* source = new CFileDragSource(other, paths);
    source->SetSize(0, 0, 120, 120);
    other->Show();
    ASSERT_TRUE(RunEventsUntil([&] { return other->IsShownOnScreen(); }));
    WaitForUiQuiet();
    RunEventsFor(300);
    const std::string files = DragGesture(source->ClientToScreen(wxPoint(60, 60)), InBin(wxPoint(100, 60)));
    // Three children are the item that was there before and one for each of the two files.
    ASSERT_TRUE(RunInputUntil("xdotool " + files, [&] { return bin->GetChildCount() == 3; }));
    EXPECT_EQ(bin->GetChildAt(0), already) << "the new items come after it";
    // Compared as a set, so the order of the two new items among themselves is left open; only
    // their place after the old item is fixed.
    std::set<std::string> captions{bin->GetChildAt(1)->GetCaption(), bin->GetChildAt(2)->GetCaption()};
    EXPECT_EQ(captions, (std::set<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(notes->GetChildCount(), 1);
    other->Destroy();
}

} // namespace

namespace {

// The shortcut's whole window is its caption: a drag anywhere in it moves the window, and a
// double click makes the target current.
TEST_F(SortingBinWindow, AShortcutsWindowMovesByItsWholeAreaAndADoubleClickFindsTheTarget)
{
    CShortcutData* shortcut = NewShortcut();
    // SetUp made the note current, not its topic. With the topic as target, the change of the
    // current element below can only come from the double click.
    ASSERT_TRUE(shortcut->SetTarget(notes));
    shortcut->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    shortcut->SetRectRaw(RECT{2, 12, 18, 14});
    ASSERT_EQ(bin->AppendChild(shortcut), 0);
    ASSERT_TRUE(binView->OpenChildWindow(shortcut));
    RunEventsFor(150);
    CElementView* view = ViewOf(shortcut);
    ASSERT_NE(view, nullptr);
    const wxPoint middle(view->GetSize().x / 2, view->GetSize().y / 2);
    // A hit on the caption is what lets a press in the middle of the window start a move.
    EXPECT_EQ(view->HitTestAt(middle), Hit::Caption);

    const wxPoint before = view->GetPosition();
    // The distance is a whole number of units both ways, so rounding to units changes nothing and
    // the new position can be compared exactly.
    const wxPoint by(6 * shortcut->GetUnitX(), 4 * shortcut->GetUnitY());
    const wxPoint from = view->ClientToScreen(middle);
    // The wait ends at the first change of position, which may be in the middle of the drag; the
    // final place is compared only after more events have run.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(from, from + by), [&] { return view->GetPosition() != before; }));
    RunEventsFor(200);
    EXPECT_EQ(view->GetPosition(), before + by);
    EXPECT_EQ(shortcut->GetParentElement(), bin);

    // The window has moved, so its middle is converted to the screen again.
    const wxPoint at = view->ClientToScreen(middle);
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                  " sleep 0.2 click --repeat 2 --delay 80 1",
                              [&] { return CElementData::CurrentElement == notes; }));
    EXPECT_TRUE(messages.empty());
}

} // namespace
