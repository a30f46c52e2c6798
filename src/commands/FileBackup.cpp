#include "commands/FileBackup.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <set>

#include "app/AppSettings.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileList.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"

namespace {

CBackupFileLine LineOf(CFileData* file)
{
    CBackupFileLine line;
    line.path = file->GetFullPath();
    line.name = file->GetCaption();
    if (line.name.empty()) {
        line.name = GetFileNamePart(line.path);
        line.name = line.name.substr(0, line.name.find('.'));
    }
    line.icon = file->GetKindIcon();
    line.file = file;
    return line;
}

// The file the line was made for, while it is still in the open-file list.
CFileData* StillOpen(const CBackupFileLine& line)
{
    CKVLock list(theFileList.GetLock());
    return line.file && theFileList.Contains(line.file) ? line.file : nullptr;
}

// One spelling for one file: links and "..", but not letter case, which tells files apart here.
std::string CanonicalPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::string(real.get()) : path;
}

} // namespace

std::vector<CBackupFileLine> GetBackupFileLines()
{
    std::vector<CBackupFileLine> lines;
    for (CFileList::POSITION position = 0;;) {
        CKVLock list(theFileList.GetLock());
        position = theFileList.GetNext(position, false);
        if (!position)
            break;
        if (CFileData* file = theFileList.GetFile(position))
            lines.push_back(LineOf(file));
    }
    return lines;
}

std::string GetBackupStartFolder()
{
    return theAppSettings.lastBackupDlgDir.empty() ? theAppSettings.seriesBackupPath : theAppSettings.lastBackupDlgDir;
}

std::string GetBackupTargetPath(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return GetBackupFileName(path);
    std::string target = folder;
    AddBackslash(target);
    return target + GetFileTitlePart(path) + ".bak";
}

bool BackupChosenFiles(const std::vector<CBackupFileLine>& chosen, const std::string& folder)
{
    if (chosen.empty()) {
        SafeMessageBox("Please, select files that you want to backup", Msg::Ok);
        return false;
    }
    theAppSettings.lastBackupDlgDir = folder;
    if (folder.empty() &&
        SafeMessageBox("Backup directory was not specified.\n Do you want to create backups in the same folder where "
                       "your .kvb data files are stored?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return false;
    std::string saved, failed;
    std::set<std::string> handled, targets;
    for (const CBackupFileLine& line : chosen) {
        CFileData* file = StillOpen(line);
        const std::string path = file ? file->GetFullPath() : line.path;
        if (!handled.insert(CanonicalPath(path)).second)
            continue;
        const std::string target = GetBackupTargetPath(path, folder);
        // Two files of one title backed up into one folder would share a backup: the second
        // would replace the first one's, so it is refused.
        const bool written = file && file->CanDo(Op::RestoreBackup) && targets.insert(target).second &&
                             file->WriteBackupFile(target);
        (written ? saved : failed) += path + "\n";
    }
    if (!failed.empty())
        SafeMessageBox("Backup has failed for the following files:\n" + failed, Msg::Ok);
    else if (!saved.empty())
        SafeMessageBox("These files were backed up successfully:\n" + saved, Msg::Ok);
    return true;
}

void OnFileBackup()
{
    LogUserAction("Command: CMainFrame::OnFileBackup");
    CommandsHost().dialogs.Get().ShowBackupDialog();
}

namespace {

void RunBackup(int) { OnFileBackup(); }
void UpdateBackup(int, CItemCommandState& state)
{
    state.enabled = true;
    state.text = kBackupMenuText;
}

// Always enabled, also with several lines selected.
const CMainCommand kBackupCommands[] = {
    {ID_FILE_BACKUP, &RunBackup, &UpdateBackup, false, true},
};

} // namespace

std::span<const CMainCommand> BackupCommands() { return kBackupCommands; }
