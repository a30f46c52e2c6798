/*
 * Runs the Export command from start to finish: turns away items that cannot be exported, takes a
 * path and a format from a keyword or the file dialog, and hands both to a writer found in one
 * table. The filter choices and that table are joined by the format codes, so a format is offered
 * only while a writer exists for it. The writers share one signature and return nothing, so the
 * command does not learn whether an export succeeded. HTML and RTF targets on an FTP site go to a
 * local path first and are uploaded after that.
 */
#include "import_export/ExportCommand.h"

#include <filesystem>
#include <span>
#include <vector>

#include "commands/CommandFrame.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/ColorUtil.h"
#include "foundation/Messages.h"
#include "foundation/AppUtil.h"
#include "html/HtmlExport.h"
#include "images/ImageData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/UtilNumbers.h"
#include "import_export/DbfExport.h"
#include "import_export/FileExport.h"
#include "import_export/FileImport.h"
#include "import_export/NoteStack.h"
#include "import_export/ImportExportHost.h"
#include "import_export/OfficeConversion.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {

// Picks the choice table in OfferedChoices and the list in ExportListLines; neither switch has a
// default, so a new kind needs a case in both.
enum class ExportKind { Database, Image, Topic, Other };

// The database test comes first, so an image directly inside a database counts as Database, not
// Image. Only the direct parent is looked at, not ancestors further up.
ExportKind KindOf(CElementData& item)
{
    CElementData* parent = item.GetParentElement();
    if (item.AsDatabase() || (parent && parent->AsDatabase()))
        return ExportKind::Database;
    if (item.GetTypeCode() == ET_IMAGE)
        return ExportKind::Image;
    if (item.GetTypeCode() == ET_TOPIC)
        return ExportKind::Topic;
    return ExportKind::Other;
}

bool IsRemoteAddress(const std::string& target)
{
    return target.rfind("ftp://", 0) == 0 || target.rfind("ftps://", 0) == 0;
}

// The upload of a target on an FTP site, written first to localPath; the port the address names
// is used (the transfer takes 0 for the scheme's own).
CRemoteRequestPtr UploadRequest(const std::string& target, std::string& localPath)
{
    // An address naming port 2121 passes 2121; one without a port, or one that does not parse,
    // passes 0. The callers test the result for null before using it.
    CRemoteAddress address;
    const uint16_t port = address.Parse(target) && address.portGiven ? address.port : 0;
    return CRemoteFileRequest::Create(target, std::string(), std::string(), localPath, port, true, true, false, true,
                                      false);
}

} // namespace

namespace {

// One line of the file dialog. The filter text ends with its own bar, so ExportFilterList can join
// lines without adding separators.
struct CExportChoice
{
    const char* filter; // "Name|*.ext|"
    int format;
};

// The order of the rows is the order in the dialog, and the chosen line number is counted over it.
const CExportChoice kDatabaseChoices[] = {
    {"DBase/FoxPro (*.dbf)|*.dbf|", EXPORT_DBF},
    {"HTML(*.htm)|*.htm|", EXPORT_HTML},
    {"Comma Delimited (*.txt;*.csv)|*.txt;*.csv|", EXPORT_DELIMITED},
    {"MS Excel Documents (*.xls)|*.xls|", EXPORT_EXCEL},
};
const CExportChoice kImageChoices[] = {
    {"Image (*.jpg)|*.jpg|", EXPORT_JPEG},
    {"Image (*.png)|*.png|", EXPORT_PNG},
};
// The last row's EXPORT_ASK has no writer of its own; it sends OnExportFile to the list chooser
// once a name has been picked.
const CExportChoice kTopicChoices[] = {
    {"General Text (*.txt)|*.txt|", EXPORT_TEXT},
    {"Note Delimited (*.txt)|*.txt|", EXPORT_NOTE_DELIMITED},
    {"Rich Text Formats (*.rtf)|*.rtf|", EXPORT_RTF},
    {"MS Office Documents (*.doc)|*.doc|", EXPORT_WORD},
    {"HTML(*.htm)|*.htm|", EXPORT_HTML},
    {"ZQ (*.zq)|*.zq|", EXPORT_STACK},
    {"All files|*.*|", EXPORT_ASK},
};
const CExportChoice kOtherChoices[] = {
    {"General Text (*.txt)|*.txt|", EXPORT_TEXT},
    {"Rich Text Formats (*.rtf)|*.rtf|", EXPORT_RTF},
    {"MS Office Documents (*.doc)|*.doc|", EXPORT_WORD},
    {"HTML(*.htm)|*.htm|", EXPORT_HTML},
    {"ZQ (*.zq)|*.zq|", EXPORT_STACK},
    {"All files|*.*|", EXPORT_ASK},
};

// The choices of the item's kind that have a writer, in the kind's order.
std::vector<CExportChoice> OfferedChoices(CElementData& item)
{
    // Both the filter text and the lookup of a chosen line are built from this list, so line
    // numbers match as long as the two use the same item and neither filters on its own.
    std::vector<CExportChoice> offered;
    // A generic lambda, because the tables are arrays of different lengths and therefore of
    // different types.
    const auto take = [&](const auto& table) {
        for (const CExportChoice& choice : table)
            if (HasExportWriter(choice.format))
                offered.push_back(choice);
    };
    switch (KindOf(item)) {
    case ExportKind::Database: take(kDatabaseChoices); break;
    case ExportKind::Image: take(kImageChoices); break;
    case ExportKind::Topic: take(kTopicChoices); break;
    case ExportKind::Other: take(kOtherChoices); break;
    }
    return offered;
}

// The writers, one a format: the item (with the database it is or is in, if any) written to path.
void WriteText(CElementData& item, CDatabaseData*, const std::string& path, int format)
{
    // A cancelled export returns a code like any failure, but the user caused it, so no error box
    // follows.
    const int32_t code = ExportTextFile(item, path, TextExportFlags(item, format));
    if (code != 0 && GetFileErrorCause(code) != FE_CANCELED)
        ShowFileError(path, code, "Error exporting to file:\n    ");
}
void WriteStack(CElementData& item, CDatabaseData*, const std::string& path, int)
{
    const int32_t code = ExportNoteStack(item, path);
    if (code != 0 && GetFileErrorCause(code) != FE_CANCELED)
        ShowFileError(path, code, "Error exporting the ZQ file:\n    ");
}
// The whole database is written even when the item is only an element inside it; without a
// database nothing is written.
void WriteDbf(CElementData&, CDatabaseData* database, const std::string& path, int)
{
    if (database)
        ExportDatabaseAsDbf(*database, path);
}
// With no database the item itself is passed on, and ExportDelimitedFile refuses it with a
// message. The result can be dropped because the last argument makes that function show its own
// errors.
void WriteDelimited(CElementData& item, CDatabaseData* database, const std::string& path, int)
{
    char delimiter = ',';
    // The comma is the value handed to the dialog; backing out ends the export before the target
    // is touched.
    if (!ImportExportHost().importDialogs.Get().ChooseDelimiter(delimiter))
        return;
    (void)ExportDelimitedFile(database ? *database : item, path, delimiter, true);
}
void WriteRtf(CElementData& item, CDatabaseData*, const std::string& path, int) { ExportItemAsRtf(item, path); }
void WriteWord(CElementData& item, CDatabaseData*, const std::string& path, int) { ExportWordFile(item, path); }
void WriteExcel(CElementData& item, CDatabaseData*, const std::string& path, int) { ExportExcelFile(item, path); }
void WriteHtml(CElementData& item, CDatabaseData*, const std::string& path, int)
{
    std::error_code error;
    // A remote address is not looked up on the local disk, so no overwrite question is asked for
    // it here. The error_code form keeps a path that cannot be examined from throwing.
    if (!IsRemoteAddress(path) && fs::exists(path, error) &&
        SafeMessageBox(path + "\n\nThis file already exists. Would you like to overwrite it?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return;
    ExportItemAsHtml(item, path);
}
// The picture asks before it overwrites a file.
void WritePicture(CElementData& item, CDatabaseData*, const std::string& path, int)
{
    if (CImageData* image = item.AsImage())
        image->SaveImageToFile(path, true);
}

// One row of the writer table, which ties a format code to the function that writes it.
struct CExportWriter
{
    int format;
    const char* extension; // added to a chosen name without one
    // The database is null when the item neither is one nor sits directly in one. The format is
    // passed so that one function can serve several, as WriteText does for plain and
    // note-delimited text.
    void (*write)(CElementData& item, CDatabaseData* database, const std::string& path, int format);
    bool pointDecimals;    // numbers written with a decimal point whatever the user's settings
};

// JPEG and PNG share WritePicture, which ignores the format; the extension in the path is all that
// tells them apart there.
const CExportWriter kExportWriters[] = {
    {EXPORT_TEXT, ".txt", WriteText, true},         {EXPORT_NOTE_DELIMITED, ".txt", WriteText, true},
    {EXPORT_STACK, ".zq", WriteStack, true},        {EXPORT_DBF, ".dbf", WriteDbf, true},
    {EXPORT_DELIMITED, ".txt", WriteDelimited, true}, {EXPORT_RTF, ".rtf", WriteRtf, true},
    {EXPORT_WORD, ".doc", WriteWord, true},         {EXPORT_EXCEL, ".xls", WriteExcel, true},
    {EXPORT_HTML, ".htm", WriteHtml, true},         {EXPORT_JPEG, ".jpg", WritePicture, false},
    {EXPORT_PNG, ".png", WritePicture, false},
};

// The pointer leads into the static table, so it stays valid and is not to be freed. EXPORT_ASK
// and EXPORT_NONE have no row and give null.
const CExportWriter* FindExportWriter(int format)
{
    for (const CExportWriter& writer : kExportWriters)
        if (writer.format == format)
            return &writer;
    return nullptr;
}

} // namespace

// Shorter than the dialog's tables: a topic gets no Word or HTML line here. An image gets an empty
// list, so no choice can then pass the range check in OnExportFile.
std::vector<CExportListLine> ExportListLines(CElementData& item)
{
    static const CExportListLine database[] = {{"DBF", EXPORT_DBF}, {"Comma Delimited", EXPORT_DELIMITED}};
    static const CExportListLine topic[] = {{"Text", EXPORT_TEXT},
                                            {"Text w/ Note Delimiter", EXPORT_NOTE_DELIMITED},
                                            {"RTF", EXPORT_RTF},
                                            {"Korvane 1.0 Stack", EXPORT_STACK}};
    static const CExportListLine other[] = {{"Text", EXPORT_TEXT}, {"RTF", EXPORT_RTF}, {"Korvane 1.0 Stack", EXPORT_STACK}};
    std::vector<CExportListLine> lines;
    const auto take = [&](const auto& table) {
        for (const CExportListLine& line : table)
            if (HasExportWriter(line.format))
                lines.push_back(line);
    };
    switch (KindOf(item)) {
    case ExportKind::Database: take(database); break;
    case ExportKind::Image: break;
    case ExportKind::Topic: take(topic); break;
    case ExportKind::Other: take(other); break;
    }
    return lines;
}

// The note delimiter wins over captions. Plain text of a topic gets both caption flags, plus
// FilteredOnly while the filter is on; plain text of a document gets 0.
uint32_t TextExportFlags(CElementData& item, int format)
{
    uint32_t flags = format == EXPORT_NOTE_DELIMITED ? ExportFlag::NoteDelimiter
                     : item.AsDocument()                ? 0u
                                                      : ExportFlag::Captions | ExportFlag::TopicCaptions;
    if (item.GetTypeCode() == ET_TOPIC && ElementsHost().application.Get().IsFilterModeOn())
        flags |= ExportFlag::FilteredOnly;
    return flags;
}

// EXPORT_ASK must count as writable although it has no row, or OfferedChoices would drop the "All
// files" lines.
bool HasExportWriter(int format) { return format == EXPORT_ASK || FindExportWriter(format) != nullptr; }

std::vector<CExportListLine> ExportChoiceLines()
{
    std::vector<CExportListLine> lines;
    using CChoices = std::span<const CExportChoice>;
    // Spans give the four arrays, of different lengths, one common type to loop over. The lines
    // copy only pointers to string literals, which outlive the vector.
    for (CChoices table : {CChoices(kDatabaseChoices), CChoices(kImageChoices), CChoices(kTopicChoices),
                           CChoices(kOtherChoices)})
        for (const CExportChoice& choice : table)
            lines.push_back({choice.filter, choice.format});
    return lines;
}

std::string ExportFilterList(CElementData& item)
{
    std::string filters;
    for (const CExportChoice& choice : OfferedChoices(item))
        filters += choice.filter;
    // The extra bar closes the list, as in "HTML(*.htm)|*.htm||". An empty list stays empty,
    // because OnUpdateExportFile takes empty as nothing to export.
    return filters.empty() ? filters : filters + "|";
}

int ExportFormatOfFilterLine(CElementData& item, int line)
{
    const std::vector<CExportChoice> offered = OfferedChoices(item);
    return line >= 1 && line <= int(offered.size()) ? offered[size_t(line - 1)].format : int(EXPORT_NONE);
}

// An empty result means there is nothing to append, which is what OnExportFile tests for.
std::string DefaultExportExtension(int format)
{
    const CExportWriter* writer = FindExportWriter(format);
    return writer ? writer->extension : std::string();
}

std::string GetDefaultExportName(CElementData& item)
{
    std::string name = item.GetCaption();
    // The folder goes before the extension, so that a dot in a folder name is not taken for one:
    // "a.b/pic" becomes "pic", and "pics/cat.jpg" becomes "cat".
    if (item.GetTypeCode() == ET_IMAGE || item.AsFile()) {
        if (const size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (const size_t dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
    }
    // Without the cast, code page characters above 127 would be negative where char is signed, and
    // a last accented letter would be cut off as a control character.
    if (item.GetTypeCode() == ET_TOPIC && !name.empty() && static_cast<unsigned char>(name.back()) < 32)
        name.pop_back();
    // One forbidden character empties the whole name instead of being removed: "Why?" proposes no
    // name at all.
    if (name.find_first_of("\\/:*?\"<>|") != std::string::npos)
        name.clear();
    return name;
}

// A local target goes through ExportRtfFile, which asks before overwriting; the remote branch asks
// nothing here.
bool ExportItemAsRtf(CElementData& item, const std::string& target)
{
    if (!IsRemoteAddress(target))
        return ExportRtfFile(item, target);
    std::string localPath;
    CRemoteRequestPtr request = UploadRequest(target, localPath);
    if (!request)
        return false;
    // The upload reads the local file, so it has to be completely written first; a failed write
    // ends here and nothing is sent.
    if (const std::int32_t code = WriteExportBytes(localPath, ExportRtfText(item), true); code != 0) {
        ShowFileError(localPath, code, "Error exporting to file:\n    ");
        return false;
    }
    return request->StartUpload(false, false, false);
}

bool ExportItemAsHtml(CElementData& item, const std::string& target)
{
    if (!IsRemoteAddress(target)) {
        CHTMLExport exporter(&item, target, nullptr);
        return exporter.ExportToFile();
    }
    std::string localPath;
    CRemoteRequestPtr request = UploadRequest(target, localPath);
    if (!request)
        return false;
    // The exporter borrows the request while writing the local page. The request is declared first
    // and so outlives it, and is still needed for the upload below.
    CHTMLExport exporter(&item, localPath, request.get());
    if (!exporter.ExportToFile())
        return false;
    return request->StartUpload(false, false, false);
}

bool OnUpdateExportFile()
{
    CElementData* item = GetContextOrCurrentTarget();
    return item && !HasMultiSelection() && !ExportFilterList(*item).empty();
}

void OnExportFile()
{
    LogUserAction("Export file");
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    // A closed file is stopped before any dialog opens, as is a database without columns below.
    if (CFileData* file = item->AsFile(); file && !file->IsLoaded()) {
        SafeMessageBox("Cannot export a closed file. Open the file first by applying File | Reopen command.", Msg::IconStop);
        return;
    }
    if (CDatabaseData* database = item->AsDatabase(); database && database->GetColumnCount() == 0) {
        SafeMessageBox("Cannot export a Database with no fields.", Msg::IconStop);
        return;
    }
    std::string path;
    int format = EXPORT_NONE;
    // EXP-FILE: is tried before AUTOFILE:. Either one supplies the path and skips the file dialog,
    // but the format is still asked for.
    std::string keyword = KeywordValueAsWritten("EXP-FILE:");
    if (keyword.empty())
        keyword = KeywordValueAsWritten("AUTOFILE:");
    if (!keyword.empty()) {
        path = keyword;
        format = EXPORT_ASK;
    } else {
        int line = 0;
        if (!ImportExportHost().exportFiles.Get().ChooseExportFile(ExportFilterList(*item), GetDefaultExportName(*item),
                                                                    path, line))
            return;
        format = ExportFormatOfFilterLine(*item, line);
        // "report" saved as HTML becomes "report.htm". Under "All files" the format is EXPORT_ASK,
        // which has no default extension, so the name stays as typed.
        if (fs::path(path).extension().string().size() <= 1 && !DefaultExportExtension(format).empty())
            path += DefaultExportExtension(format);
    }
    if (format == EXPORT_ASK) {
        const std::vector<CExportListLine> lines = ExportListLines(*item);
        std::vector<std::string> texts;
        for (const CExportListLine& line : lines)
            texts.push_back(line.text);
        // The whole path: the keyword may name any file.
        const int chosen = ImportExportHost().importDialogs.Get().ChooseFromList("Export", "Export to\n" + path + " as",
                                                                                 texts, 179);
        // A negative answer means no choice; the upper bound protects the index below, also when
        // the list is empty.
        if (chosen < 0 || chosen >= int(lines.size()))
            return;
        format = lines[size_t(chosen)].format;
    }
    const CExportWriter* writer = FindExportWriter(format);
    // EXPORT_NONE, from a filter line outside the list, ends here.
    if (!writer) {
        SafeMessageBox(path + "\rCannot export to file of this type.", Msg::IconStop);
        return;
    }
    // The same direct-parent rule as in KindOf, so an item offered the database formats also has a
    // database to pass on.
    CDatabaseData* database = item->AsDatabase();
    if (!database && item->GetParentElement())
        database = item->GetParentElement()->AsDatabase();
    if (!writer->pointDecimals) {
        writer->write(*item, database, path, format);
        return;
    }
    // Construction sets the override and keeps the earlier value; the destructor puts it back on
    // every way out, an exception included. The object has to live until the writer returns, so
    // the call stays in this scope.
    struct CDecimalPoint {
        char previous = SetDecimalSeparatorOverride('.');
        ~CDecimalPoint() { SetDecimalSeparatorOverride(previous); }
    } decimalPoint;
    writer->write(*item, database, path, format);
}
