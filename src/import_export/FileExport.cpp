/*
 * Turns an item into plain text, delimited text or RTF and puts the result in a local file. Each
 * export has its target checked and confirmed first, then builds the whole output in memory and
 * writes it last, so a refusal or a failed conversion leaves an existing file alone. Text and
 * delimited exports may replace or append and return an error code, FE_CANCELED when the target is
 * not accepted; RTF can only replace, and returns a bool after showing its own errors.
 */
#include "import_export/FileExport.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "commands/SummaryCommands.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "elements/ElemData.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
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
    // A dot before the last slash belongs to a folder: in "/a.b/c" the dot is at 2 and the slash
    // at 4, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return LowerAscii(path.substr(dot + 1));
}

std::int32_t WriteFailure(const CFileException& error)
{
    return FileErrorFromException(error, FE_WRITING);
}

} // namespace

// Gives the reason a path may not be written, or an empty string when it may. A path where nothing
// exists yet is accepted.
std::string RefusedExportTarget(const std::string& path)
{
    // lstat describes a link itself; stat would follow it, and the link test below could never be
    // true.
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
    // Resolved first, so that another spelling of the path, such as one with "..", is still found
    // among the open files. If that fails, the path is looked up as given.
    const fs::path canonical = fs::weakly_canonical(path, error);
    if (FindOpenFile(error ? path : canonical.string(), false))
        return path + "\nis a data file open in Korvane.";
    return {};
}

// The value of replace counts only when the result is true; it stays true for a file that does not
// exist yet.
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
    // The extension is already in lower case, so "A.KVB" is caught too. Confirming here does not
    // skip the general question that follows.
    if ((extension == "kvb" || extension == "zq" || extension == "plm") &&
        SafeMessageBox(path + "\nThis Korvane file will be overwritten!\nClick OK to confirm.",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    // IdNo stands for Append here, not for a refusal; an answer other than Replace or Append ends
    // the export.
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
    // Appending rewrites the whole file: 10 old bytes and 5 new ones are written as 15. If the old
    // content cannot be read, the function returns before writing, so that content is not lost.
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

// With showErrors false the export's failures come back only as codes, but the questions and
// refusals of ConfirmExportTarget still appear.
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
    // The file is written only if the conversion succeeded; both kinds of failure meet in the one
    // message below.
    std::int32_t code = database->ExportDelimited(text, delimiter, true) ? 0 : FE_WRITE_FAILED;
    if (code == 0)
        code = WriteExportBytes(path, text, replace);
    if (code != 0 && showErrors)
        ShowFileError(path, code, "Error exporting to file:\n    ");
    return code;
}

// The counterpart of ConfirmExportTarget for formats that are not appended to: the same refusals,
// then a plain yes or no.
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

// An item that is not a collection is written directly; a collection goes through a temporary
// summary, which this function owns and deletes.
std::string ExportRtfText(CElementData& item)
{
    CCollectionData* topic = item.AsCollection();
    if (!topic)
        return RtfOfElement(&item);
    CCollectionData* summary = BuildSummary(topic, true, OutlineSummaryOptionsFromSettings());
    // One note is written as that note (its base font heads the document), more as their topic.
    CElementData* written = summary->GetChildCount(1) == 1 ? summary->GetChild(0, 1) : summary;
    // The text has to be made before the delete, since written points at the summary or at its
    // child.
    std::string rtf = RtfOfElement(written);
    // A counter and not a flag, so a suspension already in force outside continues after the
    // decrement. It covers just the removal of the temporary summary.
    ++UndoSuspendCount;
    delete summary;
    --UndoSuspendCount;
    return rtf;
}

bool ExportRtfFile(CElementData& item, const std::string& path)
{
    if (!ConfirmOverwriteTarget(path))
        return false;
    // Replace is fixed to true because the question above offered only overwriting.
    if (const std::int32_t code = WriteExportBytes(path, ExportRtfText(item), true); code != 0) {
        ShowFileError(path, code, "Error exporting to file:\n    ");
        return false;
    }
    return true;
}
