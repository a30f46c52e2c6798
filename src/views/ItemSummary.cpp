/*
 * Turns items into summary text in three ways: lines picked by marker or line range
 * (WriteSummary), a formatted outline (BuildSummary with COutlineWriter) and a plain text outline
 * (WriteSummaryOutline). The first two append through SummaryNoteWithRoom, which may hand back a
 * new note, so the current note travels by reference and has to be reread after each write.
 * ConvertTopicToNote puts the formatted outline in the topic's place and records the undo step.
 * UndoSuspendCount is raised around the temporary items and has to be lowered on each way out. The
 * last functions format the values of date and time stamps.
 */
#include "views/ItemSummary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datafiles/FileData.h"
#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/CalDate.h"
#include "foundation/ClipFormats.h"
#include "foundation/DateUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoChangeIntoNote = 6;
const std::string kBoldOn = std::string("\x01") + "F---B:-" + "\x02";
const std::string kBoldOff = std::string("\x01") + "F---:-" + "\x02";

// The body as the summary reads it: no line feeds, runs of carriage returns as one.
std::string SummaryBody(CElementData* item)
{
    std::string body = item->AsDocument() ? item->AsDocument()->GetBodyText() : item->GetText();
    // The end marker is no text and would otherwise be copied into the summary.
    if (!body.empty() && body.back() == kEndMarker)
        body.pop_back();
    std::string out;
    out.reserve(body.size());
    for (char c : body) {
        if (c == '\n')
            continue;
        // Blank lines vanish this way, so they do not count in the line range of the settings.
        // With the leading return dropped below, "\r\r\nA\r\nB" becomes "A\rB".
        if (c == '\r' && !out.empty() && out.back() == '\r')
            continue;
        out += c;
    }
    if (!out.empty() && out.front() == '\r')
        out.erase(0, 1);
    return out;
}

// Half an inch a level, so level 3 is indented by 1.5 inches. Level 0 still returns a layout
// command, which ends the indent of the text before it.
std::string LayoutText(int level)
{
    CLayoutCmd layout;
    if (level > 0)
        layout.SetLeftIndent(level * 0.5);
    return layout.GetText();
}

// Appends text before the note's end marker.
void AppendToNote(CDocData* note, const std::string& text)
{
    const std::string& current = note->GetTextRef();
    // Text behind the end marker would lie outside the body, so the position steps back over it.
    int32_t at = int32_t(current.size());
    if (at > 0 && current.back() == kEndMarker)
        --at;
    note->InsertTextAt(at, text);
    note->SetChanged(true, true);
}

// The target when it has room for length more characters, else a new note after it captioned
// "Summary" and the count.
CDocData* NoteWithRoom(CDocData* target, size_t length, int& counter)
{
    CDocData* next = SummaryNoteWithRoom(target, length);
    // A different pointer is the sign that a note was added. When none could be, the full note
    // comes back and takes the text all the same.
    if (next != target) {
        next->SetCaption("Summary" + std::to_string(counter));
        ++counter;
    }
    return next;
}

void Append(CDocData*& target, const std::string& text, int& counter)
{
    // The caller's pointer moves along, so that later lines follow in the same new note.
    target = NoteWithRoom(target, text.size(), counter);
    AppendToNote(target, text);
}

// Case-insensitive search from a position; npos when absent.
size_t FindMarker(const std::string& text, const std::string& marker, size_t from)
{
    if (marker.empty() || from >= text.size())
        return std::string::npos;
    const char* hit = FindNoCase(marker.c_str(), text.c_str() + from);
    // The search ran on the tail of the text; the result is an offset into the whole of it.
    return hit ? size_t(hit - text.c_str()) : std::string::npos;
}

size_t LineStartAt(const std::string& body, size_t pos)
{
    // Position 0 has no character before it, and pos - 1 would wrap around. In "ab\rcd", position
    // 4 finds the return at 2 and gives 3.
    if (pos == 0)
        return 0;
    const size_t previous = body.rfind('\r', pos - 1);
    return previous == std::string::npos ? 0 : previous + 1;
}

void WriteCaptionLine(CElementData* item, CDocData*& target, const CSummarySettings& s, int level, int& counter)
{
    std::string caption = item->GetDisplayCaption(-1, false);
    if (s.byMarker) {
        // Unlike the search in body text, this one minds case. An empty marker selects no caption.
        const size_t at = s.marker.empty() ? std::string::npos : caption.find(s.marker);
        if (at == std::string::npos)
            return;
        // What stands before the marker is dropped in both cases: with marker "!!", "Buy !!milk"
        // becomes "!!milk" or "milk".
        caption.erase(0, s.includeMarker ? at : at + s.marker.size());
    }
    Append(target, LayoutText(level) + kBoldOn + caption + kBoldOff + "\r", counter);
}

// Writes lines lineFrom to lineThru of the body, counted from 1. By marker, the count starts at
// the line of each hit: a range of 2 to 3 writes the two lines after the marker's own.
void WriteBodyLines(CElementData* item, CDocData*& target, const CSummarySettings& s, int level, int& counter)
{
    const std::string body = SummaryBody(item);
    if (body.empty())
        return;
    const std::string layout = LayoutText(level);
    size_t cursor = 0;
    while (cursor < body.size()) {
        if (s.byMarker) {
            // The search goes on behind the lines just written, so a marker inside them does not
            // start a range of its own.
            cursor = FindMarker(body, s.marker, cursor);
            if (cursor == std::string::npos)
                return;
        }
        // A body with too few lines left ends the work without writing a part of the range.
        for (int skip = 1; skip < s.lineFrom; ++skip) {
            const size_t end = body.find('\r', cursor);
            if (end == std::string::npos)
                return;
            cursor = end + 1;
        }
        if (s.lineThru >= s.lineFrom) {
            for (int n = 0; n <= s.lineThru - s.lineFrom && cursor < body.size(); ++n) {
                // At a marker the cursor stands inside the line; going back to its start keeps the
                // words before the marker.
                const size_t lineStart = LineStartAt(body, cursor);
                size_t end = body.find('\r', cursor);
                if (end == std::string::npos)
                    end = body.size();
                std::string line = body.substr(lineStart, end - lineStart);
                if (!s.includeMarker) {
                    // Takes out the first marker of the line only, and leaves the line whole when
                    // the marker is empty.
                    const size_t at = FindMarker(line, s.marker, 0);
                    if (at != std::string::npos)
                        line.erase(at, s.marker.size());
                }
                Append(target, layout + line + "\r", counter);
                cursor = end + 1;
            }
        }
        // Without a marker there is one range, counted from the top of the body.
        if (!s.byMarker)
            return;
    }
}

// ---- The outline summary ----

const std::string kPageBreak = std::string("\x01") + "PE" + "\x02";

// The item's visible children from the top line down.
template <typename F> void ForEachShownChild(CCollectionData* topic, F&& f)
{
    // The walk holds an index and no pointer, so f must not add or remove children of this topic.
    for (int i = topic->GetLastVisibleChild(2); i >= 0; i = topic->GetPrevVisibleChild(i, 2))
        if (CElementData* child = topic->GetChild(i, 2))
            f(child);
}

std::string IndentLayout(double inches)
{
    CLayoutCmd layout;
    layout.SetLeftIndent(inches);
    return layout.GetText();
}

std::string TextOf(CDocData* note)
{
    std::string text = note->GetBodyText();
    // The text is going to be put inside another note, where an end marker must not appear.
    while (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    return text;
}

// Writes a topic and its shown descendants into notes, in one of two styles: Headings sets
// captions apart by the font of their level, Indented by their depth. Both recurse with the same
// note reference, so that children go on in whichever note is current.
class COutlineWriter
{
public:
    COutlineWriter(const COutlineSummaryOptions& options, std::map<const CElementData*, int> levels)
        : m_options(options), m_levels(std::move(levels))
    {
    }

    void Headings(CElementData* item, CDocData*& note, bool ownLineDone)
    {
        // Only the outermost call may pass ownLineDone as true, which leaves out the topic's own
        // line; its page break and children are still written.
        if (CCollectionData* topic = item->AsCollection()) {
            const int level = LevelOf(item);
            if (m_options.pageBreakLevel > 0 && level == m_options.pageBreakLevel)
                Write(note, "\r" + kPageBreak);
            if (!ownLineDone) {
                // The font has to be in the note first, because BuildSummaryLine reads the font at
                // the note's end as the one to start from and return to.
                Write(note, kDefaultLayoutCommand + CaptionFont(level));
                Write(note, BuildSummaryLine(item, note, 1024) + "\r");
            }
            ForEachShownChild(topic, [&](CElementData* child) { Headings(child, note, false); });
            // Index 0 is the bottom line, as the walk runs from the last index down. A closing
            // blank line is added unless a document stands there, which ends with its own returns
            // when bodies are written. A topic that shows nothing gets none.
            CElementData* bottom = topic->GetLastVisibleChild(2) >= 0 ? topic->GetChild(0, 2) : nullptr;
            if (topic->GetLastVisibleChild(2) >= 0 && !(bottom && bottom->AsDocument()))
                Write(note, "\r");
        } else if (CDocData* doc = item->AsDocument()) {
            Write(note, kDefaultLayoutCommand + CaptionFont(LevelOf(item)));
            Write(note, BuildSummaryLine(item, note, 1024) + kDefaultFontCommand + "\r");
            if (!m_options.captionsOnly) {
                AppendDocument(note, TextOf(doc), doc);
                Write(note, "\r\r");
            }
        }
    }

    void Indented(CElementData* item, CDocData*& note, int level)
    {
        if (CCollectionData* topic = item->AsCollection()) {
            if (level >= 0) {
                // Stays 0 when tab characters are used with a tab type other than 0. Otherwise
                // level 2 with steps of 0.5 gives 1 inch.
                double inches = 0;
                if (!m_options.tabCharacters)
                    inches = level * m_options.indentInches;
                else if (m_options.tabType == 0)
                    inches = level * m_options.basicTabInches;
                Write(note, IndentLayout(inches));
                Write(note, BuildSummaryLine(item, note, 1024) + "\r");
            }
            // A topic at level -1 writes no line of its own, and its children start at 0.
            ForEachShownChild(topic, [&](CElementData* child) { Indented(child, note, level + 1); });
        } else if (CDocData* doc = item->AsDocument()) {
            // A level of -1 would become a huge count of tabs once converted to size_t.
            const int depth = std::max(level, 0);
            if (m_options.tabCharacters) {
                Write(note, kDefaultLayoutCommand + std::string(size_t(depth), '\t'));
                Write(note, BuildSummaryLine(item, note, 1024) + "\r");
            } else {
                Write(note, IndentLayout(depth * m_options.indentInches));
                Write(note, BuildSummaryLine(item, note, 1024) + kDefaultFontCommand + "\r");
            }
            if (!m_options.captionsOnly) {
                std::string text = TextOf(doc);
                // The body goes one step deeper than its caption: at depth 1 with steps of 0.5 it
                // starts at 1 inch.
                IndentLayouts(text, (depth + 1) * (m_options.tabCharacters ? m_options.basicTabInches
                                                                           : m_options.indentInches));
                AppendDocument(note, text, doc);
                Write(note, std::string(kDefaultFontCommand) + "\r");
            }
        }
    }

private:
    int LevelOf(const CElementData* item) const
    {
        // An item without an entry takes level 0 and thus the first font.
        const auto found = m_levels.find(item);
        return found == m_levels.end() ? 0 : found->second;
    }
    // Levels beyond the eight caption fonts take the last one.
    std::string CaptionFont(int level) const
    {
        const std::string& font = m_options.captionFonts[std::clamp(level, 0, 7)];
        return font.empty() ? std::string(kDefaultFontCommand) : font;
    }
    static void Write(CDocData*& note, const std::string& text)
    {
        // Room is asked for the whole text at once, so one write is never split between two notes.
        note = SummaryNoteWithRoom(note, text.size());
        AppendToNote(note, text);
    }
    // A note's text (its attachments copied and renumbered for the summary note).
    static void AppendDocument(CDocData*& note, std::string text, CDocData* source)
    {
        // Must come before the insert position is worked out, since the note may change here.
        note = SummaryNoteWithRoom(note, text.size());
        IDocAttachmentList* attachments = source->GetAttachments();
        if (attachments && attachments->GetCount() > 0 && note->CanHoldAttachments()) {
            // Just before the end marker; an empty note gives -1, which is raised to 0 in the
            // call.
            const int32_t end = int32_t(note->GetTextRef().size()) - 1;
            if (note->InsertClipboardText(text, attachments, std::max(end, 0), ClipFormats().formattedText, false)) {
                note->SetChanged(true, true);
                return;
            }
        }
        // Reached as well when the insert with attachments was refused: the text then comes
        // without them, and its markers would refer to nothing.
        RemoveAttachmentMarkers(text);
        AppendToNote(note, text);
    }
    // Attachment markers (0x01 'A' two digits 0x02) of attachments that could not come along.
    static void RemoveAttachmentMarkers(std::string& text)
    {
        for (size_t at = text.find('\x01'); at != std::string::npos; at = text.find('\x01', at)) {
            // After an erase the position stays, as the text behind the marker has moved up to it.
            // The bound on at + 4 keeps a marker cut off at the end of the text from being read
            // past it.
            if (at + 4 < text.size() && text[at + 1] == 'A' && text[at + 4] == '\x02')
                text.erase(at, 5);
            else
                ++at;
        }
    }

    // Held by reference, so the options must outlive the writer.
    const COutlineSummaryOptions& m_options;
    std::map<const CElementData*, int> m_levels;
};

// The face field of a font command as it stands ("-" for the default face).
std::string FaceField(const std::string& font)
{
    // The face lies between the first colon and the closing character: kBoldOn gives "-". The
    // length test also keeps the subtraction below from wrapping around.
    const size_t colon = font.find(':');
    if (colon == std::string::npos || font.size() < colon + 2)
        return "-";
    return font.substr(colon + 1, font.size() - colon - 2);
}

// Levels count from the bottom up: a document returns 1, an empty topic 0, and a topic one more
// than its highest child. Siblings share the highest level among them, so for a topic with a note
// and a subtopic of notes, the inner notes get 1, the note and the subtopic 2, and the topic 3.
int ComputeLevel(CElementData* item, std::map<const CElementData*, int>& levels)
{
    CCollectionData* topic = item->AsCollection();
    if (!topic)
        return 1;
    int largest = -1;
    std::vector<CElementData*> children;
    ForEachShownChild(topic, [&](CElementData* child) {
        children.push_back(child);
        largest = std::max(largest, ComputeLevel(child, levels));
    });
    // Has to wait until all children are computed, since it overwrites the levels that their own
    // calls stored.
    for (CElementData* child : children)
        levels[child] = largest;
    const int level = largest + 1;
    levels[item] = level;
    return level;
}

} // namespace

CDocData* SummaryNoteWithRoom(CDocData* note, size_t count)
{
    // On failure the note given comes back, so callers may append beyond the limit but never lose
    // text. A count above the limit still gets a new note.
    if (note->GetTextRef().size() + count <= kSummaryNoteRoom)
        return note;
    CCollectionData* parent = note->GetParent();
    if (!parent)
        return note;
    auto* next = new CDocData;
    // The new note takes the user's attributes of the full one (caption, colours, caption look).
    constexpr uint32_t userAttributes = Attr::BackgroundMask | Attr::CaptionPosMask | Attr::CaptionColorMask |
                                        Attr::Bold | Attr::Italic | Attr::Underline | Attr::Strikeout;
    // The remaining bits stay as the new note was made with them.
    next->SetAttributesRaw((next->GetAttributes() & ~userAttributes) | (note->GetAttributes() & userAttributes));
    next->SetCaption(note->GetCaption());
    // Indexes run from the bottom line up, so inserting at the note's own index puts the new one
    // below it. A result of INSERT_NO_SELECTOR_ROOM itself counts as inserted; a new note that
    // ended up under another parent does not.
    if (parent->InsertChildWithClones(parent->IndexOf(note, 1), next, false, 1, 1) < INSERT_NO_SELECTOR_ROOM ||
        next->GetParent() != parent) {
        delete next;
        return note;
    }
    return next;
}

// Rebuilds the item's display line as note text with font commands. "running" is the font wanted
// now and "written" the last one put out; a command is written only when text follows, so font
// changes without text between them leave at most one. The line ends in the font it started with.
std::string BuildSummaryLine(CElementData* item, CDocData* note, int maxLength)
{
    CFontCmd start;
    // The font at the end of the note, where the line is going to be appended.
    note->GetFontOfRange(start, std::max(int32_t(note->GetTextRef().size()) - 1, 0), -1);
    const std::string startFont = start.GetText();
    const std::string baseFace = FaceField(startFont);
    std::string running = startFont, written = startFont;
    std::string out;
    bool textSinceSeparator = false;
    auto putFont = [&] {
        if (running != written) {
            out += running;
            written = running;
        }
    };
    auto put = [&](std::string_view text) {
        putFont();
        out += text;
        textSinceSeparator = true;
    };

    // The check-mark column: shown when any of the siblings (or the item without a topic) has one.
    CCollectionData* parent = item->GetParent();
    bool column = !parent && item->HasAttr(Attr::CheckmarkShown);
    if (parent)
        ForEachShownChild(parent, [&](CElementData* child) { column = column || child->HasAttr(Attr::CheckmarkShown); });
    if (column) {
        const std::string face = FaceField(running);
        if (face != "WingDings")
            FontCmdSetFaceName(running, "WingDings");
        // An item without a mark gets a blank when a sibling has one, so that the captions stay in
        // line.
        const char mark = !item->HasAttr(Attr::CheckmarkShown) ? ' '
                          : item->HasAttr(Attr::CheckmarkChecked) ? char(0xFE) : char(0xA8);
        put(std::string_view(&mark, 1));
        // Changes only the wanted font; the command follows with the next text.
        FontCmdSetFaceName(running, face);
    }

    CSelectorLineContext context;
    // A negative length counts as no room.
    context.room = std::max(maxLength, 0);
    const std::string part = item->ComposeCaptionPart(context);
    CDisplayLineReader reader(part);
    CDisplayLinePiece piece;
    while (reader.Next(piece)) {
        if (piece.kind == CDisplayLinePiece::Text) {
            put(piece.text);
            continue;
        }
        if (piece.kind != CDisplayLinePiece::Command)
            continue;
        switch (piece.code) {
        case DLC_RGB_COLOR: {
            // Red goes into the low byte: 255, 128 and 0 make 0x0080FF.
            const COLORREF color = COLORREF(piece.UnsignedParam(0)) | COLORREF(piece.UnsignedParam(1)) << 8 |
                                   COLORREF(piece.UnsignedParam(2)) << 16;
            const char letter = ColorLetterFromColor(color);
            FontCmdSetColorLetter(running, letter == '-' ? 'A' : letter, false);
            break;
        }
        case DLC_FONT: {
            // The mask holds the complete state, so attributes are switched off as well as on.
            // Without a symbol face, the face returns to the one the note had.
            const int m = piece.UnsignedParam(0);
            FontCmdSetFaceName(running, (m & DLF_SYMBOL) ? "Symbol" : (m & DLF_WINGDINGS) ? "WingDings" : baseFace);
            FontCmdSetAttribute(running, 'B', (m & DLF_BOLD) != 0);
            FontCmdSetAttribute(running, 'I', (m & DLF_ITALIC) != 0);
            FontCmdSetAttribute(running, 'U', (m & DLF_UNDERLINE) != 0);
            FontCmdSetAttribute(running, 'X', (m & DLF_STRIKEOUT) != 0);
            break;
        }
        case DLC_TAB:
        case DLC_VLINE:
        case DLC_SPACE:
            // Column breaks: one tab between columns that hold text.
            if (textSinceSeparator) {
                // Separators in a row give one tab, and those before the first text none: "A",
                // tab, line, "B" becomes "A\tB".
                out += '\t';
                textSinceSeparator = false;
            }
            break;
        default:
            break;
        }
    }
    // No tab after the last column.
    if (!out.empty() && out.back() == '\t' && !textSinceSeparator)
        out.pop_back();
    // Text appended after this line would otherwise take on its last font.
    if (written != startFont)
        out += startFont;
    return out;
}

void ComputeOutlineLevels(CElementData* item, std::map<const CElementData*, int>& levels)
{
    // Entries of an earlier run could belong to items that are gone.
    levels.clear();
    ComputeLevel(item, levels);
}

// Gives all of the text one left indent, replacing the indents its layout commands set and keeping
// their other settings.
void IndentLayouts(std::string& text, double inches)
{
    for (size_t at = text.find('\x01'); at != std::string::npos; at = text.find('\x01', at)) {
        const int32_t length = CommandLength(std::string_view(text).substr(at));
        if (length <= 0) {
            // A 0x01 that starts no readable command is passed over as plain text.
            ++at;
            continue;
        }
        if (at + 1 < text.size() && text[at + 1] == 'L') {
            CLayoutCmd layout(text.substr(at, size_t(length)));
            if (layout.IsValid()) {
                layout.SetLeftIndent(inches);
                text.replace(at, size_t(length), layout.GetText());
                // The new command may differ in length from the old one, so the step uses the new
                // length.
                at += layout.GetText().size();
                continue;
            }
        }
        at += size_t(length);
    }
    // Covers the text before the first layout command.
    text.insert(0, IndentLayout(inches));
}

// The caller owns the returned topic, which holds one note or, when the text outgrew it, several.
// The options are read only during the call.
CCollectionData* BuildSummary(CCollectionData* topic, bool withOwnLine, const COutlineSummaryOptions& options)
{
    std::map<const CElementData*, int> levels;
    ComputeOutlineLevels(topic, levels);
    ++UndoSuspendCount;
    auto* summary = new CCollectionData;
    auto* note = new CDocData;
    // On success the summary owns the note; on failure nobody does, so it is deleted here.
    if (summary->AppendChildWithClones(note) < INSERT_NO_SELECTOR_ROOM) {
        // No note can be made here: an empty summary, which its callers refuse.
        delete note;
        --UndoSuspendCount;
        return summary;
    }
    if (!topic->GetCaption().empty()) {
        std::string caption = topic->GetCaption();
        if (topic->AsForm())
            topic->GetCaptionText(caption, -1, true);
        // Set before any text is written, because notes added for want of room copy the caption.
        note->SetCaption(caption);
    }
    COutlineWriter writer(options, std::move(levels));
    CDocData* last = note;
    if (options.byPointSize)
        writer.Headings(topic, last, !withOwnLine);
    else
        writer.Indented(topic, last, withOwnLine ? 0 : -1);
    last->CompactCommands();
    --UndoSuspendCount;
    return summary;
}

// Returns 1 when the topic was converted or is left alone (no parent, read-only, a file not
// loaded, the answer No), and 0 when the question was cancelled or the result could not be made or
// placed.
int ConvertTopicToNote(CCollectionData* topic, const COutlineSummaryOptions& options)
{
    CCollectionData* parent = topic->GetParent();
    if (!parent || topic->IsReadOnly(true))
        return 1;
    CFileData* file = topic->AsFile();
    if (file) {
        if (!file->IsLoaded())
            return 1;
        const int answer = file->ConfirmConvertInto("Note");
        if (answer != Msg::IdYes)
            return answer == Msg::IdNo ? 1 : 0;
    }
    CElementData* result = nullptr;
    if (topic->GetLastVisibleChild(2) >= 0) {
        CCollectionData* summary = BuildSummary(topic, false, options);
        ++UndoSuspendCount;
        // The sign that BuildSummary could not make its note.
        if (summary->GetChildCount(1) == 0) {
            delete summary;
            --UndoSuspendCount;
            return 0;
        }
        if (summary->GetChildCount(1) == 1) {
            result = summary->GetChild(0, 1);
            // Taken out first, so that deleting the wrapper does not take the note along.
            summary->RemoveChild(result, false);
            delete summary;
        } else {
            // Several notes stay together in their topic, so the result is not always a note.
            result = summary;
        }
        --UndoSuspendCount;
    } else {
        // The line alone, as the program's formatted text.
        auto* note = new CDocData;
        note->AppendFormattedText(BuildSummaryLine(topic, note, 32767), nullptr, ClipFormats().formattedText);
        note->CompactCommands();
        result = note;
    }

    const bool locked = topic->HasAttr(Attr::DeleteLocked);
    // Lifted before the topic is copied and removed. It returns to the topic when the insert
    // fails, and to both the result and the recorded topic when the exchange succeeds.
    if (locked)
        topic->SetDeleteLock(false);
    result->CopyFrom(*topic, false, false); // the caption and the user's attributes
    result->SetStamp(topic->GetStamp());

    const int index = parent->IndexOf(topic, 1);
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        // A data file's note goes after the file, which then leaves the tree (its file stays on disk).
        if (parent->InsertChildWithClones(file ? index + 1 : index, result, false) < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Out of room in topic.", Msg::IconStop);
            // The result never reached the tree, so its deletion must leave no undo step.
            ++UndoSuspendCount;
            delete result;
            --UndoSuspendCount;
            if (locked)
                topic->SetDeleteLock(true);
            return 0;
        }
        result->SetChanged(true, true);
        // The record keeps the topic and puts it back in the note's place.
        recorded = CreateUndoRecord(topic, parent, index, kUndoChangeIntoNote, false, nullptr) != nullptr;
    }
    ClearRedoList();
    // With a record the topic lives on in it; without one the removal disposes of it, which is why
    // the topic is touched below only when recorded.
    parent->RemoveChildWithClones(topic, !recorded);
    if (recorded && locked)
        topic->SetDeleteLock(true);
    if (locked)
        result->SetDeleteLock(true);
    return 1;
}

int WriteSummary(CElementData* item, CDocData*& target, const CSummarySettings& settings, int level, int& counter)
{
    // One step for each item, as the function calls itself once per child written.
    StepStatusProgress(1);
    if (settings.doCaptions)
        WriteCaptionLine(item, target, settings, level, counter);
    if (settings.doBodyText)
        WriteBodyLines(item, target, settings, level, counter);
    // Items at maxIndentLevel are still written, but not their children. The target is compared
    // afresh for each child, since writing may have moved it to a new note, and the note being
    // filled must not be summarized into itself.
    CCollectionData* topic = item->AsCollection();
    if (topic && level < settings.maxIndentLevel)
        for (int i = topic->GetLastVisibleChild(1); i >= 0; i = topic->GetPrevVisibleChild(i, 1))
            if (CElementData* child = topic->GetChild(i, 1); child && child != target)
                WriteSummary(child, target, settings, level + 1, counter);
    return 1;
}

void WriteSummaryOutline(CElementData* item, std::string& out, const CSummarySettings& settings, int level)
{
    // The level must not be negative, as it is converted to size_t. Topics are marked with "* "
    // after the indent, and each line ends in a carriage return.
    out.append(size_t(level) * kOutlineIndent, ' ');
    CCollectionData* topic = item->AsCollection();
    if (topic)
        out += "* ";
    const std::string caption = item->GetDisplayCaption(-1, false);
    out += caption.empty() ? "<empty>" : caption;
    out += '\r';
    if (topic && level < settings.maxIndentLevel)
        for (int i = topic->GetLastVisibleChild(1); i >= 0; i = topic->GetPrevVisibleChild(i, 1))
            if (CElementData* child = topic->GetChild(i, 1))
                WriteSummaryOutline(child, out, settings, level + 1);
}

// Puts the seconds before the letter that precedes the "m": "3:05pm" with 9 becomes "3:05:09pm". A
// time without an "m" gets them at the end, so "15:05" becomes "15:05:09".
std::string InsertSeconds(const std::string& time, int seconds)
{
    char text[8];
    std::snprintf(text, sizeof text, ":%02d", seconds % 60);
    size_t at = time.find('m');
    // An "m" at the very start has no letter before it, and at - 1 would wrap around.
    if (at == std::string::npos || at == 0)
        at = time.find('M');
    if (at == std::string::npos || at == 0)
        return time + text;
    std::string out = time;
    out.insert(at - 1, text);
    return out;
}

CStampValues MakeStampValues(CElementData* item, bool longDate, bool showSeconds, std::time_t now)
{
    CStampValues values;
    values.item = item;
    // Zeroed, so that the seconds are 0 and the date stays a default CCalDate when the conversion
    // fails.
    std::tm local{};
    CCalDate date;
    if (localtime_r(&now, &local))
        date = CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    values.date = FormatDate(date, longDate);
    values.time = FormatTimeOfDay(now);
    if (showSeconds)
        values.time = InsertSeconds(values.time, local.tm_sec);
    return values;
}
