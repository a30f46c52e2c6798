// Operations on whole paragraphs of a note: indenting by layout or by text, joining lines,
// letter case, print commands, the old line-drawing bytes, and layout changes at the caret or
// over the selected paragraphs. Each runs under the element lock as one undo step.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "elements/SearchKey.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::LayoutInEffect;
using DocText::LayoutPositionOf;
using DocText::Len;
using DocText::OwnLayoutAt;

namespace {

// Raw edits of one operation with their undo records; caret, anchor and the positions tracked
// move with every insertion or deletion before them.
class CTrackedEdits
{
public:
    // Caret and anchor are copies: the edits move the copies, and the note gets them back when
    // Finish is called.
    explicit CTrackedEdits(CDocData& doc) : m_doc(doc), m_caret(doc.GetCaret()), m_anchor(doc.GetAnchor()) {}

    // Keeps the pointer, so the variable must stay alive for as long as edits are made through
    // this object.
    void Track(int32_t* p) { m_tracked.push_back(p); }
    int32_t& Caret() { return m_caret; }
    int32_t& Anchor() { return m_anchor; }

    void Insert(int32_t pos, const std::string& text)
    {
        if (text.empty())
            return;
        m_doc.InsertRaw(pos, text);
        // A position exactly at pos moves too, so a caret standing there ends up behind the
        // inserted text.
        Shift([&](int32_t& p) {
            if (p >= pos)
                p += Len(text);
        });
        m_doc.NotifyTextChange(pos, pos + Len(text), false);
    }
    void Erase(int32_t pos, int32_t length)
    {
        if (length <= 0)
            return;
        // DeleteRaw takes the index of the last character to go, not the one after it;
        // ReplaceRange below does the same.
        m_doc.DeleteRaw(pos, pos + length - 1);
        // Positions behind the deleted piece move back by its length, and those inside it collapse
        // to its start. Erasing 3 characters at 10 turns 15 into 12 and 11 into 10.
        Shift([&](int32_t& p) {
            if (p >= pos + length)
                p -= length;
            else if (p > pos)
                p = pos;
        });
        m_doc.NotifyTextChange(pos, pos + length - 1, true);
    }
    void Replace(int32_t pos, int32_t length, const std::string& text)
    {
        // An empty replacement does nothing; text is removed with Erase.
        if (length <= 0 || text.empty())
            return;
        m_doc.ReplaceRange(pos, pos + length - 1, text.data(), Len(text));
        const int32_t delta = Len(text) - length;
        // Positions inside the replaced piece keep their index, and those from its end onward move
        // by the difference in length.
        Shift([&](int32_t& p) {
            if (p >= pos + length)
                p += delta;
        });
        m_doc.NotifyTextChange(pos, pos + Len(text), false);
    }
    // Writes caret and anchor back to the note.
    void Finish()
    {
        m_doc.SetCaret(m_caret);
        // An anchor that has met the caret spans no text and is stored as -1, the value for no
        // selection.
        m_doc.SetAnchor(m_anchor >= 0 && m_anchor != m_doc.GetCaret() ? m_anchor : -1);
    }

private:
    template <class F> void Shift(F f)
    {
        f(m_caret);
        if (m_anchor >= 0)
            f(m_anchor);
        for (int32_t* p : m_tracked)
            f(*p);
    }

    CDocData& m_doc;
    int32_t m_caret;
    int32_t m_anchor;
    std::vector<int32_t*> m_tracked;
};

// Commands of kind 'C', numbering among them, and of kind 'A' count as content of the paragraph.
// Scans may step over the other kinds, such as layout, font and print.
bool IsPassableCommandKind(char kind) { return kind != 'C' && kind != 'A'; }


// Single-character case mapping of a code-page byte.
char MapCase(char c, bool upper) { return upper ? UpperCodePageChar(c) : LowerCodePageChar(c); }

} // namespace

// ---- range of paragraphs ------------------------------------------------------------------------------

// The paragraphs an indent works on: [first, last], both text indexes.
static void IndentRange(CDocData& doc, int32_t& first, int32_t& last)
{
    const std::string& t = doc.GetTextRef();
    // The last character of the text is the end marker; with no selection the range is kept in
    // front of it.
    const int32_t endMarker = Len(t) - 1;
    if (!doc.HasSelection()) {
        first = doc.ParagraphStart(doc.GetCaret());
        const size_t cr = t.find('\r', static_cast<size_t>(first));
        // Without a selection the range runs through the paragraph's own line end, or to the
        // character before the end marker in the last paragraph.
        last = cr == std::string::npos || static_cast<int32_t>(cr) >= endMarker ? endMarker - 1 : static_cast<int32_t>(cr);
        // In an empty last paragraph the start is the end marker itself, so last would come out
        // one below first.
        last = std::max(last, first);
        return;
    }
    // A selection is widened to the start of its first paragraph but not to the end of its last
    // one; callers work per paragraph, so touching a paragraph is enough.
    first = doc.ParagraphStart(doc.GetSelectionStart());
    int32_t end = doc.GetSelectionEnd();
    // Back over the commands just before the end, stopping after a link or attachment.
    while (end > first && t[static_cast<size_t>(end - 1)] == kCmdEnd) {
        // The search is bounded by first; a result below it means no command start was found, and
        // the scan stops there.
        const int32_t start = DocText::FindCommandStartBackward(t, end - 1, first);
        if (start < first || !IsPassableCommandKind(t[static_cast<size_t>(start + 1)]))
            break;
        end = start;
    }
    // The selection end is exclusive while last is inclusive.
    last = std::max(end - 1, first);
}

// ---- indents ---------------------------------------------------------------------------------------------

double CDocData::NextTabStop(int32_t pos, double x)
{
    const CGapText& t = m_strText;
    const int32_t start = ParagraphStart(pos);
    const CLayoutCmd layout(LayoutInEffect(t, LayoutPositionOf(t, start)));
    // Zero or a negative x stands for the paragraph's own left indent.
    if (x <= 0)
        x = layout.GetLeftIndent();
    CTabArray tabs;
    layout.GetTabs(tabs);
    // The first tab beyond x is taken, which relies on the tabs being in rising order. The small
    // tolerance makes an x that lies on a tab go on to the next one.
    for (const TabDescription& tab : tabs)
        if (tab.position > x + 1e-9)
            return tab.position;
    double step = theDocEditSettings.basicTabInches;
    const int32_t numbering = FindParagraphNumbering(start);
    // Past the explicit tabs the stops are evenly spaced, in a numbered paragraph by the indent of
    // its numbering command.
    if (numbering >= 0)
        step = CNumberCmd(DocText::GetCommandAt(t, numbering)).GetIndent();
    // Written as a negated comparison so that a NaN is replaced too; the step is a divisor below.
    if (!(step > 0))
        step = 0.5;
    // With a step of 0.5, x = 0.75 gives floor(1.5) + 1 = 2 steps, so 1.0; x = 1.0 already lies on
    // a stop and moves on to 1.5.
    return (std::floor(x / step + 1e-9) + 1) * step;
}

double CDocData::PrevTabStop(int32_t pos, double x)
{
    const CGapText& t = m_strText;
    const int32_t start = ParagraphStart(pos);
    const CLayoutCmd layout(LayoutInEffect(t, LayoutPositionOf(t, start)));
    const double firstLine = layout.GetFirstLineIndent();
    // With a hanging first line the left indent must not fall below the size of the hang, or the
    // first line would start left of the margin. A first-line indent of -0.25 gives a lower limit
    // of 0.25.
    const double floor = firstLine < 0 ? -firstLine : 0;
    if (x <= 0)
        x = layout.GetLeftIndent();
    CTabArray tabs;
    layout.GetTabs(tabs);
    // Walks from the rightmost tab down, so the first one left of x is the nearest.
    for (auto it = tabs.rbegin(); it != tabs.rend(); ++it)
        if (it->position < x - 1e-9)
            return std::max(it->position, floor);
    double step = theDocEditSettings.basicTabInches;
    const int32_t numbering = FindParagraphNumbering(start);
    if (numbering >= 0)
        step = CNumberCmd(DocText::GetCommandAt(t, numbering)).GetIndent();
    if (!(step > 0))
        step = 0.5;
    // With a step of 0.5, x = 0.75 and x = 1.0 both round up to 2 steps and come back to 0.5. At x
    // = 0 the result would be -0.5, which the limit raises.
    return std::max(std::ceil(x / step - 1e-9) * step - step, floor);
}

namespace {

// The counter a numbering command takes at level: one more than the nearest earlier command of
// its list at that level; 1 when an earlier one of the list is shallower, or there is none.
int CounterAtLevel(const std::string& t, int32_t before, uint32_t list, int level)
{
    // Goes back from the nearest command. Other lists and deeper levels are passed over, so at
    // level 2 an earlier level 3 item is ignored and a level 2 item with counter 4 behind it gives
    // 5.
    for (int32_t q = DocText::FindCommandBackward(t, 'C', before, CK_NUMBERING, 0); q >= 0;
         q = DocText::FindCommandBackward(t, 'C', q - 1, CK_NUMBERING, 0)) {
        const CNumberCmd other(DocText::GetCommandAt(t, q));
        if (other.GetListId() != list)
            continue;
        if (other.GetLevel() < level)
            return 1;
        if (other.GetLevel() == level)
            return other.GetCounter(level) + 1;
    }
    return 1;
}

} // namespace

// A layout command holds for the following paragraphs until another one appears. The shift
// therefore rewrites the commands in the range, adds one where the range starts if needed, and
// gives the paragraph behind the range its former layout back.
void CDocData::ShiftIndent(double change)
{
    if (change == 0)
        return;
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    int32_t first = 0, last = 0;
    IndentRange(*this, first, last);
    BeginUndoStep(change > 0 ? "indent" : "unindent", true);
    CTrackedEdits edits(*this);
    // The loop bound has to move with the edits to keep marking the same character.
    edits.Track(&last);

    // Three layouts are carried along: current is in effect in the rewritten text so far, next is
    // what the paragraph at hand needs, and after is the original layout that held up to here.
    std::string current = LayoutInEffect(t, first - 1);
    std::string after = current;
    CLayoutCmd shifted(current);
    // An indent stops at the margin, so paragraphs with different indents can end up closer
    // together when unindented.
    shifted.SetLeftIndent(std::max(0.0, shifted.GetLeftIndent() + change));
    std::string next = shifted.GetText();
    for (int32_t p = first; p <= last && p < Len(t) - 1;) {
        int32_t lp = LayoutPositionOf(t, p);
        const std::string own = OwnLayoutAt(t, lp);
        // A paragraph with its own layout is shifted from its own values. The old command is
        // erased first, and a new one goes in below if the layout differs from the one already in
        // effect.
        if (!own.empty()) {
            CLayoutCmd layout(own);
            layout.SetLeftIndent(std::max(0.0, layout.GetLeftIndent() + change));
            next = layout.GetText();
            after = own;
            edits.Erase(lp, Len(own));
        }
        // Two paragraphs inheriting left indent 0 and shifted by 0.5 get one command: the first
        // inserts it, and for the second next equals current.
        if (next != current) {
            edits.Insert(lp, next);
            current = next;
        }
        // Looked up after the layout edits, because these may have moved the numbering command.
        const int32_t numbering = FindParagraphNumbering(p);
        if (numbering >= 0) {
            CNumberCmd cmd(DocText::GetCommandAt(t, numbering));
            const int level = cmd.GetLevel();
            const bool deeper = change > 0;
            // Levels stay within 1 to 9: an item at level 9 goes no deeper and one at level 1 no
            // higher, though its indent still changes. A level below 1 is left alone.
            if (level >= 1 && (deeper ? level < 9 : level > 1)) {
                // The item no longer counts at its old level, so that counter steps back: item 3
                // moved deeper becomes a subitem of item 2.
                if (deeper && cmd.GetCounter(level) > 1)
                    cmd.SetCounter(cmd.GetCounter(level) - 1, level);
                const int newLevel = deeper ? level + 1 : level - 1;
                cmd.SetLevel(newLevel);
                // The search starts before this command so that it does not find itself. Earlier
                // items of the range already carry their new levels and are counted with them.
                cmd.SetCounter(CounterAtLevel(t, numbering - 1, cmd.GetListId(), newLevel), newLevel);
                edits.Replace(numbering, CmdLen(t, numbering), cmd.GetText());
            }
        }
        const int32_t following = NextParagraphStart(p);
        // Without a further paragraph the position does not advance, and the loop would not end.
        if (following <= p)
            break;
        p = following;
    }
    const int32_t nextParagraph = NextParagraphStart(last);
    // The former layout is restored only if a paragraph really follows, that is, before the end
    // marker and directly behind a line end.
    if (nextParagraph < Len(t) - 1 && t[static_cast<size_t>(nextParagraph - 1)] == '\r') {
        const int32_t lp = LayoutPositionOf(t, nextParagraph);
        const std::string own = OwnLayoutAt(t, lp);
        if (!own.empty()) {
            // The paragraph's own command takes precedence over the layout remembered from the
            // range. It is taken out and put back below only if it differs from current, which
            // drops a command that has become redundant.
            after = own;
            edits.Erase(lp, Len(own));
        }
        if (after != current)
            edits.Insert(lp, after);
    }
    edits.Finish();
    NotifyTextChange(first, Len(t) - 1, false);
    EndTypingStep(true);
    SetChanged(true, true);
}

namespace {

// Whether a paragraph's first text character (after its font commands) is '#'.
bool StartsWithDirective(const std::string& t, int32_t pos)
{
    while (IsCmd(t, pos, 'F'))
        pos += CmdLen(t, pos);
    return pos < Len(t) && t[static_cast<size_t>(pos)] == '#';
}

// One undo step named undoName that edits each paragraph from first to last where its layout
// command stands (after a print command at its start); a selection stays selected.
template <class Edit>
void EditEachParagraph(CDocData& doc, const char* undoName, int32_t first, int32_t last, Edit edit)
{
    const CGapText& t = doc.GetGapText();
    CElementAutoLock lock(&doc);
    // Whether there is a selection, and which end the caret is on, is read before the edits and
    // used again after them.
    const bool selected = doc.HasSelection();
    const bool caretAtStart = selected && doc.GetCaret() < doc.GetAnchor();
    doc.BeginUndoStep(undoName, false);
    // Recorded ahead of the edits, while first and last still hold the original bounds.
    RecordDocUndo(&doc, new UndoRedo::selection(first, last, caretAtStart), false);
    CTrackedEdits edits(doc);
    edits.Track(&last);
    for (int32_t p = first; p <= last && p < Len(t) - 1;) {
        // The layout position is worked out anew for each paragraph because earlier edits have
        // moved the text.
        edit(edits, LayoutPositionOf(t, p));
        const int32_t following = doc.NextParagraphStart(p);
        if (following <= p)
            break;
        p = following;
    }
    edits.Finish();
    doc.EndTypingStep(true);
    doc.SetChanged(true, true);
    // By now last has moved with the edits, so the selection covers the changed text. It starts at
    // first, the start of a paragraph, even if the user's selection began later in the line.
    if (selected && DocumentHost().viewLink.Get().IsInEditMode(&doc))
        doc.SetSelection(first, last, caretAtStart);
}

} // namespace

void CDocData::Indent()
{
    const CGapText& t = m_strText;
    int32_t first = 0, last = 0;
    IndentRange(*this, first, last);
    // The first paragraph sets the distance for the whole range: with its left indent at 0.25 and
    // the next stop at 0.5, each paragraph moves by 0.25.
    const double left = CLayoutCmd(LayoutInEffect(t, LayoutPositionOf(t, first))).GetLeftIndent();
    // Source editing indents by inserting characters, except when the first paragraph is numbered;
    // then the layout is shifted as in ordinary text.
    if (!theSourceCodeEdit || FindParagraphNumbering(first) >= 0) {
        ShiftIndent(NextTabStop(first, left) - left);
        return;
    }
    const CDocEditSettings& settings = theDocEditSettings;
    // A negative setting is raised to 0 before the cast, since a huge unsigned length would result
    // otherwise.
    const std::string step = settings.tabType ? std::string(static_cast<size_t>(std::max(settings.spacesPerTab, 0)), ' ')
                                              : std::string("\t");
    EditEachParagraph(*this, "indent", first, last, [&](CTrackedEdits& edits, int32_t q) {
        // The characters go behind the layout command, which has to stay in front of the
        // paragraph's text.
        if (IsCmd(t, q, 'L'))
            q += CmdLen(t, q);
        // Lines beginning with '#' keep their column.
        if (!StartsWithDirective(t, q))
            edits.Insert(q, step);
    });
}

void CDocData::Unindent()
{
    const CGapText& t = m_strText;
    int32_t first = 0, last = 0;
    IndentRange(*this, first, last);
    const CLayoutCmd layout(LayoutInEffect(t, LayoutPositionOf(t, first)));
    // How far the leftmost line of a paragraph stands from the margin: left indent 0.5 with a
    // first-line indent of -0.25 leaves 0.25.
    auto reach = [](const CLayoutCmd& l) {
        return l.GetLeftIndent() + std::min(0.0, l.GetFirstLineIndent());
    };
    // The smallest distance in the range limits the shift for all of its paragraphs. The first one
    // is covered by the layout in effect, so the search for further commands starts behind it.
    double room = reach(layout);
    for (int32_t q = DocText::FindCommandForward(t, 'L', first + 1, last + 1); room > 0 && q <= last;
         q = DocText::FindCommandForward(t, 'L', q + 1, last + 1))
        room = std::min(room, reach(CLayoutCmd(DocText::GetCommandAt(t, q))));
    if (room > 1e-9) {
        const double left = layout.GetLeftIndent();
        // Takes the smaller of the way to the previous tab stop and the room: from 1.0 to a stop
        // at 0.5 with only 0.25 of room, the shift is -0.25.
        ShiftIndent(-std::min(left - PrevTabStop(first, left), room));
        return;
    }
    // With no layout indent left to give back, leading characters are removed instead: one tab or
    // up to spacesPerTab spaces per paragraph.
    const int spaces = std::max(theDocEditSettings.spacesPerTab, 0);
    EditEachParagraph(*this, "unindent", first, last, [&](CTrackedEdits& edits, int32_t q) {
        // Leading characters may stand behind layout and font commands; a 'C' or 'A' command is
        // content and ends the scan.
        while (q < Len(t) - 1 && t[static_cast<size_t>(q)] == kCmdStart && IsPassableCommandKind(t[static_cast<size_t>(q + 1)]))
            q += CmdLen(t, q);
        if (t[static_cast<size_t>(q)] == '\t') {
            edits.Erase(q, 1);
        } else {
            int n = 0;
            while (n < spaces && t[static_cast<size_t>(q + n)] == ' ')
                ++n;
            // With no leading space n is 0, which Erase ignores.
            edits.Erase(q, n);
        }
    });
}

// ---- joining lines ------------------------------------------------------------------------------------------

int CDocData::JoinLines()
{
    IDocEditHost& host = DocumentHost().editor.Get();
    host.TraceUserAction("Join Lines");
    if (GetReadOnlySource()) {
        host.Beep();
        return 1;
    }
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    const int32_t endMarker = Len(t) - 1;
    if (!HasSelection()) {
        const size_t found = t.find('\r', static_cast<size_t>(m_nCaret));
        // On the last line, or with nothing but the end marker behind the line end, there is
        // nothing to join.
        if (found == std::string::npos || static_cast<int32_t>(found) + 1 >= endMarker)
            return 1;
        const int32_t cr = static_cast<int32_t>(found);
        // Back over white space and passable commands before the line end.
        int32_t from = cr;
        // Widens the joint to the left over blanks and passable commands; a 'C' or 'A' command
        // ends it like a letter does.
        while (from > 0) {
            const char c = t[static_cast<size_t>(from - 1)];
            if (IsBlankOrNoBreakSpace(c)) {
                --from;
                continue;
            }
            if (c == kCmdEnd) {
                const int32_t s = DocText::FindCommandStartBackward(t, from - 1, 0);
                if (s >= 0 && IsPassableCommandKind(t[static_cast<size_t>(s + 1)])) {
                    from = s;
                    continue;
                }
            }
            break;
        }
        // The same on the right-hand side, past the indentation of the next line and short of the
        // end marker.
        int32_t to = cr + 1;
        while (to < endMarker) {
            const char c = t[static_cast<size_t>(to)];
            if (IsBlankOrNoBreakSpace(c)) {
                ++to;
                continue;
            }
            if (c == kCmdStart && IsPassableCommandKind(t[static_cast<size_t>(to + 1)])) {
                to += CmdLen(t, to);
                continue;
            }
            break;
        }
        BeginUndoStep("join line", false);
        // Commands inside the joint are kept: only its characters go.
        std::string kept;
        for (int32_t q = from; q < to;) {
            if (t[static_cast<size_t>(q)] == kCmdStart) {
                const int32_t n = CmdLen(t, q);
                kept += t.substr(static_cast<size_t>(q), static_cast<size_t>(n));
                q += n;
            } else {
                ++q;
            }
        }
        CTrackedEdits edits(*this);
        edits.Erase(from, to - from);
        // However many blanks surrounded the line end, one space remains, so "ab  \r  cd" becomes
        // "ab cd". A caret inside the joint first collapses to from and then moves behind the
        // space and the kept commands.
        edits.Insert(from, " " + kept);
        edits.Finish();
        EndTypingStep(true);
        SetChanged(true, true);
        return 1;
    }
    BeginUndoStep("join lines", true);
    CTrackedEdits edits(*this);
    int32_t last = GetSelectionLast();
    // Erasing line ends shortens the text, so the limit has to follow.
    edits.Track(&last);
    for (size_t found = t.find('\r', static_cast<size_t>(GetSelectionStart()));
         found != std::string::npos && static_cast<int32_t>(found) < last; found = t.find('\r', found + 1)) {
        const int32_t cr = static_cast<int32_t>(found);
        // Consecutive line ends separate paragraphs and are not turned into spaces. One of them
        // goes and the rest stay: "a\r\rb" becomes "a\rb".
        if (t[found + 1] == '\r') {
            edits.Erase(cr, 1);
            // The line end that stays is passed with the others that follow.
            while (found + 1 < t.size() && t[found + 1] == '\r')
                ++found;
            continue;
        }
        // One character for one, so found stays valid for the next search.
        edits.Replace(cr, 1, " ");
    }
    edits.Finish();
    EndTypingStep(true);
    SetChanged(true, true);
    return 1;
}

// ---- letter case ------------------------------------------------------------------------------------------

int CDocData::ChangeCase(int command)
{
    if (!DocumentHost().viewLink.Get().IsInEditMode(this))
        return 0;
    IDocEditHost& host = DocumentHost().editor.Get();
    // When the active element is read-only, CanModify decides; otherwise a read-only source
    // refuses the change.
    if (host.IsActiveElementReadOnly() ? !CanModify() : GetReadOnlySource() != nullptr) {
        host.Beep();
        return 1;
    }
    // Any other command means lower case.
    const bool upper = command == ID_MAKE_UPPER_CASE;
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    if (!HasSelection()) {
        int32_t q = m_nCaret;
        // The caret may stand in front of commands; the character to change is the first one
        // behind them.
        while (q < Len(t) - 1 && t[static_cast<size_t>(q)] == kCmdStart)
            q += CmdLen(t, q);
        if (q >= Len(t) - 1)
            return 1;
        BeginUndoStep(upper ? "uppercase" : "lowercase", false);
        const char mapped = MapCase(t[static_cast<size_t>(q)], upper);
        // One byte replaces one byte, so no positions shift and no CTrackedEdits is needed here or
        // in the selection loop.
        if (mapped != t[static_cast<size_t>(q)])
            ReplaceRange(q, q, &mapped, 1);
        NotifyTextChange(q, q + 1, false);
        // The caret moves on, so repeating the command changes one character after another.
        SetCaret(q + 1);
        m_bTakeCaretColumn = true;
    } else {
        BeginUndoStep(upper ? "uppercase" : "lowercase", true);
        for (int32_t q = GetSelectionStart(); q < GetSelectionEnd();) {
            // Commands are stepped over whole: changing the case of their letters would alter the
            // command itself.
            if (t[static_cast<size_t>(q)] == kCmdStart) {
                q += CmdLen(t, q);
                continue;
            }
            const char mapped = MapCase(t[static_cast<size_t>(q)], upper);
            if (mapped != t[static_cast<size_t>(q)])
                ReplaceRange(q, q, &mapped, 1);
            ++q;
        }
        NotifyTextChange(GetSelectionStart(), GetSelectionEnd(), false);
    }
    EndTypingStep(true);
    SetChanged(true, true);
    return 1;
}

// ---- print commands ----------------------------------------------------------------------------------------

bool CDocData::HasPrintCommandIn(int32_t first, int32_t last)
{
    const CGapText& t = m_strText;
    const int32_t endMarker = Len(t) - 1;
    // A negative last means up to the end of the note, without the end marker.
    if (last < 0)
        last = endMarker - 1;
    if (first < 0 || last < first || last >= endMarker)
        return false;
    // When there is no such command the search returns a position beyond last, so the comparison
    // doubles as the test for a hit.
    return DocText::FindCommandForward(t, 'P', first, last + 1) <= last;
}

int CDocData::InsertPrintCommand(int command)
{
    // A selection is left as it is, and 0 is returned without a beep.
    if (HasSelection())
        return 0;
    IDocEditHost& host = DocumentHost().editor.Get();
    if (GetReadOnlySource()) {
        host.Beep();
        return 1;
    }
    const char* text = nullptr;
    const char* name = nullptr;
    switch (command) {
    case ID_PRINT_ON: text = "\x01P1\x02"; name = "print on"; break;
    case ID_PRINT_OFF: text = "\x01P0\x02"; name = "print off"; break;
    case ID_INSERT_PAGE_BREAK: text = "\x01PE\x02"; name = "page break"; break;
    default: ASSERT_FAILED(); return 0;
    }
    BeginUndoStep(name, true);
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    int32_t target = 0;
    // A print command belongs at the start of a paragraph. From a line end it goes to the next
    // paragraph, from within the text the paragraph is split first, and otherwise it goes to the
    // start of the current one.
    if (t[static_cast<size_t>(m_nCaret)] == '\r') {
        target = NextParagraphStart(m_nCaret);
    } else if (m_nCaret > ParagraphTextStart(m_nCaret)) {
        InsertChar('\r');
        // The caret now stands behind the new line end, so caret - 1 still belongs to the line
        // just finished.
        FormatSourceLine(m_nCaret - 1);
        target = m_nCaret;
    } else {
        target = ParagraphStart(m_nCaret);
    }
    // Created after the possible split, because it copies the caret at this moment.
    CTrackedEdits edits(*this);
    // An existing print command at the target is replaced, so repeated use does not pile them up.
    if (IsCmd(t, target, 'P')) {
        edits.Replace(target, CmdLen(t, target), text);
        edits.Finish();
    } else {
        edits.Insert(target, text);
        edits.Finish();
        // Has to come after Finish, which writes its own caret back.
        SetCaret(ParagraphTextStart(target));
        m_bTakeCaretColumn = true;
    }
    EndTypingStep(true);
    SetChanged(true, true);
    return 1;
}

// ---- line drawing of older versions ---------------------------------------------------------------------

int CDocData::ConvertLineDraw()
{
    DocumentHost().editor.Get().TraceUserAction("Convert line draw from previous versions");
    DocumentHost().viewLink.Get().DiscardLayout(this);
    CElementAutoLock lock(this);
    // Bytes are exchanged one for one, so the text keeps its length and all positions remain
    // valid.
    for (char& c : m_strText.Edit()) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The single values must be tested before the range: 0xBA, 0xC4 and 0xCD also lie within
        // 0xB4 to 0xDA and would become '+'.
        if (u == 0xB3 || u == 0xBA)
            c = '|';
        else if (u == 0xC4 || u == 0xCD)
            c = '-';
        else if (u >= 0xB4 && u <= 0xDA)
            c = '+';
    }
    SetChanged(true, true);
    return 1;
}

// ---- layout changes --------------------------------------------------------------------------------------

int32_t CDocData::GetLayoutAt(CLayoutCmd& layout)
{
    const CGapText& t = m_strText;
    // With a selection, the paragraph where it starts decides.
    const int32_t start = ParagraphStart(HasSelection() ? GetSelectionStart() : m_nCaret);
    const int32_t lp = LayoutPositionOf(t, start);
    layout.SetText(LayoutInEffect(t, lp));
    // The position returned is where the paragraph's own layout command stands, or where one would
    // have to be inserted.
    return lp;
}

void CDocData::GetLayoutOfRange(CLayoutCmd& first, CLayoutCmd& combination)
{
    const CGapText& t = m_strText;
    const int32_t lp = GetLayoutAt(first);
    combination = first;
    int32_t end = HasSelection() ? GetSelectionEnd() : m_nCaret;
    if (IsCmd(t, end, 'P'))
        end += CmdLen(t, end);
    // Paragraphs without their own command inherit an earlier one, so visiting the commands covers
    // every layout in the range.
    for (int32_t q = DocText::FindCommandForward(t, 'L', lp, end); q < end; q = DocText::FindCommandForward(t, 'L', q + 1, end))
        combination.CombineWith(CLayoutCmd(DocText::GetCommandAt(t, q)));
}

void CDocData::ApplyLayoutAtCaret(const CLayoutCmd& change, const std::string& oldText, bool keepRuler, bool restore)
{
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    const int32_t start = ParagraphStart(m_nCaret);
    // Callers that have already read the layout pass its text; an empty oldText means the layout
    // in effect at the caret.
    const std::string old = oldText.empty() ? LayoutInEffect(t, m_nCaret) : oldText;
    CLayoutCmd layout(old);
    layout.TakeDeterminedFrom(change);
    // If nothing would change, no undo step is opened and the note is not marked as changed.
    if (layout.GetText() == old)
        return;
    BeginUndoStep("paragraph formatting", true);
    CTrackedEdits edits(*this);
    const int32_t lp = LayoutPositionOf(t, start);
    if (IsCmd(t, lp, 'L'))
        edits.Replace(lp, CmdLen(t, lp), layout.GetText());
    else
        edits.Insert(lp, layout.GetText());
    // The next paragraph would inherit the new layout. If it has no command of its own it gets the
    // old one, which confines the change to this paragraph.
    if (restore) {
        const int32_t next = NextParagraphStart(start);
        if (next < Len(t) - 1 && next > start) {
            const int32_t nextLp = LayoutPositionOf(t, next);
            if (!IsCmd(t, nextLp, 'L'))
                edits.Insert(nextLp, old);
        }
    }
    edits.Finish();
    EndTypingStep(true);
    SetChanged(true, true);
    DocumentHost().viewLink.Get().DiscardLayout(this);
    if (!keepRuler)
        DocumentHost().viewLink.Get().UpdateRuler(this);
}

void CDocData::ApplyLayoutToRange(const CLayoutCmd& change)
{
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    BeginUndoStep("Paragraph formatting", true);
    int32_t first = ParagraphStart(HasSelection() ? GetSelectionStart() : m_nCaret);
    int32_t last = HasSelection() ? ParagraphStart(GetSelectionLast()) : first;
    CTrackedEdits edits(*this);
    edits.Track(&last);
    // current and after play the same parts as in ShiftIndent: the layout in effect in the
    // rewritten text, and the original one to restore behind the range.
    std::string current = LayoutInEffect(t, first - 1);
    std::string after = current;
    for (int32_t p = first; p <= last && p < Len(t) - 1;) {
        const int32_t lp = LayoutPositionOf(t, p);
        const std::string own = OwnLayoutAt(t, lp);
        // Later paragraphs without a command inherit the changed layout and need no edit; the
        // first one has to be handled even without its own, since the change begins there.
        if (!own.empty() || p == first) {
            const std::string old = own.empty() ? current : own;
            if (!own.empty())
                after = own;
            CLayoutCmd layout(old);
            layout.TakeDeterminedFrom(change);
            const std::string next = layout.GetText();
            // A command is written if the result differs from the layout in effect, and left alone
            // if it already reads that way. If the result equals current, the paragraph's own
            // command is redundant and is erased.
            if (next != current) {
                if (own.empty())
                    edits.Insert(lp, next);
                else if (next != own)
                    edits.Replace(lp, Len(own), next);
            } else if (!own.empty()) {
                edits.Erase(lp, Len(own));
            }
            current = next;
        }
        const int32_t following = NextParagraphStart(p);
        if (following <= p)
            break;
        p = following;
    }
    const int32_t next = NextParagraphStart(last);
    // Nothing needs restoring when the range ends in the layout it had before.
    if (next < Len(t) - 1 && next > last && after != current) {
        const int32_t lp = LayoutPositionOf(t, next);
        const std::string own = OwnLayoutAt(t, lp);
        if (own.empty())
            edits.Insert(lp, after);
        else if (own == current)
            edits.Erase(lp, Len(own));
    }
    edits.Finish();
    EndTypingStep(true);
    SetChanged(true, true);
    RedrawView();
}

void CDocData::ResetParagraphIndents()
{
    if (!HasSelection())
        return;
    CLayoutCmd first, combination;
    GetLayoutOfRange(first, combination);
    // The indents are set on the combined layout of the selection, which then goes through the
    // same path as a change made in the paragraph dialog.
    combination.SetLeftIndent(0);
    combination.SetRightIndent(0);
    combination.SetFirstLineIndent(0);
    ApplyLayoutToRange(combination);
}

int CDocData::ParagraphCommand(int command)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    host.TraceUserAction("Edit Paragraph");
    if (!DocumentHost().viewLink.Get().IsInEditMode(this))
        return 0;
    if (host.IsActiveElementReadOnly()) {
        host.Beep();
        return 1;
    }
    if (command == ID_PARAGRAPH_DIALOG) {
        CLayoutCmd first, shown;
        if (HasSelection()) {
            GetLayoutOfRange(first, shown);
            if (host.EditParagraph(this, shown))
                ApplyLayoutToRange(shown);
        } else {
            GetLayoutAt(shown);
            // Saved before the dialog, which edits shown in place. ApplyLayoutAtCaret compares
            // with this text and gives it to the next paragraph.
            const std::string old = shown.GetText();
            if (host.EditParagraph(this, shown))
                ApplyLayoutAtCaret(shown, old, false, true);
        }
        return 1;
    }
    CLayoutCmd change;
    // Mixed attributes are not taken over by TakeDeterminedFrom. With all of them mixed and then
    // just the alignment set, indents and tabs of the paragraphs survive.
    for (int i = 0; i < LA_COUNT; ++i)
        change.SetState(i, FS_MIXED);
    // Every command other than the dialog and centering aligns left.
    if (command == ID_CENTER)
        change.SetCentered();
    else
        change.SetLeftAligned();
    if (HasSelection())
        ApplyLayoutToRange(change);
    else
        ApplyLayoutAtCaret(change, std::string(), false, true);
    return 1;
}

int CDocData::TabsCommand()
{
    if (!DocumentHost().viewLink.Get().IsInEditMode(this))
        return 0;
    IDocEditHost& host = DocumentHost().editor.Get();
    if (host.IsActiveElementReadOnly()) {
        host.Beep();
        return 1;
    }
    CLayoutCmd first, shown;
    if (HasSelection()) {
        GetLayoutOfRange(first, shown);
        int selectedTab = -1;
        if (host.EditTabs(this, shown, selectedTab))
            ApplyLayoutToRange(shown);
        return 1;
    }
    GetLayoutAt(shown);
    const std::string old = shown.GetText();
    CTabArray tabs;
    // Remains -1 when the layout has no tabs.
    int selectedTab = -1;
    if (shown.GetTabs(tabs) > 0) {
        const CGapText& t = m_strText;
        int count = 0;
        // The tab characters up to and including the caret tell which tab stop to preselect: on
        // the second one count is 2 and the index 1. Before the first one it is 0.
        for (int32_t q = ParagraphStart(m_nCaret); q <= m_nCaret && q < Len(t); ++q)
            if (t[static_cast<size_t>(q)] == '\t')
                ++count;
        selectedTab = std::max(count - 1, 0);
    }
    if (host.EditTabs(this, shown, selectedTab))
        ApplyLayoutAtCaret(shown, old, false, true);
    return 1;
}

// ---- Sum of a column or a selection of numbers -------------------------------------------------

namespace {

// strchr also finds the terminating zero of its string, so '\0' has to be excluded separately.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || (c != '\0' && std::strchr("$-+.", c)); }

// The sum with as many significant digits as its integer digits and the decimals seen, and
// always a decimal point.
std::string FormatSum(double sum, int decimals)
{
    int digits = 0;
    for (double a = std::fabs(sum); a >= 1; a /= 10)
        ++digits;
    // %g counts significant digits, not decimals: 123.45 with 2 decimals has 3 integer digits and
    // needs 5. Zero without decimals still needs 1.
    const int significant = std::max(1, digits + decimals + (sum < 0 ? 1 : 0));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", significant, sum);
    std::string text = buffer;
    // 100 becomes "100."; a text in exponent form is left as it is.
    if (text.find_first_of(".e") == std::string::npos)
        text += '.';
    return text;
}

} // namespace

int CDocData::SumNumbers()
{
    IDocEditHost& host = DocumentHost().editor.Get();
    if (host.IsActiveElementReadOnly() || GetReadOnlySource()) {
        host.Beep();
        return 1;
    }
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    // Two ways of scanning follow: a selection is read backwards number by number, while without
    // one the numbers above the caret are added line by line.
    const bool selection = HasSelection();
    const int32_t selStart = GetSelectionStart();
    const int32_t anchor = m_nAnchor;
    if (!selection && t[static_cast<size_t>(m_nCaret)] == kEndMarker) {
        // The caret is set back onto the new blank, so the scan starts from an ordinary character
        // rather than the end marker.
        InsertChar(' ');
        SetCaret(m_nCaret - 1);
    }
    const int32_t home = m_nCaret;
    // Column mode: the caret's column on the line above, past a rule line.
    auto lineAbove = [&](int32_t from) {
        // The host works from the note's caret, so the scan moves it; home and anchor are put back
        // before the result is shown.
        m_nCaret = from;
        int32_t above = host.PositionOnLineAbove(this);
        if (above != from && above > 0 && above + 1 < Len(t)) {
            const char c = t[static_cast<size_t>(above)];
            // A rule needs the same character twice in a row, so a single '-' in front of a number
            // is not mistaken for one. One rule line is skipped per step.
            if ((c == '-' || c == '_' || c == '=') &&
                (t[static_cast<size_t>(above) - 1] == c || t[static_cast<size_t>(above) + 1] == c)) {
                m_nCaret = above;
                above = host.PositionOnLineAbove(this);
            }
        }
        // An unchanged position means there is no line above; -1 ends the scan.
        return above == m_nCaret ? -1 : above;
    };
    int32_t pos = -1;
    if (selection) {
        // Drops whatever follows the last digit and then goes to the start of that number, so "12
        // apples" leaves pos on the '1'.
        pos = GetSelectionEnd();
        while (pos > selStart && !IsAsciiDigit(t[static_cast<size_t>(pos - 1)]))
            --pos;
        while (pos > selStart && IsNumberChar(t[static_cast<size_t>(pos - 1)]))
            --pos;
    } else {
        pos = lineAbove(home);
    }
    double sum = 0;
    int decimals = 0, count = 0;
    while (pos >= 0 && pos < Len(t) - 1) {
        if (!selection)
            while (pos > 0 && IsNumberChar(t[static_cast<size_t>(pos - 1)]))
                --pos;
        const char at = t[static_cast<size_t>(pos)];
        // The column ends at the first line that has other text there or is too short to reach it.
        if ((!selection && at == '\r') || !(IsAsciiDigit(at) || IsBlankOrLineBreak(at) || IsNumberChar(at)))
            break;
        int32_t end = pos;
        // Leading blanks are skipped so that a shorter, right-aligned number is still found. In
        // column mode the scan must not run into the next line.
        while (end < Len(t) - 1 && IsBlankOrLineBreak(t[static_cast<size_t>(end)]) && (selection || t[static_cast<size_t>(end)] != '\r'))
            ++end;
        while (end < Len(t) - 1 && IsNumberChar(t[static_cast<size_t>(end)]))
            ++end;
        int places = 0;
        sum += ParseNumber(t.substr(static_cast<size_t>(pos), static_cast<size_t>(end - pos)), places);
        // The result shows as many decimals as the most precise number.
        decimals = std::max(decimals, places);
        ++count;
        if (selection) {
            // The previous number inside the selection; each is counted once.
            int32_t back = pos;
            // Only blanks and line breaks may lie between two numbers. In "10 abc 20" the scan
            // stops at the 'c', and 20 is the single item.
            while (back > selStart && IsBlankOrLineBreak(t[static_cast<size_t>(back - 1)]))
                --back;
            const int32_t numberEnd = back;
            while (back > selStart && IsNumberChar(t[static_cast<size_t>(back - 1)]))
                --back;
            if (back == numberEnd)
                break;
            pos = back;
        } else {
            // The next line is looked up from the start of this number, so the column follows its
            // left edge.
            pos = lineAbove(pos);
        }
    }
    m_nCaret = home;
    m_nAnchor = anchor;
    const std::string text = FormatSum(sum, decimals);
    // Anything but OK leaves without inserting the sum.
    if (SafeMessageBox("Sum " + std::to_string(count) + " Items ?", Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return 1;
    BeginUndoStep("Sum ", true);
    // With the selection dropped, ReplaceSelection adds the sum instead of overwriting the numbers
    // just added.
    if (HasSelection())
        DropSelection();
    ReplaceSelection(text);
    InsertChar(' ');
    EndTypingStep(true);
    SetChanged(true, true);
    return 1;
}
