// Drag and drop on the note view: its answers to the drop target (the view's drop model), the
// gray drop caret, and the drag of the selection.

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/ClipFormats.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "views/ui/DocView.h"

// The handler registered here is the view itself, so the drag callbacks below take COleDataSource
// and POINT and pass plain coordinates on to the layout's overloads of the same names.
void CDocView::InstallDropTarget()
{
    // Another instance's text comes without its attachment list, whose commands the repair drops.
    RegisterDndDropTarget(*this, this, ClipFormats().formattedText);
}

int CDocView::DragEnter(const COleDataSource& data, const POINT& point) { return DragEnter(data, point.x, point.y); }

// The data itself is not looked at again while the pointer moves: what DragEnter decided stands,
// and IsAcceptingDrop reports it. Without an accepted drop the answer is kDropNone and the drop
// caret is not moved.
int CDocView::DragOver(const COleDataSource&, const POINT& point)
{
    return IsAcceptingDrop() ? DragOver(point.x, point.y) : kDropNone;
}

void CDocView::DragLeave()
{
    if (IsAcceptingDrop())
        CDocLayout::DragLeave();
}

bool CDocView::DragScroll(int code, const POINT& point)
{
    return IsAcceptingDrop() && DragScroll(code, point.x, point.y);
}

bool CDocView::Drop(const COleDataSource& data, int, const POINT& point) { return Drop(data, point.x, point.y); }

// The old and the new caret rectangle are both repainted. Either may be empty (right not beyond
// left), as when the caret first appears or goes away, and is then skipped.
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
    // GetMetric gives -1 for a metric the platform does not know, so 4 is the floor. With metrics
    // 3 and 5 the distance is 5: a move by (-5, 0) starts the drag, one by (4, 4) does not.
    const int distance = std::max({wxSystemSettings::GetMetric(wxSYS_DRAG_X, this),
                                   wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 4});
    const wxPoint moved = point - m_pressPoint;
    return std::abs(moved.x) >= distance || std::abs(moved.y) >= distance;
}

void CDocView::DragSelection()
{
    // Cleared before the drag runs, so that a further motion event cannot start a second one; the
    // capture taken for the press goes as well.
    m_dragPending = false;
    if (HasCapture())
        ReleaseMouse();
    if (!m_doc || !m_doc->HasSelection())
        return;
    COleDataSource source;
    if (!m_doc->CopySelectionToDataSource(source))
        return;
    // The drag handles events for as long as it lasts, and the note may be gone or replaced
    // afterwards. The reference is asked again below before the note is touched.
    CElementRef note(m_doc);
    const bool writable = !m_doc->GetReadOnlySource() && m_doc->CanModify();
    m_doc->BeginUndoStep("drag", false);
    theDraggedSelectionNote = m_doc;
    const int allowed = writable ? kDropCopy | kDropMove : kDropCopy;
    // One attachment selected: the drag is the attachment's.
    IDocAttachmentList* list = m_doc->GetAttachments();
    const int number = m_doc->IsAttachmentSelected() && list
                           ? ParseAttachmentCommand(m_doc->GetTextRef().c_str() + m_doc->GetSelectionStart(), 5)
                           : 0;
    // Reset so that the note of an earlier drop cannot be taken for the target of this one.
    theDropNote = nullptr;
    int effect = number > 0 ? list->DoDragDrop(number, source, allowed)
                            : PlatformHost().clipboard.Get().DoDragDrop(source, allowed);
    // Another program took a private copy of the attachment: it stays, as a copied file does.
    if (number > 0 && effect == kDropMove && theDropNote != m_doc)
        effect = kDropCopy;
    theDraggedSelectionNote = nullptr;
    CDocData* doc = note.Get() ? note->AsDocument() : nullptr;
    if (!doc || doc != m_doc)
        return;
    // The text goes only after a move out of a note that may be changed. Its range is marked for
    // redraw first, because the selection's positions are lost with the deletion.
    if (effect == kDropMove && writable && doc->HasSelection()) {
        MarkRangeForRedraw(doc->GetSelectionStart(), doc->GetSelectionEnd());
        doc->DeleteSelection(0);
        doc->SetChanged(true, true);
    }
    doc->EndTypingStep(true);
    m_flags &= ~DVF_CARET_SHOWN;
    OnUpdateView();
}
