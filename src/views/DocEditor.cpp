/*
 * Turns Home, End, the vertical arrows and the page keys into caret moves over the lines as the
 * layout has broken them. OnKeyDown picks the move, the virtual line methods ask the layout for a
 * position, and the key methods carry that position past commands where needed before they set the
 * caret in the note. The selection is dealt with before the caret moves. Keys without a case here
 * go to the note, as do Left and Right while no window resize is armed.
 */
#include "views/DocEditor.h"

#include <algorithm>
#include <string>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "platform/Types.h"
#include "views/DocLayout.h"

using DocText::Len;

CDocEditor::CDocEditor(CDocLayout& layout) : m_layout(layout) {}

// The layout must have a document, because the pointer is dereferenced untested; OnKeyDown asks
// for one first.
CDocData& CDocEditor::Note() const { return *m_layout.GetDocument(); }

// With the escape state at 1, the double-escape setting on and the host's consent, the arrow keys
// resize the note's window instead of moving the caret.
bool CDocEditor::ResizeArmed() const
{
    IDocEditHost& host = DocumentHost().editor.Get();
    CDocData* doc = &Note();
    return host.GetEscState(doc) == 1 && theDocEditSettings.doubleEscape && host.CanResizeNoteWindow(doc);
}

// ---- the caret keys ------------------------------------------------------------------------------------

bool CDocEditor::OnKeyDown(int key, const CDocKeyState& keys)
{
    if (!m_layout.GetDocument())
        return false;
    CDocData& doc = Note();
    // Vertical moves keep the remembered column. Home and End clear this, so that the note is told
    // to take a new column from where the caret lands.
    bool keepColumn = true;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
        HideCaret();
        // If the caret's line cannot be shown the caret stays, yet the key still counts as
        // handled.
        if (MakeCaretLineVisible()) {
            const int32_t pos = key == VK_PRIOR ? PositionPageUp() : PositionPageDown();
            doc.MoveCaretTo(doc.ParagraphTextStartAtLeast(pos), true, keys);
        }
        break;
    case VK_END: KeyEnd(keys); keepColumn = false; break;
    case VK_HOME: KeyHome(keys); keepColumn = false; break;
    case VK_LEFT:
    case VK_RIGHT:
        if (!ResizeArmed())
            return doc.OnKeyDown(key, keys);
        DocumentHost().editor.Get().ResizeNoteWindow(&doc, key, keys.ctrl);
        break;
    case VK_UP: KeyUp(keys); break;
    case VK_DOWN: KeyDown(keys); break;
    default: return doc.OnKeyDown(key, keys);
    }
    theRedisplayRequested = true;
    if (!keepColumn)
        doc.SetTakeCaretColumn(true);
    return true;
}

void CDocEditor::KeyHome(const CDocKeyState& keys)
{
    CDocData& doc = Note();
    const int32_t old = doc.GetCaret();
    if (keys.ctrl) {
        thePreviousPosition = old;
        doc.HandleSelectionForKey(keys);
        doc.SetCaret(doc.ParagraphTextStart(0));
    } else {
        doc.HandleSelectionForKey(keys);
        int32_t pos = CaretLineStart();
        // A line that opens a paragraph starts with the paragraph's commands, so the caret goes on
        // to the first text position.
        if (pos == doc.ParagraphStart(pos))
            pos = doc.ParagraphTextStart(pos);
        doc.SetCaret(pos);
    }
    if (doc.GetAnchor() >= 0)
        doc.RedrawRange(old, doc.GetCaret());
}

void CDocEditor::KeyEnd(const CDocKeyState& keys)
{
    CDocData& doc = Note();
    const int32_t old = doc.GetCaret();
    if (keys.ctrl) {
        thePreviousPosition = old;
        doc.HandleSelectionForKey(keys);
        doc.SetCaret(Len(doc.GetTextRef()) - 1);
    } else {
        doc.HandleSelectionForKey(keys);
        // Stepping back over commands could leave a line that holds nothing else; the line's start
        // is the lower bound.
        doc.SetCaret(std::max(CaretLineStart(), DocText::BackOverCommands(doc.GetTextRef(), CaretLineEnd())));
    }
    if (doc.GetAnchor() >= 0)
        doc.RedrawRange(old, doc.GetCaret());
}

void CDocEditor::KeyUp(const CDocKeyState& keys)
{
    CDocData& doc = Note();
    if (ResizeArmed()) {
        DocumentHost().editor.Get().ResizeNoteWindow(&doc, VK_UP, keys.ctrl);
        return;
    }
    doc.HandleSelectionForKey(keys);
    const int32_t old = doc.GetCaret();
    const std::string& t = doc.GetTextRef();
    int32_t pos = PositionOnLineAbove();
    // A position on a P command or on the end marker is taken as it is.
    if (!DocText::IsCommandOfKind(t, pos, 'P') && pos < Len(t) - 1)
        pos = doc.ParagraphTextStartAtLeast(pos);
    doc.SetCaret(pos);
    doc.RedrawRange(old, doc.GetCaret());
}

void CDocEditor::KeyDown(const CDocKeyState& keys)
{
    CDocData& doc = Note();
    IDocEditHost& host = DocumentHost().editor.Get();
    if (ResizeArmed()) {
        host.ResizeNoteWindow(&doc, VK_DOWN, keys.ctrl);
        return;
    }
    if (IsCaretOnLastLine()) {
        // Down on the last line adds a line.
        if (host.IsActiveElementReadOnly() || doc.GetReadOnlySource()) {
            host.Beep();
            return;
        }
        doc.HandleSelectionForKey(keys);
        const int32_t endMarker = Len(doc.GetTextRef()) - 1;
        // The break goes in front of the end marker. With the marker at 10, it moves to 11 and the
        // caret follows it there.
        doc.InsertTextAndShift("\r", endMarker);
        doc.SetChanged(true, true);
        doc.SetCaret(endMarker + 1);
        return;
    }
    doc.HandleSelectionForKey(keys);
    const int32_t old = doc.GetCaret();
    int32_t pos = PositionOnLineBelow();
    if (pos == doc.ParagraphStart(pos))
        pos = doc.ParagraphTextStart(pos);
    doc.SetCaret(pos);
    doc.RedrawRange(old, doc.GetCaret());
}

void CDocEditor::ScrollPageForward()
{
    CDocData& doc = Note();
    // The page move is measured from the caret, so the caret has to be on the first visible line
    // before it.
    CaretToFirstVisibleLine();
    doc.DropSelection();
    doc.SetCaret(PositionPageDown());
}

void CDocEditor::ScrollPageBack()
{
    CDocData& doc = Note();
    CaretToFirstVisibleLine();
    doc.DropSelection();
    doc.SetCaret(PositionPageUp());
}

// ---- line geometry -----------------------------------------------------------------------------------

bool CDocEditor::MakeCaretLineVisible()
{
    HideCaret();
    return m_layout.IsCaretLineVisible();
}

void CDocEditor::HideCaret()
{
    m_layout.m_flags &= ~DVF_CARET_SHOWN;
    m_layout.CaretHide();
}

int32_t CDocEditor::CaretLineStart() { return m_layout.StartOfCaretLine(); }

int32_t CDocEditor::CaretLineEnd() { return m_layout.EndOfCaretLine(); }

int32_t CDocEditor::PositionOnLineAbove()
{
    m_layout.RememberCaretPoint();
    return m_layout.LineUp();
}

int32_t CDocEditor::PositionOnLineBelow()
{
    m_layout.RememberCaretPoint();
    const int32_t pos = m_layout.LineDown();
    // A target at or past the end of the text leaves the caret where it is.
    return pos >= Note().GetTextLength() ? Note().GetCaret() : pos;
}

bool CDocEditor::IsCaretOnLastLine()
{
    CDocData& doc = Note();
    const int line = m_layout.CaretLine();
    // The list may stop short of the text's end, so its last line proves nothing until the layout
    // has gone further. A caret without a line asks for the whole text.
    m_layout.LayOutTo(-1 == line ? -1 : doc.GetCaret());
    return line >= m_layout.m_lines.GetSize() - 1 && m_layout.m_lines.Last().End() >= doc.GetTextLength();
}

int32_t CDocEditor::PositionPageUp()
{
    m_layout.RememberCaretPoint();
    return m_layout.PageMove(false);
}

int32_t CDocEditor::PositionPageDown()
{
    m_layout.RememberCaretPoint();
    return m_layout.PageMove(true);
}

void CDocEditor::CaretToFirstVisibleLine()
{
    // While a change is pending the lines do not match the text, and the caret stays.
    if (!m_layout.IsChangePending() && m_layout.m_topLine < m_layout.m_lines.GetSize() - 1)
        Note().SetCaret(m_layout.CaretToTopLine());
}
