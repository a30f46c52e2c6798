/*
 * Reads files of other formats into new items and places them in a topic. The file type, taken
 * from the extension, a dialog line or a question to the user, picks a row of the reader table;
 * the reader returns an item not yet inserted, or null. ImportFileAsType inserts the item, or
 * deletes it when the topic does not take it. ImportFiles and ImportKeywordFiles run that for
 * several paths within one undo step, with sorting suspended, and record each new item after its
 * insertion. The command looks for file names in the current item first and opens the file dialog
 * when there are none.
 */
#include "import_export/FileImport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordMap.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "document/DocData.h"
#include "document/RtfReader.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ReadOnlyMessage.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "images/ImageData.h"
#include "app/ExternalRequests.h"
#include "platform/AsciiText.h"
#include "import_export/DbfDatabase.h"
#include "import_export/DbfTable.h"
#include "import_export/DelimitedText.h"
#include "import_export/ImportExportHost.h"
#include "import_export/OfficeConversion.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace {

// The codes RecordUndo is given: one for an item an import made, one for the placeholder item an
// import removes.
constexpr int kUndoImport = 86;
constexpr int kUndoDelete = 1;

// Shared by every delimited import of the process, so a caller that turns it off for its own run
// has to put the old value back.
bool g_headerQuestion = true;

// Narrows an errno value to the causes ReportFileError is given here; whatever is not listed
// becomes the generic cause. EFBIG and EINVAL do not get this far, as ReadImportFile words them
// itself.
int CauseOfErrno(int error)
{
    switch (error) {
    case ENOENT: return kFileNotFound;
    case EACCES:
    case EPERM: return kFileAccessDenied;
    default: return kFileGeneric;
    }
}

// The whole file, at most kMaxImportFileBytes of a regular file; false, and the error shown
// with the prefix when report is set, otherwise.
bool ReadImportFile(const std::string& path, std::string& bytes, const char* prefix, bool report)
{
    // The result is 0 or an errno value. EFBIG stands for a file over the limit and EINVAL for a
    // path that is no regular file, which is why both have messages of their own below.
    const int error = ReadRegularFile(path, bytes, kMaxImportFileBytes, true);
    if (error == 0)
        return true;
    if (report) {
        if (error == EFBIG)
            SafeMessageBox(path + "\n\nThe file is larger than 256 MB and cannot be imported.", Msg::IconStop);
        else if (error == EINVAL)
            SafeMessageBox(path + "\n\nThis is no regular file and cannot be imported.", Msg::IconStop);
        else
            ReportFileError(prefix, path.c_str(), CauseOfErrno(error));
    }
    return false;
}

// Parts collected in a new topic of the caption, the first part shown at the top.
CElementData* CollectParts(std::vector<CElementData*>& parts, const std::string& caption)
{
    if (parts.empty())
        return nullptr;
    // A single part needs no topic around it: it takes the caption and is the result itself.
    if (parts.size() == 1) {
        parts[0]->SetCaption(caption);
        return parts[0];
    }
    // Child index 0 is the bottom of a topic as it is shown, so inserting each part at 0 puts it
    // below those before it: parts A, B, C end at indexes 2, 1, 0 and read A, B, C from the top.
    CCollectionData* topic = NewTopicElement();
    for (CElementData* part : parts)
        topic->InsertChildWithClones(0, part, false, 1, 1);
    topic->SetCaption(caption);
    return topic;
}

// Emptying the list along with the deletion leaves no dangling pointers behind for a later use of
// the same vector.
void DeleteAll(std::vector<CElementData*>& items)
{
    for (CElementData* item : items)
        delete item;
    items.clear();
}

// The topic's index for a new item: its current child's, else the child count.
int InsertionIndex(CCollectionData* target)
{
    // Indexes count from the bottom, so a new item that takes the current child's index pushes
    // that child up and lands right below it: with the current child at 2, the new item gets 2 and
    // the child moves to 3. The child count, used without a current child or when IndexOf does not
    // find it, is the top.
    CElementData* current = target->GetCurrentChild(1);
    const int index = current ? target->IndexOf(current, 1) : -1;
    return index >= 0 ? index : target->GetChildCount();
}

// The topic's read-only test; the user is told why when the Read-Only property (its own or a
// parent's) refuses the import and the test itself stayed quiet.
bool RefusesImport(CCollectionData* target)
{
    // The topic is reached again through this reference after the test, so that the message is
    // built only while the topic still exists.
    CElementRef watch(target);
    if (!target->IsReadOnly(true))
        return false;
    if (CElementData* alive = watch.Get()) {
        CElementData* source = alive->GetReadOnlySource();
        if (source && source->HasAttr(Attr::ReadOnly))
            ShowReadOnlyMessage(*alive);
    }
    // The answer is a refusal even when the topic is gone by now, so the caller leaves without
    // touching its pointer.
    return true;
}

// stat follows links, so a link to a regular file counts as one. A missing path, a folder or a
// failed stat gives false.
bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CaFileFilter ImportFilters(int kind)
{
    CaFileFilter filters;
    filters.AddImportFilters(kind);
    return filters;
}

std::span<const CImportListLine> ImportListLines()
{
    // Static, because the returned span refers to the array after the call. The order matters too:
    // the list chooser answers with an index into it.
    static const CImportListLine lines[] = {
        {"Text", FT_TEXT}, {"DBF (Database Format)", FT_DBF}, {"Comma Delimited", FT_CSV},
        {"Tabulation Delimited", FT_TAB_DELIMITED}, {"Delimited", FT_DELIMITED}, {"RTF", FT_RTF},
        {"Text w/ Note Delimiter", FT_NOTE_DELIMITED}, {"Image", FT_IMAGE},
    };
    return lines;
}

int AskImportFileType(const std::string& caption, const std::string& message)
{
    // The texts keep the order of the lines, so the chosen index can be used on ImportListLines
    // directly.
    std::vector<std::string> texts;
    for (const CImportListLine& line : ImportListLines())
        texts.push_back(line.text);
    const int chosen = ImportExportHost().importDialogs.Get().ChooseFromList(caption, message, texts, 182);
    // A negative index or one past the last line counts as a cancel, which callers see as
    // FT_UNKNOWN.
    return chosen >= 0 && chosen < int(ImportListLines().size()) ? ImportListLines()[size_t(chosen)].fileType
                                                                 : FT_UNKNOWN;
}

namespace {

// The type an import reads a file as by its extension: unknown for a type no reader imports
// (".htm" names HTML, which only the export writes), so that it is asked like any other.
int ImportTypeFromExtension(const std::string& path)
{
    const int type = GetFileTypeFromExtension(path);
    return FindImportReader(type) ? type : FT_UNKNOWN;
}

} // namespace

int GetImportFileType(const std::string& path)
{
    const int type = ImportTypeFromExtension(path);
    // Holding Shift brings up the question even for an extension that names a type, which lets the
    // user read the file as something else.
    if (type != FT_UNKNOWN && !ImportExportHost().importDialogs.Get().IsShiftHeld())
        return type;
    std::string shown;
    if (!CompactPath(path, shown, 35))
        shown = path;
    return AskImportFileType("Import", "Import\n" + shown + " as");
}

// Hands back the old setting so that a caller can restore it when its own import is over.
bool SetDelimitedHeaderQuestion(bool on)
{
    const bool previous = g_headerQuestion;
    g_headerQuestion = on;
    return previous;
}

// Builds the result on two levels: parts gathers the pieces of one note, notes gathers the
// finished notes. The outcome is a single note, a topic of parts, or a topic of notes in which a
// long note is itself a topic of parts.
CElementData* ReadTextFileAsNotes(const std::string& path, bool noteDelimited, bool report)
{
    std::string bytes;
    if (!ReadImportFile(path, bytes, "Error importing ASCII file ...\n", report))
        return nullptr;
    COurWaitCursor wait("Importing ASCII file " + path + " ...");
    // The note's own reading turns the line ends and command bytes.
    const std::string text = ImportedCodePageText(bytes);
    bytes.clear();
    // Building the item makes no undo records of its own; ImportFiles and ImportKeywordFiles
    // record the finished item once it is inserted, after this suspender has ended.
    CUndoSuspender quiet;
    CMemFile file(reinterpret_cast<const BYTE*>(text.data()), text.size());
    std::vector<CElementData*> notes, parts;
    for (;;) {
        // Kept to tell whether the read below consumed anything; the loop relies on it to end.
        const auto before = file.GetPosition();
        auto* doc = new CDocData;
        bool more = false, split = noteDelimited;
        if (doc->ImportAscii(file, more, split) != S_OK) {
            delete doc;
            DeleteAll(parts);
            DeleteAll(notes);
            if (report)
                SafeMessageBox("Error importing ASCII file ...\n" + path, Msg::IconStop);
            return nullptr;
        }
        // A read that consumed nothing gives an empty note, which is dropped unless it is the very
        // first. An empty file therefore still becomes one empty note instead of null.
        const bool advanced = file.GetPosition() > before;
        if (advanced || (parts.empty() && notes.empty()))
            parts.push_back(doc);
        else
            delete doc;
        // For example, three reads with more set, set and unset and split never set leave three
        // parts, which become one topic. If split is set after the first read, that part becomes a
        // note alone and the other two form a topic, so notes holds two entries.
        if (!more || !advanced || split) {
            // The note ends here: alone, or its parts in a topic of their own.
            if (CElementData* note = CollectParts(parts, GetFileNamePart(path)))
                notes.push_back(note);
            parts.clear();
        }
        // Stopping without progress matters as much as stopping at the end: a read that reports
        // more but does not move would otherwise repeat forever.
        if (!more || !advanced)
            break;
    }
    return CollectParts(notes, GetFileNamePart(path));
}

CElementData* ReadRtfFileAsNotes(const std::string& path, bool report)
{
    std::string bytes;
    if (!ReadImportFile(path, bytes, "Error importing RTF file ...\n", report))
        return nullptr;
    // Common exit for a failed import: frees the notes made so far, reports when asked to, and
    // gives the null the caller returns.
    auto fail = [&](std::vector<CElementData*>& parts) -> CElementData* {
        DeleteAll(parts);
        if (report)
            SafeMessageBox("Error importing RTF file ...\n" + path, Msg::IconStop);
        return nullptr;
    };
    std::vector<CElementData*> parts;
    // Anything else would come in as its first character.
    const size_t start = bytes.find_first_not_of(" \t\r\n");
    // Leading blanks and line ends are allowed before the RTF opening. The npos test has to come
    // first, because compare throws for a start beyond the end of the string.
    if (start == std::string::npos || bytes.compare(start, 5, "{\\rtf") != 0)
        return fail(parts);
    COurWaitCursor wait("Importing RTF file " + path + " ...");
    CUndoSuspender quiet;
    // One reader serves all the notes, so each further note goes on where the one before it
    // stopped.
    CRTFPtrImport reader(bytes);
    // A text longer than a note holds goes on in further notes.
    for (bool more = true; more;) {
        const uint64_t before = reader.InputPosition();
        auto doc = std::make_unique<CDocData>();
        bool truncated = false;
        // A failure on the first note fails the import; a failure on a later one ends the loop and
        // keeps the notes already read, without a message.
        if (doc->ImportRtfStream(reader, truncated) != S_OK) {
            if (parts.empty())
                return fail(parts);
            break;
        }
        doc->CompactCommands();
        doc->SetCaret(0);
        // Ownership passes from the unique_ptr to the list here; until this point an early exit
        // frees the note by itself.
        parts.push_back(doc.release());
        // Another note is started only when this one was cut short and the reader moved on;
        // without the second condition the same input could be read again without end.
        more = truncated && reader.InputPosition() > before;
    }
    return CollectParts(parts, GetFileNamePart(path));
}

CElementData* ReadImageFileAsItem(const std::string& path, bool report)
{
    CUndoSuspender quiet;
    std::unique_ptr<CImageData> image(NewImageElement());
    // The unique_ptr frees the item when loading fails. When the item itself could not be made,
    // null is returned without the message about the image.
    if (!image || !image->LoadImageFile(path)) {
        if (report && image)
            SafeMessageBox("The image " + path + " could not be loaded.", Msg::IconStop);
        return nullptr;
    }
    image->SetCaption(GetFileNamePart(path));
    return image.release();
}

CDatabaseData* ReadDelimitedFile(const std::string& path, bool askHeader, bool& header, bool showDialog,
                                 char& delimiter, bool report)
{
    // Asked before the file is read, so a cancel costs nothing and ends the import without a
    // message. The delimiter goes in as the dialog's first choice and comes out as the user's.
    if (showDialog && !ImportExportHost().importDialogs.Get().ChooseDelimiter(delimiter))
        return nullptr;
    std::string bytes;
    if (!ReadImportFile(path, bytes, "Cant open file ", report))
        return nullptr;
    const std::string text = ImportedText(bytes);
    bytes.clear();
    // The question comes up only when the caller wants it, the global switch is on and the text
    // has fields for this delimiter. In the other cases header keeps the value the caller passed
    // in.
    if (askHeader && g_headerQuestion && HasDelimitedFields(text, delimiter))
        header = SafeMessageBox("Would you like to use the first line for the field names?",
                                Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
    COurWaitCursor wait("Importing " + path + " ...");
    // A database holds kMaxDatabaseRecords: the lines after them are left out, and said so.
    const CDelimitedTable table = ParseDelimitedText(text, delimiter, header, std::size_t(kMaxDatabaseRecords));
    std::string error;
    // A null result comes with its reason in error, which goes to the trace in any case and to the
    // user when report is set.
    std::unique_ptr<CDatabaseData> database = BuildDelimitedDatabase(table, GetFileNamePart(path), error);
    if (!database) {
        TraceOut("ReadDelimitedFile: %s\n", error.c_str());
        if (report)
            SafeMessageBox(path + "\n\n" + error, Msg::IconStop);
        return nullptr;
    }
    // The lines over the limit do not make the import fail: the database is returned with the
    // first ones, and this message tells how many are missing.
    if (table.leftOut > 0 && report)
        SafeMessageBox(path + "\n\nA database holds at most " + std::to_string(kMaxDatabaseRecords) +
                           " records: the first " + std::to_string(kMaxDatabaseRecords) + " lines were imported and " +
                           std::to_string(table.leftOut) + (table.leftOut == 1 ? " line was" : " lines were") +
                           " left out.",
                       Msg::IconInformation);
    return database.release();
}

namespace {

// The memo file beside a table: its name up to the last "." with ".DBT" (or ".dbt").
bool ReadMemoFile(const std::string& path, std::string& memo, std::string& memoPath)
{
    // The candidates are tried in order and the first readable one wins. One that is too large or
    // not a regular file is passed over just like a missing one.
    const std::vector<std::string> candidates = DbtPathCandidates(path);
    // Set before the search so that the question about a missing memo file has a path to show.
    memoPath = candidates.front();
    for (const std::string& candidate : candidates) {
        if (ReadRegularFile(candidate, memo, kMaxImportFileBytes, true) == 0) {
            memoPath = candidate;
            return true;
        }
    }
    return false;
}

// Any answer but Continue makes ReadDbfFile give up and return null.
bool AskContinueWithoutMemos(const std::string& text)
{
    CMessageOptions options;
    options.icon = Msg::IdiExclamation;
    return SafeAsk(text, {{"C&ontinue", Msg::IdOk, true}, {"&Cancel", Msg::IdCancel}}, options) == Msg::IdOk;
}

} // namespace

CElementData* ReadDbfFile(const std::string& path, bool report)
{
    std::string bytes;
    if (!ReadImportFile(path, bytes, "Cant open file ", report))
        return nullptr;
    auto fail = [&](const std::string& error) -> CElementData* {
        TraceOut("ReadDbfFile: %s\n", error.c_str());
        if (report)
            SafeMessageBox(path + "\n\n" + error, Msg::IconStop);
        return nullptr;
    };
    // Has to precede the switch, which reads the first byte.
    if (bytes.empty())
        return fail("The table's header is cut short.");
    std::string memo, memoPath;
    bool withMemo = false;
    // The first byte of a dBASE table is its version, and it decides whether memo texts are to be
    // expected and where. This is settled before parsing, so a user who cancels does not wait for
    // it.
    switch (DbfMemoKindOfVersion(std::uint8_t(bytes[0]))) {
    case DbfMemos::UnknownVersion:
        if (report)
            SafeMessageBox("Unknown DBF format, please convert file to DBaseIII+ or DBASEIV format", Msg::IconStop);
        return nullptr;
    case DbfMemos::DbtFile:
        withMemo = ReadMemoFile(path, memo, memoPath);
        if (!withMemo &&
            !AskContinueWithoutMemos(path + "\n\nThis Database contains a memo field which is stored in a separate "
                                            "file\n(" + memoPath + "), which cannot be found.\n\nIf you continue, you "
                                            "will loose the contents of this field.\n"))
            return nullptr;
        break;
    // When the user continues, withMemo stays false and the table is parsed as one without a memo
    // file.
    case DbfMemos::OtherFormat:
        if (!AskContinueWithoutMemos(path + "\n\nThis Database contains memo fields which are different from the "
                                            "DBaseIII+ format,\nwhich cannot be imported.\n\nIf you continue, you "
                                            "will loose the contents of this field.\n"))
            return nullptr;
        break;
    case DbfMemos::None: break;
    }
    COurWaitCursor wait("Importing Database...");
    CDbfTable table;
    std::string error;
    // The view refers to memo's own bytes, so memo must stay unchanged until parsing is done. A
    // null pointer tells the parser that there are no memo texts.
    const std::string_view memoView(memo);
    if (!ParseDbfTable(bytes, withMemo ? &memoView : nullptr, 0, table, error))
        return fail(error);
    // The raw bytes are released before the items are built, which keeps the peak of memory down
    // for large tables. The parsed table must therefore hold its own values and not refer into
    // these buffers.
    bytes.clear();
    memo.clear();
    CUndoSuspender quiet;
    std::vector<CElementData*> databases;
    // Each entry of blockStarts is the first record of one database, and the next entry, or the
    // record count for the last, is its end. With starts 0 and 7999 and 10000 records, the ranges
    // are 0 to 7998 and 7999 to 9999.
    for (size_t block = 0; block < table.blockStarts.size(); ++block) {
        const size_t first = table.blockStarts[block];
        const size_t last = block + 1 < table.blockStarts.size() ? table.blockStarts[block + 1] : table.records.size();
        std::unique_ptr<CDatabaseData> database = BuildDbfDatabase(table, first, last, path);
        // One failed block fails the whole import: the databases already built are deleted, so no
        // partial table is returned.
        if (!database) {
            DeleteAll(databases);
            return fail("Not enough memory available to import file.");
        }
        databases.push_back(database.release());
    }
    if (databases.size() == 1)
        return databases[0];
    // The databases go in at index 0 one after another, so the block with the first records is
    // shown at the top, as in CollectParts.
    CCollectionData* topic = NewTopicElement();
    for (CElementData* database : databases)
        topic->InsertChildWithClones(0, database, false, 1, 1);
    topic->SetCaption(GetFileNamePart(path));
    return topic;
}

namespace {

// The readers, one a file type: a new item, not inserted, or null.
CElementData* ReadText(const std::string& path, int fileType, bool report)
{
    // Both text types share one reader; the type only decides whether the text is split into notes
    // at the delimiters.
    return ReadTextFileAsNotes(path, fileType == FT_NOTE_DELIMITED, report);
}
CElementData* ReadDbf(const std::string& path, int, bool report) { return ReadDbfFile(path, report); }
// The comma is the delimiter for FT_CSV and the value the dialog starts with for FT_DELIMITED. The
// header answer is not passed on, since the database has already been built with it.
CElementData* ReadDelimited(const std::string& path, int fileType, bool report)
{
    bool header = false;
    char delimiter = fileType == FT_TAB_DELIMITED ? '\t' : ',';
    return ReadDelimitedFile(path, true, header, fileType == FT_DELIMITED, delimiter, report);
}
// A data file becomes a file item bound to it; only a ".kvb" file is read so.
CElementData* ReadDataFile(const std::string& path, int, bool)
{
    if (LowerAscii(GetExtension(path)) != "kvb")
        return nullptr;
    auto* file = new CFileData;
    file->SetPath(path);
    return file;
}
CElementData* ReadRtf(const std::string& path, int, bool report) { return ReadRtfFileAsNotes(path, report); }
CElementData* ReadWord(const std::string& path, int, bool report) { return ReadWordFile(path, report); }
CElementData* ReadExcel(const std::string& path, int, bool report) { return ReadExcelFile(path, report); }
CElementData* ReadImage(const std::string& path, int, bool report) { return ReadImageFileAsItem(path, report); }

// All readers have the same signature so that one table can hold them, and those that serve a
// single type ignore the type argument. Types that share a reader have a row each, as
// FindImportReader compares for equality.
const CImportReader kImportReaders[] = {
    {FT_TEXT, ReadText},       {FT_NOTE_DELIMITED, ReadText}, {FT_DBF, ReadDbf},     {FT_CSV, ReadDelimited},
    {FT_TAB_DELIMITED, ReadDelimited}, {FT_DELIMITED, ReadDelimited}, {FT_KVB, ReadDataFile},
    {FT_ZQ, ReadDataFile},     {FT_PLM, ReadDataFile},        {FT_RTF, ReadRtf},     {FT_WORD, ReadWord},
    {FT_EXCEL, ReadExcel},     {FT_JPEG, ReadImage},          {FT_PNG, ReadImage},   {FT_IMAGE, ReadImage},
};

} // namespace

// The pointer refers to the static table and stays valid. Null also serves ImportTypeFromExtension
// as the sign that a known extension cannot be imported.
const CImportReader* FindImportReader(int fileType)
{
    for (const CImportReader& reader : kImportReaders)
        if (reader.fileType == fileType)
            return &reader;
    return nullptr;
}

CElementData* ImportFileAsType(CCollectionData* target, const std::string& path, int fileType, bool report)
{
    // Tested before the file is read, so that a topic that takes nothing does not first put the
    // user through the reader's questions.
    if (!target || RefusesImport(target))
        return nullptr;
    const CImportReader* reader = FindImportReader(fileType);
    CElementData* item = reader ? reader->read(path, fileType, report) : nullptr;
    if (!item)
        return nullptr;
    // From here the topic owns the item unless the answer is one of the two refusals, in which
    // case it is still ours to delete.
    const int answer = target->InsertChildWithClones(InsertionIndex(target), item, false, 1, 1);
    if (answer == INSERT_TOO_MANY || answer == INSERT_REFUSED) {
        delete item;
        if (report)
            SafeMessageBox(path + "\n\nCould not import the file into the current Topic.\nPlease try again.",
                           Msg::IconStop);
        return nullptr;
    }
    // The item has been inserted in this case; the message only explains why it is not visible,
    // and the item is returned as usual.
    if (answer == INSERT_NO_SELECTOR_ROOM && report)
        SafeMessageBox("There is not enough room in the Selector for the item inserted,\r\nso it's parent was "
                       "collapsed. To see the item, make your topics\r\nsmaller.",
                       Msg::IconInformation);
    return item;
}

std::vector<CElementData*> ImportFiles(CCollectionData* target, const std::vector<std::string>& paths, int fileType)
{
    std::vector<CElementData*> made;
    if (!target || paths.empty())
        return made;
    // The type is settled once for the whole list: with "a.csv" and "b.txt", both files are read
    // as comma delimited.
    if (fileType == FT_UNKNOWN)
        fileType = GetImportFileType(paths.front());
    if (fileType == FT_UNKNOWN)
        return made;
    {
        // This block's end lifts the sort suspension, so it must close before MoveToSortedPlace is
        // called below.
        CSortSuspender unsorted;
        BeginUndoStep();
        // A file that fails has been reported and is skipped; the rest are still imported and
        // share the one undo step.
        for (const std::string& path : paths)
            if (CElementData* item = ImportFileAsType(target, path, fileType, true)) {
                RecordUndo(item, kUndoImport);
                made.push_back(item);
            }
        EndUndoStep();
    }
    if (made.empty())
        return made;
    CElementData* last = made.back();
    if (target->BlocksReorder())
        MoveToSortedPlace(target, last);
    // The last item is made current only in a topic below the root or in the root file itself;
    // elsewhere the current item is left as it is.
    if (target->IsBelowRoot() || target == CElementModel::GetRootFile())
        last->MakeCurrent(false, false, 0);
    return made;
}

namespace {

// A remote file's local copy for one import: in a folder of its own, removed with it unless a
// data-file item keeps the copy (in the remote files' cache).
class CRemoteImportCopy
{
public:
    // Runs when ImportWithFileDialog returns, after the readers are done with the copy. The
    // error_code overload is used because a destructor must not throw; with no folder made there
    // is nothing to remove.
    ~CRemoteImportCopy()
    {
        std::error_code error;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, error);
    }
    bool Fetch(CRemoteFile& record, std::string& local)
    {
        // The query and fragment are cut off first, since they may contain slashes or dots:
        // "a/data.csv?x=1" gives "a/data.csv" and then the name "data.csv". Without a slash, npos
        // + 1 wraps to 0 and the whole text is the name.
        const std::string address = record.m_strURL.substr(0, record.m_strURL.find_first_of("?#"));
        std::string name = address.substr(address.find_last_of('/') + 1);
        // The name becomes part of a local path, so an empty name, the two dot names and names
        // with a backslash or control character are replaced. The cast keeps bytes above 127, as
        // in UTF-8 names, from counting as negative and so as control characters.
        if (name.empty() || name == "." || name == ".." ||
            std::any_of(name.begin(), name.end(), [](char c) { return c == '\\' || (unsigned char)c < 32; }))
            name = "Import";
        local.clear();
        // For a ".kvb" file no folder is made and local stays empty, so the destructor leaves the
        // copy alone and the item bound to it keeps its file.
        if (LowerAscii(GetExtension(name)) != "kvb") {
            std::error_code error;
            // mkdtemp fills in the X characters within the string itself, so folder holds the real
            // name afterwards. It is stored in m_folder only on success, so that the destructor
            // removes nothing this object did not make.
            std::string folder = (std::filesystem::temp_directory_path(error) / "kvimpXXXXXX").string();
            if (error || !mkdtemp(folder.data()))
                return false;
            m_folder = folder;
            local = (std::filesystem::path(folder) / name).string();
        }
        return record.Connect(local, false, false, true);
    }

private:
    std::string m_folder;
};

// Whether a filter entry's patterns ("Description|*.txt;*.csv|") take the file's name.
bool FilterTakesFile(const std::string& entry, const std::string& path)
{
    // An entry without a bar has no patterns and so takes no file.
    const size_t bar = entry.find('|');
    if (bar == std::string::npos)
        return false;
    const std::string extension = LowerAscii(GetExtension(path));
    std::string patterns = entry.substr(bar + 1);
    for (size_t start = 0; start < patterns.size();) {
        size_t end = patterns.find_first_of(";|", start);
        if (end == std::string::npos)
            end = patterns.size();
        const std::string pattern = LowerAscii(patterns.substr(start, end - start));
        // GetExtension gives the extension without its dot, so the leading "*." is cut from the
        // pattern before comparing. For "Text|*.txt;*.csv|" and "A.CSV", "*.txt" fails and "*.csv"
        // matches, as both sides are in lower case.
        if (pattern == "*.*" || pattern == "*" || (pattern.rfind("*.", 0) == 0 && pattern.substr(2) == extension))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

int ImportWithFileDialog(CCollectionData* target, int kind)
{
    const CaFileFilter filters = ImportFilters(kind);
    std::vector<std::string> paths;
    // Goes in as the offer of the Import Files dialog, made for kind 0 alone, and comes back as
    // the chosen filter line, counted from 1, or as kImportFilesAdvanced.
    int line = kind == 0 ? kImportFilesOffered : 0;
    CRemoteFile remote;
    if (!ImportExportHost().importDialogs.Get().ChooseImportFiles(filters.GetFilterString(), paths, line, remote))
        return kind == 0 && line == kImportFilesAdvanced ? ImportWithImportFilesDialog(target) : 0;
    // Declared here so that the local copy outlives the import at the end of the function.
    CRemoteImportCopy copy;
    if (remote.m_bConfirmed) {
        std::string local;
        // A failed download returns FT_UNKNOWN and not 0, because 0 tells the caller that the user
        // cancelled.
        if (!copy.Fetch(remote, local))
            return FT_UNKNOWN;
        paths = {local};
    }
    int type = filters.GetFileType(line);
    if (type == FT_ALL_FILES)
        type = FT_UNKNOWN;
    // A file the chosen line's patterns do not take is read by the type its extension names: an
    // RTF file chosen under "General Text" is no note of its raw bytes.
    if (type != FT_UNKNOWN && !paths.empty() && line >= 1 && line <= int(filters.Entries().size()) &&
        !FilterTakesFile(filters.Entries()[size_t(line - 1)].text, paths.front())) {
        // An extension that names no importable type leaves the chosen line's type in force:
        // "notes.log" picked under a text line is still read as text.
        const int own = ImportTypeFromExtension(paths.front());
        if (own != FT_UNKNOWN)
            type = own;
    }
    if (type == FT_UNKNOWN && !paths.empty())
        type = GetImportFileType(paths.front());
    if (type == FT_UNKNOWN)
        return FT_UNKNOWN;
    ImportFiles(target, paths, type);
    return type;
}

std::string KeywordValueAsWritten(const std::string& key)
{
    KeywordSource source;
    if (!FoundationHost().appServices.Get().GetKeywordSource(source))
        return {};
    // The value keeps its case: file names are case-sensitive.
    for (const std::string* text : {&source.caption, source.isNoteLike ? &source.plainText : nullptr}) {
        if (!text)
            continue;
        // The search runs on an upper-case copy while the value is cut from the original at the
        // same offsets, so the conversion must keep the length. The key has to be given in upper
        // case to be found.
        const std::string upper = UpperAscii(*text);
        const size_t at = upper.find(key);
        if (at == std::string::npos)
            continue;
        // In the caption "Load autofile: Data/a.csv" the key "AUTOFILE:" is found at 5 and the
        // value starts at 15, after the blank. A key with nothing but blanks after it is passed
        // over, and the note's text is tried next.
        size_t start = text->find_first_not_of(' ', at + key.size());
        if (start == std::string::npos)
            continue;
        // A caption's value runs to its end; in a note's text it stops at a carriage return or a
        // 0x17 byte.
        const size_t end = text == &source.caption ? std::string::npos : text->find_first_of("\r\x17", start);
        return text->substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return {};
}

std::vector<std::string> KeywordFileNames()
{
    std::vector<std::string> names;
    const auto valueOf = [](const char* key) { return KeywordValueAsWritten(key); };
    std::string value = valueOf("AUTOFILE:");
    if (value.empty())
        value = valueOf("IMP-FILE:");
    // Splits at the bars and drops empty names: " a.txt | b.csv||" gives "a.txt" and "b.csv". The
    // last pass sets start to one past the size, which ends the loop; an empty value takes one
    // pass and adds nothing.
    for (size_t start = 0; start <= value.size();) {
        size_t end = value.find('|', start);
        if (end == std::string::npos)
            end = value.size();
        std::string name = value.substr(start, end - start);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        while (!name.empty() && name.front() == ' ')
            name.erase(0, 1);
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

void ImportKeywordFiles(const std::vector<std::string>& names)
{
    CElementData* current = CElementData::CurrentElement;
    if (names.empty() || !current)
        return;
    CCollectionData* target = current->GetParent();
    // An item inside a form is not replaced there: the files go into the topic that holds the
    // form.
    if (target && target->AsForm() && target->GetParent())
        target = target->GetParent();
    if (!target)
        return;
    // Any local file may be named: the user sees the resolved paths and agrees once.
    std::vector<std::string> resolved;
    std::string list;
    // resolved gets one entry for each name, in the same order, as the loop below uses one index
    // for both. A path that cannot be resolved stays as written.
    for (const std::string& name : names) {
        std::error_code error;
        const std::string path = std::filesystem::weakly_canonical(name, error).string();
        resolved.push_back(error ? name : path);
        list += "\n" + resolved.back();
    }
    if (SafeMessageBox("The current item asks to import these files:" + list + "\n\nImport them?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return;
    // Taken before the first import, because the loop changes the current child. It is the child
    // of the target, so for an item in a form it is the form.
    CElementData* placeholder = target->GetCurrentChild(1);
    CElementData* previous = nullptr;
    CSortSuspender unsorted;
    BeginUndoStep();
    // Counts down from the last name; testing before the decrement keeps the unsigned index from
    // wrapping. For names a, b, c the topic shows c, b, a from the top.
    for (size_t k = names.size(); k-- > 0;) {
        const std::string& path = resolved[k];
        int type = IsRegularFile(path) ? ImportTypeFromExtension(path) : FT_UNKNOWN;
        if (IsRegularFile(path) && (type == FT_UNKNOWN || ImportExportHost().importDialogs.Get().IsShiftHeld())) {
            std::string shown;
            if (!CompactPath(names[k], shown, 35))
                shown = names[k];
            type = AskImportFileType("Import", "Import\n" + shown + " as");
            // Cancelling the question ends the whole run, but the items imported before it stay
            // and the undo step is still closed.
            if (type == FT_UNKNOWN)
                break;
        }
        CElementData* item = nullptr;
        if (type != FT_UNKNOWN && IsRegularFile(path)) {
            // Below the item made before, else in the placeholder's place.
            if (previous)
                previous->MakeCurrent(false, false, 0);
            item = ImportFileAsType(target, path, type, true);
        }
        // A failed name is reported and passed over. If it was the first one tried, the
        // placeholder is still there and the next name that succeeds takes its place.
        if (!item) {
            SafeMessageBox("Could not import " + names[k] + ".", Msg::IconStop);
            continue;
        }
        RecordUndo(item, kUndoImport);
        if (!previous && placeholder && placeholder->GetParent() == target) {
            item->SetCaption(placeholder->GetCaption());
            // The undo record keeps the placeholder.
            const bool withUndo = UndoSuspendCount == 0;
            // Recorded before the removal, while the placeholder is still in its topic. The flag
            // passed to RemoveChildWithClones is then false, since the undo record goes on using
            // the object.
            if (withUndo)
                RecordUndo(placeholder, kUndoDelete);
            target->RemoveChildWithClones(placeholder, !withUndo);
            placeholder = nullptr;
        } else if (previous || !placeholder) {
            // Items after the first, and the first when there was no placeholder, are captioned
            // with the name as the user wrote it, not with the resolved path.
            item->SetCaption(names[k]);
        }
        previous = item;
    }
    EndUndoStep();
    if (previous && (target->IsBelowRoot() || target == CElementModel::GetRootFile()))
        previous->MakeCurrent(false, false, 0);
}

// File names in the current item take precedence: when there are any, the dialog does not open,
// even if the user then declines the import.
void OnImportFile()
{
    LogUserAction("Import file");
    const std::vector<std::string> names = KeywordFileNames();
    if (!names.empty()) {
        ImportKeywordFiles(names);
        return;
    }
    ImportWithFileDialog(GetInsertionTarget(), 0);
}

// The command is enabled while there is a topic to insert into.
bool OnUpdateImportFile() { return GetInsertionTarget() != nullptr; }
