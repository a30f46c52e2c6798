// The selected attachment's box and its resize by the tracker's handles.

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "views/DocLayout.h"
#include "views/OurTracker.h"

// Finds the selected attachment's rectangle in the window and turns a new size for it into a
// recorded change of the document. SelectedAttachmentBox is the gate for both hit testing and
// resizing, which give up when it finds no attachment or one that may not be resized. Its outputs
// are written only on success.
bool CDocLayout::SelectedAttachmentBox(RECT* box, int* number, bool* resizable)
{
    if (!m_doc || !m_doc->HasSelection())
        return false;
    const int start = m_doc->GetSelectionStart();
    // An attachment counts as selected only when the selection is exactly its five-character
    // command, for example from 40 to 45.
    if (m_doc->GetSelectionEnd() - start != 5 || !m_doc->IsCommandOfKind(start, 'A'))
        return false;
    const std::string& text = m_doc->GetTextRef();
    const int found = ParseAttachmentCommand(text.data() + start, text.size() - size_t(start));
    if (found <= 0 || !HasAttachment(found))
        return false;
    // Layout has to reach the selection before its line is looked up.
    LayOutTo(m_doc->GetCaret());
    const int line = LineFromPosition(start);
    if (line < 0 || line >= m_lines.GetSize())
        return false;
    int width = 20, height = 20;
    GetAttachmentSize(found, width, height);
    // As the painter places it: one pixel right of the run, its bottom one pixel above the baseline.
    const int left = SideMargin() + PositionToX(line, start) + 1;
    const int bottom = m_rulerHeight + LineTop(line) + m_lines[line].baseline - 1;
    *box = RECT{left, bottom - height, left + width, bottom};
    if (number)
        *number = found;
    if (resizable)
        *resizable = CanResizeAttachment(found);
    return true;
}

bool CDocLayout::CanResizeAttachment(int number)
{
    IDocAttachmentList* list = m_doc ? m_doc->GetAttachments() : nullptr;
    // A note that may not change keeps its pictures' sizes.
    return list && list->CanResize(number) && m_doc->CanModify();
}

int CDocLayout::SelectedAttachmentHandle(int clientX, int clientY)
{
    RECT box{};
    bool resizable = false;
    if (!SelectedAttachmentBox(&box, nullptr, &resizable) || !resizable)
        return 0;
    const COurTracker tracker(box, COurTracker::solidLine | COurTracker::resizeInside, 0, false, 0);
    // Zero is kept for "nothing resizable is selected", so the tracker's codes move up by one and
    // its code 0 comes back as 1.
    return tracker.HitTest(POINT{clientX, clientY}) + 1;
}

bool CDocLayout::ResizeSelectedAttachment(int width, int height)
{
    RECT box{};
    int number = 0;
    bool resizable = false;
    if (width <= 0 || height <= 0 || !SelectedAttachmentBox(&box, &number, &resizable) || !resizable)
        return false;
    IDocAttachmentList* list = m_doc->GetAttachments();
    int32_t oldWidth = 0, oldHeight = 0;
    // An unchanged size ends here, before an undo record is made or the document is marked as
    // changed.
    if (!list->GetSize(number, oldWidth, oldHeight) || (oldWidth == width && oldHeight == height))
        return false;
    m_doc->RecordResizeAttachment(number, oldWidth, oldHeight);
    if (!list->SetSize(number, width, height))
        return false;
    m_doc->SetChanged(true, true);
    // The noted range ends on the command's fifth character: a command starting at 40 gives 40 to
    // 44.
    const int start = m_doc->GetSelectionStart();
    NoteTextChange(start, start + 4, false);
    UpdateRedrawAll();
    return true;
}
