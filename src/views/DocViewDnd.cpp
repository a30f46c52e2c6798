// Data dragged over a note's view: whether the note takes it, the gray caret under the pointer,
// the effect at that place, scrolling while the pointer rests near an edge, and the drop.

#include "views/DocLayout.h"

#include "document/DocData.h"
#include "document/DocUndo.h"
#include "foundation/AppUtil.h"
#include "platform/DataSource.h"
#include "topics/Undo.h"
#include "views/DCPool.h"

namespace {

constexpr int kDropUndoCode = 5; // "Edit"

} // namespace

bool theDictionaryDialogOpen = false;
CDocData* CDocLayout::theDraggedSelectionNote = nullptr;
CDocData* CDocLayout::theDropNote = nullptr;

int CDocLayout::DropEffectAt(int position) const
{
    if (CElementData::DraggedElement == m_doc)
        return kDropNone;
    if (!InEditMode() || !m_doc->HasSelection())
        return kDropCopy;
    if (position >= m_doc->GetSelectionStart() && position <= m_doc->GetSelectionEnd())
        return kDropNone;
    // Text from elsewhere is copied: its source must not delete what it gave.
    return theDraggedSelectionNote == m_doc ? kDropMove : kDropCopy;
}

void CDocLayout::PlaceDropCaret(int position)
{
    const RECT old = m_dropCaret;
    int line = -1;
    const int top = CaretTop(position, &line);
    if (top < 0 || line > LastVisibleLine(true)) {
        m_dropCaret = RECT{0, 0, 0, 0};
    } else {
        int width = 0, height = 0;
        GetCaretMetrics(line, &width, &height);
        // Four dialog units wide: the default font's average width stands for the unit.
        ApplyDefaultFont();
        const int unit = std::max<int>(TheDCPool().GetTextMetrics().tmAveCharWidth, 1);
        const int x = SideMargin() + std::min(PositionToX(line, position), WrapWidth(false));
        const int y = m_rulerHeight + top;
        m_dropCaret = RECT{x, y, x + 4 / unit + 1, y + std::max(height, 1)};
    }
    if (old.left != m_dropCaret.left || old.top != m_dropCaret.top || old.right != m_dropCaret.right ||
        old.bottom != m_dropCaret.bottom)
        DropCaretMoved(old);
}

int CDocLayout::DragEnter(const COleDataSource& data, int x, int y)
{
    m_acceptingDrop = m_doc && !theDictionaryDialogOpen && !m_doc->GetReadOnlySource() &&
                      m_doc->CanAcceptData(data, nullptr) &&
                      !(CElementData::DraggedElement == m_doc && !InEditMode());
    if (!m_acceptingDrop)
        return kDropNone;
    // The real caret stays away until the drag leaves.
    CaretHide();
    m_flags |= DVF_CARET_SHOWN;
    LayOutTo(m_doc->GetCaret());
    const int position = PointToPosition(x, y, 0, nullptr);
    PlaceDropCaret(position);
    return DropEffectAt(position);
}

int CDocLayout::DragOver(int x, int y)
{
    if (!m_acceptingDrop)
        return kDropNone;
    const int position = PointToPosition(x, y, 0, nullptr);
    PlaceDropCaret(position);
    return DropEffectAt(position);
}

void CDocLayout::DragLeave()
{
    m_acceptingDrop = false;
    const RECT old = m_dropCaret;
    m_dropCaret = RECT{0, 0, 0, 0};
    if (old.right > old.left)
        DropCaretMoved(old);
    m_flags &= ~DVF_CARET_SHOWN;
    CaretHide();
}

bool CDocLayout::DragScroll(int edges, int x, int y)
{
    if (edges == kDragNoEdge || !m_acceptingDrop)
        return false;
    int line = -1;
    int position = PointToPosition(x, y, 0, &line);
    bool scrolled = false;
    if ((edges & kDragEdgeTop) && m_topLine > 0) {
        ScrollToLine(m_topLine - 1);
        scrolled = true;
    } else if (edges & kDragEdgeBottom) {
        // The next line must be laid out before the view can scroll to it.
        const int below = LastVisibleLine(false) + 1;
        if (below >= m_lines.GetSize() && below > 0)
            LayOutTo(std::min(m_lines[below - 1].End() + 1, TextLength() - 1));
        if (m_topLine < m_lines.GetSize()) {
            ScrollToLine(m_topLine + 1); // the last page stays full: the top may stay
            scrolled = true;
        }
    }
    const int unit = std::max(m_doc->GetUnitX(), 1);
    if ((edges & kDragEdgeLeft) && m_scrollX > 0) {
        m_scrollX = std::max(0, m_scrollX - unit);
        scrolled = true;
    } else if ((edges & kDragEdgeRight) && line >= 0 && line < m_lines.GetSize() &&
               m_lines[line].width > ContentWidth() + m_scrollX) {
        m_scrollX += unit;
        scrolled = true;
    }
    if (scrolled) {
        UpdateRedrawAll();
        LayOutTo(position);
        SetBarRanges(m_vExtent, m_vPage, m_hExtent, m_hPage);
        RepaintChanges();
    }
    position = PointToPosition(x, y, 0, nullptr);
    PlaceDropCaret(position);
    return scrolled;
}

bool CDocLayout::Drop(const COleDataSource& data, int x, int y)
{
    if (!m_acceptingDrop)
        return false;
    CElementRef note(m_doc);
    const bool current = CElementData::CurrentElement == m_doc;
    if (current && GetDocumentInEditMode() != m_doc)
        m_doc->EnterEditMode();
    // Entering edit mode may reload a shared data file: the note may be gone.
    CDocData* doc = note.Get() ? note->AsDocument() : nullptr;
    if (!doc || doc != m_doc) {
        m_acceptingDrop = false;
        return false;
    }
    if (!doc->CanAcceptData(data, nullptr)) {
        ASSERT_FAILED();
        DragLeave();
        return false;
    }
    const int position = PointToPosition(x, y, 0, nullptr);
    if (CElementData::DraggedElement)
        CElementData::DropHandledHere = true; // the drag's source keeps its item
    // One undo step in the editor's stack (inside the drag's own step for a move in the note);
    // a note not being edited has none: a snapshot of it is the program's undo step.
    CUndo* snapshot = nullptr;
    if (GetDocumentInEditMode() != doc && doc->GetParent())
        snapshot = RecordUndoSnapshot(doc, kDropUndoCode);
    doc->BeginUndoStep("drop", false);
    const bool inserted = doc->InsertDataObject(&data, 0, position, false);
    doc->EndTypingStep(inserted);
    if (snapshot && !inserted)
        DropLastUndoStep(true);
    if (inserted) {
        theRedisplayRequested = true;
        doc->SetChanged(true, true);
        theDropNote = doc;
    }
    if (!current) {
        UpdateRedrawAll();
        RepaintChanges();
    }
    DragLeave();
    return inserted;
}
