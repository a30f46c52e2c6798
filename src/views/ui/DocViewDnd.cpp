// Drag and drop on the note view: the drop target that hands the desktop's drags to the view's
// drop model, the gray drop caret, scrolling while the pointer rests near an edge, and the drag
// of the selection.

#include <wx/dnd.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/ClipFormats.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxDropData.h"
#include "views/ui/DocView.h"

namespace {

constexpr int kScrollZone = 11;     // pixels from an edge
constexpr int kScrollIntervalMs = 50;

class CDocViewDropTarget : public wxDropTarget
{
public:
    // Another instance's text comes without its attachment list, whose commands the repair drops.
    explicit CDocViewDropTarget(CDocView& view)
        : m_view(view), m_scroll(*this), m_data(new COutsideDropData(ClipFormats().formattedText))
    {
        SetDataObject(m_data);
    }
    ~CDocViewDropTarget() override { m_scroll.Stop(); }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult proposed) override
    {
        m_leavePending = false;
        m_dropping = false;
        m_point = wxPoint(x, y);
        m_data->SetRichTextRefused(ElementsHost().application.Get().PasteRichTextAsPlainText());
        return DragResultOf(m_view.DragEnter(OfferedData(), x, y), proposed);
    }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override
    {
        if (!m_view.IsAcceptingDrop())
            return wxDragNone;
        m_point = wxPoint(x, y);
        if (EdgesAt(m_point) != kDragNoEdge) {
            if (!m_scroll.IsRunning())
                m_scroll.Start(kScrollIntervalMs);
        } else {
            m_scroll.Stop();
        }
        return DragResultOf(m_view.DragOver(x, y), proposed);
    }
    // GTK leaves right before it drops: the leave waits one turn of the loop, and a drop that
    // came meanwhile keeps the drag until its data arrives.
    void OnLeave() override
    {
        m_scroll.Stop();
        m_leavePending = true;
        m_view.CallAfter([this] {
            if (m_leavePending && !m_dropping)
                m_view.DragLeave();
            m_leavePending = false;
        });
    }
    bool OnDrop(wxCoord x, wxCoord y) override
    {
        m_scroll.Stop();
        if (!m_view.IsAcceptingDrop())
            return false;
        m_effect = m_view.DragOver(x, y);
        if (m_effect == kDropNone) {
            m_view.DragLeave();
            return false;
        }
        m_dropping = true;
        return true;
    }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult proposed) override
    {
        m_dropping = false;
        m_leavePending = false;
        bool dropped = false;
        if (const COleDataSource* own = GetRunningDragSource()) {
            dropped = m_view.Drop(*own, x, y);
        } else if (GetData()) {
            const COleDataSource data = m_data->Received();
            dropped = !data.IsEmpty() && m_view.Drop(data, x, y);
        }
        if (m_view.IsAcceptingDrop())
            m_view.DragLeave();
        return dropped ? DragResultOf(m_effect, proposed) : wxDragNone;
    }

private:
    class CScrollTimer : public wxTimer
    {
    public:
        explicit CScrollTimer(CDocViewDropTarget& target) : m_target(target) {}
        void Notify() override { m_target.ScrollNearEdge(); }

    private:
        CDocViewDropTarget& m_target;
    };

    void ScrollNearEdge()
    {
        const int edges = EdgesAt(m_point);
        if (edges == kDragNoEdge || !m_view.IsAcceptingDrop()) {
            m_scroll.Stop();
            return;
        }
        m_view.DragScroll(edges, m_point.x, m_point.y);
    }

    int EdgesAt(const wxPoint& point) const
    {
        const wxSize size = m_view.GetClientSize();
        int edges = 0;
        if (point.y >= size.y - kScrollZone)
            edges |= kDragEdgeBottom;
        else if (point.y < m_view.m_rulerHeight + kScrollZone)
            edges |= kDragEdgeTop;
        if (point.x >= size.x - kScrollZone)
            edges |= kDragEdgeRight;
        else if (point.x < kScrollZone)
            edges |= kDragEdgeLeft;
        return edges ? edges : kDragNoEdge;
    }

    // What the drag offers, for the question whether the note takes it: this process's drag
    // whole, another program's by the format the desktop would hand over.
    COleDataSource OfferedData()
    {
        if (const COleDataSource* own = GetRunningDragSource())
            return *own;
        return m_data->Offered(GetMatchingPair());
    }

    CDocView& m_view;
    CScrollTimer m_scroll;
    COutsideDropData* m_data;
    wxPoint m_point;
    int m_effect = kDropNone;
    bool m_leavePending = false;
    bool m_dropping = false;
};

} // namespace

void CDocView::InstallDropTarget() { SetDropTarget(new CDocViewDropTarget(*this)); }

void CDocView::DropCaretMoved(const RECT& old)
{
    if (old.right > old.left)
        RefreshRect(wxRect(old.left, old.top, old.right - old.left, old.bottom - old.top), false);
    const RECT& now = GetDropCaret();
    if (now.right > now.left)
        RefreshRect(wxRect(now.left, now.top, now.right - now.left, now.bottom - now.top), false);
}

void CDocView::DrawDropCaret(wxDC& dc)
{
    const RECT& caret = GetDropCaret();
    if (caret.right <= caret.left)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    dc.DrawRectangle(caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top);
}

bool CDocView::StartsSelectionDrag(const wxPoint& point)
{
    if (!m_dragPending)
        return false;
    const int distance = std::max({wxSystemSettings::GetMetric(wxSYS_DRAG_X, this),
                                   wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 4});
    const wxPoint moved = point - m_pressPoint;
    return std::abs(moved.x) >= distance || std::abs(moved.y) >= distance;
}

void CDocView::DragSelection()
{
    m_dragPending = false;
    if (HasCapture())
        ReleaseMouse();
    if (!m_doc || !m_doc->HasSelection())
        return;
    COleDataSource source;
    if (!m_doc->CopySelectionToDataSource(source))
        return;
    CElementRef note(m_doc);
    const bool writable = !m_doc->GetReadOnlySource() && m_doc->CanModify();
    m_doc->BeginUndoStep("drag", false);
    theDraggedSelectionNote = m_doc;
    const int effect = PlatformHost().clipboard.Get().DoDragDrop(source, writable ? kDropCopy | kDropMove : kDropCopy);
    theDraggedSelectionNote = nullptr;
    CDocData* doc = note.Get() ? note->AsDocument() : nullptr;
    if (!doc || doc != m_doc)
        return;
    if (effect == kDropMove && writable && doc->HasSelection()) {
        MarkRangeForRedraw(doc->GetSelectionStart(), doc->GetSelectionEnd());
        doc->DeleteSelection(0);
        doc->SetChanged(true, true);
    }
    doc->EndTypingStep(true);
    m_flags &= ~DVF_CARET_SHOWN;
    OnUpdateView();
}
