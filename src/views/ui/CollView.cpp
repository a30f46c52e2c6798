/*
 * Opens, places, tiles and scrolls the windows of a topic's children inside one child area.
 * UpdateLayout decides which children have windows, OpenChildWindow settles a new window's place
 * before creating it, and Retile rearranges the open ones in topics that keep tiled. A completed
 * layout ends in RefreshScrollBars, which leaves the toolkit's bars to a later ApplyScrollBars.
 * All of them share m_scroll, the offset of the visible part, and m_layoutRunning, which keeps
 * events caused by the view's own moves from starting another layout.
 */
#include "views/ui/CollView.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <wx/settings.h>
#include <wx/wupdlock.h>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/WindowUtil.h"
#include "topics/CollData.h"
#include "views/TileLayout.h"

namespace {

// User-interface thread only.
int g_viewSyncLocks = 0;
// The largest value of 12 signed bits, 2^11 - 1. A view scrolled to 5000 stays there, but its
// topic keeps 2047.
constexpr LONG kMaxStoredOffset = 2047;

// The child area: scroll bars of its own; scrolling is the topic view's.
class CChildArea : public wxWindow
{
public:
    explicit CChildArea(wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxCLIP_CHILDREN)
    {
    }
};

// Rounds up to whole grid units on both sides of zero: with a unit of 10, 23 pixels give 3 and -23
// give -2, as division already cuts towards zero. A unit of 1 or less returns the pixels, which
// also avoids dividing by zero.
LONG CeilUnits(LONG pixels, int unit) { return unit <= 1 ? pixels : (pixels >= 0 ? (pixels + unit - 1) / unit : -((-pixels) / unit)); }

// Puts a child's frame at a tile's place: the content's top-left on the next grid line at or
// after the tile's, so that snapping never moves it back over a neighbour.
void PlaceTile(CElementData* child, const CRect& rect)
{
    // The tile is a frame in pixels, the stored rectangle the content in grid units. Right and
    // bottom only serve the conversion: the size comes from the old rectangle and stays the same.
    LONG left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
    child->WindowToContentX(left, right);
    child->WindowToContentY(top, bottom);
    const RECT old = child->GetRect();
    const LONG x = CeilUnits(left - CElementData::LayoutOriginX, child->GetUnitX());
    const LONG y = CeilUnits(top - CElementData::LayoutOriginY, child->GetUnitY());
    child->SetRectRaw(RECT{x, y, x + (old.right - old.left), y + (old.bottom - old.top)});
    if (!(CRect(old) == CRect(child->GetRect())))
        child->SetModified(false);
    child->MoveWindowToRect(child->GetFrameRect());
}

} // namespace

void CCollectionView::LockViewSync() { ++g_viewSyncLocks; }
void CCollectionView::UnlockViewSync()
{
    // A surplus unlock stays at 0. At -1 the next LockViewSync would bring the count to 0, and
    // IsViewSyncFree would answer true under a held lock.
    ASSERT(g_viewSyncLocks > 0);
    g_viewSyncLocks = std::max(g_viewSyncLocks - 1, 0);
}
bool CCollectionView::IsViewSyncFree() { return g_viewSyncLocks == 0; }

CCollectionData* CCollectionView::GetTopic() const { return m_element ? m_element->AsCollection() : nullptr; }

bool CCollectionView::AttachElement(CElementData* element)
{
    m_openCount = 0;
    m_openArea = 0;
    if (!CElementView::AttachElement(element))
        return false;
    // The topic keeps the offset its window was scrolled to.
    if (CCollectionData* topic = GetTopic()) {
        const POINT stored = topic->GetViewOffset();
        m_scroll = POINT{std::max<LONG>(stored.x, 0), std::max<LONG>(stored.y, 0)};
    }
    return true;
}

wxWindow* CCollectionView::CreateClientWindow()
{
    auto* area = new CChildArea(this);
    area->SetBackgroundColour(wxColour(GetRValue(GetBackgroundColor()), GetGValue(GetBackgroundColor()),
                                       GetBValue(GetBackgroundColor())));
    area->SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    area->SetScrollbar(wxVERTICAL, 0, 0, 0);
    area->Bind(wxEVT_SCROLLWIN_TOP, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SCROLLWIN_BOTTOM, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SCROLLWIN_LINEUP, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SCROLLWIN_LINEDOWN, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SCROLLWIN_PAGEUP, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CCollectionView::OnScroll, this);
    area->Bind(wxEVT_SIZE, &CCollectionView::OnAreaSize, this);
    area->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        if (m_element)
            m_element->MakeCurrent(false, false, 0);
        e.Skip();
    });
    InstallDropTarget(area);
    return area;
}

bool CCollectionView::ShowsAllChildren() const
{
    CCollectionData* topic = GetTopic();
    return topic && (topic->AsForm() || topic->IsShownAsGrid() || topic->IsDesktopPublishing());
}

bool CCollectionView::KeepsTiled() const
{
    CCollectionData* topic = GetTopic();
    return topic && topic->IsKeepTiled() && !topic->IsDesktopPublishing();
}

void CCollectionView::OnUpdateView(int)
{
    if (!IsViewSyncFree() || m_layoutRunning)
        return;
    // The view's own layout comes first, so that a nested topic whose window it has just opened is
    // updated in the same call.
    UpdateLayout();
    CCollectionData* topic = GetTopic();
    if (!topic)
        return;
    // A child's update may run the event loop, whose commands can change the list: by index,
    // read anew each time.
    for (int i = 0; i < topic->GetChildCount(); ++i) {
        CElementData* child = topic->GetChildAt(i);
        if (auto* view = dynamic_cast<CCollectionView*>(static_cast<CElementView*>(child ? child->GetView() : nullptr)))
            view->OnUpdateView(0);
    }
}

void CCollectionView::CloseChildViews(int flags)
{
    CCollectionData* topic = GetTopic();
    if (!topic)
        return;
    // From the end, so that a child leaving the list as it closes cannot shift one still to be
    // visited.
    for (int i = topic->GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChildAt(i))
            child->CloseView(flags);
    m_openCount = 0;
    m_openArea = 0;
}

void CCollectionView::OnChildWindowOpened(CElementData* child)
{
    ++m_openCount;
    m_openArea += RectArea(child->GetDisplayRect());
}

void CCollectionView::OnChildWindowClosed(CElementData* child)
{
    if (m_openCount > 0)
        --m_openCount;
    // The area is read anew and differs from what was added if the window was resized meanwhile:
    // 10000 added and 12000 taken off would give -2000, so the sum stops at 0.
    m_openArea = std::max<int64_t>(m_openArea - RectArea(child->GetDisplayRect()), 0);
}

void CCollectionView::PlaceNewChild(CElementData* child)
{
    // Runs before CreateView, so that the place is settled when the window is made.
    const wxSize client = GetChildArea()->GetClientSize();
    CTileLayout layout(1, 1);
    CollectTiles(GetTopic(), layout, 0, -1, 0, CRect(0, 0, client.x, client.y));
    const bool placed = (child->GetLayoutFlags() & LayoutFlag::RectPlaced) != 0;
    // Free frames stay where they were put, over others or not.
    if (placed && GetTopic()->IsDesktopPublishing())
        return;
    const RECT display = child->GetDisplayRect();
    CRect rect = display;
    // The search area runs down to 65536, far below the client, so a child that finds no room in a
    // full client can go farther down, within reach of the scroll bars.
    const CRect area(CElementData::LayoutOriginX, CElementData::LayoutOriginY,
                     std::max<LONG>(client.x - CElementData::LayoutOriginX, display.right - display.left), 65536);
    if (!placed || !layout.IsAreaFree(rect, true)) {
        if (layout.FindPlace(rect, area))
            PlaceTile(child, rect);
    }
}

bool CCollectionView::OpenChildWindow(CElementData* child)
{
    if (child->GetView())
        return true;
    CCollectionData* topic = GetTopic();
    // Refuses the 51st window of a plain topic; UpdateLayout and FillAroundCurrent make room with
    // CloseFarthestWindow first. The count grows in OnChildWindowOpened, not here.
    if (!ShowsAllChildren() && m_openCount >= kMaxOpenWindows) {
        TraceOut("\nMCV: fail 0");
        return false;
    }
    // A maximised child fills the view, so only the focus child may open that way.
    if (child->ComputeMaximized() && child != topic->GetChild(topic->GetFocusChildIndex(3), 3)) {
        TraceOut("\nMCV: fail 1");
        return false;
    }
    if (!child->IsPinnedUp() && !child->ComputeMaximized())
        PlaceNewChild(child);
    if (!child->CreateView()) {
        TraceOut("\nMCV: fail 2");
        return false;
    }
    return true;
}

void CCollectionView::UpdateLayout()
{
    CCollectionData* topic = GetTopic();
    if (!topic || !m_client || m_layoutRunning)
        return;
    if (topic->GetChildCount(3) == 0)
        return;
    CElementData* current = topic->GetCurrentChild(3);
    // Only a maximised, unpinned topic without a current child, and not of a kind that shows all
    // children, closes its child windows and stops here.
    const bool full = current || topic->IsPinnedUp() || !topic->ComputeMaximized() || ShowsAllChildren();
    if (!full) {
        CloseChildViews(0);
        return;
    }
    // While set, OnUpdateView, UpdateLayout and OnAreaSize start no second layout, and
    // OnChildPosChanged leaves the bars alone. An exit that left it set would make later
    // UpdateLayout calls return at once.
    m_layoutRunning = true;
    const int focus = topic->GetFocusChildIndex(3);
    CElementData* focusChild = focus >= 0 ? topic->GetChild(focus, 3) : nullptr;
    if (focusChild && focusChild->ComputeMaximized() && !focusChild->IsPinnedUp()) {
        // A maximised child fills the view alone.
        for (CElementData* child : topic->GetChildArray())
            if (child && child != focusChild && child->GetView() && !child->IsPinnedUp())
                child->CloseView(0);
        OpenChildWindow(focusChild);
    } else if (ShowsAllChildren()) {
        for (int i = topic->GetLastVisibleChild(3); i >= 0; i = topic->GetPrevVisibleChild(i, 3))
            if (CElementData* child = topic->GetChild(i, 3); child && !child->ComputeMaximized())
                OpenChildWindow(child);
    } else {
        // The focus child gets its window even at the limit: with nearer = 0, an open, unpinned
        // window at any other index may be closed for it.
        if (focusChild) {
            if (!focusChild->GetView() && m_openCount >= kMaxOpenWindows)
                CloseFarthestWindow(focus, 0);
            OpenChildWindow(focusChild);
        }
        FillAroundCurrent(focus);
    }
    m_layoutRunning = false;
    if (KeepsTiled())
        Retile();
    RefreshScrollBars();
}

void CCollectionView::FillAroundCurrent(int focus)
{
    CCollectionData* topic = GetTopic();
    const wxSize client = GetChildArea()->GetClientSize();
    const CRect visible(m_scroll.x, m_scroll.y, m_scroll.x + client.x, m_scroll.y + client.y);
    // Without a focus child the walk starts behind the last child and goes only to lower indexes.
    const int centre = focus >= 0 ? focus : topic->GetChildCount(3);
    int index[2] = {centre, centre}; // walking to lower and to higher indexes
    bool growing[2] = {true, focus >= 0};
    int windows[2] = {0, 0};
    // Each pass moves one side a step on; a side stops at the end of the list, at the window limit
    // or at a failed opening. With 2 windows at lower and 1 at higher indexes the higher side is
    // next; a tie goes to the lower.
    while (growing[0] || growing[1]) {
        // The side with fewer windows grows first.
        const int side = !growing[0] ? 1 : !growing[1] ? 0 : (windows[1] < windows[0] ? 1 : 0);
        index[side] = side == 0 ? topic->GetPrevVisibleChild(std::max(index[side], 0), 3)
                                : topic->GetNextVisibleChild(index[side], 3);
        if (index[side] < 0) {
            growing[side] = false;
            continue;
        }
        CElementData* child = topic->GetChild(index[side], 3);
        if (!child || child->IsPinnedUp() || child->ComputeMaximized())
            continue;
        if (child->GetView()) {
            ++windows[side];
            continue;
        }
        CRect overlap;
        // A placed child outside the visible part is passed over without stopping the side, as one
        // farther on may lie inside. A child never placed goes on to be opened, since
        // PlaceNewChild looks for a spot.
        const bool placed = (child->GetLayoutFlags() & LayoutFlag::RectPlaced) != 0;
        if (placed && !overlap.IntersectRect(visible, child->GetDisplayRect()))
            continue;
        // At the limit a window farther from the current child makes room.
        if (m_openCount >= kMaxOpenWindows && !CloseFarthestWindow(centre, std::abs(index[side] - centre))) {
            // No window that may be closed lies farther away than this child, so children still
            // farther along this side could not displace one either.
            growing[side] = false;
            continue;
        }
        if (OpenChildWindow(child))
            ++windows[side];
        else
            growing[side] = false;
    }
}

// Compares strictly: with centre 10 and nearer 3, a window at index 6 (distance 4) can go, one at
// 7 or 13 cannot. Of two equally far, 6 and 14, the one met first, 6, is closed.
bool CCollectionView::CloseFarthestWindow(int centre, int nearer)
{
    CCollectionData* topic = GetTopic();
    CElementData* farthest = nullptr;
    int distance = nearer;
    for (int i = 0; i < topic->GetChildCount(3); ++i) {
        CElementData* child = topic->GetChild(i, 3);
        if (child && child->GetView() && !child->IsPinnedUp() && std::abs(i - centre) > distance) {
            farthest = child;
            distance = std::abs(i - centre);
        }
    }
    if (!farthest)
        return false;
    farthest->CloseView(0);
    return true;
}

void CCollectionView::Retile()
{
    CCollectionData* topic = GetTopic();
    if (!topic || !m_client)
        return;
    const wxSize client = GetChildArea()->GetClientSize();
    const CRect clientRect(0, 0, client.x, client.y);
    CTileLayout layout(1, 1, &PlaceTile);
    CollectTiles(topic, layout, CT_SIZE_ONLY | CT_TO_PLACE, -1, 0, clientRect);
    m_layoutRunning = true;
    {
        // The windows of one pass move in one batch and paint once.
        std::optional<wxWindowUpdateLocker> batch;
        // The locker holds back painting until the block ends; with no window to move it is left
        // out, which spares a needless repaint.
        if (layout.WindowsToMove() > 0)
            batch.emplace(m_client);
        const CRect& work = layout.WorkArea();
        // At least 1 pixel wide, even for an area squeezed to nothing, and 65536 deep, so that
        // tiles can go on below the client.
        layout.PlaceAll(CRect(work.left, work.top, std::max<LONG>(work.right, work.left + 1), 65536));
    }
    // A child docked below the tiles takes the free area under all of them.
    if (CElementData* docked = layout.Ignored(); docked && docked->GetView()) {
        // Collected anew, because the tiles have just moved and the docked child goes below their
        // new places.
        CTileLayout below(1, 1);
        CollectTiles(topic, below, CT_EVERY_WINDOW, -1, 0, clientRect);
        docked->MoveWindowToRect(FreeAreaBelow(below, client.y));
    }
    m_layoutRunning = false;
    RefreshScrollBars();
    // The current child's window stays in sight.
    CElementData* current = CElementData::CurrentElement;
    if (current && current->GetParentElement() == topic && !current->IsPinnedUp() && current->GetView())
        ScrollChildIntoView(current, false);
}

void CCollectionView::ScrollChildIntoView(CElementData* child, bool force)
{
    if (!m_client || !child->GetView())
        return;
    const RECT r = child->GetDisplayRect();
    const wxSize client = m_client->GetClientSize();
    const CRect visible(m_scroll.x, m_scroll.y, m_scroll.x + client.x, m_scroll.y + client.y);
    CRect overlap;
    if (!force && overlap.IntersectRect(visible, CRect(r)))
        return;
    // Bring the nearer edge in: the top or left edge, or the bottom or right one without
    // scrolling the other edge out.
    int dx = 0, dy = 0;
    // In an unscrolled client 400 wide, a child from 450 to 600 gives min(200, 450) = 200 and
    // shows in full; one from 450 to 1000 gives min(600, 450) = 450, which puts its left edge at
    // the client's.
    if (r.left < visible.left)
        dx = r.left - visible.left;
    else if (r.right > visible.right)
        dx = std::min<LONG>(r.right - visible.right, r.left - visible.left);
    if (r.top < visible.top)
        dy = r.top - visible.top;
    else if (r.bottom > visible.bottom)
        dy = std::min<LONG>(r.bottom - visible.bottom, r.top - visible.top);
    if (dx || dy) {
        RefreshScrollBars();
        ScrollBy(dx, dy);
    }
}

CRect CCollectionView::FreeAreaBelow(const CTileLayout& layout, int clientHeight) const
{
    constexpr LONG kLeastHeight = 50;
    const CRect& work = layout.WorkArea();
    CRect below = layout.GetRectBelowTiles(SIZE{std::max<LONG>(work.Width(), 1), kLeastHeight});
    // Follows the scrolled client, but stays at least 50 pixels below the top: a top of 280 means
    // a bottom of 330 or more.
    below.bottom = std::max<LONG>(below.top + kLeastHeight, clientHeight + m_scroll.y - CElementData::LayoutOriginY);
    return below;
}

bool CCollectionView::OnChildPosChanged(CElementView*)
{
    if (!m_layoutRunning)
        RefreshScrollBars();
    return true;
}

wxSize CCollectionView::ComputeScrollNeeds() const
{
    CCollectionData* topic = GetTopic();
    if (!topic || !m_client)
        return wxSize(0, 0);
    const wxSize client = m_client->GetClientSize();
    // Starts as the visible part at the present offset: scrolled by 100 in a client 400 wide, the
    // range is 500 even if no window reaches that far, so the bar stays until the view is scrolled
    // back.
    CRect content(0, 0, client.x + m_scroll.x, client.y + m_scroll.y);
    for (CElementData* child : topic->GetChildArray())
        // A maximised window is the client, which the content holds already; with the framed
        // windows' margin it would get bars that scroll by the margin alone.
        if (child && child->GetView() && !child->IsPinnedUp() && !child->IsMaximizedNow()) {
            const RECT r = child->GetDisplayRect();
            content.UnionRect(content, CRect(r.left, r.top, r.right + CElementData::LayoutOriginX,
                                             r.bottom + CElementData::LayoutOriginY));
        }
    return wxSize(content.right > client.x ? content.right : 0, content.bottom > client.y ? content.bottom : 0);
}

void CCollectionView::RefreshScrollBars()
{
    CCollectionData* topic = GetTopic();
    if (!topic || !m_client)
        return;
    const wxSize needs = ComputeScrollNeeds();
    topic->SetHorzScrollBar(needs.x > 0);
    topic->SetVertScrollBar(needs.y > 0);
    // The toolkit's bars are set once the events in hand are done. This often runs in a size
    // event, inside GTK's layout of the window: a bar shown or hidden there leaves the area
    // marked as waiting for a layout that never comes, and no later change below it is laid out
    // (a child window made afterwards stays unplaced and draws nothing).
    if (!m_barsPending) {
        m_barsPending = true;
        CallAfter(&CCollectionView::ApplyScrollBars);
    }
    if (needs.x == 0 && needs.y == 0 && (m_scroll.x != 0 || m_scroll.y != 0))
        ScrollBy(-m_scroll.x, -m_scroll.y);
}

void CCollectionView::ApplyScrollBars()
{
    // Cleared first: SetScrollbar can change the client size, and the refresh OnAreaSize then asks
    // for must be able to queue another run. The needs are computed again below, as windows may
    // have moved or closed since the request.
    m_barsPending = false;
    CCollectionData* topic = GetTopic();
    if (!topic || !m_client)
        return;
    const wxSize client = m_client->GetClientSize();
    const wxSize needs = ComputeScrollNeeds();
    m_client->SetScrollbar(wxHORIZONTAL, m_scroll.x, client.x, needs.x);
    m_client->SetScrollbar(wxVERTICAL, m_scroll.y, client.y, needs.y);
    topic->SetHorzScrollBar(needs.x > 0);
    topic->SetVertScrollBar(needs.y > 0);
}

void CCollectionView::ScrollBy(int dx, int dy)
{
    if (!m_client || (dx == 0 && dy == 0))
        return;
    m_scroll.x += dx;
    m_scroll.y += dy;
    // The topic holds 12 signed bits a side: a farther offset is kept as the farthest it holds,
    // never wrapped round to a negative one.
    if (CCollectionData* topic = GetTopic())
        topic->SetViewOffset(std::min<LONG>(m_scroll.x, kMaxStoredOffset), std::min<LONG>(m_scroll.y, kMaxStoredOffset));
    for (wxWindow* child : m_client->GetChildren())
        child->Move(child->GetPosition() - wxPoint(dx, dy));
    m_client->SetScrollPos(wxHORIZONTAL, m_scroll.x);
    m_client->SetScrollPos(wxVERTICAL, m_scroll.y);
    m_client->Refresh();
}

void CCollectionView::OnScroll(wxScrollWinEvent& event)
{
    CCollectionData* topic = GetTopic();
    if (!topic || !m_client)
        return;
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const int step = std::max(horizontal ? topic->GetUnitX() : topic->GetUnitY(), 1);
    const int page = horizontal ? m_client->GetClientSize().x : m_client->GetClientSize().y;
    const int range = m_client->GetScrollRange(horizontal ? wxHORIZONTAL : wxVERTICAL);
    const int now = horizontal ? m_scroll.x : m_scroll.y;
    int next = now;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_LINEUP)
        next -= step;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        next += step;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        next -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        next += page;
    else if (type == wxEVT_SCROLLWIN_TOP)
        next = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        next = range;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        next = event.GetPosition();
    // The upper limit is the last offset that shows a full page: with a range of 1000 and a page
    // of 400, wxEVT_SCROLLWIN_BOTTOM asks for 1000 and gets 600. The inner max keeps that limit
    // from falling below 0, as std::clamp needs ordered limits.
    next = std::clamp(next, 0, std::max(range - page, 0));
    if (horizontal)
        ScrollBy(next - now, 0);
    else
        ScrollBy(0, next - now);
}

void CCollectionView::OnAreaSize(wxSizeEvent& event)
{
    event.Skip();
    // Maximised windows follow the area even during a layout; the rest is skipped then, as the
    // running layout refreshes the bars at its end.
    if (m_client)
        FitMaximizedViews(m_client);
    if (m_layoutRunning)
        return;
    if (KeepsTiled())
        Retile();
    RefreshScrollBars();
}
