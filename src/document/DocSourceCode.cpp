// Program source notes: line classes, the indentation a line takes from the lines above it,
// re-indenting a changed line, and what a typed line end, comment, statement or brace does.
#include "document/DocSourceCode.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocTextUtil.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "platform/AsciiText.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

// Bounds FindOpener's walk on each call. An opener more than 50 lines up counts as not found, and
// the callers then keep the column they already have.
constexpr int kWalkLimit = 50;

// Columns of one indentation step, and also of one tab. The floor of 1 keeps a zero or negative
// setting from cancelling or reversing the indentation.
int32_t Level() { return std::max(theDocEditSettings.spacesPerTab, 1); }

// A position at or past the end of the text also counts as a line end, so forward scans need no
// length test of their own. pos must not be negative.
bool IsLineEnd(const std::string& t, int32_t pos)
{
    return pos >= Len(t) || t[static_cast<size_t>(pos)] == '\r' || t[static_cast<size_t>(pos)] == kEndMarker;
}

// The cast matters: isalnum is undefined for the negative values a plain char can hold.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int32_t LineEnd(const std::string& t, int32_t pos)
{
    while (!IsLineEnd(t, pos))
        ++pos;
    return std::min(pos, Len(t));
}

// Commands and blanks from pos on; the first other position.
int32_t SkipBlanksAndCommands(const std::string& t, int32_t pos)
{
    while (pos < Len(t)) {
        const char c = t[static_cast<size_t>(pos)];
        // A command start in the very last position has nothing behind it to measure, so it ends
        // the scan as an ordinary character would.
        if (c == kCmdStart && pos < Len(t) - 1)
            pos += CmdLen(t, pos);
        else if (c == ' ' || c == '\t')
            ++pos;
        else
            break;
    }
    return pos;
}

// The start of the line before the one starting at start; -1 on the first line.
int32_t PreviousLineStart(CDocData& doc, int32_t start)
{
    // start - 1 is the line end of the line before, which belongs to that line's paragraph. start
    // must therefore be a line start itself.
    return start <= 0 ? -1 : doc.ParagraphStart(start - 1);
}

// Whole words are compared, with case: "iffy" and "If" are plain statements, and so is the empty
// word of a line that starts with punctuation.
int32_t WordKind(std::string_view word)
{
    static const std::pair<std::string_view, int32_t> kWords[] = {
        {"if", SLK_IF},         {"else", SLK_IF},       {"for", SLK_FOR},       {"while", SLK_WHILE},
        {"do", SLK_DO},         {"switch", SLK_SWITCH}, {"goto", SLK_GOTO},     {"break", SLK_BREAK},
        {"continue", SLK_CONTINUE}, {"class", SLK_CLASS}, {"struct", SLK_CLASS}, {"union", SLK_CLASS},
        {"return", SLK_RETURN}, {"ASSERT", SLK_ASSERT}, {"assert", SLK_ASSERT},
    };
    for (const auto& [name, kind] : kWords)
        if (word == name)
            return kind;
    return SLK_STATEMENT;
}

// Walks back from the line at start (not examined; leaving it counts), counting '}' lines up
// and '{' lines down as they are left, to the first line at count 0 that opens a statement or
// a block. Answers its start, or -1 when none lies within the limit.
int32_t FindOpener(CDocData& doc, int32_t start, const SourceLineClass& startClass, SourceLineClass& found)
{
    // Example going up from "}" over "a;", "{" and "for (...)": leaving "}" makes the count 1,
    // leaving "{" brings it back to 0, and the "for" is the answer. From "a;" inside the block the
    // count is 0 at "{", so that brace is the answer. Callers take a brace to mean that no
    // unbraced statement governs the line.
    int count = 0;
    SourceLineClass left = startClass;
    int32_t line = start;
    for (int walked = 0; walked < kWalkLimit; ++walked) {
        if (left.kind == SLK_CLOSE_BRACE)
            ++count;
        else if (left.kind == SLK_OPEN_BRACE)
            --count;
        line = PreviousLineStart(doc, line);
        if (line < 0)
            return -1;
        // The line reached is classified after the count was settled for the line left, so a brace
        // does not affect the test of its own line.
        doc.ClassifySourceLine(line, left);
        if (count == 0 && (left.effect == SLE_INDENT_NEXT || left.kind == SLK_OPEN_BRACE)) {
            found = left;
            return line;
        }
    }
    return -1;
}

// Inserts a command at pos; caret and anchor at or after it move behind it.
void InsertCommandBefore(CDocData& doc, int32_t pos, const std::string& command)
{
    doc.InsertRaw(pos, command);
    // Insertions are reported with the position behind the new text, whereas SetLineIndent reports
    // deletions with the last deleted position.
    doc.NotifyTextChange(pos, pos + Len(command), false);
    const int32_t anchor = doc.GetAnchor();
    // An anchor of -1, which stands for no selection, lies below pos and stays as it is.
    if (anchor >= pos)
        doc.SetAnchor(anchor + Len(command));
    const int32_t caret = doc.GetCaret();
    doc.SetCaret(caret >= pos ? caret + Len(command) : caret);
}

// The effects are tested as bits because SLE_LABEL holds both. With a level of 4, a "case" below a
// "{" in column 4 gets 4 + 4 - 4 = 4; below a statement in column 8 it gets 4. The result can be
// negative, so FormatSourceLine raises it to 0 before use.
int32_t IndentationFrom(const SourceLineClass& own, const SourceLineClass& reference)
{
    int32_t columns = reference.indent;
    if (reference.effect & SLE_INDENT_NEXT)
        columns += Level();
    if (own.effect & SLE_OUTDENT)
        columns -= Level();
    return columns;
}

} // namespace

bool IsSourceCodeDocument(CElementData* note)
{
    if (!note || note->GetReadOnlySource())
        return false;
    // The nearest caption that looks like a path decides. If it has no dot or another extension,
    // the topics above it are not asked.
    for (CElementData* item = note; item; item = item->GetParentElement()) {
        std::string caption;
        item->GetCaption(caption);
        if (!(caption.starts_with('\\') || caption.starts_with("//") || caption.starts_with("EXPORT:")))
            continue;
        const size_t dot = caption.rfind('.');
        if (dot == std::string::npos)
            return false;
        std::string extension;
        for (size_t i = dot + 1; i < caption.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(caption[i]);
            // The extension stops at a blank or at byte 0xA0, so a caption such as "\src\Main.CPP
            // copy" yields "cpp".
            if (c <= ' ' || c == 0xA0)
                break;
            extension += LowerAscii(static_cast<char>(c));
        }
        return extension == "cpp" || extension == "c" || extension == "h" || extension == "hpp" ||
               extension == "java";
    }
    return false;
}

// Indentation is counted first, then the first visible characters choose the kind, and a scan of
// the rest can still change the effect. Commands take up no columns. Comment and empty lines
// return early, with a parenthesis depth of 0.
void CDocData::ClassifySourceLine(int32_t lineStart, SourceLineClass& out)
{
    const CGapText& t = m_strText;
    out = SourceLineClass();
    int32_t p = std::clamp(lineStart, 0, Len(t));
    while (p < Len(t)) {
        const char c = t[static_cast<size_t>(p)];
        if (c == kCmdStart && p < Len(t) - 1) {
            p += CmdLen(t, p);
        } else if (c == ' ') {
            ++out.indent;
            ++p;
        } else if (c == '\t') {
            // A tab adds a full level wherever it stands; it does not advance to the next tab
            // stop.
            out.indent += Level();
            ++p;
        } else {
            break;
        }
    }
    if (IsLineEnd(t, p)) {
        out.kind = SLK_EMPTY;
        return;
    }
    const int32_t end = LineEnd(t, p);
    // This view points into the note's text and holds good only while the text is unchanged.
    // Commands further along the line are still in it.
    const std::string_view line(t.data() + p, static_cast<size_t>(end - p));
    if (line[0] == '#') {
        out.kind = SLK_PREPROCESSOR;
        out.effect = SLE_COLUMN_0;
    } else if (line.starts_with("//")) {
        out.kind = SLK_LINE_COMMENT;
        out.effect = SLE_COMMENT;
        return;
    } else if (line.starts_with("*/")) {
        out.kind = SLK_BLOCK_COMMENT;
        out.effect = SLE_COLUMN_0;
        return;
    } else if (line.starts_with("/*")) {
        const size_t close = line.find("*/", 2);
        if (close == std::string_view::npos) {
            out.kind = SLK_BLOCK_COMMENT;
            out.effect = SLE_COLUMN_0;
            return;
        }
        // A comment closed on its own line gets SLE_COMMENT, which makes FormatSourceLine leave
        // its column alone. An unclosed one is sent to column 0.
        if (SkipBlanksAndCommands(t, p + static_cast<int32_t>(close) + 2) >= end) {
            out.kind = SLK_BLOCK_COMMENT;
            out.effect = SLE_COMMENT;
            return;
        }
        // Text after the closed comment: an ordinary statement.
    } else if (line[0] == '{') {
        out.kind = SLK_OPEN_BRACE;
        out.effect = SLE_INDENT_NEXT;
    } else if (line[0] == '}') {
        out.kind = SLK_CLOSE_BRACE;
    }
    size_t wordEnd = 0;
    if (out.kind == SLK_STATEMENT) {
        while (wordEnd < line.size() && IsWordChar(line[wordEnd]))
            ++wordEnd;
        const std::string_view word = line.substr(0, wordEnd);
        size_t after = wordEnd;
        while (after < line.size() && (line[after] == ' ' || line[after] == '\t'))
            ++after;
        // The second colon is checked so that "Foo::Bar()" is no label, while "default:" and
        // "public :" are. "case 1:" fails this test because of its value, hence the separate test
        // for the word.
        const bool colon = after < line.size() && line[after] == ':' &&
                           (after + 1 >= line.size() || line[after + 1] != ':');
        if (word == "case" || (wordEnd > 0 && colon)) {
            out.kind = SLK_LABEL;
            out.effect = SLE_LABEL;
        } else {
            out.kind = WordKind(word);
            // "switch" and "class" do not indent the next line themselves; the "{" line below them
            // does.
            if (out.kind == SLK_IF || out.kind == SLK_FOR || out.kind == SLK_WHILE || out.kind == SLK_DO)
                out.effect = SLE_INDENT_NEXT;
        }
    }
    // The statement scan: strings, parentheses and a ';' that ends the statement.
    bool inString = false, ended = false;
    int depth = 0;
    // Commands are stepped over whole, so that a quote, parenthesis or semicolon among their
    // parameters is not taken for code.
    for (int32_t q = p + static_cast<int32_t>(wordEnd); q < end;) {
        const char c = t[static_cast<size_t>(q)];
        if (c == kCmdStart && q < Len(t) - 1) {
            q += CmdLen(t, q);
            continue;
        }
        if (c == '"' || c == '\'')
            inString = !inString;
        else if (!inString && c == '(')
            ++depth;
        else if (!inString && c == ')')
            --depth;
        else if (!inString && c == ';' && depth == 0)
            ended = true;
        ++q;
    }
    out.parenthesisDepth = depth;
    // An "if" whose condition runs on, such as "if (a &&", has depth 1 here. It keeps its own
    // column and does not indent the line below, which still belongs to the condition.
    if (out.kind == SLK_IF && depth != 0)
        out.effect = SLE_KEEP_OWN;
    // "while (x) --x;" has its body on the same line, so the next line must not be indented. The
    // semicolons in "for (i = 0; i < n; ++i)" stand at depth 1 and do not count.
    if (ended && out.effect == SLE_INDENT_NEXT)
        out.effect = SLE_NONE;
}

// Answers the start of the line holding pos and fills two classes for IndentationFrom. reference
// is not a plain copy of a line's class: its indent and effect are adjusted below until the sum of
// the two gives the wanted column.
int32_t CDocData::FindIndentReference(int32_t pos, SourceLineClass& own, SourceLineClass& reference)
{
    const int32_t start = ParagraphStart(std::clamp(pos, 0, std::max(Len(m_strText) - 1, 0)));
    ClassifySourceLine(start, own);
    reference = SourceLineClass();
    // The first line has nothing above it, so reference keeps column 0 and no effect.
    if (start == 0)
        return start;
    int32_t line = PreviousLineStart(*this, start);
    ClassifySourceLine(line, reference);
    // Empty lines, labels, preprocessor lines and comments are passed over. If the first line is
    // reached, it serves as the reference whatever its kind.
    while ((reference.kind & SLK_NOT_CODE) && line > 0) {
        line = PreviousLineStart(*this, line);
        ClassifySourceLine(line, reference);
    }
    const int32_t referenceLine = line;

    bool braceTakesStatement = false;
    // The "{" below an "if" stands in the column of the "if", not one level in. The flag keeps the
    // search at the end from moving it further: in a "for" holding an "if" holding the brace, that
    // search would find the "for" and take its column.
    if (own.kind == SLK_OPEN_BRACE && reference.kind != SLK_OPEN_BRACE && reference.effect == SLE_INDENT_NEXT) {
        reference.effect = SLE_NONE;
        braceTakesStatement = true;
    }
    // A "}" takes the column of its matching "{". The walk starts above the line itself, so a
    // count of 0 marks the match; inner pairs raise and lower it. There is no line limit here, and
    // without a match the reference stays as found.
    if (own.kind == SLK_CLOSE_BRACE) {
        int count = 0;
        SourceLineClass walked = reference;
        for (int32_t q = referenceLine; q >= 0;) {
            if (walked.kind == SLK_OPEN_BRACE && count == 0) {
                reference.indent = walked.indent;
                reference.effect = own.effect = SLE_NONE;
                break;
            }
            if (walked.kind == SLK_CLOSE_BRACE)
                ++count;
            else if (walked.kind == SLK_OPEN_BRACE)
                --count;
            q = PreviousLineStart(*this, q);
            if (q >= 0)
                ClassifySourceLine(q, walked);
        }
    }
    if (own.effect == SLE_COLUMN_0) {
        reference.indent = 0;
        reference.effect = SLE_NONE;
        return start;
    }
    if (own.effect == SLE_KEEP_OWN) {
        reference.indent = own.indent;
        reference.effect = SLE_NONE;
        return start;
    }
    // After the one-statement body of an if, for or while the indentation returns to the
    // statement's; a brace standing for a statement keeps that statement's own column.
    if (!(reference.effect & (SLE_INDENT_NEXT | SLE_OUTDENT)) && own.kind != SLK_CLOSE_BRACE && referenceLine > 0 &&
        !braceTakesStatement) {
        SourceLineClass opener;
        // With "if (a)" in column 4 and its body "b;" in column 8, the line after the body returns
        // to column 4. If the search meets a "{" first, the reference line's own column stands.
        if (FindOpener(*this, referenceLine, reference, opener) >= 0 && opener.kind != SLK_OPEN_BRACE) {
            reference.indent = opener.indent;
            reference.effect = SLE_NONE;
        }
    }
    return start;
}

// Replaces the blanks that open the line by the given number of spaces and answers the change in
// text length, which callers add to positions behind them. Replacing a tab by four spaces gives 3.
int32_t CDocData::SetLineIndent(int32_t lineStart, int32_t columns)
{
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    if (lineStart < 0 || lineStart >= Len(t))
        return 0;
    int32_t removed = 0;
    // Moves a position along with a deletion. When 10 to 13 are deleted, 20 becomes 16 and 12
    // becomes 10.
    auto follow = [](int32_t& p, int32_t first, int32_t last) {
        if (p > last)
            p -= last - first + 1;
        else if (p > first)
            p = first;
    };
    // p stays put after a deletion, since the following text has moved up to it. The loop then
    // goes on past commands, so blanks between them are removed too. The last position, the end
    // marker's, is left out.
    for (int32_t p = lineStart; p < Len(t) - 1;) {
        const char c = t[static_cast<size_t>(p)];
        if (c == kCmdStart) {
            p += CmdLen(t, p);
            continue;
        }
        if (c != ' ' && c != '\t')
            break;
        int32_t last = p;
        while (last + 1 < Len(t) - 1 && (t[static_cast<size_t>(last) + 1] == ' ' || t[static_cast<size_t>(last) + 1] == '\t'))
            ++last;
        DeleteRaw(p, last);
        NotifyTextChange(p, last, true);
        follow(m_nCaret, p, last);
        if (m_nAnchor >= 0)
            follow(m_nAnchor, p, last);
        removed += last - p + 1;
    }
    int32_t inserted = 0;
    if (columns > 0) {
        // The blanks go behind the print and layout commands that open the paragraph.
        const int32_t at = PositionForInsertion(lineStart, 'T');
        InsertRaw(at, std::string(static_cast<size_t>(columns), ' '));
        NotifyTextChange(at, at + columns, false);
        inserted = columns;
        // A caret or anchor at the line start moves as well, so it ends up behind the new blanks
        // together with the text.
        if (m_nCaret >= lineStart)
            m_nCaret += columns;
        if (m_nAnchor >= lineStart)
            m_nAnchor += columns;
    }
    // Both ends of a selection inside the removed blanks fall on one position; that is no longer a
    // selection.
    if (m_nAnchor == m_nCaret)
        m_nAnchor = -1;
    SetCaret(m_nCaret);
    if (removed || inserted)
        SetChanged(true, true);
    return inserted - removed;
}

// Answers the position of the line's end after any re-indenting, or -1 when formatting is off, the
// line has not changed or a selection exists. The changed flag is used up even when a selection
// prevents the work.
int32_t CDocData::FormatSourceLine(int32_t pos)
{
    if (pos < 0 || pos >= Len(m_strText) || !theSourceCodeEdit || !theSourceLineChanged)
        return -1;
    theSourceLineChanged = false;
    if (HasSelection())
        return -1;
    SourceLineClass own, reference;
    const int32_t start = FindIndentReference(pos, own, reference);
    const int32_t columns = IndentationFrom(own, reference);
    int32_t answer = LineEnd(m_strText, start);
    // Other lines, such as plain statements and "//" comments, keep the column they were typed in.
    const bool reindented = own.kind == SLK_EMPTY || own.kind == SLK_LABEL || own.kind == SLK_PREPROCESSOR ||
                            (own.kind == SLK_BLOCK_COMMENT && own.effect != SLE_COMMENT) ||
                            own.kind == SLK_OPEN_BRACE || own.kind == SLK_CLOSE_BRACE;
    // The line end moves with the indentation: a "}" brought from column 8 to 4 lowers the answer
    // by 4.
    if (reindented && columns != own.indent)
        answer += SetLineIndent(start, std::max(columns, 0));
    theSourceLineChanged = false;
    return answer;
}

// pos is the typed line end, and the new line starts at pos + 1. Without Shift, numbering is
// continued first; Shift alone handles the layout and returns; Shift with Ctrl goes straight to
// the source indentation.
void CDocData::OnLineEndTyped(int32_t pos, const CDocKeyState& keys)
{
    const CGapText& t = m_strText;
    if (pos < 0 || pos >= Len(t) - 1)
        return;
    if (!keys.shift) {
        ContinueNumbering(pos + 1);
    } else if (!keys.ctrl) {
        // A new paragraph without first-line indent; the one after keeps the old layout.
        const int32_t layoutAt = FindCommandBackward('L', pos, '?', 0);
        if (layoutAt < 0)
            return;
        const std::string old = GetCommandAt(layoutAt);
        CLayoutCmd layout(old);
        if (!layout.HasFirstLineIndent() || layout.GetFirstLineIndent() == 0)
            return;
        layout.SetFirstLineIndent(0);
        const std::string flat = layout.GetText();
        CElementAutoLock lock(this);
        InsertCommandBefore(*this, pos + 1, flat);
        // Looked up after the insertion, as the new command has moved the following paragraphs.
        // The old layout is put back there unless that paragraph opens with its own.
        const int32_t next = NextParagraphStart(pos + 1);
        if (next > pos + 1 && next < Len(t) - 1) {
            const int32_t at = PositionForInsertion(next, 'L');
            if (at < Len(t) - 1 && !IsCmd(t, at, 'L'))
                InsertCommandBefore(*this, at, old);
        }
        return;
    }
    if (!theSourceCodeEdit)
        return;
    // A line end typed on an empty line also counts as a change; otherwise FormatSourceLine would
    // skip that line.
    if (!theSourceLineChanged && pos > 0 && t[static_cast<size_t>(pos) - 1] == '\r')
        theSourceLineChanged = true;
    // Must come before the new line's column is worked out, because that column builds on the
    // ended line's. Re-indenting also moves the line end, so pos is taken anew.
    const int32_t tidied = FormatSourceLine(pos);
    if (tidied >= 0)
        pos = tidied;
    if (pos >= Len(t) - 1 || t[static_cast<size_t>(pos)] != '\r')
        return;

    SourceLineClass ended, reference;
    int32_t line = FindIndentReference(pos, ended, reference);
    SourceLineClass cls = ended;
    // Only empty lines are passed over here, unlike in FindIndentReference, so the line after a
    // comment or label follows that comment or label.
    while (cls.kind == SLK_EMPTY && line > 0) {
        line = PreviousLineStart(*this, line);
        ClassifySourceLine(line, cls);
    }
    int32_t columns = cls.indent;
    int32_t effect = cls.effect;
    if (effect == SLE_NONE && line > 0) {
        SourceLineClass opener;
        if (FindOpener(*this, line, cls, opener) >= 0 && opener.kind != SLK_OPEN_BRACE)
            columns = opener.indent;
    }
    // A label carries both bits, and the indent bit is tested first: after "case 1:" in column 4
    // the new line starts in column 8.
    if (effect & SLE_INDENT_NEXT)
        columns += Level();
    else if (effect & SLE_OUTDENT)
        columns -= Level();
    columns = std::max(columns, 0);
    const int32_t newLine = pos + 1;
    // Blanks carried over when a line is broken in its middle are replaced here, so they do not
    // add to the new indentation.
    SetLineIndent(newLine, columns);
    SetCaret(PositionForInsertion(newLine, 'T') + columns);
    // Marks the new line as changed, so that the next brace or line end typed there formats it.
    theSourceLineChanged = true;

    const char atCaret = t[static_cast<size_t>(m_nCaret)];
    // Breaking a "//" comment in its middle would turn the rest into code, so the rest gets its
    // own marker. With nothing behind the caret, no marker is added.
    if (ended.kind == SLK_LINE_COMMENT && atCaret != '\r' && atCaret != kEndMarker)
        ReplaceSelection("//  ");
}

// The typed character already stands in the text, right before the caret. A brace has an effect
// where it opens its line: "if (a) {" is classed by its "if" and stays put.
void CDocData::OnSourceCharTyped(char ch)
{
    const CGapText& t = m_strText;
    const int32_t caret = m_nCaret;
    if (ch == '{' || ch == '}') {
        FormatSourceLine(caret);
        return;
    }
    const int32_t lineStart = ParagraphStart(caret);
    if (ch == '/') {
        const int32_t marker = caret - 2; // the "//" just completed
        if (marker < lineStart || t[static_cast<size_t>(marker)] != '/')
            return;
        // A '/' right before the marker, or an earlier "//" on the line, changes nothing.
        int32_t q = marker - 1;
        while (q >= lineStart) {
            const char c = t[static_cast<size_t>(q)];
            // Going backwards a command is met at its end, so the walk jumps to the position
            // before its start, but no further than one before the line.
            if (c == kCmdEnd) {
                q = DocText::FindCommandStartBackward(t, q, lineStart) - 1;
                if (q < lineStart - 1)
                    q = lineStart - 1;
            } else if (c == ' ' || c == '\t') {
                --q;
            } else {
                break;
            }
        }
        if (q >= lineStart) {
            if (t[static_cast<size_t>(q)] == '/')
                return;
            // The "//" just typed lies inside an existing comment when an earlier pair is found,
            // and the colouring is left alone.
            for (int32_t r = lineStart; r + 1 < marker; ++r) {
                if (t[static_cast<size_t>(r)] == kCmdStart) {
                    r += CmdLen(t, r) - 1;
                    continue;
                }
                if (t[static_cast<size_t>(r)] == '/' && t[static_cast<size_t>(r) + 1] == '/')
                    return;
            }
        }
        int32_t end = marker;
        while (end < Len(t) - 1 && t[static_cast<size_t>(end)] != '\r' && t[static_cast<size_t>(end)] != '\n')
            ++end;
        // Commands at the end of the line are passed over to find its last visible character,
        // which picks the colour. A bare "//" ends in '/' and takes 12; "// note" takes 7.
        int32_t lastVisible = end - 1;
        while (lastVisible > marker && t[static_cast<size_t>(lastVisible)] == kCmdEnd)
            lastVisible = DocText::FindCommandStartBackward(t, lastVisible, marker) - 1;
        const int color = t[static_cast<size_t>(lastVisible)] == '/' ? 12 : 7;
        SetSelection(marker, end - 1, false);
        // The colour number goes into the top four bits; the unsigned cast keeps 12 << 28 from
        // overflowing an int.
        ApplyFontChange(FC_COLOR | (static_cast<uint32_t>(color) << 28), 0, std::string(), true);
        // Read after the font change and before the selection is cleared, since the change can
        // insert commands that shift the old positions.
        const int32_t behind = GetSelectionStart();
        ClearSelection();
        // Behind the "//" again: its two characters follow the new colour's command.
        int32_t p = behind;
        while (IsCmd(t, p, 'F'))
            p += CmdLen(t, p);
        SetCaret(std::min(p + 2, Len(t) - 1));
        return;
    }
    // Colours a finished goto, return or assert statement from its first visible character up to
    // and including the semicolon. Other kinds of line are left as they are.
    if (ch == ';') {
        SourceLineClass cls;
        ClassifySourceLine(lineStart, cls);
        int color = 0;
        switch (cls.kind) {
        case SLK_GOTO: color = 9; break;
        case SLK_RETURN: color = 13; break;
        case SLK_ASSERT: color = 14; break;
        default: return;
        }
        int32_t first = lineStart;
        while (first < caret && (t[static_cast<size_t>(first)] == ' ' || t[static_cast<size_t>(first)] == '\t' ||
                                 t[static_cast<size_t>(first)] == kCmdStart)) {
            first += t[static_cast<size_t>(first)] == kCmdStart ? CmdLen(t, first) : 1;
        }
        if (first >= caret)
            return;
        SetSelection(first, caret - 1, false);
        ApplyFontChange(FC_COLOR | (static_cast<uint32_t>(color) << 28), 0, std::string(), true);
        // The end is taken from the selection, not from the old caret, which the inserted commands
        // may have left too far forward in the statement.
        const int32_t end = GetSelectionEnd();
        ClearSelection();
        SetCaret(end);
        if (IsCmd(t, m_nCaret, 'F'))
            CaretRight();
    }
}
