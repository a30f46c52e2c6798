// Topic views in real windows under X: child windows opened around the current child and
// retiled without overlap, a note's place saved in its data file and restored after reopening,
// collapse inside a grid topic, and a pin-up window of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/frame.h>
#include <wx/timer.h>

#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/Registry.h"
#include "platform/ui/WxClipboard.h"
#include "support/ElementOptionsSetter.h"
#include "support/TestMessageHost.h"
#include "support/WxFileDragSource.h"
#include "support/WxTestLoop.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemFrame.h"
#include "views/TileLayout.h"
#include "views/ui/CollView.h"
#include "views/ui/DocView.h"
#include "views/ui/ElemView.h"

namespace {

namespace fs = std::filesystem;

// A topic that shows its children as a grid (their windows collapse to the caption).
class GridTopic : public CCollectionData
{
public:
    // Fixed to true in code, so the grid behaviour does not depend on any display state a test
    // sets or clears.
    bool IsShownAsGrid() const override { return true; }
};

// Clears the keep-tiled bit first and then puts it back only when wanted, so the result does not
// depend on its former value and the other display bits stay as they were.
void KeepTiled(CCollectionData* topic, bool on)
{
    const uint32_t state = topic->GetDisplayState() & ~CCollectionData::DS_KEEP_TILED;
    topic->SetDisplayState(on ? state | CCollectionData::DS_KEEP_TILED : state);
}

// Builds a note whose rectangle is in layout units, not pixels: a drag of 7 * GetUnitX() pixels
// moves a left edge of 3 to 10. The caller gets a bare pointer and hands it to a topic with
// AppendChild; the tests never delete a note themselves.
CDocData* Note(const std::string& caption, RECT rect)
{
    auto* note = new CDocData;
    // This replaces the whole set of flags. RectPlaced makes the rectangle count as a chosen
    // place; a test that needs a further flag has to add it to GetLayoutFlags(), or this one is
    // lost.
    note->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    note->SetCaption(caption);
    note->SetCaptionPosition(1);
    note->SetRectRaw(rect);
    return note;
}

// Shared fixture for one root topic in a real window. A test usually makes the root, appends
// children, makes one of them current, calls ShowRoot and then UpdateLayout, which opens the child
// windows around the current child; only after that may ViewOf be used on a child.
class TopicViewWindow : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        // Static because the thread context keeps a pointer to it beyond the end of SetUp; a local
        // object would leave that pointer dangling.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterDataFileKinds();
        // The data folder comes before the registry path, which is built from m_folder, so the
        // settings of a run stay inside the test's own folder.
        OpenDataFolder("kv_topicview");
        SetRegistryStorePath((m_folder / "registry").string());
        OpenItemWindow("kv-topic-views", wxSize(800, 560));
    }
    void TearDown() override
    {
        // The window is closed while the registry path set in SetUp still holds; only then is the
        // path given up.
        CloseItemWindow();
        SetRegistryStorePath(std::string());
    }

    // A new data file as the root of the tree.
    void MakeRoot() { MakeRootFile("views.kvb"); }
    // Creates the root's window and lets events run so that it is really on screen. The result is
    // null when the view is not a CCollectionView. After CloseView the old pointer must not be
    // used any more, so tests take the new one from here.
    CCollectionView* ShowRoot()
    {
        auto* view = dynamic_cast<CCollectionView*>(m_file->CreateView());
        RunEventsFor(100);
        return view;
    }
};

// Checks both sides of retiling: the windows end up apart and agree with the stored rectangles,
// and the arrangement is stable when repeated.
TEST_F(TopicViewWindow, ThreeOverlappingChildWindowsAreRetiledSideBySide)
{
    MakeRoot();
    CDocData* notes[3];
    for (int i = 0; i < 3; ++i) {
        // Each rectangle is 20 by 6 units and shifted by one unit from the one before, {2,2,22,8},
        // {3,3,23,9}, {4,4,24,10}, so all three overlap at the start.
        notes[i] = Note("Note " + std::to_string(i + 1), RECT{2 + i, 2 + i, 22 + i, 8 + i});
        ASSERT_EQ(m_file->AppendChild(notes[i]), 0);
    }
    // The middle note is current, so windows have to open for a neighbour on either side of it. It
    // is set before the root's window exists because the layout starts from the current child.
    notes[1]->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    // ViewOf is dereferenced further down, so a note without a window must end the test here.
    for (CDocData* note : notes)
        ASSERT_NE(note->GetView(), nullptr) << note->GetCaption();
    EXPECT_EQ(root->GetOpenCount(), 3);

    root->Retile();
    RunEventsFor(150);
    for (int i = 0; i < 3; ++i) {
        // GetRect of the window is in pixels within the child area, and so is GetDisplayRect;
        // GetRect of the note is in layout units and could not be compared with it.
        const wxRect a = ViewOf(notes[i])->GetRect();
        // The window stands where the stored rectangle puts it.
        const CRect display = notes[i]->GetDisplayRect();
        EXPECT_EQ(a, wxRect(display.left, display.top, display.Width(), display.Height()));
        // Starting at i + 1 compares each pair once, (0,1), (0,2) and (1,2), and never a window
        // with itself.
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(a.Intersects(ViewOf(notes[j])->GetRect())) << i << " and " << j;
    }
    // The same arrangement a second time moves nothing.
    RECT before[3];
    // Copies of the stored rectangles in units, taken before the second Retile overwrites them.
    for (int i = 0; i < 3; ++i)
        before[i] = notes[i]->GetRect();
    root->Retile();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CRect(notes[i]->GetRect()), CRect(before[i]));
}

// True as soon as one pair of windows shares a pixel; windows that only touch do not count. Each
// note needs an open window, since the result of ViewOf is dereferenced unchecked. With fewer than
// two notes the answer is false.
bool AnyOverlap(const std::vector<CDocData*>& notes)
{
    for (size_t i = 0; i < notes.size(); ++i)
        for (size_t j = i + 1; j < notes.size(); ++j)
            if (ViewOf(notes[i])->GetRect().Intersects(ViewOf(notes[j])->GetRect()))
                return true;
    return false;
}

// Covers two ways to the same arrangement: turning the switch on, with no call to Retile, and
// Retile called on the topic instead of on its view.
TEST_F(TopicViewWindow, TheKeepTiledSwitchAndTheTopicsRetileArrangeTheOpenWindowsAtOnce)
{
    MakeRoot();
    std::vector<CDocData*> notes;
    for (int i = 0; i < 3; ++i) {
        notes.push_back(Note("Note " + std::to_string(i + 1), RECT{2 + i, 2 + i, 22 + i, 8 + i}));
        ASSERT_EQ(m_file->AppendChild(notes.back()), 0);
    }
    notes[0]->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    // Without an overlap at the start, the check after the switch would pass even if nothing had
    // been arranged.
    ASSERT_TRUE(AnyOverlap(notes));

    EXPECT_EQ(m_file->SetKeepTiled(true), 1);
    RunEventsFor(100);
    EXPECT_FALSE(AnyOverlap(notes));

    // Moved over each other again, the topic's own retile puts them apart.
    m_file->SetKeepTiledQuiet(false);
    // The switch is off by now, so what separates the windows below is Retile itself. The first
    // note is moved to its own rectangle, which leaves that rectangle unchanged as the target for
    // the other two.
    for (CDocData* note : notes)
        note->MoveWindowToRect(notes[0]->GetDisplayRect());
    RunEventsFor(50);
    ASSERT_TRUE(AnyOverlap(notes));
    m_file->Retile();
    RunEventsFor(100);
    EXPECT_FALSE(AnyOverlap(notes));
}

// Calls CollectTiles directly and compares which children become tiles, in which order and with
// which marks, for three sets of flags.
TEST_F(TopicViewWindow, CollectedTilesFollowTheFlags)
{
    MakeRoot();
    CDocData* a = Note("A", RECT{2, 2, 22, 8});
    CDocData* b = Note("B", RECT{30, 2, 50, 8});
    CDocData* docked = Note("Docked", RECT{4, 12, 14, 14});
    // RoundUnits is added to the existing flags, so the note stays placed as well. It is what
    // makes this child the docked one in the cases below.
    docked->SetLayoutFlagsRaw(docked->GetLayoutFlags() | LayoutFlag::RoundUnits);
    CDocData* away = Note("Away", RECT{2, 400, 10, 404}); // placed far out of sight: no window
    // Appended in reverse, because tiles are collected from the last child to the first: A,
    // appended last, heads the list.
    for (CDocData* note : {away, docked, b, a})
        ASSERT_EQ(m_file->AppendChild(note), 0);
    a->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    // The two notes must differ in this: the docked one has a window and the far one has none,
    // which is why "Away" appears in none of the expected lists.
    ASSERT_NE(docked->GetView(), nullptr);
    ASSERT_EQ(away->GetView(), nullptr);
    // A fixed client size is passed in place of the real window's, so the expected work area can
    // be worked out from the layout origin alone.
    const CRect client(0, 0, 600, 400);

    // Writes the tiles as one string to compare at a glance: caption, then + for placed or - for
    // not placed, then s when only the size counts. A tile for A that is to be placed by its size
    // reads "A-s ".
    auto tilesOf = [](const CTileLayout& layout) {
        std::string out;
        for (const CTile& tile : layout.Tiles())
            out += tile.element->GetCaption() + (tile.placed ? "+" : "-") + (tile.IsSizeOnly() ? "s " : " ");
        return out;
    };
    // One call of CollectTiles: the flags given, the tiles expected, whether the docked child is
    // reported through Ignored() instead of as a tile, and how many windows are to move.
    struct Case {
        int flags;
        const char* tiles;
        bool dockedIgnored;
        int toMove;
    };
    // The order matters: the size-only case takes the placed mark from the children, so it has to
    // come last. Run earlier, it would turn the + of the other cases into -.
    const Case cases[] = {
        {0, "A+ B+ Docked+ ", false, 0},
        {CT_EVERY_WINDOW, "A+ B+ ", true, 0},
        {CT_SIZE_ONLY | CT_TO_PLACE, "A-s B-s ", true, 2},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case, so no tiles or counts are carried over from the one
        // before.
        CTileLayout layout(1, 1);
        ASSERT_TRUE(CollectTiles(m_file.get(), layout, c.flags, -1, 0, client));
        EXPECT_EQ(tilesOf(layout), c.tiles) << c.flags;
        // Compares two truth values: for flags 0 the docked child is an ordinary tile and must not
        // be the ignored one, for the other two cases it must be.
        EXPECT_EQ(layout.Ignored() == docked, c.dockedIgnored) << c.flags;
        EXPECT_EQ(layout.WindowsToMove(), c.toMove) << c.flags;
        // The work area is the client less the layout origin on all four sides, not only at the
        // left and top.
        EXPECT_EQ(layout.WorkArea(), CRect(CElementData::LayoutOriginX, CElementData::LayoutOriginY,
                                           600 - CElementData::LayoutOriginX, 400 - CElementData::LayoutOriginY));
    }
    // Sizes only: every child forgets its placed mark, also the one without a window.
    EXPECT_FALSE(away->GetLayoutFlags() & LayoutFlag::RectPlaced);
    EXPECT_FALSE(a->GetLayoutFlags() & LayoutFlag::RectPlaced);
}

// The scroll offset is held by the topic as well as by its view, so a new view can start where the
// closed one stopped.
TEST_F(TopicViewWindow, AReopenedTopicWindowComesBackScrolledAsItWasLeft)
{
    MakeRoot();
    CDocData* low = Note("Low", RECT{2, 2, 30, 12});
    // Its bottom edge at 70 units makes the topic taller than the window, which gives ScrollBy
    // room to move.
    CDocData* far = Note("Far", RECT{2, 60, 30, 70});
    ASSERT_EQ(m_file->AppendChild(far), 0);
    ASSERT_EQ(m_file->AppendChild(low), 0);
    far->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    root->ScrollBy(0, 40);
    // The topic takes the offset over during ScrollBy itself; no events run in between.
    EXPECT_EQ(m_file->GetViewOffset().y, root->GetScrollOffset().y);
    const POINT scrolled = root->GetScrollOffset();
    // If the view had not scrolled, all comparisons after reopening would hold trivially at zero.
    ASSERT_GT(scrolled.y, 0);
    ASSERT_NE(far->GetView(), nullptr);
    // Taken after scrolling, so this position already contains the offset. The reopened window
    // matches it only if the offset is applied to the child windows too, not merely remembered.
    const wxPoint farAt = ViewOf(far)->GetPosition();

    m_file->CloseView(3);
    RunEventsFor(50);
    // The old view is gone after CloseView, so root has to be set again before any use.
    root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    EXPECT_EQ(root->GetScrollOffset().y, scrolled.y);
    ASSERT_NE(far->GetView(), nullptr);
    EXPECT_EQ(ViewOf(far)->GetPosition(), farAt);

    // Beyond what the topic holds the offset is kept as its farthest, not wrapped round.
    m_file->SetViewOffset(0, 0);
    // Starting from 0, a step of 3000 goes past the largest offset the topic stores, and 2047 is
    // what must be read back.
    root->ScrollBy(0, 3000);
    EXPECT_EQ(m_file->GetViewOffset().y, 2047);
}

// Follows a place the whole way round: mouse drag, stored rectangle, data file, fresh items after
// loading, and the position of the reopened window.
TEST_F(TopicViewWindow, AMovedNoteIsSavedAndOpensAtItsPlaceAfterReopening)
{
    MakeRoot();
    CDocData* note = Note("Keep my place", RECT{3, 2, 30, 9});
    ASSERT_EQ(m_file->AppendChild(note), 0);
    note->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    ASSERT_NE(note->GetView(), nullptr);
    const int unitX = note->GetUnitX(), unitY = note->GetUnitY();
    // A drag of 7 by 4 whole units from left 3 and top 2 must give left 10 and top 6, with nothing
    // lost in rounding from pixels to units.
    ASSERT_TRUE(Drag(ViewOf(note), wxPoint(40, 4), wxPoint(7 * unitX, 4 * unitY)));
    // Waits for the stored rectangle, not for the window, since the rectangle is what gets saved.
    ASSERT_TRUE(RunEventsUntil([&] { return note->GetRect().left == 10; }));
    const RECT moved = note->GetRect();
    EXPECT_EQ(moved.top, 6);

    ASSERT_EQ(m_file->Save(true), 0);
    m_file->CloseView(3);
    ASSERT_TRUE(m_file->Close(false));
    // The current element was a note of the file just closed. It is reset before loading, so that
    // nothing reaches an item of the former tree through it.
    CElementData::CurrentElement = nullptr;
    ASSERT_EQ(m_file->LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_EQ(m_file->GetChildCount(), 1);
    // Loading makes new items, so from here on the test uses this pointer and leaves the old note
    // alone.
    CElementData* again = m_file->GetChildAt(0);
    EXPECT_EQ(again->GetCaption(), "Keep my place");
    EXPECT_EQ(CRect(again->GetRect()), CRect(moved));

    again->MakeCurrent(false, false, 0);
    root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    ASSERT_NE(again->GetView(), nullptr);
    const CRect display = again->GetDisplayRect();
    EXPECT_EQ(ViewOf(again)->GetPosition(), wxPoint(display.left, display.top));
}

// The root's view keeps a count and a total area of its open windows, and closing one has to lower
// both.
TEST_F(TopicViewWindow, ClosingAChildWindowLowersTheOpenCounters)
{
    MakeRoot();
    CDocData* a = Note("A", RECT{1, 1, 11, 5});
    CDocData* b = Note("B", RECT{20, 1, 30, 5});
    ASSERT_EQ(m_file->AppendChild(a), 0);
    ASSERT_EQ(m_file->AppendChild(b), 0);
    a->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    root->UpdateLayout();
    ASSERT_EQ(root->GetOpenCount(), 2);
    const int64_t area = root->GetOpenArea();
    // Taken before the window closes, as its size in pixels is what must come off the total.
    const CRect closed = b->GetDisplayRect();
    // No events run between this and the checks, so the counters have to be right as soon as
    // CloseView returns.
    b->CloseView(0);
    EXPECT_EQ(b->GetView(), nullptr);
    EXPECT_EQ(root->GetOpenCount(), 1);
    // The cast makes the product 64 bits wide, like the counter it is compared with.
    EXPECT_EQ(root->GetOpenArea(), area - int64_t(closed.Width()) * closed.Height());
}

// The note sits two levels down, in a grid topic inside the root, and is folded and unfolded
// there.
TEST_F(TopicViewWindow, ACollapsedChildOfAGridTopicShowsOnlyItsCaption)
{
    MakeRoot();
    auto* grid = new GridTopic;
    grid->SetLayoutFlagsRaw(0);
    grid->SetRectRaw(RECT{1, 1, 60, 25});
    // With keep-tiled off, the grid does not rearrange its child, so the note keeps the rectangle
    // that is compared later.
    KeepTiled(grid, false);
    ASSERT_EQ(m_file->AppendChild(grid), 0);
    CDocData* note = Note("Fold me", RECT{1, 1, 30, 10});
    ASSERT_EQ(grid->AppendChild(note), 0);
    note->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    root->UpdateLayout();
    auto* gridView = dynamic_cast<CCollectionView*>(ViewOf(grid));
    ASSERT_NE(gridView, nullptr);
    // The root's layout opens the grid's window; the windows inside the grid need the grid view's
    // own layout pass.
    gridView->UpdateLayout();
    RunEventsFor(100);
    ASSERT_NE(note->GetView(), nullptr);
    // Measured before folding, as the height that unfolding has to bring back.
    const int fullHeight = ViewOf(note)->GetSize().y;

    note->SetCollapsed(true);
    RunEventsFor(100);
    EXPECT_TRUE(note->IsCollapsed());
    // What remains is the caption band plus one frame edge above and one below.
    EXPECT_EQ(ViewOf(note)->GetSize().y, note->GetCaptionBand() + 2 * kFrameEdge);
    EXPECT_EQ(CRect(note->GetRect()), CRect(RECT{1, 1, 30, 10})); // the item keeps its size
    note->SetCollapsed(false);
    RunEventsFor(50);
    EXPECT_EQ(ViewOf(note)->GetSize().y, fullHeight);
}

// Follows a note out of its topic into a window of its own and back. The pinned window's place and
// the place in the topic are separate: moving the one must not change the other.
TEST_F(TopicViewWindow, APinnedUpNoteGetsAWindowOfItsOwnAndGoesBackWhenUnpinned)
{
    MakeRoot();
    CDocData* note = Note("Pin me", RECT{4, 3, 30, 10});
    ASSERT_EQ(m_file->AppendChild(note), 0);
    note->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    root->UpdateLayout();
    RunEventsFor(100);
    ASSERT_NE(note->GetView(), nullptr);

    note->TogglePinup();
    RunEventsFor(150);
    ASSERT_TRUE(note->IsPinnedUp());
    // The view is looked up again after the toggle, so the test does not rely on the old one
    // having been kept.
    CElementView* pinned = ViewOf(note);
    ASSERT_NE(pinned, nullptr);
    ASSERT_NE(pinned->GetPinWindow(), nullptr);
    EXPECT_EQ(pinned->GetPinWindow()->GetTitle(), "Pin me");
    EXPECT_EQ(CElementView::GetFirstPinnedView(), pinned);
    // A pinned window no longer counts as one of the root's open child windows.
    EXPECT_EQ(root->GetOpenCount(), 0);

    // Moving the pin-up window stores its place.
    const RECT before = note->GetRect();
    pinned->GetPinWindow()->Move(pinned->GetPinWindow()->GetPosition() + wxPoint(10 * note->GetUnitX(), 0));
    // While the note is pinned, GetRect follows the frame. Only a change of the left edge is asked
    // for, not an exact distance.
    ASSERT_TRUE(RunEventsUntil([&] { return note->GetRect().left != before.left; }));

    note->TogglePinup();
    RunEventsFor(150);
    EXPECT_FALSE(note->IsPinnedUp());
    // The rectangle from before pinning is back, although the pinned window was moved meanwhile.
    EXPECT_EQ(CRect(note->GetRect()), CRect(RECT{4, 3, 30, 10}));
    ASSERT_NE(note->GetView(), nullptr);
    EXPECT_EQ(ViewOf(note)->GetPinWindow(), nullptr);
    EXPECT_EQ(CElementView::GetFirstPinnedView(), nullptr);
}

// A pinned-up window stops at 100 by 75 dialog units, also when made smaller by the program.
TEST_F(TopicViewWindow, APinnedUpWindowStopsAtItsMinimum)
{
    MakeRoot();
    CDocData* note = Note("Small", RECT{4, 3, 150, 90});
    ASSERT_EQ(m_file->AppendChild(note), 0);
    note->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    root->UpdateLayout();
    RunEventsFor(100);
    note->TogglePinup();
    RunEventsFor(150);
    CElementView* pinned = ViewOf(note);
    ASSERT_NE(pinned, nullptr);
    wxFrame* frame = pinned->GetPinWindow();
    ASSERT_NE(frame, nullptr);
    // Dialog units depend on the frame's font, so the minimum in pixels is asked from the frame
    // itself and not written as a constant.
    const wxSize least = frame->ConvertDialogToPixels(wxSize(100, 75));
    // The frame must start above its minimum in both directions; otherwise the shrinking below
    // would show nothing.
    ASSERT_GT(frame->GetSize().x, least.x);
    ASSERT_GT(frame->GetSize().y, least.y);
    frame->SetSize(wxSize(20, 20));
    RunEventsFor(100);
    EXPECT_GE(frame->GetSize().x, least.x);
    EXPECT_GE(frame->GetSize().y, least.y);
    // Unpinned before the fixture closes the window, because the list of pinned views is static
    // and not tied to this test's root.
    note->TogglePinup();
    RunEventsFor(150);
}

} // namespace

// UpdateWorkspaceViews does all the work here: it opens the root's window and those of the
// children, without ShowRoot, and moves the mark to the current item.
TEST_F(TopicViewWindow, TheActiveMarkFollowsTheCurrentItemThroughTheWorkspaceUpdate)
{
    MakeRoot();
    CDocData* first = Note("First", RECT{2, 2, 22, 8});
    CDocData* second = Note("Second", RECT{24, 2, 44, 8});
    ASSERT_EQ(m_file->AppendChild(first), 0);
    ASSERT_EQ(m_file->AppendChild(second), 0);
    first->MakeCurrent(false, false, 0);
    UpdateWorkspaceViews();
    RunEventsFor(100);
    ASSERT_NE(first->GetView(), nullptr);
    ASSERT_NE(second->GetView(), nullptr);
    EXPECT_TRUE(ViewOf(first)->HasActiveMark());
    EXPECT_FALSE(ViewOf(second)->HasActiveMark());

    second->MakeCurrent(false, false, 0);
    UpdateWorkspaceViews();
    RunEventsFor(100);
    // The mark is held in one static place, so giving it to the second view has to take it from
    // the first.
    EXPECT_EQ(CElementView::GetActiveMarkView(), ViewOf(second));
    EXPECT_FALSE(ViewOf(first)->HasActiveMark());
}

// Windows opened while the workspace was a narrow strip (a wide selector beside a topic) take the
// room it gets later: the root's window the workspace, a maximised note the root's child area.
TEST_F(TopicViewWindow, MaximisedWindowsFollowTheAreaThatHoldsThem)
{
    MakeRoot();
    CDocData* note = Note("Tickets", RECT{2, 2, 22, 8});
    // The flags are replaced as a whole, so RectPlaced is named again beside Maximized.
    note->SetLayoutFlagsRaw(LayoutFlag::RectPlaced | LayoutFlag::Maximized);
    ASSERT_EQ(m_file->AppendChild(note), 0);
    note->MakeCurrent(false, false, 0);
    m_workspace->SetSize(0, 0, 60, 400); // a narrow start, still wide enough for the note's scroll bar
    UpdateWorkspaceViews();
    RunEventsFor(150);
    ASSERT_NE(m_file->GetView(), nullptr);
    ASSERT_NE(note->GetView(), nullptr);
    ASSERT_TRUE(ViewOf(note)->IsMaximized());

    // Goes from the narrow start to a larger size and then to a smaller one, since following a
    // growing area does not prove that windows shrink again.
    for (const wxSize size : {wxSize(600, 400), wxSize(300, 250)}) {
        // Only the workspace is resized; the root's window and the note inside it have to follow
        // through events.
        m_workspace->SetSize(wxRect(wxPoint(0, 0), size));
        RunEventsFor(150);
        CElementView* root = ViewOf(m_file.get());
        EXPECT_EQ(root->GetSize(), m_workspace->GetClientSize());
        EXPECT_EQ(ViewOf(note)->GetSize(), root->GetChildArea()->GetClientSize());
        const wxWindow* editor = ViewOf(note)->GetClientWindow();
        ASSERT_NE(editor, nullptr);
        // Forty pixels are left for frames and a text scroll bar: in a workspace 600 wide the
        // editor must be wider than 560.
        EXPECT_GT(editor->GetSize().x, size.x - 40) << "the note's text takes the width of the workspace";
        // The maximised note is the whole client: no scroll bar beside it.
        EXPECT_FALSE(m_file->HasHorzScrollBar()) << size.x;
        EXPECT_FALSE(m_file->HasVertScrollBar()) << size.x;
        wxWindow* area = root->GetChildArea();
        // A range no larger than the thumb means there is nothing to scroll, so this checks the
        // real bars beside the topic's own flags above.
        for (const int bar : {wxHORIZONTAL, wxVERTICAL})
            EXPECT_LE(area->GetScrollRange(bar), area->GetScrollThumb(bar)) << size.x;
    }
}

// The area's bars follow its child windows: a window larger than the area gets both, which go
// again when it shrinks to fit.
TEST_F(TopicViewWindow, TheScrollBarsFollowTheChildWindows)
{
    MakeRoot();
    // 198 by 78 units, meant to exceed the area both ways; the two size checks below make sure
    // that it does.
    CDocData* note = Note("Wide", RECT{2, 2, 200, 80});
    ASSERT_EQ(m_file->AppendChild(note), 0);
    note->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    ASSERT_NE(note->GetView(), nullptr);
    wxWindow* area = root->GetChildArea();
    // Gives back a condition for RunEventsUntil that holds once both bars are in the wanted state.
    // The inner function copies its values, since the argument of the outer one is gone when it is
    // called.
    const auto barsShown = [area](bool shown) {
        return [area, shown] {
            for (const int bar : {wxHORIZONTAL, wxVERTICAL})
                if ((area->GetScrollRange(bar) > area->GetScrollThumb(bar)) != shown)
                    return false;
            return true;
        };
    };
    ASSERT_GT(ViewOf(note)->GetSize().x, area->GetClientSize().x);
    ASSERT_GT(ViewOf(note)->GetSize().y, area->GetClientSize().y);
    EXPECT_TRUE(RunEventsUntil(barsShown(true)));
    EXPECT_TRUE(m_file->HasHorzScrollBar());
    EXPECT_TRUE(m_file->HasVertScrollBar());
    // GetRight is the last pixel inside the window, hence the + 1. Adding the scroll offset turns
    // the position in the visible area into one in the whole content: a right edge at 499 with an
    // offset of 20 gives 520, plus the margin.
    EXPECT_EQ(area->GetScrollRange(wxHORIZONTAL),
              ViewOf(note)->GetRect().GetRight() + 1 + root->GetScrollOffset().x + CElementData::LayoutOriginX)
        << "the range reaches past the window by the margin";

    // SetRectRaw changes only the stored rectangle, so the window is moved to it and the bars are
    // refreshed by separate calls.
    note->SetRectRaw(RECT{2, 2, 12, 6});
    note->MoveWindowToRect(note->GetFrameRect());
    root->RefreshScrollBars();
    EXPECT_TRUE(RunEventsUntil(barsShown(false)));
    EXPECT_FALSE(m_file->HasHorzScrollBar());
    EXPECT_FALSE(m_file->HasVertScrollBar());
}

// With more children than windows allowed, the open windows form a group around the current child
// that moves along with it.
TEST_F(TopicViewWindow, AtTheWindowLimitTheWindowsFarFromTheCurrentChildMakeRoom)
{
    MakeRoot();
    // Must stay above kMaxOpenWindows, or every child would get a window and the limit would never
    // be reached.
    constexpr int kChildren = 60;
    std::vector<CDocData*> notes;
    for (int i = 0; i < kChildren; ++i) {
        notes.push_back(Note("N" + std::to_string(i), RECT{2, 2, 6, 4}));
        notes.back()->SetLayoutFlagsRaw(0); // never placed: each opens where the tiles leave room
        ASSERT_EQ(m_file->AppendChild(notes.back()), 0);
    }
    notes[5]->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    EXPECT_EQ(root->GetOpenCount(), CCollectionView::kMaxOpenWindows);
    // With child 5 current, the near end of the topic is open and the far end is not.
    EXPECT_NE(notes[0]->GetView(), nullptr);
    EXPECT_EQ(notes[59]->GetView(), nullptr);

    // Far down the topic: the windows near the new current child open, those at the other end close.
    notes[57]->MakeCurrent(false, false, 0);
    // The limit is already reached, so windows can open near child 57 only if others close in the
    // same pass; the count stays the same.
    root->UpdateLayout();
    RunEventsFor(100);
    EXPECT_EQ(root->GetOpenCount(), CCollectionView::kMaxOpenWindows);
    for (int i : {50, 57, 59})
        EXPECT_NE(notes[i]->GetView(), nullptr) << i;
    // Child 5 was the current one before; having been current does not keep its window open.
    for (int i : {0, 5})
        EXPECT_EQ(notes[i]->GetView(), nullptr) << i;
}

// The docked child gets a strip below the others instead of a place among the tiles.
TEST_F(TopicViewWindow, AChildThatFitsItsParentIsDockedBelowTheTiles)
{
    MakeRoot();
    CDocData* first = Note("First", RECT{2, 2, 22, 8});
    CDocData* second = Note("Second", RECT{3, 3, 23, 9});
    CDocData* docked = Note("Docked", RECT{4, 4, 14, 6});
    // Added to the flags Note has set, so the docked child is still a placed one.
    docked->SetLayoutFlagsRaw(docked->GetLayoutFlags() | LayoutFlag::RoundUnits);
    for (CDocData* note : {docked, second, first})
        ASSERT_EQ(m_file->AppendChild(note), 0);
    first->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    root->Retile();
    RunEventsFor(150);
    ASSERT_NE(docked->GetView(), nullptr);

    const wxRect dock = ViewOf(docked)->GetRect();
    const wxRect a = ViewOf(first)->GetRect(), b = ViewOf(second)->GetRect();
    EXPECT_FALSE(a.Intersects(b));
    // The lower of the two bottom edges counts, as the tiles may stand side by side or one above
    // the other.
    EXPECT_GE(dock.GetTop(), std::max(a.GetBottom(), b.GetBottom()));
    EXPECT_GE(dock.GetHeight(), 50);
    // It reaches across the topic's window, well beyond its own stored width.
    EXPECT_GT(dock.GetWidth(), root->GetChildArea()->GetClientSize().x / 2);
}

// Retiling moves windows, so the view has to scroll along to keep the current child's window
// visible.
TEST_F(TopicViewWindow, RetilingKeepsTheCurrentChildsWindowInSight)
{
    MakeRoot();
    std::vector<CDocData*> notes;
    for (int i = 0; i < 8; ++i) {
        // Eight notes of 58 by 12 units with the same rectangle; tiled, they need more height than
        // the window has.
        notes.push_back(Note("N" + std::to_string(i), RECT{2, 2, 60, 14}));
        ASSERT_EQ(m_file->AppendChild(notes.back()), 0);
    }
    // The windows are first laid out around the child that was appended last, which is the first
    // in tile order. Note 0, the last in that order, becomes current afterwards.
    notes[7]->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    // The last one placed lies below the others, out of sight, until it becomes current.
    notes[0]->MakeCurrent(false, false, 0);
    root->UpdateLayout();
    ASSERT_NE(notes[0]->GetView(), nullptr);
    root->Retile();
    RunEventsFor(150);
    const wxRect window = ViewOf(notes[0])->GetRect();
    const wxSize client = root->GetChildArea()->GetClientSize();
    // A part of the window in sight is enough here; it need not fit into the client area as a
    // whole.
    EXPECT_TRUE(window.Intersects(wxRect(wxPoint(0, 0), client))) << window.y << " in " << client.y;
    // Shows that the window came into sight by scrolling and not because it was tiled near the
    // top.
    EXPECT_GT(root->GetScrollOffset().y, 0);
}

TEST_F(TopicViewWindow, AnEditModeRequestIsCarriedOutByTheWorkspaceUpdate)
{
    MakeRoot();
    CDocData* note = Note("Typed into", RECT{2, 2, 22, 8});
    ASSERT_EQ(m_file->AppendChild(note), 0);
    note->MakeCurrent(false, false, 0);
    // Only asks for edit mode; the update on the next line opens the window and then carries the
    // request out in it.
    RequestEnterEditMode(false);
    UpdateWorkspaceViews();
    RunEventsFor(100);
    auto* view = dynamic_cast<CDocElementView*>(ViewOf(note));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetDocView()->InEditMode());
    EXPECT_EQ(m_host.GetActivePane(), 2);
    // Leaves edit mode while the view still exists, before TearDown closes the window.
    note->ExitEditMode();
}

namespace {

// Two topics side by side in the workspace, each with its own window; a note in the left one.
class TopicDropWindow : public TopicViewWindow
{
protected:
    // Builds on the base fixture, which must have run first, since MakeRoot and ShowRoot need its
    // window and data folder.
    void SetUp() override
    {
        TopicViewWindow::SetUp();
        // A global option, so TearDown has to turn it off again for the tests that follow.
        SetElementOption(&ElementOptions::nestWindows, true);
        m_previousClipboard = PlatformHost().clipboard.Install(&m_desktop); // drags run through the desktop
        MakeRoot();
        left = FramedTopic("Left", RECT{1, 1, 34, 24});
        right = FramedTopic("Right", RECT{38, 1, 74, 24});
        note = Note("Moving", RECT{2, 2, 16, 7});
        // Tree order runs from the last child to the first, so right is appended before left and
        // left comes first.
        ASSERT_EQ(left->AppendChild(note), 0);
        ASSERT_EQ(m_file->AppendChild(right), 0);
        ASSERT_EQ(m_file->AppendChild(left), 0);
        note->MakeCurrent(false, false, 0);
        // Records each message and answers at once with 1, so an unexpected message cannot hold up
        // a test; the tests then check that the list is empty.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 1;
        };
        rootView = ShowRoot();
        // A failed assertion in SetUp makes gtest skip the test body but still run TearDown, so
        // the tests can use these views unchecked.
        ASSERT_NE(rootView, nullptr);
        // One update of the root also has to open the windows nested in its topics: the note
        // checked below is two levels down.
        rootView->OnUpdateView(0);
        RunEventsFor(150);
        rightView = dynamic_cast<CCollectionView*>(ViewOf(right));
        ASSERT_NE(rightView, nullptr);
        ASSERT_NE(note->GetView(), nullptr);
    }
    void TearDown() override
    {
        // The former host goes back first, because m_desktop is a member and dies with the fixture
        // while the platform host lives on.
        PlatformHost().clipboard.Install(m_previousClipboard);
        // The undo and redo lists are global. Left filled, they would break a later test that
        // expects an empty undo list at its start.
        ClearUndoList();
        ClearRedoList();
        TopicViewWindow::TearDown();
        SetElementOption(&ElementOptions::nestWindows, false);
    }
    // Turns a point in the right topic's child area into screen coordinates, which the xdotool
    // gestures work in.
    wxPoint InRight(const wxPoint& point) { return rightView->GetChildArea()->ClientToScreen(point); }

    CWxClipboardHost m_desktop;
    IClipboardHost* m_previousClipboard = nullptr;
    CCollectionData* left = nullptr;
    CCollectionData* right = nullptr;
    CDocData* note = nullptr;
    CCollectionView* rootView = nullptr;
    CCollectionView* rightView = nullptr;
    CTestMessageHost m_messages;
    std::vector<std::string> messages;
};

// Alt on the caption drags the note itself: dropped on the other topic's window it moves into
// that topic, its window where the outline showed it while dragging; undo puts it back.
TEST_F(TopicDropWindow, AnItemDraggedByItsCaptionWithAltMovesIntoTheTopicWhoseWindowItIsDroppedOn)
{
    CElementView* view = ViewOf(note);
    const wxPoint grab = CaptionPoint(view);
    ASSERT_GE(grab.y, 0);
    const wxSize size = view->GetSize();
    // The outline shown during the drag, seen by a timer that runs inside the drag's loop.
    wxRect outline;
    bool shotTaken = false;
    wxTimer watch;
    const wxPoint drop(150, 100);
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Reads the outline on each tick and skips empty ones, so the clearing after the drop does
        // not wipe out the last outline seen.
        const wxRect now = rightView->GetDropOutline();
        if (now.IsEmpty())
            return;
        // A look at the outline where the drop will land (KV_SHOT names the PNG).
        if (const char* shot = std::getenv("KV_SHOT"); shot && !shotTaken && now.GetPosition() == drop - grab)
            shotTaken = SaveScreenPng(shot);
        outline = now;
    });
    watch.Start(20);
    const std::string script = "xdotool " + DragGesture(view->ClientToScreen(grab), InRight(drop), "alt");
    // The note changes its parent before its new window is open, so the wait asks for both.
    ASSERT_TRUE(RunInputUntil(script, [&] { return note->GetParentElement() == right && note->GetView(); }));
    watch.Stop();

    EXPECT_EQ(left->GetChildCount(), 0);
    // The outline is offset by the point where the caption was grabbed: with a grab at (30, 8), a
    // drop at (150, 100) puts its corner at (120, 92).
    EXPECT_EQ(outline, wxRect(drop - grab, size)) << "the dragged window's outline, held where it was grabbed";
    EXPECT_TRUE(rightView->GetDropOutline().IsEmpty()) << "gone after the drop";
    ASSERT_EQ(ViewOf(note)->GetParent(), rightView->GetChildArea());
    const wxPoint at = ViewOf(note)->GetPosition();
    const wxPoint wanted = drop - grab;
    // The place is stored in whole units, so the window may stand off the exact pixel, but by less
    // than one unit.
    EXPECT_LT(std::abs(at.x - wanted.x), note->GetUnitX()) << at.x << " for " << wanted.x;
    EXPECT_LT(std::abs(at.y - wanted.y), note->GetUnitY()) << at.y << " for " << wanted.y;
    EXPECT_TRUE(note->GetLayoutFlags() & LayoutFlag::RectPlaced);
    ASSERT_NE(GetUndoListHead(), nullptr);
    EXPECT_EQ(GetUndoListHead()->code, 110) << "recorded as a move";

    EXPECT_TRUE(messages.empty());

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(note->GetParentElement(), left);
    EXPECT_EQ(right->GetChildCount(), 0);
}

// Ctrl held at the drop copies the note; dropped into its own topic's window the note only moves
// its window there, staying the topic's child.
TEST_F(TopicDropWindow, CtrlCopiesAndADropInTheItemsOwnTopicMovesOnlyItsWindow)
{
    CElementView* view = ViewOf(note);
    const wxPoint grab = CaptionPoint(view);
    ASSERT_GE(grab.y, 0);
    // Alt starts the drag of the note itself; ctrl is given separately, as the key held at the
    // drop.
    const std::string copying = DragGesture(view->ClientToScreen(grab), InRight(wxPoint(120, 80)), "alt", "ctrl");
    ASSERT_TRUE(RunInputUntil("xdotool " + copying, [&] { return right->GetChildCount() == 1; }));
    EXPECT_EQ(left->GetChildAt(0), note) << "the original stays";
    CElementData* copy = right->GetChildAt(0);
    EXPECT_NE(copy, note);
    EXPECT_EQ(copy->GetCaption(), "Moving");
    EXPECT_EQ(GetUndoListHead()->code, 83) << "recorded as a copy";

    // The original's window closed for the drop; the workspace update opens it again.
    auto* leftView = dynamic_cast<CCollectionView*>(ViewOf(left));
    ASSERT_NE(leftView, nullptr);
    rootView->OnUpdateView(0);
    RunEventsFor(150);
    ASSERT_NE(note->GetView(), nullptr);
    // The window was closed and opened again, so the earlier view pointer must be replaced before
    // use.
    view = ViewOf(note);
    const wxPoint before = view->GetPosition();
    // The move is a whole number of units, 8 across and 6 down, so nothing is rounded and the
    // final position can be compared exactly. Adding grab makes this the point of the mouse, not
    // of the window's corner.
    const wxPoint drop = before + grab + wxPoint(8 * note->GetUnitX(), 6 * note->GetUnitY());
    const wxPoint to = leftView->GetChildArea()->ClientToScreen(drop);
    // The window is checked for before its position is read, as the condition also runs while the
    // drop is still under way.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(view->ClientToScreen(grab), to, "alt"),
                              [&] { return note->GetView() && ViewOf(note)->GetPosition() != before; }));
    EXPECT_EQ(note->GetParentElement(), left);
    EXPECT_EQ(left->GetChildCount(), 1);
    EXPECT_EQ(ViewOf(note), view) << "the same window, moved";
    EXPECT_EQ(view->GetPosition(), before + wxPoint(8 * note->GetUnitX(), 6 * note->GetUnitY()));
    EXPECT_TRUE(messages.empty());
}

// A drag without a window place (a maximised item, or one its own window refused) is not taken
// by the item's own topic, which would only reorder it; another topic takes it.
TEST_F(TopicDropWindow, AChildDroppedOnItsOwnTopicWithoutAPlaceIsRefusedAndKeepsItsPlace)
{
    // A second child gives the topic an order that a wrongly accepted drop could change.
    auto* other = Note("Other", RECT{20, 2, 30, 7});
    left->AppendChild(other);
    const int noteAt = left->IndexOf(note);
    auto* leftView = dynamic_cast<CCollectionView*>(ViewOf(left));
    ASSERT_NE(leftView, nullptr);
    // Set by hand to stand for a drag under way, so that DragOver and DropAt can be called without
    // the mouse.
    CElementData::DraggedElement = note;
    for (int effect : {DropEffect::Move, DropEffect::Copy})
        EXPECT_EQ(leftView->DragOver(wxPoint(40, 40), effect), DropEffect::None) << effect;
    EXPECT_FALSE(leftView->DropAt(wxPoint(40, 40), DropEffect::Move, nullptr));
    EXPECT_EQ(left->IndexOf(note), noteAt) << "the order stays";
    EXPECT_EQ(left->GetChildCount(), 2);
    // A refused drop must leave no undo step behind; this relies on TearDown having emptied the
    // list after the test before.
    EXPECT_EQ(GetUndoListHead(), nullptr);

    EXPECT_EQ(rightView->DragOver(wxPoint(40, 40), DropEffect::Move), DropEffect::Move) << "another topic takes it";
    // Reset before TearDown, as this static pointer would otherwise outlast the note.
    CElementData::DraggedElement = nullptr;
    EXPECT_TRUE(messages.empty());
}

// Files dragged in from another program become items of the topic whose window they are dropped
// on.
TEST_F(TopicDropWindow, FilesFromAnotherProgramBecomeItemsOfTheTopic)
{
    const std::string folder = m_folder.string();
    const std::vector<std::string> paths = {folder + "/one.txt", folder + "/two.txt"};
    for (const std::string& path : paths)
        ASSERT_TRUE(std::system(("touch '" + path + "'").c_str()) == 0);
    // At x 820 the frame lies to the right of the 800 pixel wide test window, so it does not cover
    // the place of the drop.
    auto* other = new wxFrame(nullptr, wxID_ANY, "Files", wxPoint(820, 0), wxSize(120, 120));
    auto* source = new CFileDragSource(other, paths);
    source->SetSize(0, 0, 120, 120);
    other->Show();
    ASSERT_TRUE(RunEventsUntil([&] { return other->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    RunEventsFor(300);
    const std::string files = DragGesture(source->ClientToScreen(wxPoint(60, 60)), InRight(wxPoint(100, 60)));
    ASSERT_TRUE(RunInputUntil("xdotool " + files, [&] { return right->GetChildCount() == 2; }));
    std::vector<std::string> captions;
    // Read from the last child to the first, which gives the order in the topic: one.txt, then
    // two.txt.
    for (int i = right->GetChildCount() - 1; i >= 0; --i)
        captions.push_back(right->GetChildAt(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(left->GetChildCount(), 1);
    // The drag source is a child of this frame and is deleted together with it.
    other->Destroy();
}

} // namespace

// Free frames keep their overlapping places through tiling, saving and loading, until the mode is
// switched off.
TEST_F(TopicViewWindow, DesktopPublishingFramesStandWhereTheirRectanglesPutThemAcrossSaving)
{
    MakeRoot();
    std::vector<CDocData*> notes;
    for (int i = 0; i < 3; ++i) {
        // Each frame is 20 by 6 units and moves 2 right and 1 down: {2,2,22,8}, {4,3,24,9},
        // {6,4,26,10}. All three overlap, which an arrangement would undo.
        notes.push_back(Note("Frame " + std::to_string(i + 1), RECT{2 + 2 * i, 2 + i, 22 + 2 * i, 8 + i}));
        ASSERT_EQ(m_file->AppendChild(notes.back()), 0);
    }
    m_file->SetDesktopPublishing(true);
    KeepTiled(m_file.get(), true); // keep-tiled does not rearrange free frames
    notes[0]->MakeCurrent(false, false, 0);
    CCollectionView* root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    for (CDocData* note : notes) {
        ASSERT_NE(note->GetView(), nullptr) << note->GetCaption();
        const CRect display = note->GetDisplayRect();
        EXPECT_EQ(ViewOf(note)->GetRect(), wxRect(display.left, display.top, display.Width(), display.Height()));
    }
    EXPECT_TRUE(AnyOverlap(notes));

    ASSERT_EQ(m_file->Save(true), 0);
    m_file->CloseView(3);
    ASSERT_TRUE(m_file->Close(false));
    CElementData::CurrentElement = nullptr;
    ASSERT_EQ(m_file->LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_TRUE(m_file->IsDesktopPublishing());
    EXPECT_FALSE(m_file->IsShownAsGrid());
    ASSERT_EQ(m_file->GetChildCount(), 3);
    std::vector<CDocData*> again;
    for (int i = 0; i < 3; ++i)
        again.push_back(m_file->GetChildAt(i)->AsDocument());
    // Compared with the formula the frames were made from, since the old notes went with the
    // closed file. Index i matches the order of appending.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CRect(again[i]->GetRect()), CRect(RECT{2 + 2 * i, 2 + i, 22 + 2 * i, 8 + i})) << i;
    again[0]->MakeCurrent(false, false, 0);
    root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    for (CDocData* note : again)
        ASSERT_NE(note->GetView(), nullptr);
    EXPECT_TRUE(AnyOverlap(again));

    // Switched off, the keep-tiled topic puts the windows apart again.
    m_file->SetDesktopPublishing(false);
    // Fetched again after the mode change, so that the layout runs on the topic's present view.
    root = ShowRoot();
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    RunEventsFor(100);
    for (CDocData* note : again)
        ASSERT_NE(note->GetView(), nullptr);
    // Keep-tiled was set before saving and not again after loading, so this also shows that the
    // switch came back from the file.
    EXPECT_FALSE(AnyOverlap(again));
}
