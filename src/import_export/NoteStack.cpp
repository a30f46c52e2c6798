/*
 * Flattens an item and what it holds into a run of stack records and writes them to a file.
 * Records chooses by the kind of item and recurses with TopicRecords through topics, while
 * StackRecord turns each rich text into the bytes of one record. A CStackRun goes along through
 * the recursion and gathers subtopic captions until the next note, or the end of the run, writes
 * them out. AppendStackRecords wraps one such run, and ExportNoteStack adds the question about the
 * target, the file head and the writing.
 */
#include "import_export/NoteStack.h"

#include <memory>

#include "calendar/CalData.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "datafiles/FileError.h"
#include "document/DocCmd.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementsHost.h"
#include "foundation/RtfString.h"
#include "foundation/WaitCursor.h"
#include "import_export/FileExport.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// The size given to records without a rectangle of their own: database lines and gathered
// captions.
constexpr int kTableWidth = 80, kTableHeight = 24;

// The code of a font command's colour letter; 0 for none.
char ColorCode(char letter)
{
    switch (letter) {
    case 'A': case 'H': case 'I': return '0';
    case 'E': case 'M': return '1';
    case 'C': return '2';
    case 'G': case 'O': return '3';
    case 'B': case 'J': return '4';
    case 'F': return '5';
    case 'D': case 'L': case 'P': return '6';
    case 'K': return 'H';
    case 'N': return 'N';
    default: return 0;
    }
}

struct CStackRun {
    std::string pending; // the captions of subtopics not written yet
    std::string prefix;  // two blanks a topic level
};

// Joins the cells from the last column to the first: columns holding x, y and z give "z,y,x". Each
// cell's own end mark is cut off, because StackRecord stops at the first one and would lose the
// cells after it.
std::string CellLine(CDatabaseData& database, int cell)
{
    std::string line;
    for (int c = database.GetColumnCount() - 1; c >= 0; --c) {
        std::string text;
        database.GetColumn(c)->GetCellDisplayText(cell, text, 8);
        if (!text.empty() && text.back() == kEndMarker)
            text.pop_back();
        line += text;
        if (c > 0)
            line += ',';
    }
    return line + kEndMarker;
}

bool Records(CElementData& item, std::string& out, CStackRun& run);

// Walks one topic's children. With the filter on, unmarked children are left out together with all
// they hold.
bool TopicRecords(CCollectionData& topic, std::string& out, CStackRun& run)
{
    // From the lowest index up: the reverse of the Selector's order.
    for (int i = 0; i < topic.GetChildCount(); ++i) {
        CElementData* child = topic.GetChild(i);
        if (!child || (ElementsHost().application.Get().IsFilterModeOn() && !child->IsFilterMarked()))
            continue;
        if (child->AsCollection()) {
            run.prefix += "  ";
            const bool written = Records(*child, out, run);
            run.prefix.resize(run.prefix.size() - 2);
            if (!written)
                return false;
            // The caption is queued after the subtopic's contents and put in front of what is
            // pending, with the prefix already back at the outer level. A subtopic A holding only
            // an empty subtopic B thus gives "A", then "  B" on the next line.
            if (!child->GetCaption().empty())
                run.pending = run.prefix + child->GetCaption() + '\r' + run.pending;
            continue;
        }
        // Captions gathered so far are written ahead of the next note as one record, then start
        // afresh.
        if (!run.pending.empty()) {
            out += StackRecord(run.pending, kTableWidth, kTableHeight);
            run.pending.clear();
        }
        if (!Records(*child, out, run))
            return false;
    }
    return true;
}

bool Records(CElementData& item, std::string& out, CStackRun& run)
{
    if (CDatabaseData* database = item.AsDatabase()) {
        std::string captions;
        for (int c = database->GetColumnCount() - 1; c >= 0; --c) {
            captions += '"' + database->GetColumn(c)->GetCaption() + '"';
            if (c > 0)
                captions += ',';
        }
        // The column captions form the first record, in the same last-to-first order as the cells,
        // and the rows follow from the last record to the first.
        out += StackRecord(captions + kEndMarker, kTableWidth, kTableHeight);
        for (int r = database->GetRecordCount() - 1; r >= 0; --r)
            out += StackRecord(CellLine(*database, database->GetRecordCellIndex(r)), kTableWidth, kTableHeight);
        return true;
    }
    if (CRecordData* record = item.AsRecord()) {
        CDatabaseData* database = record->GetDatabase();
        if (!database)
            return false;
        out += StackRecord(CellLine(*database, record->GetCellIndex()), kTableWidth, kTableHeight);
        return true;
    }
    if (auto* calendar = dynamic_cast<CCalendarData*>(&item)) {
        std::unique_ptr<CElementData> notes(calendar->ConvertToNote());
        if (!notes)
            return false;
        const bool written = Records(*notes, out, run);
        // The converted note is a temporary of this call. Undo has to be suspended before it is
        // deleted, or the deletion could be recorded.
        CUndoSuspender suspended;
        notes.reset();
        return written;
    }
    if (CCollectionData* topic = item.AsCollection())
        return TopicRecords(*topic, out, run);
    std::string text = item.GetText();
    if (item.HasAttr(Attr::Template))
        text = "[FORM:" + item.GetCaption() + "]" + text;
    // The width is taken as it is and the height is halved: a rectangle 40 wide and 30 high gives
    // 40 and 15.
    const RECT& rect = item.GetRect();
    out += StackRecord(text, int(rect.right - rect.left), int(rect.bottom - rect.top) / 2);
    return true;
}

} // namespace

std::string StackRecord(const std::string& richText, int width, int height)
{
    std::string text;
    // Each piece is tested as a whole before it is added, so the limit cannot cut a group of font
    // codes in two.
    const auto fits = [&](size_t more) { return text.size() + more <= kStackTextLimit; };
    for (size_t i = 0; i < richText.size(); ++i) {
        const char c = richText[i];
        if (c == kEndMarker || c == '\0')
            break;
        if (c == kCmdStart) {
            // A command without its closing sign ends the text here, and what was converted before
            // it is kept.
            const size_t end = richText.find(kCmdEnd, i);
            if (end == std::string::npos)
                break;
            const std::string command = richText.substr(i, end - i + 1);
            if (IsValidFontCommand(command)) {
                // The codes restate the whole font instead of the change from the last one: byte 2
                // and "N" come first, then colour, bold and underline as they apply. Colour letter
                // C with bold gives 2 "N", 2 "2", 2 "B". Commands that are not valid font commands
                // vanish from the text.
                std::string codes = "\2N";
                if (const char color = ColorCode(command[4]))
                    codes += {'\2', color};
                if (FontCmdHasAttribute(command, 'B'))
                    codes += "\2B";
                if (FontCmdHasAttribute(command, 'U'))
                    codes += "\2U";
                if (!fits(codes.size()))
                    break;
                text += codes;
            }
            // Moves to the closing sign; the loop's own step then passes it.
            i = end;
            continue;
        }
        if (!fits(1))
            break;
        text += c == '\r' ? '\1' : c;
    }
    // Font codes count as text, so a note with nothing but a valid font command still gives a
    // record.
    if (text.empty())
        return {};
    std::string record;
    record.reserve(text.size() + 4);
    record += char(width & 0xFF);
    record += char(height & 0xFF);
    record += 'd';
    record += text;
    record += '\0';
    return record;
}

// On false, out keeps the records appended before the failing item, so the caller has to discard
// them.
bool AppendStackRecords(CElementData& item, std::string& out)
{
    CStackRun run;
    if (!Records(item, out, run))
        return false;
    // Captions of subtopics with no note after them would be lost without this last record.
    if (!run.pending.empty())
        out += StackRecord(run.pending, kTableWidth, kTableHeight);
    return true;
}

std::int32_t ExportNoteStack(CElementData& item, const std::string& path)
{
    bool replace = true;
    if (!ConfirmExportTarget(path, replace))
        return FE_CANCELED;
    COurWaitCursor wait("Exporting...");
    std::string bytes;
    // The head is 33 bytes, "NORM" and 29 zero bytes, and is left out when the records are added
    // to an existing file.
    if (replace)
        bytes.assign("NORM").append(29, '\0');
    // All records are gathered in memory first, so an item that fails ends the export before
    // WriteExportBytes is called.
    if (!AppendStackRecords(item, bytes))
        return FE_WRITE_FAILED | FE_WRITING;
    return WriteExportBytes(path, bytes, replace);
}
