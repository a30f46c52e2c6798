// Item views in real windows under X: a note's frame moved and sized by mouse drags, snapped to
// the grid and stored in the item; maximised by a double click on its caption.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include <wx/dcclient.h>
#include <wx/frame.h>

#include "document/DocData.h"
#include "support/ScreenCapture.h"
#include "elements/ElementsHost.h"
#include "support/WxTestLoop.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/CollData.h"
#include "views/ItemCommands.h"
#include "views/ui/DocView.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxFirstAllocation.h"
#include "views/ui/ElemView.h"

namespace {

// Shows a note inside a root topic in a real wx window, drives it with actual X pointer input, and
// checks the window, the hit areas and the stored rectangle against each other. SetUp builds the
// host, the frame, the workspace and then the two views; TearDown undoes this for every test. Each
// test starts from the grid rectangle {4, 2, 40, 10}, acts through the pointer or the caption
// statics, and handles events before reading results, since input and layout arrive through the
// event loop. Caption font, caption colour, current element and workspace are static, so they
// outlive a test unless reset.
class ElementViewWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDocumentModel();
        InstallItemViewHosts();
        // The process id keeps the title distinct when several test processes share a display. At
        // 0,0 the frame's contents lie on the screen, where the pointer and the screen capture can
        // reach them.
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-item-views-" + std::to_string(::getpid()), wxPoint(0, 0),
                              wxSize(700, 500));
        m_workspace = new wxWindow(m_frame, wxID_ANY);
        m_frame->Show();
        RunEventsFor(200);
        CElementView::SetWorkspaceWindow(m_workspace);

        m_root = new CCollectionData;
        m_host.root = m_root;
        // Install takes the address of m_host, a member of the fixture, so the host has to stay
        // alive until TearDown uninstalls it.
        ElementsHost().application.Install(&m_host);
        m_note = new CDocData;
        m_note->SetLayoutFlagsRaw(0);
        m_note->SetCaption("Drag me");
        m_note->SetCaptionPosition(1);
        // Grid units, not pixels: 36 wide and 8 high. GetDisplayRect gives the pixels.
        m_note->SetRectRaw(RECT{4, 2, 40, 10});
        ASSERT_EQ(m_root->AppendChild(m_note), 0);
        // The root's view comes first because the note's window is shown within it. A failed
        // assertion here skips the test body, but TearDown still runs, hence the null defaults of
        // the pointers.
        ASSERT_NE(m_root->CreateView(), nullptr);
        ASSERT_NE(m_note->CreateView(), nullptr);
        RunEventsFor(200);
    }
    // The order matters: the current element may be the note, so it is cleared before the tree
    // goes, and the tree goes while its parent window still exists. Destroy on a top-level window
    // is deferred, so events run once more before the hosts are taken away.
    void TearDown() override
    {
        CElementView::SetCaptionFont(wxNullFont);
        CElementView::SetAutomaticCaptionColor(CLR_INVALID);
        CElementData::CurrentElement = nullptr;
        delete m_root;
        CElementView::SetWorkspaceWindow(nullptr);
        m_frame->Destroy();
        RunEventsFor(50);
        ElementsHost().views.Uninstall();
        ElementsHost().application.Uninstall();
    }

    RootHost m_host;

    wxFrame* m_frame = nullptr;
    wxWindow* m_workspace = nullptr;
    CCollectionData* m_root = nullptr;
    CDocData* m_note = nullptr;
};

TEST_F(ElementViewWindow, TheNoteOpensAtItsRectangleInsideItsFrame)
{
    CElementView* view = ViewOf(m_note);
    ASSERT_TRUE(CElementView::IsLiveView(view));
    const CRect display = m_note->GetDisplayRect();
    EXPECT_EQ(view->GetPosition(), wxPoint(display.left, display.top));
    EXPECT_EQ(view->GetSize(), wxSize(display.Width(), display.Height()));
    // The note's editor sits inside the caption and the edge.
    auto* note = static_cast<CDocElementView*>(view)->GetDocView();
    ASSERT_NE(note, nullptr);
    // The edge takes 2 pixels at the left and top, and the caption band comes below the top one.
    EXPECT_EQ(note->GetPosition(), wxPoint(2, 2 + m_note->GetCaptionBand()));
    EXPECT_EQ(view->HitTestAt(wxPoint(20, 3)), Hit::Caption);
}

TEST_F(ElementViewWindow, CaptionDragMovesTheFrameOnTheGridAndStoresIt)
{
    CElementView* view = ViewOf(m_note);
    const RECT before = m_note->GetRect();
    const int unitX = m_note->GetUnitX(), unitY = m_note->GetUnitY();
    // The extra 2 and 1 pixels fall short of a further unit, so the move must come out as exactly
    // 5 and 3: {4, 2, 40, 10} becomes {9, 5, 45, 13}.
    ASSERT_TRUE(Drag(view, wxPoint(30, 4), wxPoint(5 * unitX + 2, 3 * unitY + 1)));
    ASSERT_TRUE(RunEventsUntil([&] { return m_note->GetRect().left != before.left; }));
    RunEventsFor(100);
    const RECT after = m_note->GetRect();
    EXPECT_EQ(after.left - before.left, 5);
    EXPECT_EQ(after.top - before.top, 3);
    EXPECT_EQ(after.right - after.left, before.right - before.left); // a move keeps the size
    // The window stands where the stored rectangle puts it.
    const CRect display = m_note->GetDisplayRect();
    EXPECT_EQ(view->GetPosition(), wxPoint(display.left, display.top));
    EXPECT_TRUE(m_note->IsModified(false));
}

TEST_F(ElementViewWindow, CornerDragSizesTheFrameInWholeUnits)
{
    CElementView* view = ViewOf(m_note);
    const RECT before = m_note->GetRect();
    const int unitX = m_note->GetUnitX(), unitY = m_note->GetUnitY();
    const wxSize size = view->GetSize();
    // Coordinates start at 0, so size - 1 is the last pixel still inside the window.
    ASSERT_EQ(view->HitTestAt(wxPoint(size.x - 1, size.y - 1)), Hit::BottomRight);
    // The odd third of a unit must be rounded away: right goes from 40 to 46 and bottom from 10 to
    // 14.
    ASSERT_TRUE(Drag(view, wxPoint(size.x - 1, size.y - 1), wxPoint(6 * unitX + unitX / 3, 4 * unitY + unitY / 3)));
    ASSERT_TRUE(RunEventsUntil([&] { return m_note->GetRect().right != before.right; }));
    RunEventsFor(100);
    const RECT after = m_note->GetRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - before.right, 6);
    EXPECT_EQ(after.bottom - before.bottom, 4);
    const CRect display = m_note->GetDisplayRect();
    EXPECT_EQ(view->GetSize(), wxSize(display.Width(), display.Height()));
}

// A frame too small for its note's scroll bars keeps the editor at the bars' least size, clipped
// by the frame: laid out smaller, GTK complains about the bars (and the complaint fails the test).
TEST_F(ElementViewWindow, AFrameSmallerThanTheNotesScrollBarsKeepsTheEditorAtTheirLeastSize)
{
    CElementView* view = ViewOf(m_note);
    CDocView* editor = nullptr;
    for (wxWindow* child : view->GetChildren())
        if (auto* doc = dynamic_cast<CDocView*>(child))
            editor = doc;
    ASSERT_NE(editor, nullptr);
    // A thumb of 10 in a range of 100 leaves something to scroll, so the bar has a reason to show.
    editor->SetScrollbar(wxVERTICAL, 0, 10, 100);
    RunEventsFor(100);
    const wxSize least = ScrollBarsLeastSize(*editor);
    ASSERT_GT(least.y, 0) << "the vertical bar is shown";
    // Only 2 by 1 units. The new rectangle reaches the open window through ApplyGeometry.
    m_note->SetRectRaw(RECT{4, 2, 6, 3});
    view->ApplyGeometry();
    ASSERT_LT(view->GetSize().y, least.y) << "the frame is smaller than the bar";
    EXPECT_TRUE(editor->IsShown());
    EXPECT_GE(editor->GetSize().x, least.x);
    EXPECT_GE(editor->GetSize().y, least.y);
    // Gives GTK time to lay out and draw the bars, which is when a complaint would come.
    RunEventsFor(300);
}

TEST_F(ElementViewWindow, DoubleClickOnTheCaptionMaximisesTheFrame)
{
    CElementView* view = ViewOf(m_note);
    // The pointer tool works in screen coordinates, the caption point in the window's own.
    const wxPoint caption = view->ClientToScreen(wxPoint(30, 4));
    ASSERT_TRUE(XDoTool("mousemove " + std::to_string(caption.x) + " " + std::to_string(caption.y) +
                        " sleep 0.1 click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(RunEventsUntil([&] { return m_note->IsFrameMaximized(); }));
    RunEventsFor(100);
    EXPECT_TRUE(view->IsMaximized());
    EXPECT_EQ(view->GetSize(), ViewOf(m_root)->GetChildArea()->GetClientSize());
    EXPECT_EQ(view->HitTestAt(wxPoint(30, 4)), Hit::Client); // no frame while maximised
    // Read while maximised; restoring must leave this rectangle as it was.
    const RECT stored = m_note->GetRect();
    m_note->RestoreFrame();
    EXPECT_FALSE(view->IsMaximized());
    const CRect display = m_note->GetDisplayRect();
    EXPECT_EQ(view->GetSize(), wxSize(display.Width(), display.Height()));
    EXPECT_EQ(CRect(m_note->GetRect()), CRect(stored));
}

TEST_F(ElementViewWindow, TheCaptionDrawsInTheCaptionFontAndColourAndItsBandFollowsTheFont)
{
    CElementView* view = ViewOf(m_note);
    auto* editor = static_cast<CDocElementView*>(view)->GetDocView();
    ASSERT_NE(editor, nullptr);
    const int desktopBand = m_note->GetCaptionBand();

    const wxFont large(wxFontInfo(22).FaceName("DejaVu Sans"));
    CElementView::SetCaptionFont(large);
    CElementView::SetAutomaticCaptionColor(RGB(255, 0, 0));
    // The setters change only shared values; the relayout brings them to windows already open.
    CElementView::RelayoutAllViews();
    RunEventsFor(300);
    wxClientDC dc(view);
    dc.SetFont(large);
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    dc.GetTextExtent("x", &w, &h, &descent, &leading);
    const int band = m_note->GetCaptionBand();
    // Text height plus leading, rounded up to an even number: 27 gives 28, and 28 stays 28.
    EXPECT_EQ(band, 2 * ((h + leading + 1) / 2));
    EXPECT_GT(band, desktopBand);
    // The open window took the new band: the editor moved down below it.
    EXPECT_EQ(editor->GetPosition(), wxPoint(2, 2 + band));
    const CRect display = m_note->GetDisplayRect();
    EXPECT_EQ(view->GetSize(), wxSize(display.Width(), display.Height()));

    // The caption's letters in red reach below the band the desktop's font gave.
    const wxPoint origin = view->GetScreenPosition();
    const wxImage caption = CaptureScreen(wxRect(origin.x, origin.y, view->GetSize().x, band));
    SaveCaptureIfAsked(caption, "KV_SHOT");
    ASSERT_TRUE(caption.IsOk());
    EXPECT_GT(CountColour(caption, *wxRED, 40), 40);
    // Rows are scanned downwards, so the last match is the lowest. With no red at all, -1 fails
    // the check below. Rows count from 0, so row desktopBand is the first one under the old band.
    int lowest = -1;
    for (int y = 0; y < caption.GetHeight(); ++y)
        for (int x = 0; x < caption.GetWidth(); ++x)
            if (caption.GetRed(x, y) > 200 && caption.GetGreen(x, y) < 60 && caption.GetBlue(x, y) < 60)
                lowest = y;
    EXPECT_GE(lowest, desktopBand);

    // The desktop's font back: the band and the editor return.
    CElementView::SetCaptionFont(wxNullFont);
    CElementView::RelayoutAllViews();
    RunEventsFor(200);
    EXPECT_EQ(m_note->GetCaptionBand(), desktopBand);
    EXPECT_EQ(editor->GetPosition(), wxPoint(2, 2 + desktopBand));
}

} // namespace

TEST_F(ElementViewWindow, AClickIntoTheNoteEditsItAndCommandsReachItsEditor)
{
    m_note->InsertTextAt(0, "pencil");
    auto* view = ViewOf(m_note);
    auto* editor = static_cast<CDocElementView*>(view)->GetDocView();
    ASSERT_NE(editor, nullptr);
    RunEventsFor(100);
    // Shows that the click below is what starts editing.
    EXPECT_FALSE(editor->InEditMode());

    ASSERT_TRUE(MovePointerTo(editor, wxPoint(10, 5)));
    ASSERT_TRUE(XDoTool("click 1"));
    ASSERT_TRUE(RunEventsUntil([&] { return editor->InEditMode(); }));
    EXPECT_EQ(CElementData::CurrentElement, m_note);
    EXPECT_EQ(ElementsHost().application.Get().GetActivePane(), 2);

    // A command offered to the item's view is the editor's when it knows it.
    constexpr int kSelectAll = 57642;
    wxCommandEvent selectAll(wxEVT_MENU, CommandToWxId(kSelectAll));
    // ProcessEventLocally doesn't pass the event up to parent windows, so true means that the view
    // itself got it handled.
    EXPECT_TRUE(view->GetEventHandler()->ProcessEventLocally(selectAll));
    // "pencil" has 6 characters, so the selection must span at least those.
    EXPECT_GE(m_note->GetSelectionEnd() - m_note->GetSelectionStart(), 6);
    wxCommandEvent other(wxEVT_MENU, CommandToWxId(ItemCmd::NewSameType));
    EXPECT_FALSE(view->GetEventHandler()->ProcessEventLocally(other));
    m_note->ExitEditMode();
}
