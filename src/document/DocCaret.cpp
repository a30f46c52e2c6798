// Caret movement by character and by word, word selection and the plain-text caret position.
// The caret passes commands whole; font, print, layout and numbering commands are invisible
// inside words, links and attachments end them.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/UtilText.h"

using DocText::Len;
using DocText::CmdLen;

namespace {

// Font, print, layout and numbering commands are passed over inside words.
bool IsPassable(const CGapText& t, int32_t pos)
{
    // The kind byte follows the start byte, so at least one more byte must exist; the 'C' case
    // checks for a third in the same way. Other 'C' commands are not passable and so end a word.
    if (pos < 0 || pos + 1 >= Len(t) || t[static_cast<size_t>(pos)] != kCmdStart)
        return false;
    const char kind = t[static_cast<size_t>(pos) + 1];
    if (kind == 'F' || kind == 'P' || kind == 'L')
        return true;
    return kind == 'C' && pos + 2 < Len(t) && t[static_cast<size_t>(pos) + 2] == CK_NUMBERING;
}

bool IsCommandHere(const CGapText& t, int32_t pos)
{
    return pos >= 0 && pos < Len(t) && t[static_cast<size_t>(pos)] == kCmdStart;
}

} // namespace

// ---- paragraph positions ---------------------------------------------------------------------------

int32_t CDocData::FindParagraphNumbering(int32_t pos)
{
    // Walks the paragraph up to its '\r' or the end marker, wherever in it the numbering stands.
    // Commands are stepped over by their whole length, so a byte inside one is not taken for text
    // or a paragraph break. Returns -1 when there is none.
    const int32_t start = ParagraphStart(pos);
    const int32_t end = NextParagraphStart(start);
    for (int32_t q = start; q < end && q < Len(m_strText) - 1;) {
        if (m_strText[static_cast<size_t>(q)] != kCmdStart) {
            if (m_strText[static_cast<size_t>(q)] == '\r')
                break;
            ++q;
            continue;
        }
        if (DocText::IsCommandOfKindAt(m_strText, q, 'C', CK_NUMBERING))
            return q;
        q += CmdLen(m_strText, q);
    }
    return -1;
}

int32_t CDocData::ParagraphTextStart(int32_t pos)
{
    int32_t q = ParagraphStart(pos);
    const int32_t numbering = FindParagraphNumbering(q);
    // With numbering the search resumes right behind it, whatever precedes it; without, at the
    // paragraph start. The print, layout and font commands that follow are skipped, and the end
    // marker is not passed.
    if (numbering >= 0)
        q = numbering + CmdLen(m_strText, numbering);
    while (q < Len(m_strText) - 1 && (DocText::IsCommandOfKindAt(m_strText, q, 'P') ||
                                      DocText::IsCommandOfKindAt(m_strText, q, 'L') ||
                                      DocText::IsCommandOfKindAt(m_strText, q, 'F')))
        q += CmdLen(m_strText, q);
    return q;
}

int32_t CDocData::ParagraphTextStartAtLeast(int32_t pos) { return std::max(pos, ParagraphTextStart(pos)); }

// ---- by character -----------------------------------------------------------------------------------

bool CDocData::CaretRight()
{
    // A reference, so it still shows the current text after FormatSourceLine has edited it. c,
    // however, keeps the character read before that.
    const CGapText& t = m_strText;
    const char c = t[static_cast<size_t>(m_nCaret)];
    if (c == kEndMarker)
        return false;
    // The line being left is tidied; the caret follows what that moves.
    if (c == '\r' || c == '\n')
        FormatSourceLine(m_nCaret);
    // Read after the tidying, which may have moved the caret.
    const int32_t old = m_nCaret;
    int32_t pos = old + 1;
    // Entering a numbered paragraph puts the caret behind the label and the commands after it, the
    // same place ParagraphTextStart reports.
    if (c == '\r' && FindParagraphNumbering(old + 1) >= 0 && old + 1 < Len(t) - 1) {
        const int32_t numbering = FindParagraphNumbering(old + 1);
        pos = numbering + CmdLen(t, numbering);
        while (pos < Len(t) - 1 && (DocText::IsCommandOfKindAt(t, pos, 'P') || DocText::IsCommandOfKindAt(t, pos, 'L') ||
                                    DocText::IsCommandOfKindAt(t, pos, 'F')))
            pos += CmdLen(t, pos);
    } else if (c == kCmdStart) {
        if (DocText::IsCommandOfKindAt(t, old, 'F'))
            theRedisplayRequested = true;
        pos = old + CmdLen(t, old);
    }
    pos = std::min(pos, Len(t) - 1);
    // The caret does not stop in front of a print command. The recursive call passes it, and
    // repeats this for several in a row.
    if (DocText::IsCommandOfKindAt(t, pos, 'P')) {
        m_nCaret = pos;
        if (CaretRight())
            return true;
    }
    SetCaret(pos);
    RedrawRange(old, pos);
    return true;
}

bool CDocData::CaretLeft()
{
    const CGapText& t = m_strText;
    const int32_t old = m_nCaret;
    int32_t pos = old;
    // From the text start or before it, the paragraph's leading commands are jumped as a block.
    // With a numbering command at 10 to 19 and text from 20, a caret at 20 goes to 10 and then to
    // 9, the break that ends the paragraph above. In the first paragraph there is nowhere to go.
    if (pos <= ParagraphTextStart(pos)) {
        const int32_t start = ParagraphStart(pos);
        if (start == 0)
            return false;
        pos = start;
    }
    if (pos == 0)
        return false;
    --pos;
    // Coming from the right, a command is met at its end byte, and the caret must go to its start
    // rather than stay inside.
    if (t[static_cast<size_t>(pos)] == kCmdEnd) {
        const int32_t start = FindCommandStartBackward(pos, 0);
        if (start >= 0)
            pos = start;
        if (DocText::IsCommandOfKindAt(t, pos, 'F'))
            theRedisplayRequested = true;
        if (DocText::IsCommandOfKindAt(t, pos, 'P')) {
            m_nCaret = pos;
            // If nothing lies further left, the caret settles in front of the print command, and
            // the move still counts as made.
            if (!CaretLeft())
                SetCaret(pos);
            RedrawRange(old, m_nCaret);
            return true;
        }
    }
    if (t[static_cast<size_t>(pos)] == '\r' || t[static_cast<size_t>(pos)] == '\n')
        FormatSourceLine(pos + 1);
    SetCaret(pos);
    RedrawRange(old, pos);
    return true;
}

// ---- by word ------------------------------------------------------------------------------------------

bool CDocData::WordRight()
{
    const CGapText& t = m_strText;
    auto at = [&] { return t[static_cast<size_t>(m_nCaret)]; };
    // The return value: true once a step has left something other than a command. Passing commands
    // alone does not count.
    bool passed = false;
    auto step = [&] {
        const bool command = at() == kCmdStart;
        if (!CaretRight())
            return false;
        passed = passed || !command;
        return true;
    };
    bool blankPassed = false;
    auto passBlanks = [&] {
        while (IsSpaceOrNoBreakSpace(at()) || IsPassable(t, m_nCaret)) {
            blankPassed = blankPassed || IsSpaceOrNoBreakSpace(at());
            if (!step())
                return false;
        }
        return true;
    };
    if (!passBlanks())
        return passed;
    // Starting on blanks, the move ends at the next word. Otherwise one unit is passed first: a
    // break or command in a single step, a run of separators, or a word, with the passable
    // commands inside it.
    if (!blankPassed) {
        const char c = at();
        if (c == kEndMarker)
            return passed;
        if (c == '\r' || c == '\n' || c == kCmdStart) {
            if (!step())
                return passed;
        } else if (IsWordSeparator(static_cast<unsigned char>(c))) {
            while ((IsWordSeparator(static_cast<unsigned char>(at())) && !IsSpaceOrNoBreakSpace(at()) && at() != '\r' &&
                    at() != '\n') || IsPassable(t, m_nCaret))
                if (!step())
                    return passed;
        } else {
            while (at() != kEndMarker && ((at() != kCmdStart && !IsWordSeparator(static_cast<unsigned char>(at()))) ||
                                         IsPassable(t, m_nCaret)))
                if (!step())
                    return passed;
        }
    }
    if (!passBlanks())
        return passed;
    // Steps back over the passable commands just before the caret, so that it stands ahead of the
    // formatting of the word it reached. In plain "ab cd" the caret goes from 0 to 3; with a font
    // command before "cd" it stops before that command.
    int32_t pos = m_nCaret;
    while (pos > 0 && t[static_cast<size_t>(pos - 1)] == kCmdEnd) {
        const int32_t start = FindCommandStartBackward(pos - 1, 0);
        if (start < 0 || !IsPassable(t, start))
            break;
        pos = start;
    }
    if (pos != m_nCaret)
        SetCaret(pos);
    return passed;
}

bool CDocData::WordLeft()
{
    const CGapText& t = m_strText;
    const int32_t old = m_nCaret;
    auto at = [&] { return t[static_cast<size_t>(m_nCaret)]; };
    bool stopped = false; // a step failed: the caret stands at the start
    auto stepLeft = [&] {
        if (!CaretLeft()) {
            stopped = true;
            return false;
        }
        return true;
    };
    // One step is always tried before the test, so a caret already at a word's start moves on to
    // the previous one.
    while (stepLeft() && (IsSpaceOrNoBreakSpace(at()) || IsPassable(t, m_nCaret))) {
    }
    if (!stopped) {
        const char c = at();
        if (c == kCmdStart) {
            stepLeft();
        } else if (IsWordSeparator(static_cast<unsigned char>(c))) {
            while (stepLeft()) {
                const char d = at();
                if (IsPassable(t, m_nCaret))
                    continue;
                if (IsSpaceOrNoBreakSpace(d) || d == '\r' || d == '\n' || d == kCmdStart ||
                    !IsWordSeparator(static_cast<unsigned char>(d)))
                    break;
            }
        } else {
            while (stepLeft()) {
                const char d = at();
                if (IsPassable(t, m_nCaret))
                    continue;
                if (d == kCmdStart || IsWordSeparator(static_cast<unsigned char>(d)))
                    break;
            }
        }
    }
    // The loops above overshoot by one step, and CaretRight takes it back. From the end of "ab cd"
    // they stop on the blank at 2 and the caret returns to 3. When a step failed, the caret is
    // already at the start and must not be moved.
    if (!stopped) {
        CaretRight();
        if (IsPassable(t, m_nCaret))
            CaretRight();
    }
    return m_nCaret != old;
}

void CDocData::SelectWordAt(int32_t pos)
{
    const CGapText& t = m_strText;
    const int32_t endMarker = Len(t) - 1;
    if (pos < 0 || pos > endMarker)
        pos = 0;
    if (IsInsideCommand(pos))
        pos = std::max(0, FindCommandStartBackward(pos, 0));
    // Both directions pass commands of any kind, so unlike in WordLeft and WordRight a link or
    // attachment does not split the word.
    int32_t s = pos;
    while (s > 0) {
        const char before = t[static_cast<size_t>(s - 1)];
        if (before == kCmdEnd) {
            const int32_t start = FindCommandStartBackward(s - 1, 0);
            if (start < 0)
                break;
            s = start;
        } else if (!IsWordSeparator(static_cast<unsigned char>(before)) && before != kEndMarker) {
            --s;
        } else {
            break;
        }
    }
    // Leading commands are left out of the selection, so it begins at text.
    while (s < endMarker && IsCommandHere(t, s))
        s += CmdLen(t, s);
    int32_t e = pos;
    while (e < endMarker) {
        if (IsCommandHere(t, e))
            e += CmdLen(t, e);
        else if (IsWordSeparator(static_cast<unsigned char>(t[static_cast<size_t>(e)])))
            break;
        else
            ++e;
    }
    // Trailing blanks belong to the word: in "ab cd" position 0 or 2 selects "ab " and position 3
    // selects "cd".
    while (e < endMarker) {
        if (IsSpaceOrNoBreakSpace(t[static_cast<size_t>(e)]))
            ++e;
        else if (IsCommandHere(t, e))
            e += CmdLen(t, e);
        else
            break;
    }
    e = std::min(e, endMarker);
    // Commands at the very end are dropped again, since they belong to what follows.
    while (e > s && t[static_cast<size_t>(e - 1)] == kCmdEnd) {
        const int32_t start = FindCommandStartBackward(e - 1, 0);
        if (start < s)
            break;
        e = start;
    }
    if (s >= e)
        return;
    const int32_t oldStart = HasSelection() ? GetSelectionStart() : m_nCaret;
    const int32_t oldEnd = HasSelection() ? GetSelectionEnd() : m_nCaret;
    // An existing selection is extended by whole words, and the anchor decides the direction. For
    // a word from 5 to 9, anchor 2 gives 2 to 9, anchor 7 is moved to give 5 to 9, and anchor 12
    // gives 5 to 12 with the caret at 5.
    if (!HasSelection()) {
        m_nAnchor = s;
        SetCaret(e);
    } else if (m_nAnchor < s) {
        SetCaret(e);
    } else if (m_nAnchor < e) {
        m_nAnchor = s;
        SetCaret(e);
    } else {
        SetCaret(s);
    }
    m_dwFlags |= DOCF_WORD_SELECTION;
    // Covers the old and the new selection together, so parts no longer selected are repainted as
    // well.
    RedrawRange(std::min(oldStart, s), std::max(oldEnd, e));
    theRedisplayRequested = true;
}

int32_t CDocData::GetPlainTextCaret()
{
    const CGapText& t = m_strText;
    int32_t count = 0;
    // Text characters count one each, paragraph breaks included. Commands count nothing, except
    // 'C' commands, which count the length of their display text: three characters, a font command
    // and a 'C' command showing five characters give 8.
    for (int32_t q = 0; q < m_nCaret && q < Len(t);) {
        if (t[static_cast<size_t>(q)] != kCmdStart) {
            ++count;
            ++q;
            continue;
        }
        const int32_t n = CmdLen(t, q);
        if (DocText::IsCommandOfKindAt(t, q, 'C'))
            count += Len(CCommentCmd(DocText::TextFrom(t, q), n).GetDisplayText(false));
        q += n;
    }
    return count;
}
