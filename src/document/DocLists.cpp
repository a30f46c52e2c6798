// Numbered lists in the text: finding numbering commands, putting them in and taking them out,
// and counting a list on after an edit.

#include <algorithm>
#include <vector>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocTextUtil.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

// Keeps numbered paragraphs in sequence while the text changes. A number is a command inside the
// text that carries its list's id, its level and its counters. The Find methods locate these
// commands, InsertNumbering and RemoveNumbering put one in or take one out, and Renumber then
// walks on from there and rewrites later numbers of the same list. The edits here go through
// SpliceText, which keeps caret and selection in step, so positions behind an edit must be worked
// out anew after it.
constexpr int kFirstBulletStyle = 17;

// A single-level command keeps its counter as level 1's.
int LevelOf(const CNumberCmd& number)
{
    const int level = number.GetLevel();
    return level == 0 ? 1 : level;
}

} // namespace

// Replaces length bytes at pos with text; a zero length inserts, an empty text deletes, and both
// together do nothing.
void CDocData::SpliceText(int32_t pos, int32_t length, const std::string& text)
{
    if (length > 0 && !text.empty())
        ReplaceRange(pos, pos + length - 1, text.data(), Len(text));
    else if (length > 0)
        DeleteRaw(pos, pos + length - 1);
    else if (!text.empty())
        InsertRaw(pos, text);
    else
        return;
    const int32_t delta = Len(text) - length;
    auto follow = [&](int32_t& p) {
        // A position behind the replaced bytes moves by the difference, one inside them falls back
        // to pos. Replacing 8 bytes at 10 with 5 takes 20 to 17 and 13 to 10. On a pure insertion
        // a caret standing at pos ends up behind the new text.
        if (length == 0 ? p >= pos : p >= pos + length)
            p += delta;
        else if (p > pos)
            p = pos;
    };
    follow(m_nCaret);
    if (m_nAnchor >= 0)
        follow(m_nAnchor);
    // An anchor that has met the caret selects nothing, which is written as -1.
    if (m_nAnchor == m_nCaret)
        m_nAnchor = -1;
    if (length > 0)
        NotifyTextChange(pos, pos + length - 1, true);
    if (!text.empty())
        NotifyTextChange(pos, pos + Len(text), false);
}

int32_t CDocData::FindNumberingInPreviousParagraph(int32_t pos)
{
    const int32_t start = ParagraphStart(pos);
    return start > 0 ? FindParagraphNumbering(start - 1) : -1;
}

// The search includes pos itself and stops before end, so a caller going on must first step over
// the command it found. A listId of 0 accepts any list, and an end below 0 means up to the end
// marker. When nothing is found, cmd is reset to an empty command.
int32_t CDocData::FindNextNumbering(int32_t pos, CNumberCmd& cmd, uint32_t listId, int32_t end)
{
    const CGapText& t = m_strText;
    const int32_t last = end < 0 ? Len(t) - 1 : std::min(end, Len(t) - 1);
    for (int32_t p = std::max(pos, 0); p < last;) {
        if (t[static_cast<size_t>(p)] != kCmdStart) {
            ++p;
            continue;
        }
        if (IsCmd(t, p, 'C', CK_NUMBERING)) {
            cmd = CNumberCmd(DocText::GetCommandAt(t, p));
            if (listId == 0 || cmd.GetListId() == listId)
                return p;
        }
        // Steps over the whole command, so that a byte within it is not read as the start of
        // another.
        p += CmdLen(t, p);
    }
    cmd = CNumberCmd();
    return -1;
}

int32_t CDocData::FindPreviousNumbering(int32_t pos, CNumberCmd& cmd, uint32_t listId)
{
    const CGapText& t = m_strText;
    for (int32_t q = DocText::FindCommandBackward(t, 'C', std::min(pos, Len(t) - 1), CK_NUMBERING, 0); q >= 0;
         q = DocText::FindCommandBackward(t, 'C', q - 1, CK_NUMBERING, 0)) {
        cmd = CNumberCmd(DocText::GetCommandAt(t, q));
        if (listId == 0 || cmd.GetListId() == listId)
            return q;
    }
    cmd = CNumberCmd();
    return -1;
}

void CDocData::InsertNumbering(int32_t pos, const CNumberCmd& cmd, bool renumber)
{
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    if (pos < 0 || pos >= Len(t))
        return;
    ASSERT(FindParagraphNumbering(pos) < 0);
    int32_t at = PositionForInsertion(ParagraphStart(pos), 'C');
    // The number goes in behind the font commands standing here.
    while (IsCmd(t, at, 'F'))
        at += CmdLen(t, at);
    const std::string& text = cmd.GetText();
    SpliceText(at, 0, text);
    if (renumber) {
        const int level = LevelOf(cmd);
        // Starts at the next paragraph, or the new number would be counted again: after inserting
        // a 3, the following item becomes 4.
        Renumber(NextParagraphStart(at), cmd.GetListId(), cmd.GetCounter(level) + 1, level);
    }
}

void CDocData::RemoveNumbering(int32_t pos)
{
    CElementAutoLock lock(this);
    const int32_t at = FindParagraphNumbering(pos);
    if (at < 0)
        return;
    const CNumberCmd number(GetCommandAt(at));
    SpliceText(at, CmdLen(m_strText, at), std::string());
    const int level = LevelOf(number);
    // The next item inherits the removed number: with 3 taken out, the old 4 becomes 3.
    Renumber(at, number.GetListId(), number.GetCounter(level), level);
}

void CDocData::Renumber(int32_t pos, uint32_t listId, int first, int level)
{
    CElementAutoLock lock(this);
    level = std::max(level, 1);
    int n = first - 1;
    CNumberCmd number;
    for (int32_t p = FindNextNumbering(pos, number, 0, -1); p >= 0; p = FindNextNumbering(p, number, 0, -1)) {
        const int32_t length = CmdLen(m_strText, p);
        if (number.GetListId() == listId) {
            const int itemLevel = LevelOf(number);
            // An item of a higher level closes the run: renumbering level 2 ends at the next level
            // 1 item of this list.
            if (itemLevel < level)
                return;
            if (number.GetStyle() < 16) {
                // A deeper item does not advance the count but has its outer counter set to it, so
                // 2.1 below an item that became 3 turns into 3.1. If such an item comes first
                // while n is still 0, it counts as 1, as otherwise its outer number would be 0.
                if (itemLevel == level || n == 0)
                    ++n;
                number.SetCounter(n, level);
                if (number.GetText() != GetCommandAt(p)) {
                    SpliceText(p, length, number.GetText());
                    // Steps by the new length, as the command may have grown or shrunk with its
                    // number.
                    p += number.GetLength();
                    continue;
                }
            }
        }
        p += length;
    }
}

void CDocData::ContinueNumbering(int32_t pos)
{
    const CGapText& t = m_strText;
    if (pos <= 0 || pos >= Len(t) || FindParagraphNumbering(pos) >= 0)
        return;
    CElementAutoLock lock(this);
    int32_t from = FindNumberingInPreviousParagraph(pos);
    CNumberCmd number;
    if (from >= 0)
        number = CNumberCmd(GetCommandAt(from));
    else
        from = FindPreviousNumbering(ParagraphStart(pos) - 1, number, 0);
    if (from < 0 || !number.IsValid())
        return;
    const std::string above = DocText::LayoutInEffect(t, DocText::LayoutPositionOf(t, ParagraphStart(from)));
    const int32_t lp = DocText::LayoutPositionOf(t, ParagraphStart(pos));
    const std::string here = DocText::LayoutInEffect(t, lp);
    // A different left indent means the paragraph is not taken as part of the list above, and it
    // stays unnumbered.
    if (CLayoutCmd(above).GetLeftIndent() != CLayoutCmd(here).GetLeftIndent())
        return;
    if (above != here) {
        const std::string own = DocText::OwnLayoutAt(t, lp);
        SpliceText(lp, Len(own), above);
    }
    const int level = LevelOf(number);
    // Counts on at the level of the item above: after 4 comes 5, and InsertNumbering then
    // renumbers the later items from 6.
    number.SetCounter(number.GetCounter(level) + 1, level);
    InsertNumbering(lp, number, true);
}

// Has to run while the range from first to last is still in the text, since the numbers are read
// from it. The rewriting starts behind last, so both positions still hold for the deletion. With
// items 3 and 4 of six in the range, 5 and 6 become 3 and 4.
void CDocData::RenumberListsAfterDeletion(int32_t first, int32_t last)
{
    struct Noted { uint32_t list; int counter, level; };
    std::vector<Noted> lists;
    CNumberCmd number;
    for (int32_t p = FindNextNumbering(first, number, 0, last + 1); p >= 0;
         p = FindNextNumbering(p + CmdLen(m_strText, p), number, 0, last + 1)) {
        const uint32_t list = number.GetListId();
        // The first item met of a list is the one that counts; later ones in the range would give
        // too high a start.
        const bool seen = std::any_of(lists.begin(), lists.end(), [&](const Noted& n) { return n.list == list; });
        if (!seen && number.GetStyle() > 0 && number.GetStyle() < kFirstBulletStyle)
            lists.push_back({list, number.GetCounter(0), LevelOf(number)});
    }
    // The first following item of each list takes the number of the first deleted one.
    for (const Noted& noted : lists)
        Renumber(last + 1, noted.list, noted.counter, noted.level);
}
