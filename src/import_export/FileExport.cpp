#include "import_export/FileExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "commands/SummaryCommands.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "elements/ElemData.h"
#include "foundation/CalDate.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "import_export/DbfTable.h"
#include "platform/AsciiText.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "selector/RtfWriter.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemSummary.h"

namespace fs = std::filesystem;

namespace {

std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return LowerAscii(path.substr(dot + 1));
}

std::int32_t WriteFailure(const CFileException& error)
{
    return FileErrorFromException(error, FE_WRITING);
}

} // namespace

std::string RefusedExportTarget(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : path + "\nThe file cannot be examined.";
    if (S_ISLNK(status.st_mode))
        return path + "\nis a link; export to the file it points to.";
    if (S_ISDIR(status.st_mode))
        return path + "\nis a folder, not a file.";
    if (!S_ISREG(status.st_mode))
        return path + "\nis not a regular file.";
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    if (FindOpenFile(error ? path : canonical.string(), false))
        return path + "\nis a data file open in Korvane.";
    return {};
}

bool ConfirmExportTarget(const std::string& path, bool& replace)
{
    replace = true;
    if (const std::string refused = RefusedExportTarget(path); !refused.empty()) {
        SafeMessageBox(refused, Msg::IconStop);
        return false;
    }
    std::error_code error;
    if (!fs::exists(path, error))
        return true;
    const std::string extension = LowerExtension(path);
    if ((extension == "kvb" || extension == "zq" || extension == "plm") &&
        SafeMessageBox(path + "\nThis Korvane file will be overwritten!\nClick OK to confirm.",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    const int answer = SafeAsk(path + "\n\nFile exists.",
                               {{"&Replace", Msg::IdYes, true}, {"&Append", Msg::IdNo}, {"&Cancel", Msg::IdCancel}});
    if (answer != Msg::IdYes && answer != Msg::IdNo)
        return false;
    replace = answer == Msg::IdYes;
    return true;
}

std::int32_t WriteExportBytes(const std::string& path, const std::string& bytes, bool replace)
{
    CFileException error;
    if (replace)
        return WriteWholeFile(path, bytes, &error) ? 0 : WriteFailure(error);
    std::string old;
    if (const int failure = ReadRegularFile(path, old, std::size_t(1) << 31, false); failure != 0)
        return FileErrorFromCause(CFileException::OsErrorToCause(failure), FE_WRITING);
    old += bytes;
    return WriteWholeFile(path, old, &error) ? 0 : WriteFailure(error);
}

std::int32_t ExportTextFile(CElementData& item, const std::string& path, std::uint32_t flags)
{
    bool replace = true;
    if (!ConfirmExportTarget(path, replace))
        return FE_CANCELED;
    COurWaitCursor wait("Exporting ASCII ...");
    std::string text;
    if (!item.ExportAsText(text, flags))
        return FE_WRITE_FAILED;
    return WriteExportBytes(path, text, replace);
}

std::int32_t ExportDelimitedFile(CElementData& item, const std::string& path, char delimiter, bool showErrors)
{
    CDatabaseData* database = item.AsDatabase();
    if (!database) {
        if (showErrors)
            SafeMessageBox(path + "\rCannot export to file of this type.", Msg::IconStop);
        return FE_BAD_FORMAT;
    }
    bool replace = true;
    if (!ConfirmExportTarget(path, replace))
        return FE_CANCELED;
    std::string text;
    std::int32_t code = database->ExportDelimited(text, delimiter, true) ? 0 : FE_WRITE_FAILED;
    if (code == 0)
        code = WriteExportBytes(path, text, replace);
    if (code != 0 && showErrors)
        ShowFileError(path, code, "Error exporting to file:\n    ");
    return code;
}

std::vector<std::string> DbfFieldNames(const std::vector<std::string>& captions)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < captions.size(); ++i) {
        std::string name;
        for (char c : captions[i])
            if (c != ' ')
                name += c;
        if (name.size() > 10)
            name.resize(10);
        if (name.empty())
            name = "field" + std::to_string(i);
        const auto taken = [&](const std::string& candidate) {
            return std::find_if(names.begin(), names.end(), [&](const std::string& given) {
                       return EqualsByUpperChar(given, candidate);
                   }) != names.end();
        };
        if (taken(name)) {
            const std::string base = name;
            for (unsigned n = 1;; ++n) {
                const std::string suffix = "~" + std::to_string(n);
                std::string candidate = base.substr(0, std::min(base.size(), 10 - suffix.size())) + suffix;
                if (!taken(candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        names.push_back(name);
    }
    return names;
}

namespace {

// One column of the table: its field and where its texts come from.
struct CDbfColumn {
    CColumnData* column = nullptr;
    CDbfOutField field;
    bool date = false;
};

std::string CellDisplayText(CColumnData& column, int cell)
{
    std::string text;
    column.GetCellDisplayText(cell, text, 8);
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    return text;
}

// The records of the grid in order (those the filter shows while it is on), as cell indexes.
std::vector<int> ExportedCells(CDatabaseData& database)
{
    std::vector<int> cells;
    for (int row = 1;; ++row) {
        const int record = database.RecordIndexFromGridRow(row, false);
        if (record < 0)
            break;
        cells.push_back(database.GetRecordCellIndex(record));
    }
    return cells;
}

// Asks whether the column's texts go to the memo file; Cancel gives false.
bool AskMemo(const CColumnData& column, const std::string& reason, int row, bool& memo)
{
    const int answer = SafeMessageBox(column.GetCaption() + "\n\nThis field contains " + reason +
                                          " at record number " + std::to_string(row) +
                                          ".\nWould you like to export this field as a memo field?",
                                      Msg::YesNoCancel | Msg::IconQuestion);
    if (answer != Msg::IdYes && answer != Msg::IdNo)
        return false;
    memo = answer == Msg::IdYes;
    return true;
}

// The memo file beside the table: ".DBT", or ".dbt" beside a table whose extension is in lower
// case, as readers on a case-sensitive file system look for it.
std::string DbtPathOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".DBT";
    const std::string extension = path.substr(dot + 1);
    const bool lower = !extension.empty() && LowerAscii(extension) == extension && UpperAscii(extension) != extension;
    return path.substr(0, dot) + (lower ? ".dbt" : ".DBT");
}

} // namespace

bool ConfirmOverwriteTarget(const std::string& path)
{
    if (const std::string refused = RefusedExportTarget(path); !refused.empty()) {
        SafeMessageBox(refused, Msg::IconStop);
        return false;
    }
    std::error_code error;
    return !fs::exists(path, error) ||
           SafeMessageBox(path + "\n\nThis file already exists. Would you like to overwrite it?",
                          Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
}

bool ExportDatabaseAsDbf(CDatabaseData& database, const std::string& path)
{
    if (!ConfirmOverwriteTarget(path))
        return false;
    COurWaitCursor wait("Exporting ...");
    const unsigned oem = GetOemCodePage();
    const std::vector<int> cells = ExportedCells(database);
    const int count = database.GetColumnCount();
    std::vector<std::string> captions;
    for (int i = 0; i < count; ++i)
        captions.push_back(database.GetColumn(i)->GetCaption());
    const std::vector<std::string> names = DbfFieldNames(captions);
    // The descriptors in grid order: the highest storage index first.
    std::vector<CDbfColumn> columns;
    bool anyMemo = false;
    for (int i = count - 1; i >= 0; --i) {
        CDbfColumn entry;
        entry.column = database.GetColumn(i);
        entry.field.name = ModelTextToDbf(names[size_t(i)], oem, false).substr(0, 10);
        const int kind = entry.column->GetKind();
        if (kind == FK_DATE) {
            entry.field.type = 'D';
            entry.field.length = 8;
            entry.date = true;
        } else {
            size_t longest = 0, decimals = 0;
            int multiline = 0, overlong = 0;
            const bool number = kind == FK_NUMERIC || kind == FK_CURRENCY;
            for (size_t r = 0; r < cells.size(); ++r) {
                const std::string text = CellDisplayText(*entry.column, cells[r]);
                const size_t length = ModelTextToDbf(text, oem, false).size();
                longest = std::max(longest, length);
                if (!multiline && text.find('\r') != std::string::npos)
                    multiline = int(r) + 1;
                if (!overlong && length > 255)
                    overlong = int(r) + 1;
                if (const size_t point = text.rfind('.'); number && point != std::string::npos)
                    decimals = std::max(decimals, text.size() - point - 1);
            }
            entry.field.type = number ? 'N' : 'C';
            entry.field.length = std::uint8_t(std::clamp<size_t>(longest, 1, 255));
            entry.field.decimals = std::uint8_t(std::min<size_t>(decimals, 15));
            bool memo = false;
            if (!number && multiline && !AskMemo(*entry.column, "multiple paragraphs", multiline, memo))
                return false;
            if (!memo && overlong && !AskMemo(*entry.column, "texts longer than 255 characters", overlong, memo))
                return false;
            if (memo) {
                entry.field.type = 'M';
                entry.field.length = 10;
                entry.field.decimals = 0;
                anyMemo = true;
            }
        }
        columns.push_back(std::move(entry));
    }
    const std::string memoPath = DbtPathOf(path);
    CSafeFile memoFile(memoPath);
    bool memoWritten = anyMemo;
    if (anyMemo && !memoFile.Create()) {
        if (SafeMessageBox("Cannot open the \"" + memoPath + "\" file do you want to continue? (memo fields will not "
                           "be imported)",
                           Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return false;
        memoWritten = false;
    }
    std::vector<CDbfOutField> fields;
    for (const CDbfColumn& entry : columns)
        fields.push_back(entry.field);
    CDbfWriter writer(fields, std::uint32_t(cells.size()), CCalDate::Today(), DbfLanguageDriverOf(oem));
    std::vector<std::string> texts(columns.size());
    for (int cell : cells) {
        for (size_t f = 0; f < columns.size(); ++f) {
            const CDbfColumn& entry = columns[f];
            if (entry.date) {
                CCalDate date;
                if (!entry.column->GetCellConst(cell).GetDateValue(date))
                    date = CCalDate();
                texts[f] = DbfDateText(date);
            } else if (entry.field.type == 'M') {
                texts[f] = memoWritten ? ModelTextToDbf(entry.column->GetCellText(cell), oem, true) : std::string();
            } else {
                texts[f] = ModelTextToDbf(CellDisplayText(*entry.column, cell), oem, false);
            }
        }
        writer.AddRecord(texts);
    }
    CFileException failure;
    CSafeFile table(path);
    bool written = table.Create(&failure);
    try {
        if (written)
            table.File().Write(writer.Table().data(), UINT(writer.Table().size()));
        if (written && memoWritten) {
            const std::string memo = writer.Memo();
            memoFile.File().Write(memo.data(), UINT(memo.size()));
        }
    } catch (const CFileException& e) {
        failure = e;
        written = false;
    }
    written = written && (!memoWritten || memoFile.Commit(&failure)) && table.Commit(&failure);
    if (!written) {
        ShowFileError(path, FileErrorFromException(failure, FE_WRITING), "Error: The table could not be written.\n    ");
        return false;
    }
    return true;
}

std::string ExportRtfText(CElementData& item)
{
    CCollectionData* topic = item.AsCollection();
    if (!topic)
        return RtfOfElement(&item);
    CCollectionData* summary = BuildSummary(topic, true, OutlineSummaryOptionsFromSettings());
    // One note is written as that note (its base font heads the document), more as their topic.
    CElementData* written = summary->GetChildCount(1) == 1 ? summary->GetChild(0, 1) : summary;
    std::string rtf = RtfOfElement(written);
    ++UndoSuspendCount;
    delete summary;
    --UndoSuspendCount;
    return rtf;
}

bool ExportRtfFile(CElementData& item, const std::string& path)
{
    if (!ConfirmOverwriteTarget(path))
        return false;
    if (const std::int32_t code = WriteExportBytes(path, ExportRtfText(item), true); code != 0) {
        ShowFileError(path, code, "Error exporting to file:\n    ");
        return false;
    }
    return true;
}
