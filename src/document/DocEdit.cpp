// Editing primitives of notes: the caret and the selection, raw insertion, deletion and
// replacement with their undo records, and the operations that keep in-text commands whole.
#include "document/DocEdit.h"

#include <algorithm>
#include <vector>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"

// Set to true by the text changes below; InsertChar itself leaves it as it is for '\r' and '\n'.
bool theSourceLineChanged = false;

using DocText::Len;
using DocText::CmdLen;
using DocText::IsCmd;

namespace {

// Numbers of the attachment commands in text.
std::vector<int> AttachmentNumbers(const std::string& text)
{
    std::vector<int> numbers;
    // The literal is split because the A would otherwise be read as part of the hex escape. A
    // number counts only as two digits closed by the end byte, so a command with 07 gives 7.
    for (size_t p = text.find("\x01" "A"); p != std::string::npos && p + 4 < text.size() + 1;
         p = text.find("\x01" "A", p + 2)) {
        if (p + 4 < text.size() && isdigit(static_cast<unsigned char>(text[p + 2])) &&
            isdigit(static_cast<unsigned char>(text[p + 3])) && text[p + 4] == '\x02')
            numbers.push_back((text[p + 2] - '0') * 10 + (text[p + 3] - '0'));
    }
    return numbers;
}

// Moves a position that an insertion of delta bytes at pos pushes along.
void ShiftAtOrAfter(int32_t& p, int32_t pos, int32_t delta)
{
    // A position equal to pos moves too, so it stays in front of the same character.
    if (p >= pos)
        p += delta;
}

} // namespace

// ---- selection ------------------------------------------------------------------------------

int32_t CDocData::GetSelectionStart() const { return m_nAnchor < 0 ? -1 : std::min(m_nAnchor, m_nCaret); }
// The end is the position behind the last selected byte. With the anchor at 3 and the caret at 7,
// start is 3, end is 7 and last is 6; without an anchor the answer is -1.
int32_t CDocData::GetSelectionEnd() const { return m_nAnchor < 0 ? -1 : std::max(m_nAnchor, m_nCaret); }
int32_t CDocData::GetSelectionLast() const { return m_nAnchor < 0 ? -1 : std::max(m_nAnchor, m_nCaret) - 1; }

void CDocData::RedrawRange(int32_t a, int32_t b)
{
    if (a > b)
        std::swap(a, b);
    DocumentHost().editor.Get().RedrawTextRange(this, a, b);
}

void CDocData::NotifyTextChange(int32_t first, int32_t last, bool deleted)
{
    DocumentHost().viewLink.Get().NoteTextChange(this, first, last, !deleted);
}

// first and last both belong to the selection, so its far end is last + 1. For 3 and 6 the anchor
// is 3 and the caret 7, or with caretAtStart the anchor is 7 and the caret 3.
void CDocData::SetSelection(int32_t first, int32_t last, bool caretAtStart)
{
    if (GetSelectionStart() >= 0)
        RedrawRange(GetSelectionStart(), GetSelectionEnd());
    if (first > last)
        std::swap(first, last);
    if (caretAtStart) {
        m_nAnchor = last + 1;
        SetCaret(first);
    } else {
        m_nAnchor = first;
        SetCaret(last + 1);
    }
    RedrawRange(first, last + 1);
}

void CDocData::SelectAll()
{
    m_nAnchor = 0;
    // The caret stands on the end marker, which is thereby left out of the selection, as
    // DeleteRange demands.
    SetCaret(Len(m_strText) - 1);
    if (DocumentHost().viewLink.Get().IsInEditMode(this))
        RedrawRange(0, m_nCaret);
}

void CDocData::ClearSelection()
{
    if (GetSelectionStart() >= 0)
        RedrawRange(GetSelectionStart(), GetSelectionEnd());
    theRedisplayRequested = true;
    m_nAnchor = -1;
}

// Unlike ClearSelection, this does not redraw the old range itself and only asks for a redisplay.
void CDocData::DropSelection()
{
    theRedisplayRequested = true;
    m_nAnchor = -1;
}

void CDocData::MoveCaretTo(int32_t pos, bool formatLine, const CDocKeyState& keys)
{
    if (Len(m_strText) > 1) {
        if (keys.ExtendsSelection()) {
            if (m_nAnchor < 0)
                m_nAnchor = m_nCaret;
        } else if (m_nAnchor >= 0) {
            ClearSelection();
        }
    }
    // Comes after the selection part, so that a move to the same place can still clear a
    // selection.
    if (pos == m_nCaret)
        return;
    // A target on a command's end byte would leave the caret inside the command.
    if (pos >= 0 && pos < Len(m_strText) - 1 && m_strText[pos] == kCmdEnd)
        ++pos;
    if (m_nAnchor >= 0) {
        RedrawRange(m_nCaret, pos);
    } else if (formatLine) {
        // The line the caret leaves is tidied; a target after it follows the change.
        const int32_t lineStart = ParagraphStart(m_nCaret);
        const size_t cr = m_strText.find('\r', static_cast<size_t>(lineStart));
        const int32_t lineEnd = cr == std::string::npos ? Len(m_strText) : static_cast<int32_t>(cr) + 1;
        // Only a move out of the line formats it. For a line from 10 to 19 and a target of 30,
        // formatting that adds 2 bytes makes the target 32; a target before the line stays as it
        // is.
        if (pos < lineStart || pos >= lineEnd) {
            const int32_t length = Len(m_strText);
            FormatSourceLine(m_nCaret);
            if (pos >= lineEnd)
                pos += Len(m_strText) - length;
        }
    }
    SetCaret(pos);
}

int32_t CDocData::ParagraphStart(int32_t pos) const
{
    if (pos <= 0 || m_strText.empty())
        return 0;
    pos = std::min(pos, Len(m_strText) - 1);
    // The search starts at pos - 1, so a position on a '\r' belongs to the paragraph which that
    // break ends. With "ab", a break and "cd", 2 gives 0 and 3 gives 3.
    const size_t cr = m_strText.rfind('\r', static_cast<size_t>(pos - 1));
    return cr == std::string::npos ? 0 : static_cast<int32_t>(cr) + 1;
}

int32_t CDocData::NextParagraphStart(int32_t pos) const
{
    const size_t cr = m_strText.find('\r', static_cast<size_t>(std::max(pos, 0)));
    // Without a next paragraph the answer is the end marker's position, and an empty last
    // paragraph gives the same. A caller that must tell them apart looks for a '\r' before it.
    if (cr == std::string::npos || static_cast<int32_t>(cr) >= Len(m_strText) - 1)
        return Len(m_strText) - 1;
    return static_cast<int32_t>(cr) + 1;
}

// ---- overrides ---------------------------------------------------------------------------------

void CDocData::SetChanged(bool contentChanged, bool notifyClones)
{
    // While a CModificationLocker is in force, neither the base class is told of the change nor
    // DOCF_LINKS_DUE set.
    if (CModificationLocker::GetDepth() > 0)
        return;
    CElementData::SetChanged(contentChanged, notifyClones);
    m_dwFlags |= DOCF_LINKS_DUE;
}

void CDocData::RedrawView()
{
    if (AsColumn())
        return;
    IDocViewLink& view = DocumentHost().viewLink.Get();
    if (view.IsEditorView(this))
        view.DiscardLayout(this);
    else
        CElementData::RedrawView();
}

// ---- raw primitives ---------------------------------------------------------------------------

void CDocData::InsertRaw(int32_t pos, const std::string& text)
{
    if (text.empty())
        return;
    const bool inside = pos >= 0 && pos < Len(m_strText);
    ASSERT(inside);
    if (!inside)
        return;
    m_strText.insert(static_cast<size_t>(pos), text);
    theSourceLineChanged = true;
    // The record keeps copies of the attachments the text names, for redo.
    RecordDocUndo(this, new UndoRedo::insertion(text, pos, m_pAttachments), true);
}

// last belongs to the range, and a range that takes in the end marker is refused. As with
// InsertRaw, the caller moves caret and anchor and notifies the view.
void CDocData::DeleteRaw(int32_t first, int32_t last)
{
    if (first < 0 || last < first || last >= Len(m_strText))
        return;
    const bool keepsEnd = last < Len(m_strText) - 1;
    ASSERT(keepsEnd);
    if (!keepsEnd)
        return;
    const std::string removed = m_strText.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
    // Built before the attachments are deleted, because the record keeps copies of them; later
    // there would be nothing left to copy for undo.
    auto* record = new UndoRedo::removal(removed, first, m_pAttachments);
    if (m_pAttachments && record->attachments) {
        for (int number : AttachmentNumbers(removed))
            if (m_pAttachments->Contains(number))
                m_pAttachments->Delete(number);
        // An emptied collection is freed and the pointer cleared, since null stands for no
        // attachments.
        if (m_pAttachments->GetCount() == 0) {
            delete m_pAttachments;
            m_pAttachments = nullptr;
        }
    }
    RecordDocUndo(this, record, true);
    m_strText.erase(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
    theSourceLineChanged = true;
}

// The end marker is out of reach, and an empty replacement is refused: removing text is left to
// DeleteRaw.
void CDocData::ReplaceRange(int32_t first, int32_t last, const char* source, int32_t length)
{
    const bool valid = first >= 0 && last >= first && last < Len(m_strText) - 1 && source && length >= 1;
    ASSERT(valid);
    if (!valid)
        return;
    const std::string oldText = m_strText.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
    const std::string newText(source, static_cast<size_t>(length));
    RecordDocUndo(this, new UndoRedo::replacement(oldText, newText, first, m_pAttachments, m_pAttachments), true);
    if (m_pAttachments) {
        // Only attachments the new text no longer names are deleted: with 3 and 5 named before and
        // 5 after, 3 goes.
        const std::vector<int> kept = AttachmentNumbers(newText);
        for (int number : AttachmentNumbers(oldText))
            if (std::find(kept.begin(), kept.end(), number) == kept.end() && m_pAttachments->Contains(number))
                m_pAttachments->Delete(number);
        if (m_pAttachments->GetCount() == 0) {
            delete m_pAttachments;
            m_pAttachments = nullptr;
        }
    }
    m_strText.replace(static_cast<size_t>(first), static_cast<size_t>(last - first + 1), newText);
    theSourceLineChanged = true;
}

// ---- primitives that keep caret and anchor in step ------------------------------------------------

void CDocData::RemoveRange(int32_t first, int32_t last)
{
    if (first < 0 || last < first || last >= Len(m_strText) - 1)
        return;
    const int32_t n = last - first + 1;
    {
        CElementAutoLock lock(this);
        DeleteRaw(first, last);
        // For a removed range of 4 to 6, a position of 9 becomes 6, 5 becomes 4, and 4 stays.
        auto follow = [&](int32_t& p) {
            if (p > last)
                p -= n;
            else if (p > first)
                p = first;
        };
        int32_t caret = m_nCaret;
        follow(caret);
        if (m_nAnchor >= 0)
            follow(m_nAnchor);
        m_nCaret = caret;
        if (m_nAnchor == m_nCaret)
            m_nAnchor = -1;
    }
    NotifyTextChange(first, last, true);
}

int32_t CDocData::ReplaceRangeWithText(int32_t first, int32_t last, const std::string& text)
{
    int32_t end = first;
    {
        CElementAutoLock lock(this);
        // Read before RemoveRange moves both; afterwards nobody could tell whether the caret stood
        // in the old text.
        const int32_t caret = m_nCaret;
        const int32_t anchor = m_nAnchor;
        RemoveRange(first, last);
        end = InsertTextAt(text, first, false);
        if (caret > first && caret <= last + 1)
            SetCaret(end);
        // InsertTextAt pushes an anchor at the insertion point along, so it is put back in front
        // of the new text.
        if (anchor == first)
            m_nAnchor = first;
        if (m_nAnchor == m_nCaret)
            m_nAnchor = -1;
    }
    NotifyTextChange(first, end, false);
    return end;
}

void CDocData::InsertTextAndShift(const std::string& text, int32_t pos)
{
    CElementAutoLock lock(this);
    InsertRaw(pos, text);
    const int32_t n = Len(text);
    // A caret at pos stays in front of the new text, while an anchor at pos moves behind it.
    if (m_nCaret > pos)
        m_nCaret += n;
    if (m_nAnchor >= pos)
        m_nAnchor += n;
    NotifyTextChange(pos, pos + n, false);
}

void CDocData::InsertChar(char ch)
{
    CElementAutoLock lock(this);
    if (HasSelection())
        DeleteRange(GetSelectionStart(), GetSelectionLast(), 0);
    else
        m_nAnchor = -1;
    // The font at the caret is asked first: with colour letter Y and without attribute X it needs
    // no change, so a run of such text is not marked again at each character.
    if (GetTrackChanges()) {
        CFontCmd font;
        GetFontOfRange(font, m_nCaret, -1);
        const std::string& f = font.GetText();
        if (FontCmdGetColorLetter(f) != 'Y' || FontCmdHasAttribute(f, 'X'))
            ApplyFontChange(FC_MARK_INSERTED, 0, std::string(), true);
    }
    int32_t pos = m_nCaret;
    if (ch != '\r')
        pos = PositionForInsertion(pos, 'T');
    m_strText.insert(static_cast<size_t>(pos), 1, ch);
    RecordDocUndo(this, new UndoRedo::insertion(std::string(1, ch), pos), true);
    SetChanged(true, true);
    NotifyTextChange(pos, pos + 1, false);
    SetCaret(pos + 1);
    if (ch != '\r' && ch != '\n')
        theSourceLineChanged = true;
}

void CDocData::TypeOverwrite(char ch)
{
    CElementAutoLock lock(this);
    if (HasSelection())
        DeleteRange(GetSelectionStart(), GetSelectionLast(), 0);
    else
        m_nAnchor = -1;
    auto atLineEnd = [this] {
        const char c = m_strText[static_cast<size_t>(m_nCaret)];
        return c == kEndMarker || c == '\r' || c == '\n';
    };
    // The caret passes commands, so that the byte replaced below is a character and not the start
    // of a command.
    while (!atLineEnd() && m_strText[static_cast<size_t>(m_nCaret)] == kCmdStart)
        if (!CaretRight())
            break;
    // Line breaks and the end marker are not written over: the character is inserted in front of
    // them.
    if (atLineEnd()) {
        InsertChar(ch);
        return;
    }
    const int32_t pos = m_nCaret;
    RecordDocUndo(this, new UndoRedo::replacement(std::string(1, m_strText[pos]), std::string(1, ch), pos), true);
    m_strText.SetAt(static_cast<size_t>(pos), ch);
    SetChanged(true, true);
    NotifyTextChange(pos, pos + 1, false);
    SetCaret(pos + 1);
    theSourceLineChanged = true;
}

void CDocData::TypeOverwriteText(const std::string& text)
{
    auto atLineEnd = [this] {
        const char c = m_strText[static_cast<size_t>(m_nCaret)];
        return c == kEndMarker || c == '\r' || c == '\n';
    };
    if (atLineEnd()) {
        ReplaceSelection(text);
        return;
    }
    CElementAutoLock lock(this);
    if (HasSelection())
        DeleteRange(GetSelectionStart(), GetSelectionLast(), 0);
    else
        m_nAnchor = -1;
    BeginUndoStep(std::string(), false);
    for (size_t i = 0; i < text.size(); ++i) {
        while (!atLineEnd() && m_strText[static_cast<size_t>(m_nCaret)] == kCmdStart)
            if (!CaretRight())
                break;
        // When the line runs out, the rest is inserted: "wxyz" typed over "ab" before a break
        // replaces two characters and inserts "yz".
        if (atLineEnd()) {
            ReplaceSelection(text.substr(i));
            break;
        }
        const int32_t pos = m_nCaret;
        RecordDocUndo(this, new UndoRedo::replacement(std::string(1, m_strText[pos]), std::string(1, text[i]), pos),
                      true);
        m_strText.SetAt(static_cast<size_t>(pos), text[i]);
        NotifyTextChange(pos, pos + 1, false);
        SetCaret(pos + 1);
    }
    EndTypingStep(true);
    SetChanged(true, true);
    SetCaret(m_nCaret);
    theSourceLineChanged = true;
}

// ---- texts with commands ---------------------------------------------------------------------------

namespace {

// The print and layout commands at the start of text; body is what follows them.
std::vector<std::string> SplitLeadingCommands(const std::string& text, std::string& body)
{
    std::vector<std::string> lead;
    int32_t pos = 0;
    while (IsCmd(text, pos, 'P') || IsCmd(text, pos, 'L')) {
        const int32_t n = CmdLen(text, pos);
        lead.push_back(text.substr(static_cast<size_t>(pos), static_cast<size_t>(n)));
        pos += n;
    }
    body = text.substr(static_cast<size_t>(std::min(pos, Len(text))));
    return lead;
}

} // namespace

// Merges leading paragraph commands into the paragraph holding pos. Every insertion moves
// caret, anchor and end at or after it; a replacement moves what follows it.
static void MergeParagraphCommands(CDocData& doc, std::vector<std::string> lead, int32_t pos, int32_t& end,
                                   int32_t& caret)
{
    if (lead.empty())
        return;
    // Read in place: after an insertion below, GetTextRef()'s string would still hold the gap.
    const CGapText& t = doc.GetGapText();
    // s walks through the paragraph's opening commands, print before layout. lead is used up from
    // its front and is expected in the same order.
    int32_t s = doc.ParagraphStart(pos);
    const int32_t paragraphStart = s;
    int32_t anchor = doc.GetAnchor();
    auto shift = [&](int32_t at, int32_t delta) {
        ShiftAtOrAfter(caret, at, delta);
        if (anchor >= 0)
            ShiftAtOrAfter(anchor, at, delta);
        ShiftAtOrAfter(end, at, delta);
    };
    auto insert = [&](const std::string& cmd) {
        doc.InsertRaw(s, cmd);
        shift(s, Len(cmd));
        s += Len(cmd);
    };
    auto replace = [&](const std::string& cmd) {
        const int32_t old = CmdLen(t, s);
        doc.ReplaceRange(s, s + old - 1, cmd.data(), Len(cmd));
        // Positions behind the old command move by the difference in length: 6 bytes replaced by 9
        // push them 3 on.
        shift(s + old, Len(cmd) - old);
        s += Len(cmd);
    };
    if (IsCmd(t, s, 'P')) {
        if (IsCmd(lead.front(), 0, 'P')) {
            replace(lead.front());
            lead.erase(lead.begin());
        } else {
            s += CmdLen(t, s);
        }
    }
    if (IsCmd(t, s, 'L')) {
        // A new print command has to go in front of the existing layout command to keep that
        // order.
        if (!lead.empty() && IsCmd(lead.front(), 0, 'P')) {
            insert(lead.front());
            lead.erase(lead.begin());
        }
        if (!lead.empty() && IsCmd(lead.front(), 0, 'L')) {
            replace(lead.front());
            lead.erase(lead.begin());
        }
    }
    // What is left found no command of its kind to replace. A paragraph with neither gets both;
    // one with only a print command gets the layout behind it.
    for (const std::string& cmd : lead)
        insert(cmd);
    // The local anchor is written back here, while caret and end reach the caller through the
    // references.
    doc.SetAnchor(anchor);
    doc.NotifyTextChange(paragraphStart, paragraphStart, false);
    DocumentHost().editor.Get().LayoutAfter(&doc, paragraphStart);
}

// The leading paragraph commands of text are merged into the paragraph at pos, and the rest goes
// in as the body. The answer is the position behind the body after all shifts.
int32_t CDocData::InsertTextAt(const std::string& text, int32_t pos, bool select)
{
    CElementAutoLock lock(this);
    std::string t = text;
    if (IsPlainTextOnly())
        StripFormatting(t);
    std::string body;
    std::vector<std::string> lead = SplitLeadingCommands(t, body);
    if (t.empty())
        return pos;
    int32_t b = pos;
    int32_t end = pos;
    int32_t caret = m_nCaret;
    if (!body.empty()) {
        b = PositionForInsertion(pos, 'T');
        InsertRaw(b, body);
        if (caret > b)
            caret += Len(body);
        if (m_nAnchor >= b)
            m_nAnchor += Len(body);
        end = b + Len(body);
    } else if (select) {
        m_nAnchor = -1;
        caret = pos;
    }
    if (select)
        m_nAnchor = b;
    int32_t bodyStart = b;
    const int32_t bodyLength = end - b;
    MergeParagraphCommands(*this, lead, b, end, caret);
    // The merge can push the body along but not change its length, so the start is found from the
    // end. A body of 5 at 10 ends at 15; 4 bytes of commands put in front make that 19, and the
    // start 14.
    bodyStart = end - bodyLength;
    m_nCaret = caret;
    m_bTakeCaretColumn = true;
    NotifyTextChange(bodyStart, end, false);
    SetChanged(true, true);
    if (select) {
        m_nAnchor = bodyStart;
        SetCaret(end);
    } else {
        SetCaret(m_nCaret);
    }
    return end;
}

// Text made of paragraph commands alone changes only the caret's paragraph. Selected text is
// deleted only when there is a body to take its place.
void CDocData::ReplaceSelection(const std::string& text)
{
    CElementAutoLock lock(this);
    IDocEditHost& host = DocumentHost().editor.Get();
    std::string t = text;
    if (IsPlainTextOnly())
        StripFormatting(t);
    std::string body;
    std::vector<std::string> lead = SplitLeadingCommands(t, body);
    if (body.empty() && lead.empty())
        return;
    int32_t start = m_nCaret;
    int32_t end = m_nCaret;
    if (!body.empty()) {
        int flags = 0;
        if (HasSelection()) {
            // The flags steer DeleteRange. For a body ending in '\r' the paragraph commands on
            // both sides of the gap stay. With the anchor at a paragraph start, print and layout
            // commands from the deleted text are not carried to the next paragraph.
            if (body.back() == '\r')
                flags = DRF_KEEP_NEIGHBOURS;
            else if (m_nAnchor > 0 && m_strText[static_cast<size_t>(m_nAnchor - 1)] == '\r')
                flags = DRF_NO_PARAGRAPH_CARRY;
            const unsigned char lastBody = static_cast<unsigned char>(body.back());
            // A blank at the selection's end is kept when the new text does not end in a
            // separator, or words would run together: "six" for "two " in "one two three" gives
            // "one six three". Selections of one or two bytes are replaced whole.
            if (GetSelectionEnd() - GetSelectionStart() > 2 && m_strText[static_cast<size_t>(GetSelectionLast())] == ' ' &&
                !IsWordSeparator(lastBody)) {
                RedrawRange(GetSelectionStart(), GetSelectionEnd());
                if (m_nCaret > m_nAnchor)
                    --m_nCaret;
                else
                    --m_nAnchor;
            }
            DeleteRange(GetSelectionStart(), GetSelectionLast(), flags);
        }
        if (m_nAnchor >= 0 && m_nAnchor == m_nCaret)
            m_nAnchor = -1;
        if (flags != DRF_KEEP_NEIGHBOURS)
            m_nCaret = PositionForInsertion(m_nCaret, 'T');
        start = m_nCaret;
        InsertRaw(start, body);
        end = start + Len(body);
    }
    int32_t caret = m_nCaret;
    const int32_t bodyLength = end - start;
    if (!lead.empty()) {
        MergeParagraphCommands(*this, lead, caret, end, caret);
        start = end - bodyLength;
        if (body.empty())
            caret = PositionForInsertion(caret, 'T');
    }
    m_nCaret = caret;
    m_bTakeCaretColumn = true;
    NotifyTextChange(start, end, false);
    if (GetTrackChanges() && end > start) {
        // The body is selected so that ApplyFontChange works on it; SetSelection counts its second
        // position in, hence end - 1.
        SetSelection(start, end - 1, false);
        ApplyFontChange(FC_MARK_INSERTED, 0, std::string(), true);
        if (!host.HeldKeys().ExtendsSelection()) {
            // Read before ClearSelection, after which GetSelectionEnd answers -1.
            const int32_t e = GetSelectionEnd();
            ClearSelection();
            SetCaret(e);
        }
    } else {
        SetCaret(end);
    }
    SetChanged(true, true);
    theSourceLineChanged = true;
}

void CDocData::DeleteSelection(int flags)
{
    if (!HasSelection()) {
        m_nAnchor = -1;
        return;
    }
    CElementAutoLock lock(this);
    DeleteRange(GetSelectionStart(), GetSelectionLast(), flags);
    theSourceLineChanged = true;
}

// ---- deleting a range -------------------------------------------------------------------------------

namespace {

// The font, layout and print commands at the edges of a range being deleted.
struct CRangeCommands
{
    // Set when a command of that kind stands behind the range and is left there. One of the same
    // kind inside the range is then not saved.
    bool fontAfter = false, layoutStays = false, printStays = false; // behind the range
    bool holdsFont = false, holdsLayout = false;                      // inside it
    std::string savedFont, savedLayout, savedPrint;                   // to put back after it
};

// Looks at the commands behind the range (which may take paragraph commands behind it into the
// range: last moves) and at the ones inside it.
CRangeCommands SurveyRangeCommands(const CGapText& t, int32_t first, int32_t& last, int flags, bool reachesEnd)
{
    CRangeCommands c;
    if (!reachesEnd) {
        // Only print, layout and font commands may stand between a paragraph start and the
        // paragraph commands that stay behind the range.
        int32_t before = first;
        while (before > 0 && t[static_cast<size_t>(before - 1)] == kCmdEnd) {
            const int32_t s = DocText::FindCommandStartBackward(t, before - 1, 0);
            if (s < 0 || !(IsCmd(t, s, 'P') || IsCmd(t, s, 'L') || IsCmd(t, s, 'F')))
                break;
            before = s;
        }
        const bool startsParagraph = before == 0 || t[static_cast<size_t>(before - 1)] == '\r';
        for (int32_t q = last + 1; q < Len(t) - 1 && t[static_cast<size_t>(q)] == kCmdStart;) {
            const int32_t n = CmdLen(t, q);
            const char kind = t[static_cast<size_t>(q) + 1];
            if (kind == 'F') {
                c.fontAfter = true;
                break;
            }
            if (kind == 'L' || kind == 'P') {
                // A range that begins at a paragraph start leaves the paragraph commands behind it
                // in a proper place. One that begins in mid-paragraph would leave them inside the
                // joined paragraph, so last moves over them and the loop below saves them.
                if (startsParagraph || (flags & DRF_KEEP_NEIGHBOURS)) {
                    (kind == 'L' ? c.layoutStays : c.printStays) = true;
                } else {
                    last = q + n - 1;
                    if (last + 1 == Len(t) - 1)
                        break;
                }
            }
            q += n;
        }
    }
    for (int32_t q = first; q <= last;) {
        if (t[static_cast<size_t>(q)] != kCmdStart) {
            ++q;
            continue;
        }
        const int32_t n = CmdLen(t, q);
        const char kind = q + 1 < Len(t) ? t[static_cast<size_t>(q) + 1] : 0;
        const std::string cmd = t.substr(static_cast<size_t>(q), static_cast<size_t>(n));
        if (kind == 'F') {
            c.holdsFont = true;
            // Later commands overwrite earlier ones, so the last of each kind is saved: the one in
            // force where the text goes on.
            if (!c.fontAfter)
                c.savedFont = cmd;
        } else if (kind == 'L') {
            c.holdsLayout = true;
            if (!c.layoutStays)
                c.savedLayout = cmd;
        } else if (kind == 'P' && !c.printStays) {
            c.savedPrint = cmd;
        }
        q += n;
    }
    return c;
}

// After the deletion at dp: the commands in front of it give way to the paragraph commands that
// stayed behind it, and the saved commands are put back. caret and anchor follow.
void CarryRangeCommands(CDocData& doc, const CGapText& t, int32_t dp, int flags, CRangeCommands& c,
                        int32_t& caret, int32_t& anchor)
{
    // DeleteRange passes m_nCaret and m_nAnchor by reference, so the InsertTextAndShift calls
    // below move them as well. dp is a copy that only this lambda moves.
    auto removeAt = [&](int32_t q, int32_t len) {
        doc.DeleteRaw(q, q + len - 1);
        doc.NotifyTextChange(q, q + len - 1, true);
        // A position inside the removed bytes goes to their start: with 4 bytes gone at 9, 20
        // becomes 16 and 11 becomes 9.
        for (int32_t* p : {&caret, &dp})
            if (*p > q)
                *p = std::max(q, *p - len);
        if (anchor > q)
            anchor = std::max(q, anchor - len);
    };
    if (!(flags & DRF_KEEP_NEIGHBOURS)) {
        bool fontDone = false;
        int32_t q = dp;
        while (q > 0 && t[static_cast<size_t>(q - 1)] == kCmdEnd) {
            const int32_t s = DocText::FindCommandStartBackward(t, q - 1, 0);
            if (s < 0)
                break;
            const int32_t len = q - s;
            const char kind = t[static_cast<size_t>(s) + 1];
            if (kind == 'F') {
                // No font command stays in front of the paragraph commands: the nearest
                // moves behind them unless another font takes over there anyway.
                if (c.printStays || c.layoutStays) {
                    if (!fontDone && !c.fontAfter && c.savedFont.empty())
                        c.savedFont = t.substr(static_cast<size_t>(s), static_cast<size_t>(len));
                    removeAt(s, len);
                }
                fontDone = true;
            } else if (kind == 'L' && c.layoutStays) {
                removeAt(s, len);
                DocumentHost().editor.Get().LayoutAfter(&doc, s);
            } else if (kind == 'L' && c.printStays) {
                // Keeps print before layout: a layout command in front of the gap moves behind the
                // print command that stays. The new place is worked out after removeAt, which has
                // moved dp.
                const std::string cmd = t.substr(static_cast<size_t>(s), static_cast<size_t>(len));
                removeAt(s, len);
                const int32_t after = dp + CmdLen(t, dp);
                doc.InsertTextAndShift(cmd, after);
                DocumentHost().editor.Get().LayoutAfter(&doc, s);
            } else if (kind == 'P' && c.printStays) {
                removeAt(s, len);
            }
            q = s;
        }
    }
    if (!c.savedFont.empty())
        doc.InsertTextAt(c.savedFont, dp, false);
    if (!(flags & DRF_NO_PARAGRAPH_CARRY) && (!c.savedPrint.empty() || !c.savedLayout.empty())) {
        // Print and layout commands belong at a paragraph start: at dp if a paragraph begins
        // there, otherwise at the next one.
        int32_t ps = (dp == 0 || t[static_cast<size_t>(dp - 1)] == '\r') ? dp : doc.NextParagraphStart(dp);
        // There is no next paragraph, so a '\r' goes in before the end marker and the new last
        // paragraph takes the commands.
        if (ps >= Len(t) - 1 && (ps == 0 || t[static_cast<size_t>(ps - 1)] != '\r')) {
            doc.InsertTextAndShift("\r", Len(t) - 1);
            ps = Len(t) - 1;
        }
        // A command the paragraph already has wins over the saved one.
        if (!c.savedPrint.empty() && !IsCmd(t, ps, 'P'))
            doc.InsertTextAndShift(c.savedPrint, ps);
        if (IsCmd(t, ps, 'P'))
            ps += CmdLen(t, ps);
        if (!c.savedLayout.empty() && !IsCmd(t, ps, 'L'))
            doc.InsertTextAndShift(c.savedLayout, ps);
    }
}

} // namespace

// Deletes first to last inclusive. SurveyRangeCommands notes the commands around and inside the
// range, DeleteRaw removes the bytes, and CarryRangeCommands puts back what the remaining text
// needs. Caret and anchor are moved here, because DeleteRaw leaves them alone.
void CDocData::DeleteRange(int32_t first, int32_t last, int flags)
{
    const CGapText& t = m_strText;
    if (last < first || first < 0 || last >= Len(t) - 1 || GetReadOnlySource())
        return;
    if (GetTrackChanges() && MarkDeleted(first, last, DocumentHost().editor.Get().HeldKeys()))
        return;
    const bool reachesEnd = last + 1 == Len(t) - 1;
    CRangeCommands commands = SurveyRangeCommands(t, first, last, flags, reachesEnd);
    // Asked again, because the survey may have moved last up to the end marker. With no text left
    // behind the range there is nothing to put commands back for.
    const bool reachedEnd = last + 1 == Len(t) - 1;
    if (reachesEnd || reachedEnd)
        commands.savedFont.clear(), commands.savedLayout.clear(), commands.savedPrint.clear();
    if ((commands.holdsFont && (commands.fontAfter || reachesEnd)) || (commands.holdsLayout && commands.layoutStays))
        DocumentHost().editor.Get().LayoutAfter(this, first);

    CElementAutoLock lock(this);
    BeginUndoStep(std::string(), false);
    RenumberListsAfterDeletion(first, last);
    const int32_t n = last - first + 1;
    DeleteRaw(first, last);
    NotifyTextChange(first, last, true);

    // Caret and anchor still hold positions from before the deletion, so they are compared with
    // the old position behind the range.
    const int32_t end = last + 1;
    if (!HasSelection()) {
        m_nAnchor = -1;
        if (m_nCaret >= end)
            m_nCaret -= n;
        else if (m_nCaret > first)
            m_nCaret = first;
    } else {
        // With 4 to 6 removed, a selection from 2 to 9 becomes 2 to 6, 2 to 5 becomes 2 to 4, 5 to
        // 10 becomes 4 to 7, and 5 to 6 collapses at 4.
        int32_t s = GetSelectionStart(), e = GetSelectionEnd();
        const bool caretAtEnd = m_nCaret > m_nAnchor;
        if (e <= first) {
            // wholly before
        } else if (s >= end) {
            s -= n, e -= n;
        } else if (s < first) {
            e = e >= end ? e - n : first;
        } else if (e <= end) {
            s = e = first;
        } else {
            s = first, e -= n;
        }
        if (s == e) {
            DropSelection();
            m_nCaret = first;
        } else {
            // The caret stays at the end of the selection where it was, so extending it goes on in
            // the same direction.
            m_nCaret = caretAtEnd ? e : s;
            m_nAnchor = caretAtEnd ? s : e;
        }
    }

    if (!reachesEnd && !reachedEnd)
        CarryRangeCommands(*this, t, first, flags, commands, m_nCaret, m_nAnchor);
    EndTypingStep(true);
    SetChanged(true, true);
}
