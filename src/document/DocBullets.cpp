// Numbering and bullets applied to the selected paragraphs, the "Bullets and Numbering" sheet
// at the caret and the toolbar's numbering buttons.

#include "document/DocBullets.h"

#include <algorithm>
#include <cmath>

#include "document/DocData.h"
#include "document/DocNumbering.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"

using DocText::CmdLen;
using DocText::LayoutInEffect;
using DocText::LayoutPositionOf;
using DocText::Len;
using DocText::OwnLayoutAt;

namespace {

// Turns a numbering or bullet choice into per-paragraph numbering and layout commands inside the
// note's text. The sheet and the toolbar buttons both start from FindCaretNumbering, which reads
// the numbering at the caret or in the paragraph above, and both end in ApplyNumbering or
// ApplyMultiLevelNumbering. Those open an undo step, work out the selected paragraphs and hand a
// callback to RewriteParagraphLayouts, which walks the range, stores the resulting layouts and
// closes the step through FinishNumbering. A layout stays in force until the next one, so the walk
// tracks what each paragraph inherited before and what it inherits now.
constexpr double kMinWidth = 0.01;
constexpr double kMaxWidth = 9.99;

// Styles 17 and up are bullets and 0 is no numbering, so neither has a number to continue from.
bool IsNumberingStyle(int style) { return style > 0 && style <= 16; }

// The paragraphs a numbering works on: from the selection start's (or the caret's) to the one
// holding the selection's last character.
struct ParagraphRange
{
    int32_t first = 0;
    int count = 0;
};

} // namespace

int NextNumberingStyle(int current, int commandId)
{
    // Each button runs through its own styles, then to 0 (none), then starts again: the numbering
    // button takes 6 to 7, 7 to 0 and 0 to 1. A style from outside the button's own range starts
    // its cycle at the first entry, so the numbering button turns bullet 18 into style 1.
    switch (commandId) {
    case ID_SET_NUMBERING: return current >= 1 && current <= 6 ? current + 1 : current == 7 ? 0 : 1;
    case ID_SET_MULTI_LEVEL_NUMBERING: return current == 1 || current == 2 ? current + 1 : current == 3 ? 0 : 1;
    case ID_SET_BULLETING: return current >= 17 && current <= 22 ? current + 1 : current == 23 ? 0 : 17;
    default: return 0;
    }
}

double& RememberedNumberingWidth()
{
    // Handed out by reference: OnBulletsAndNumbering assigns through it, and later calls preset
    // from the new value.
    static double width = 0.5;
    return width;
}

// ---- sample lines of the sheet ----------------------------------------------------------------------

std::vector<CSampleLine> NumberingSampleLines(int style, int value)
{
    std::vector<CSampleLine> lines(3);
    for (int i = 0; i < 3; ++i)
        FormatNumberLabel(lines[static_cast<size_t>(i)].text, value + i, style);
    // The third label sets the column. A label longer than it gets no padding: std::min keeps the
    // unsigned subtraction from wrapping round to a huge count.
    const size_t width = lines[2].text.size();
    for (CSampleLine& line : lines)
        line.text += std::string(width - std::min(width, line.text.size()), ' ') + "  ____";
    return lines;
}

std::vector<CSampleLine> MultiLevelSampleLines(const CNumberCmd& command, int type, bool beginNew)
{
    CNumberCmd sample(command);
    sample.SetListKind(type);
    // Three lines are shown at level, level + 1 and level + 2, so 7 is the deepest start that
    // stays within the nine levels ApplyMultiLevelNumbering uses.
    const int level = std::clamp(sample.GetLevel(), 1, 7);
    // The counter is reset while level 1 is current, and the sample then returns to the level it
    // had.
    if (beginNew) {
        sample.SetLevel(1);
        sample.SetCounter(1, 1);
        sample.SetLevel(level);
    }
    std::vector<CSampleLine> lines;
    for (int i = 0; i < 3; ++i) {
        sample.SetLevel(level + i);
        // The label has to be rebuilt after the level changes, before GetField reads it.
        sample.UpdateLabel();
        const int style = sample.GetStyle();
        const std::string label = sample.GetField(0);
        CSampleLine line{std::string(static_cast<size_t>(i), ' ') + label + " ____", "", 0, 0};
        if (style >= 17) {
            line.face = BulletOfStyle(style).font;
            // Offsets count bytes of the line: i blanks stand before the label, so the bullet font
            // starts at i and the blank and rule after the label stay in the page's own face.
            line.faceStart = static_cast<size_t>(i);
            line.faceLength = label.size();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<CSampleLine> BulletSampleLines(int bullet)
{
    // Bullets 1 to 7 on the page are styles 17 to 23 in the command.
    const BulletGlyph glyph = BulletOfStyle(bullet + 16);
    const std::string face = glyph.font;
    const char rule = static_cast<char>(face == "Symbol" ? 0xD7 : 0x9E);
    const std::string text = std::string(1, static_cast<char>(glyph.character)) + "  " + std::string(4, rule);
    // Glyph, two blanks and four rule characters make 7 bytes, all drawn in the bullet's font,
    // which is why the rule character depends on the face.
    const CSampleLine line{text, face, 0, text.size()};
    return {line, line, line};
}

// ---- applying --------------------------------------------------------------------------------------

namespace {

ParagraphRange SelectedParagraphs(CDocData& doc)
{
    const std::string& t = doc.GetTextRef();
    ParagraphRange range;
    range.first = doc.ParagraphStart(doc.HasSelection() ? doc.GetSelectionStart() : doc.GetCaret());
    // Looking at the last selected character rather than the selection's end keeps a selection
    // that stops right after a paragraph break from pulling in the following paragraph.
    const int32_t last = doc.HasSelection() ? doc.ParagraphStart(doc.GetSelectionEnd() - 1) : range.first;
    // The end marker's own paragraph only counts as the first one (an empty last line).
    for (int32_t p = range.first;;) {
        ++range.count;
        const int32_t next = doc.NextParagraphStart(p);
        // Counting before testing makes the result at least 1. The test on next <= p ends the loop
        // if the position does not advance.
        if (next > last || next <= p || next >= Len(t) - 1)
            break;
        p = next;
    }
    return range;
}

} // namespace

// Writes a paragraph's layout after its numbering changed: a layout that repeats the one passed
// on goes, another one is written only when it differs from the paragraph's current one.
void CDocData::WriteNumberingLayout(int32_t paragraph, const CLayoutCmd& wanted, const CLayoutCmd& current,
                                    const std::string& passedOn)
{
    // Looked up after the callback has inserted or removed numbering, as that shifts the position
    // of the layout.
    const int32_t lp = LayoutPositionOf(m_strText, paragraph);
    const std::string own = OwnLayoutAt(m_strText, lp);
    if (wanted.GetText() == passedOn) {
        if (!own.empty())
            SpliceText(lp, Len(own), std::string());
    } else if (wanted.GetText() != current.GetText()) {
        // With no layout of its own the replaced length is 0 and this inserts. When wanted equals
        // current but not passedOn, the paragraph already holds that layout itself, so nothing is
        // written.
        SpliceText(lp, Len(own), wanted.GetText());
    }
}

// The paragraph after the range keeps the layout it had before; the undo step closes.
void CDocData::FinishNumbering(int32_t next, const std::string& inherited, const std::string& passedOn)
{
    // Equal strings mean the same layout flows into the next paragraph as before, so it needs no
    // repair. The last byte is the end marker, not a paragraph to fix.
    if (next < Len(m_strText) - 1 && inherited != passedOn) {
        const int32_t lp = LayoutPositionOf(m_strText, next);
        const std::string own = OwnLayoutAt(m_strText, lp);
        // Its own layout now repeats what flows in and can go. A paragraph without one would take
        // on the new layout, so the old inherited one is written into it.
        if (own == passedOn)
            SpliceText(lp, Len(own), std::string());
        else if (own.empty())
            SpliceText(lp, 0, inherited);
    }
    SetCaret(m_nCaret);
    EndTypingStep(true);
    SetChanged(true, true);
    DocumentHost().viewLink.Get().UpdateRuler(this);
}

template <class Each>
void CDocData::RewriteParagraphLayouts(int32_t first, int count, const std::string& before, Each each)
{
    // inherited follows the layouts as they were, passedOn as they become. If paragraph 1 changes
    // from B to C and the paragraph after the range has no layout of its own, they end as B and C,
    // and FinishNumbering writes B there.
    std::string inherited = before;
    std::string passedOn = before;
    int32_t p = first;
    for (int i = 0; i < count; ++i) {
        // Copied out before the callback runs, because the callback edits the text. The edits lie
        // at or after p, so p itself stays valid, but the next start must be searched for
        // afterwards.
        const std::string own = OwnLayoutAt(m_strText, LayoutPositionOf(m_strText, p));
        if (!own.empty())
            inherited = own;
        const CLayoutCmd current(own.empty() ? passedOn : own);
        const CLayoutCmd wanted = each(p, current);
        WriteNumberingLayout(p, wanted, current, passedOn);
        passedOn = wanted.GetText();
        p = NextParagraphStart(p);
    }
    FinishNumbering(p, inherited, passedOn);
}

void CDocData::ApplyNumbering(int style, bool continued, double indent)
{
    ASSERT(style == 0 || (style >= 1 && style <= 9) || (style >= 17 && style <= 23));
    indent = std::clamp(indent, kMinWidth, kMaxWidth);
    CElementAutoLock lock(this);
    BeginUndoStep("Numbering", true);
    const ParagraphRange range = SelectedParagraphs(*this);
    // Taken before any edit: this is the layout the first paragraph inherits, and the starting
    // value for both running layouts in RewriteParagraphLayouts.
    const std::string before = LayoutInEffect(m_strText, range.first - 1);
    const std::string firstOwn = OwnLayoutAt(m_strText, LayoutPositionOf(m_strText, range.first));
    CLayoutCmd first(firstOwn.empty() ? before : firstOwn);

    int counter = 1;
    uint32_t listId = 0;
    if (continued) {
        const int32_t previous = FindNumberingInPreviousParagraph(range.first);
        const int32_t own = FindParagraphNumbering(range.first);
        // Numbering above wins over the paragraph's own: a 3 above gives 4 here, with the same
        // list id and the layout in force above. Without one above, the paragraph keeps its own
        // number and list id. If neither exists, the list starts at 1 with a new id.
        if (previous >= 0) {
            const CNumberCmd above(GetCommandAt(previous));
            counter = above.GetCounter(0) + 1;
            listId = above.GetListId();
            first = CLayoutCmd(before);
        } else if (own >= 0) {
            const CNumberCmd old(GetCommandAt(own));
            counter = old.GetCounter(0);
            listId = old.GetListId();
        }
    }
    if (listId == 0)
        listId = IssueElementStamp();
    if (style != 0) {
        const double f = first.GetFirstLineIndent();
        // Keeps the label where the first line began and hangs the text behind it. Left 1.0 with
        // first line -0.25 starts at 0.75; with indent 0.5 this becomes left 1.25 and first line
        // -0.5, again starting at 0.75. Applying the same indent twice therefore does not move the
        // text, unless the clamp cuts in. A positive first-line indent is left as it is.
        if (f <= 0) {
            first.SetFirstLineIndent(-indent);
            first.SetLeftIndent(std::clamp(first.GetLeftIndent() + f + indent, 0.0, kMaxWidth));
        }
    }

    RewriteParagraphLayouts(range.first, range.count, before, [&](int32_t p, const CLayoutCmd& current) {
        CLayoutCmd wanted(current.GetText());
        if (style != 0) {
            CNumberCmd number;
            number.SetListId(listId);
            number.SetStyle(style);
            number.SetCounter(counter++, 0);
            number.SetIndent(indent);
            number.UpdateLabel();
            // The old numbering goes first, so changing the style replaces the label instead of
            // adding a second one.
            RemoveNumbering(p);
            InsertNumbering(p, number, continued);
            // Each numbered paragraph takes the first one's layout. After the first, that equals
            // passedOn, so WriteNumberingLayout erases the layouts the others had.
            wanted = first;
        } else if (FindParagraphNumbering(p) >= 0) {
            RemoveNumbering(p);
            const double f = current.GetFirstLineIndent();
            // Reverses the hanging indent: left 0.5 with first line -0.5 becomes 0 and 0.
            // Paragraphs in the range that had no numbering keep their layout.
            if (f < 0) {
                wanted.SetFirstLineIndent(0);
                wanted.SetLeftIndent(std::max(0.0, wanted.GetLeftIndent() + f));
            }
        }
        return wanted;
    });
}

void CDocData::ApplyMultiLevelNumbering(int type, bool continued, double indent)
{
    ASSERT(type >= 0 && type <= 3);
    if (type <= 0 || type > 3) {
        ApplyNumbering(0, continued, indent);
        return;
    }
    indent = std::clamp(indent, kMinWidth, kMaxWidth);
    CElementAutoLock lock(this);
    BeginUndoStep("Numbering", true);
    const ParagraphRange range = SelectedParagraphs(*this);
    const std::string before = LayoutInEffect(m_strText, range.first - 1);

    CNumberCmd number;
    number.SetListId(0);
    number.SetListKind(type);
    number.SetCounter(1, 1);
    // Stays true until one item is written, so that a new list begins with its initial counter
    // instead of stepping past it.
    bool firstItem = true;
    CNumberCmd earlier;
    if (continued && range.first > 0 && FindPreviousNumbering(range.first - 1, earlier, 0) >= 0) {
        number = earlier;
        // A single-level command carried on takes the requested type.
        if (number.GetListKind() == 0)
            number.SetListKind(type);
        firstItem = false;
    }
    number.SetIndent(indent);

    RewriteParagraphLayouts(range.first, range.count, before, [&](int32_t p, const CLayoutCmd& current) {
        const double f = current.GetFirstLineIndent();
        // The level comes from where the first line starts. With indent 0.5, left 1.0 and first
        // line -0.5, x is 0.5 and the level 2, which gives the same left 1.0 back. The 1e-6
        // catches rounding: 0.3 / 0.1 falls just below 3 and would otherwise land one level too
        // low.
        const double x = current.GetLeftIndent() + (f < 0 ? f : 0);
        const int level = std::clamp(static_cast<int>(std::floor(x / indent + 1e-6)) + 1, 1, 9);
        CLayoutCmd wanted(current.GetText());
        wanted.SetLeftIndent(std::min(level * indent, kMaxWidth));
        wanted.SetFirstLineIndent(-indent);
        // number is shared by the whole range, so counters carry from paragraph to paragraph. On
        // an unchanged level the counter is stepped here; a change of level is left to SetLevel.
        if (level != number.GetLevel())
            number.SetLevel(level);
        else if (!firstItem)
            number.SetCounter(number.GetCounter(level) + 1, level);
        firstItem = false;
        number.UpdateLabel();
        RemoveNumbering(p);
        InsertNumbering(p, number, continued);
        return wanted;
    });
}

// ---- the sheet and the toolbar buttons ------------------------------------------------------------

struct CDocData::CaretNumbering
{
    CNumberCmd command;
    bool found = false;
    bool fromPrevious = false;
    int start = 1;
};

// The paragraph's own numbering takes precedence, and the paragraph above is consulted when it has
// none. In that case both start and the command's counter move on by one, so a 3 above presets 4.
// Bullets leave start at 1.
CDocData::CaretNumbering CDocData::FindCaretNumbering()
{
    CaretNumbering at;
    const int32_t paragraph = ParagraphStart(HasSelection() ? GetSelectionStart() : m_nCaret);
    int32_t pos = FindParagraphNumbering(paragraph);
    if (pos < 0) {
        pos = FindNumberingInPreviousParagraph(paragraph);
        at.fromPrevious = pos >= 0;
    }
    at.found = pos >= 0;
    if (at.found)
        at.command = CNumberCmd(GetCommandAt(pos));
    else
        at.command.SetIndent(RememberedNumberingWidth());
    if (at.found && IsNumberingStyle(at.command.GetStyle())) {
        at.start = at.command.GetCounter(0) + (at.fromPrevious ? 1 : 0);
        if (at.fromPrevious)
            at.command.SetCounter(at.start, 0);
    }
    return at;
}

int CDocData::OnBulletsAndNumbering()
{
    IDocEditHost& host = DocumentHost().editor.Get();
    host.TraceUserAction("Bullets and Numbering");
    // 0 means the command was not handled. From here on the result is 1, also when the sheet is
    // cancelled.
    if (!DocumentHost().viewLink.Get().IsInEditMode(this))
        return 0;
    const CaretNumbering at = FindCaretNumbering();
    const CNumberCmd& cmd = at.command;
    const int style = cmd.GetStyle();
    const bool multiLevel = cmd.GetLevel() > 0;
    CDocNumberingRequest request;
    // Level above 0 marks a multi-level command. Style 0, nothing found, falls to the Numbering
    // page.
    request.page = multiLevel ? MULTI_LEVEL_PAGE : style <= 16 ? NUMBERING_PAGE : BULLETING_PAGE;
    request.width = at.found ? cmd.GetIndent() : RememberedNumberingWidth();
    if (!multiLevel && IsNumberingStyle(style)) {
        request.style = style;
        request.start = at.start;
    }
    if (multiLevel) {
        request.type = cmd.GetListKind();
        request.command = cmd;
    }
    if (!multiLevel && style >= 17)
        request.bullet = style - 16;
    request.continued = request.page == MULTI_LEVEL_PAGE ? MultiLevelContinueEnabled(request.type, request.command)
                                                         : NumberingContinueEnabled(request.style, request.start);
    // Leaving here keeps both the text and the remembered width as they were.
    if (!host.EditNumbering(this, request))
        return 1;
    const double width = std::clamp(request.width, kMinWidth, kMaxWidth);
    RememberedNumberingWidth() = width;
    // The page is read again after the sheet, since it may have changed there; the values of the
    // other two pages are dropped. Bullet 3 is applied as style 19, bullet 0 removes the
    // numbering.
    switch (request.page) {
    case MULTI_LEVEL_PAGE: ApplyMultiLevelNumbering(request.type, request.continued, width); break;
    case BULLETING_PAGE: ApplyNumbering(request.bullet > 0 ? request.bullet + 16 : 0, true, width); break;
    default: ApplyNumbering(request.style, request.continued, width); break;
    }
    RedrawView();
    return 1;
}

int CDocData::CycleNumbering(int commandId)
{
    if (!DocumentHost().viewLink.Get().IsInEditMode(this))
        return 0;
    const CaretNumbering at = FindCaretNumbering();
    const bool multiLevel = commandId == ID_SET_MULTI_LEVEL_NUMBERING;
    // The style may come from the paragraph above. Below an item with style 1 and number 1, the
    // numbering button on a plain paragraph gives style 2, and as start is 2 it continues the list
    // with number 2.
    const int current = multiLevel ? at.command.GetListKind() : at.command.GetStyle();
    const int next = NextNumberingStyle(current, commandId);
    const double indent = at.found ? at.command.GetIndent() : RememberedNumberingWidth();
    if (multiLevel)
        ApplyMultiLevelNumbering(next, at.start > 1, indent);
    else
        ApplyNumbering(next, at.start > 1, indent);
    RedrawView();
    return 1;
}
