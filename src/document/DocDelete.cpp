// The deleting keys and Tab: Delete, Backspace, Tab, delete word, delete previous word and
// delete line, next to in-text commands, at paragraph ends, in overwrite mode and with track
// changes.
#include <algorithm>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocSourceCode.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "foundation/UtilText.h"

using DocText::Len;
using DocText::CmdLen;
using DocText::IsCmd;

namespace {

// pos is the position right behind a command's end byte, so the search starts on that byte. A
// negative answer means no start was found.
int32_t CommandStartBefore(const std::string& t, int32_t pos)
{
    return DocText::FindCommandStartBackward(t, pos - 1, 0);
}

} // namespace

namespace {

// Guards shared by the deleting keys; answers false when the key does nothing more: refused,
// or a selection was deleted or dropped.
bool PassDeleteGuards(CDocData& doc, int32_t a, int32_t b, bool beep)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    if (host.IsActiveElementReadOnly()) {
        if (beep)
            host.Beep();
        return false;
    }
    // A negative b means that only a counts; Backspace passes -1 because it looks only at the byte
    // left of the caret.
    if (doc.IsInEncryptedText(a) || (b >= 0 && doc.IsInEncryptedText(b)))
        return false;
    host.HideCaret(&doc);
    if (!host.MakeCaretLineVisible(&doc))
        return false;
    // From here on the key press is used up: a selection goes through DeleteRange, which looks
    // after its commands, and a bare anchor is only cleared. The caller must not delete a
    // character as well.
    if (doc.GetAnchor() >= 0) {
        if (!doc.HasSelection()) {
            doc.SetAnchor(-1);
        } else {
            CElementAutoLock lock(&doc);
            doc.DeleteRange(doc.GetSelectionStart(), doc.GetSelectionLast(), 0);
            theRedisplayRequested = true;
        }
        return false;
    }
    return true;
}

bool IsBeingEdited(CDocData* doc)
{
    return (theDocUndoRedo && theDocUndoRedo->GetOwner() == doc) || DocumentHost().viewLink.Get().IsInEditMode(doc);
}

bool HoldsCommand(const std::string& t, int32_t first, int32_t end)
{
    // When nothing is found, find answers npos, the largest size_t, which is never below end.
    return t.find(kCmdStart, static_cast<size_t>(first)) < static_cast<size_t>(end);
}

// Delete in program source: an empty line goes whole, and a line comment ending at the caret
// takes the next comment line's text. False when neither applies.
bool DeleteSourceLine(CDocData& doc)
{
    const std::string& t = doc.GetTextRef();
    const int32_t caret = doc.GetCaret();
    const int32_t start = doc.ParagraphStart(caret);
    SourceLineClass line;
    doc.ClassifySourceLine(start, line);
    if (line.kind == SLK_EMPTY) {
        // For the last line the answer is the end marker's position, so the range stops in front
        // of the marker. If the line holds no bytes at all, next equals start and the ordinary
        // deletion takes over.
        const int32_t next = doc.NextParagraphStart(start);
        // Commands in the line format what follows: such a line is deleted the usual way.
        if (next <= start || HoldsCommand(t, start, next))
            return false;
        CElementAutoLock lock(&doc);
        doc.DeleteRaw(start, next - 1);
        doc.NotifyTextChange(start, next - 1, true);
        doc.SetCaret(start);
        doc.SetChanged(true, true);
        return true;
    }
    if (line.kind != SLK_LINE_COMMENT || t[static_cast<size_t>(caret)] != '\r' || caret + 1 >= Len(t) - 1)
        return false;
    SourceLineClass following;
    doc.ClassifySourceLine(caret + 1, following);
    // Everything q passes is deleted with the line break: indentation, commands, the two slashes
    // and the blanks behind them. With "// one", a break at 6 and "  // two", q ends at 12,
    // positions 6 to 11 go and "// onetwo" is left.
    int32_t q = caret + 1;
    while (q < Len(t) - 1 && (t[static_cast<size_t>(q)] == ' ' || t[static_cast<size_t>(q)] == '\t' ||
                              t[static_cast<size_t>(q)] == kCmdStart))
        q += t[static_cast<size_t>(q)] == kCmdStart ? CmdLen(t, q) : 1;
    if (following.kind != SLK_LINE_COMMENT || t.compare(static_cast<size_t>(q), 2, "//") != 0)
        return false;
    q += 2;
    while (q < Len(t) - 1 && (t[static_cast<size_t>(q)] == ' ' || t[static_cast<size_t>(q)] == '\t'))
        ++q;
    doc.BeginUndoStep("Deletion", true);
    {
        CElementAutoLock lock(&doc);
        doc.DeleteRaw(caret, q - 1);
        doc.NotifyTextChange(caret, q - 1, true);
        doc.SetCaret(caret);
        doc.SetChanged(true, true);
    }
    doc.EndTypingStep(true);
    return true;
}

// Backspace in the leading blanks of a program-source line: the line takes the indentation of
// the nearest code line above that is indented less. False when there is none.
bool UnindentSourceLine(CDocData& doc)
{
    const std::string& t = doc.GetTextRef();
    const int32_t caret = doc.GetCaret();
    const int32_t start = doc.ParagraphStart(caret);
    // Columns from the line start to the caret. Commands count nothing and a tab counts the full
    // spacesPerTab wherever it stands, so a tab and two blanks make 6 with a setting of 4. Other
    // text before the caret leaves the key to the ordinary Backspace.
    int32_t width = 0;
    for (int32_t p = start; p < caret;) {
        const char c = t[static_cast<size_t>(p)];
        if (c == kCmdStart) {
            p += CmdLen(t, p);
        } else if (c == ' ' || c == '\t') {
            width += c == '\t' ? std::max(theDocEditSettings.spacesPerTab, 1) : 1;
            ++p;
        } else {
            return false;
        }
    }
    if (width <= 0)
        return false;
    // Comment, preprocessor and empty lines say nothing of the code's indentation.
    for (int32_t line = start; line > 0;) {
        // line - 1 is the break that ends the line above, and ParagraphStart counts a break to the
        // paragraph it ends, so each pass moves up one line.
        line = doc.ParagraphStart(line - 1);
        SourceLineClass cls;
        doc.ClassifySourceLine(line, cls);
        // Lines indented at least as far as the caret are passed over too: from width 8, with a
        // line of 8 above and one of 4 above that, the line of 4 decides.
        if (cls.kind == SLK_EMPTY || cls.kind == SLK_PREPROCESSOR || cls.kind == SLK_LINE_COMMENT ||
            cls.kind == SLK_BLOCK_COMMENT || cls.indent >= width)
            continue;
        doc.BeginUndoStep("backspace", false);
        doc.SetLineIndent(start, cls.indent);
        doc.EndTypingStep(true);
        return true;
    }
    return false;
}

} // namespace

// Cases are tried from the whole to the single: a selection, a source line, a print command at the
// caret, a link or attachment, and last the character behind any other commands. A removed line
// break needs the most work, because the second paragraph's commands would end up inside the
// joined paragraph.
void CDocData::DeleteChar(const CDocKeyState& keys)
{
    if (!PassDeleteGuards(*this, m_nCaret, m_nCaret + 1, false))
        return;
    const CGapText& t = m_strText;
    if (theSourceCodeEdit && !keys.shift && FindParagraphNumbering(m_nCaret) < 0 &&
        DeleteSourceLine(*this))
        return;
    if (IsCmd(t, m_nCaret, 'P')) {
        BeginUndoStep("Deletion", true);
        {
            CElementAutoLock lock(this);
            const int32_t n = CmdLen(t, m_nCaret);
            DeleteRaw(m_nCaret, m_nCaret + n - 1);
            NotifyTextChange(m_nCaret, m_nCaret + n - 1, true);
            SetChanged(true, true);
            SetCaret(ParagraphTextStartAtLeast(m_nCaret));
        }
        EndTypingStep(true);
        return;
    }
    const int32_t old = m_nCaret;
    // The caret passes commands to reach the next character, but stops at 'C' and 'A' commands,
    // which are handled as units.
    while (t[static_cast<size_t>(m_nCaret)] == kCmdStart && !IsCmd(t, m_nCaret, 'C') && !IsCmd(t, m_nCaret, 'A'))
        if (!CaretRight())
            break;
    // Nothing is deleted yet: the anchor goes behind the command, the caret stays in front, and
    // another Delete removes the selection in PassDeleteGuards.
    if (IsCmd(t, m_nCaret, 'C') || IsCmd(t, m_nCaret, 'A')) {
        m_nAnchor = m_nCaret + CmdLen(t, m_nCaret);
        RedrawRange(m_nCaret, m_nAnchor);
        return;
    }
    // The end marker must stay the last byte. The caret returns to where it stood before it passed
    // the commands.
    if (t[static_cast<size_t>(m_nCaret)] == kEndMarker) {
        SetCaret(old);
        return;
    }
    CElementAutoLock lock(this);
    const int32_t before = m_nCaret;
    // Of two breaks in a row the first goes. The second then stands at pos, so the steps below
    // find no print or layout command there and the next paragraph keeps its own.
    if (t[static_cast<size_t>(m_nCaret)] == '\r' && m_nCaret > 0 && t[static_cast<size_t>(m_nCaret - 1)] == '\r')
        --m_nCaret;
    BeginUndoStep("Deletion", true);
    if (GetTrackChanges() && MarkDeleted(m_nCaret, m_nCaret, keys)) {
        EndTypingStep(true);
        return;
    }
    const int32_t pos = m_nCaret;
    const char removed = t[static_cast<size_t>(pos)];
    // Asked before the break is deleted, while the two paragraphs can still be told apart.
    const bool firstHadNumbering = removed == '\r' && FindParagraphNumbering(pos) >= 0;
    DeleteRaw(pos, pos);
    NotifyTextChange(pos, pos, true);
    if (removed == '\r') {
        // The joined paragraph keeps the first paragraph's print and layout commands.
        if (IsCmd(t, pos, 'P')) {
            const int32_t n = CmdLen(t, pos);
            DeleteRaw(pos, pos + n - 1);
        }
        if (IsCmd(t, pos, 'L')) {
            const int32_t n = CmdLen(t, pos);
            // The second paragraph's layout command moves to the paragraph after the joined one,
            // behind its print command, unless that paragraph has a layout command already.
            const std::string layout = t.substr(static_cast<size_t>(pos), static_cast<size_t>(n));
            DeleteRaw(pos, pos + n - 1);
            // The end marker's position is the answer both for an empty last paragraph and for no
            // next paragraph. Only a '\r' before it means a paragraph that can hold the command.
            int32_t next = NextParagraphStart(pos);
            if (next < Len(t) - 1 || (next > 0 && t[static_cast<size_t>(next - 1)] == '\r')) {
                if (IsCmd(t, next, 'P'))
                    next += CmdLen(t, next);
                if (!IsCmd(t, next, 'L'))
                    InsertRaw(next, layout);
            }
            DocumentHost().editor.Get().LayoutAfter(this, pos);
        }
        const int32_t numbering = FindParagraphNumbering(pos);
        // A position at or after pos means the numbering came from the second paragraph. It leaves
        // the middle of the joined paragraph and goes to its start only if the first paragraph had
        // none.
        if (numbering >= pos) {
            const int32_t n = CmdLen(t, numbering);
            const std::string cmd = t.substr(static_cast<size_t>(numbering), static_cast<size_t>(n));
            DeleteRaw(numbering, numbering + n - 1);
            if (!firstHadNumbering) {
                const int32_t at = PositionForInsertion(ParagraphStart(pos), 'C');
                InsertRaw(at, cmd);
                // InsertRaw leaves the caret alone, so it is moved here by the command's length.
                if (m_nCaret >= at)
                    m_nCaret += n;
            }
        }
    }
    if (m_nCaret != before)
        SetCaret(std::max(m_nCaret, ParagraphTextStartAtLeast(m_nCaret)));
    EndTypingStep(true);
    SetChanged(true, true);
    theRedisplayRequested = true;
}

namespace {

// Backspace right behind a command: a link whose shown text is its address loses its last
// character, a link or an attachment is selected. False when the key goes on as for a character.
bool BackspaceIntoCommand(CDocData& doc)
{
    const CGapText& t = doc.GetGapText();
    const int32_t caret = doc.GetCaret();
    const int32_t s = CommandStartBefore(t, caret);
    if (s >= 0 && IsCmd(t, s, 'C') &&
        IsValidCommentCommand(std::string_view(t).substr(static_cast<size_t>(s), static_cast<size_t>(caret - s)))) {
        CCommentCmd link(std::string_view(t).substr(static_cast<size_t>(s)), caret - s);
        const std::string shown = link.GetField(0);
        const char sub = link.GetKind();
        // Only a link whose text and address are equal is shortened. A hyperlink stops at 7
        // characters and a recipient at a final '@': "a@b" becomes "a@", and the next press
        // selects the link.
        const bool shortens = shown == link.GetField(1) &&
                              ((sub == CK_HYPERLINK && shown.size() > 7) ||
                               (sub == CK_RECIPIENT && !shown.empty() && shown.back() != '@'));
        if (shortens) {
            // Both fields lose the same character, which keeps them equal and lets the next press
            // shorten the link again.
            link.SetField(shown.substr(0, shown.size() - 1), 0);
            link.SetField(shown.substr(0, shown.size() - 1), 1);
            const std::string& replaced = link.GetText();
            {
                CElementAutoLock lock(&doc);
                doc.ReplaceRange(s, caret - 1, replaced.data(), Len(replaced));
            }
            doc.NotifyTextChange(s, caret, true);
            doc.NotifyTextChange(s, s + Len(replaced), false);
            doc.SetCaret(s + Len(replaced));
            doc.SetChanged(true, true);
            return true;
        }
    }
    if (s >= 0 && (IsCmd(t, s, 'C') || IsCmd(t, s, 'A'))) {
        doc.SetAnchor(caret);
        doc.SetCaret(s);
        doc.RedrawRange(s, doc.GetAnchor());
        return true;
    }
    return false;
}

} // namespace

void CDocData::Backspace(const CDocKeyState& keys)
{
    if (!PassDeleteGuards(*this, m_nCaret - 1, -1, true))
        return;
    const CGapText& t = m_strText;
    if (Len(t) <= 1 || m_nCaret <= 0)
        return;
    IDocEditHost& host = DocumentHost().editor.Get();
    if (theSourceCodeEdit && !keys.shift && UnindentSourceLine(*this))
        return;
    // Must come before the loop below, which passes commands of every kind and would delete the
    // character in front of a link instead.
    if (t[static_cast<size_t>(m_nCaret - 1)] == kCmdEnd && BackspaceIntoCommand(*this))
        return;
    // p moves left over commands until p - 1 is the character to delete. The commands between p
    // and the caret stay in the text.
    int32_t p = m_nCaret;
    while (p > 0 && t[static_cast<size_t>(p - 1)] == kCmdEnd) {
        const int32_t s = CommandStartBefore(t, p);
        if (s < 0)
            break;
        p = s;
    }
    if (p != m_nCaret)
        theRedisplayRequested = true;
    // Only commands stand before the caret, so nothing is deleted.
    if (p == 0) {
        if (!theOverwriteMode)
            SetCaret(0);
        return;
    }
    const char c = t[static_cast<size_t>(p - 1)];
    int32_t caret = m_nCaret;
    if (!theOverwriteMode) {
        if (GetTrackChanges() && MarkDeleted(p - 1, p - 1, keys)) {
            KeyLeft(keys);
            return;
        }
        const int32_t first = p - 1;
        int32_t last = first;
        if (c == '\r') {
            // The joined paragraph keeps its own print and layout commands: both of the
            // second paragraph go, or one left behind would stand inside the paragraph.
            int32_t q = p;
            if (IsCmd(t, q, 'P'))
                q += CmdLen(t, q);
            if (IsCmd(t, q, 'L'))
                q += CmdLen(t, q);
            last = q - 1;
        }
        {
            CElementAutoLock lock(this);
            DeleteRaw(first, last);
        }
        NotifyTextChange(first, last, true);
        const int32_t n = last - first + 1;
        // A caret among the removed bytes goes to first, one behind them moves left by their
        // number. With a 3-byte command between the character at 5 and the caret at 9, only 5 goes
        // and the caret lands on 8, still behind the command.
        caret = caret > last ? caret - n : first;
        m_bTakeCaretColumn = true;
    } else if (c == '\r' || c == '\n') {
        // In overwrite mode the break stays: the caret moves in front of it and of the commands
        // right before it.
        caret = p - 1;
        while (caret > 0 && t[static_cast<size_t>(caret - 1)] == kCmdEnd) {
            const int32_t s = CommandStartBefore(t, caret);
            if (s < 0)
                break;
            caret = s;
        }
    } else {
        {
            CElementAutoLock lock(this);
            // A blank takes the character's place, so the rest of the line does not move.
            ReplaceRange(p - 1, p - 1, " ", 1);
        }
        NotifyTextChange(p - 1, p, false);
        caret = p - 1;
    }
    SetCaret(caret);
    SetChanged(true, true);
    theRedisplayRequested = true;
    (void)host;
}

void CDocData::InsertTab(const CDocKeyState& keys)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    if (host.IsActiveElementReadOnly() || IsInEncryptedText(m_nCaret) || keys.shift) {
        host.Beep();
        return;
    }
    const int spaces = theDocEditSettings.spacesPerTab;
    if (theDocEditSettings.tabType != 0) {
        // Besides giving a single blank, this test keeps a zero from reaching the modulo below.
        if (spaces <= 1) {
            ReplaceSelection(" ");
            return;
        }
        // The blanks replace the selection, so the column is counted up to its start, wherever the
        // caret is.
        const int32_t to = HasSelection() ? GetSelectionStart() : m_nCaret;
        int count = 0;
        for (int32_t q = host.CaretLineStart(this); q < to;) {
            if (m_strText[static_cast<size_t>(q)] == kCmdStart) {
                q += CmdLen(m_strText, q);
                continue;
            }
            ++count;
            ++q;
        }
        // Fills up to the next multiple of spaces: with 4, column 5 gets 3 blanks and column 8
        // gets 4.
        ReplaceSelection(std::string(static_cast<size_t>(spaces - count % spaces), ' '));
        return;
    }
    CElementAutoLock lock(this);
    host.SetEscState(this, 0);
    if (m_dwFlags & DOCF_NUMERIC_ONLY)
        TypeNumericChar('\t');
    else
        TypeChar('\t');
}

void CDocData::DeletePreviousWord()
{
    IDocEditHost& host = DocumentHost().editor.Get();
    if (!IsBeingEdited(this))
        return;
    if (!PassDeleteGuards(*this, m_nCaret - 1, -1, true) || m_nCaret <= 0)
        return;
    const CGapText& t = m_strText;
    CElementAutoLock lock(this);
    const int32_t end = m_nCaret - 1;
    // q runs left over blanks, then over either one line break or one word, and stops one before
    // the range. In "one two" with the caret at 7 it stops on the blank at 3, and 4 to 6 go.
    int32_t q = end;
    while (q >= 0 && (IsSpaceOrNoBreakSpace(t[static_cast<size_t>(q)]) || t[static_cast<size_t>(q)] == '\t'))
        --q;
    if (q >= 0 && (t[static_cast<size_t>(q)] == '\r' || t[static_cast<size_t>(q)] == '\n')) {
        --q;
    } else {
        while (q >= 0 && !IsSpaceOrNoBreakSpace(t[static_cast<size_t>(q)]) && t[static_cast<size_t>(q)] != '\t' &&
               t[static_cast<size_t>(q)] != '\r' && t[static_cast<size_t>(q)] != '\n') {
            if (t[static_cast<size_t>(q)] == kCmdEnd) {
                // A command inside the word is jumped as a whole, so the range does not begin in
                // the middle of it. Without a start q still moves one byte, and the loop ends.
                const int32_t s = DocText::FindCommandStartBackward(t, q, 0);
                q = s < 0 ? q - 1 : s - 1;
            } else {
                --q;
            }
        }
    }
    int32_t start = q + 1;
    const unsigned char atCaret = static_cast<unsigned char>(t[static_cast<size_t>(m_nCaret)]);
    // With a separator under the caret the blanks before the word go too, or two blanks would
    // meet: in "one two three" with the caret at 7, positions 3 to 6 go and "one three" is left.
    if (IsWordSeparator(atCaret) && atCaret != '\r' && atCaret != '\n' && atCaret != 0x17) {
        while (start > 0) {
            const char before = t[static_cast<size_t>(start - 1)];
            if (IsSpaceOrNoBreakSpace(before) || ((before == '\r' || before == '\n') && start - 1 == end))
                --start;
            else
                break;
        }
    }
    if (start < end) {
        DeleteRange(start, end, 0);
        SetChanged(true, true);
    }
    (void)host;
}

void CDocData::DeleteWord()
{
    if (!IsBeingEdited(this))
        return;
    if (!PassDeleteGuards(*this, m_nCaret, m_nCaret + 1, true))
        return;
    const CGapText& t = m_strText;
    CElementAutoLock lock(this);
    const int32_t caret = m_nCaret;
    int32_t start = caret;
    if (caret > 0 && t[static_cast<size_t>(caret - 1)] == kCmdEnd) {
        const int32_t s = CommandStartBefore(t, caret);
        // The range starts at the blank and so takes in the font command; DeleteRange then decides
        // whether that command is put back.
        if (IsCmd(t, s, 'F') && s > 0 && t[static_cast<size_t>(s - 1)] == ' ')
            start = s - 1;
    }
    const char before = caret > 0 ? t[static_cast<size_t>(caret - 1)] : '\r';
    // Decides about the blanks behind the word. In "one two three" a caret at 4 takes "two " and
    // leaves "one three"; a caret at 5 stops before the blank and leaves "one t three".
    const bool atWordStart = caret == 0 || before == ' ' || before == '\t' || before == '\r' || before == '\n';
    int32_t end = caret;
    const char here = t[static_cast<size_t>(caret)];
    // The range takes this blank and goes on through the next word.
    if (here == ' ' || here == '\t') {
        start = std::min(start, caret);
        end = caret + 1;
    }
    while (end < Len(t) - 1) {
        const char c = t[static_cast<size_t>(end)];
        if (c == kCmdStart) {
            // Font commands are passed and deleted with the word; a command of another kind ends
            // it.
            if (!IsCmd(t, end, 'F'))
                break;
            end += CmdLen(t, end);
            continue;
        }
        if (IsWordSeparator(static_cast<unsigned char>(c))) {
            if (c == ' ') {
                while (end < Len(t) - 1 && t[static_cast<size_t>(end)] == ' ')
                    ++end;
                if (!atWordStart)
                    --end;
            } else if (end == caret && c != '\r' && c != '\n') {
                ++end;
            }
            break;
        }
        ++end;
    }
    if (end > start) {
        DeleteRange(start, end - 1, 0);
        SetChanged(true, true);
    }
}

void CDocData::DeleteLine()
{
    IDocEditHost& host = DocumentHost().editor.Get();
    if (!IsBeingEdited(this))
        return;
    if (host.IsActiveElementReadOnly()) {
        host.Beep();
        return;
    }
    // A selection is dropped here, not deleted, because the key works on the caret's line alone.
    // That is why PassDeleteGuards is not used.
    DropSelection();
    CElementAutoLock lock(this);
    const int32_t first = host.CaretLineStart(this);
    int32_t last = host.CaretLineEnd(this);
    const char atEnd = m_strText[static_cast<size_t>(last)];
    // The end marker must stay, and a command that starts at the line's end would be cut in two.
    // On an empty last line this puts last below first, and nothing is deleted.
    if (atEnd == kEndMarker || atEnd == kCmdStart)
        --last;
    if (last < first)
        return;
    for (int32_t p : {first, last})
        if (IsInEncryptedText(p))
            return;
    DeleteRange(first, last, 0);
    SetChanged(true, true);
}
