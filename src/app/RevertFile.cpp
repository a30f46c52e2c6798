#include "app/RevertFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/AppHost.h"
#include "datafiles/Backup.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"
#include "topics/CollData.h"

namespace {

constexpr int kRevertHelpTopic = 169;
constexpr uint32_t kExternalOpen = 1u << 22;  // the bound file is attached

std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool StatLine(const std::string& path, int kind, CRevertLine& line)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    line.path = path;
    line.kind = kind;
    line.size = info.st_size;
    line.modified = info.st_mtime;
    return true;
}

// Path, size, date and time of a file, as the question lists it.
std::string DescribeFile(const CRevertLine& line)
{
    return line.path + "\n" + RevertSizeText(line) + "\n" + RevertDateText(line) + "\n";
}

// The file a revert goes back to: source empty for the data file as saved; keep whether the
// state discarded lives on under the backup's name. ended when there is none or the user cancelled.
struct CRevertChoice
{
    std::optional<RevertOutcome> ended;
    std::string source;
    bool keep = true;
};

// From the list of the data file, its backups and its series backups.
CRevertChoice ChooseFromSeries(CFileData* file, const std::string& path)
{
    CRevertChoice choice;
    const std::vector<CRevertLine> lines = ListRevertFiles(file);
    if (lines.empty()) {
        FoundationHost().messages.Get().ShowMessage(path + "\nNeither the original file nor any backups could be found.",
                                                    Msg::Ok | Msg::IconStop);
        return CRevertChoice{RevertOutcome::NotFound, {}, true};
    }
    const int chosen = AppHost().revertChooser.Get().ChooseRevertFile(lines);
    if (chosen < 0 || chosen >= static_cast<int>(lines.size()))
        return CRevertChoice{RevertOutcome::Cancelled, {}, true};
    if (lines[size_t(chosen)].kind != 1)
        choice.source = lines[size_t(chosen)].path;
    choice.keep = lines[size_t(chosen)].kind != 3;
    return choice;
}

// From the data file, its backup and its damaged copy, by a question.
CRevertChoice ChooseFromCompanions(const std::string& path)
{
    CRevertChoice choice;
    CRevertLine own, backup, damaged;
    const bool hasOwn = StatLine(path, 1, own);
    const bool hasBackup = StatLine(GetBackupFileName(path), 2, backup);
    const bool hasDamaged = StatLine(GetCorruptFileName(path), 3, damaged);
    if (!hasOwn && !hasBackup && !hasDamaged) {
        FoundationHost().messages.Get().ShowMessage(
            path + "\nNeither the original file nor any other files could be found.", Msg::Ok | Msg::IconStop);
        TraceOut("Revert data file: none found!\n");
        return CRevertChoice{RevertOutcome::NotFound, {}, true};
    }
    std::string question = (hasOwn && hasBackup) || (!hasOwn && !hasBackup) ? "Which file would you like to revert to ...\n\n"
                                                                            : "Revert to ...\n\n";
    std::vector<std::string> parts;
    if (hasOwn)
        parts.push_back(DescribeFile(own));
    if (hasBackup)
        parts.push_back(DescribeFile(backup));
    if (hasDamaged)
        parts.push_back(DescribeFile(damaged) + "NOTE: this file is corrupted.\n");
    for (size_t i = 0; i < parts.size(); ++i)
        question += (i ? "\nor\n\n" : "") + parts[i];
    question += "\nWARNING: This operation cannot be undone!";
    std::vector<CMessageButton> buttons;
    if (hasOwn)
        buttons.push_back({"&KVB", Msg::IdYes, false});
    if (hasBackup)
        buttons.push_back({"&BAK", Msg::IdNo, false});
    if (hasDamaged)
        buttons.push_back({"&COR", Msg::IdOk, false});
    buttons.push_back({"&Cancel", Msg::IdCancel, true});
    buttons.push_back({"&Help", Msg::IdHelp, false, kRevertHelpTopic});
    CMessageOptions options;
    options.title = "Revert Dialog";
    const int answer = FoundationHost().messages.Get().AskWithButtons(question, buttons, options);
    if (answer == Msg::IdNo && hasBackup) {
        choice.source = backup.path;
    } else if (answer == Msg::IdOk && hasDamaged) {
        choice.source = damaged.path;
        choice.keep = false;
    } else if (answer != Msg::IdYes || !hasOwn) {
        return CRevertChoice{RevertOutcome::Cancelled, {}, true};
    }
    return choice;
}

} // namespace

std::string RevertSizeText(const CRevertLine& line)
{
    return FormatWithThousands(static_cast<int>(std::min<long long>(line.size, 0x7FFFFFFF))) + " bytes";
}

std::string RevertDateText(const CRevertLine& line)
{
    CCalDate date;
    date.SetFromTime(line.modified);
    return FormatDate(date, false) + " at " + FormatTimeOfDay(line.modified);
}

std::vector<CRevertLine> ListRevertFiles(CFileData* file)
{
    std::vector<CRevertLine> lines;
    if (!file)
        return lines;
    const std::string path = file->GetFullPath();
    CRevertLine line;
    if (StatLine(path, 1, line))
        lines.push_back(line);
    if (StatLine(GetBackupFileName(path), 2, line))
        lines.push_back(line);
    if (StatLine(GetCorruptFileName(path), 3, line))
        lines.push_back(line);
    const std::string base = GetSeriesBackupFolder().empty() ? std::string() : GetSeriesBasePath(file);
    if (!base.empty())
        for (int k = 1; k <= GetSeriesBackupCount(); ++k)
            if (StatLine(base + ".ba" + std::to_string(k), 2, line))
                lines.push_back(line);
    return lines;
}

RevertOutcome RevertFile(CElementData* active)
{
    LogUserAction("Revert File-Topic");
    if (!active)
        return RevertOutcome::Nothing;
    if (active->HasState(State::ExternalInForce)) {
        LogUserAction(("Reopen... Element name \"" + active->GetCaption() + "\"").c_str());
        active->LoadExternalFile();
        return RevertOutcome::ExternalReloaded;
    }
    CFileData* file = active->GetFileData();
    if (!file || !file->IsLoaded())
        return RevertOutcome::Nothing;
    if (file->IsReadOnlyMode()) {
        ElementsHost().application.Get().Beep();
        return RevertOutcome::Beeped;
    }

    CElementLocker lock(file);
    lock.Lock();
    const std::string path = file->GetFullPath();
    const CRevertChoice choice = GetSeriesBackupFolder().empty() ? ChooseFromCompanions(path) : ChooseFromSeries(file, path);
    if (choice.ended)
        return *choice.ended;
    const std::string& source = choice.source;
    const bool keep = choice.keep;

    if (GetDocumentInEditMode())
        active->ExitEditMode();
    // The data files inside this one keep their changes.
    ISyncSaveAll(file, 0, false, false);

    int32_t code = 0;
    if (source.empty()) {
        file->Close(false);
        code = HandleError(file, file->LoadWithProgress(OF_NO_CREATE));
    } else {
        // The chosen file takes the data file's name; kept, the discarded state lives on under
        // the backup's name.
        code = HandleError(file, file->RevertFrom(source, keep));
    }
    if (code == 0)
        return RevertOutcome::Reverted;
    if (!file->GetParent()) {
        TraceOut("Aborted: error in Revert for Overview!\n");
        AppHost().closing.Get().EndAtOnce();
    }
    return RevertOutcome::Failed;
}

CRevertFileState GetRevertFileState(CElementData* active, bool multiSelection)
{
    CRevertFileState state;
    if (multiSelection || !active)
        return state;
    if (active->HasState(State::ExternalInForce)) {
        // Reopening is for a bound file shown read-only while it is open.
        state.text = "Re&vert \"" + FileNamePart(active->GetExternalFilePath()) + "\"...";
        state.enabled = active->HasState(kExternalOpen) && active->IsReadOnlyQuick();
        return state;
    }
    CFileData* file = active->GetFileData();
    if (!file) {
        state.text = "Re&vert...";
        return state;
    }
    state.text = "Re&vert \"" + FileNamePart(file->GetFullPath()) + "\"...";
    state.enabled = file->IsLoaded() && !file->IsReadOnlyMode() && !file->GetRemoteFile() &&
                    FileExists(file->GetFullPath());
    return state;
}
