#pragma once
// The Backup command: the user picks open data files, each gets a backup beside it or in one
// chosen folder, and a report says which were written. The picking dialog is the dialogs
// folder's, installed in CommandsHost().dialogs.

#include <span>
#include <string>
#include <vector>

#include "foundation/CommandIds.h"

class CFileData;
struct CMainCommand;

// One line of the dialog: a data file of the open-file list.
struct CBackupFileLine {
    std::string name; // the caption, else the file name up to its first "."
    std::string path; // the full path
    int icon = 0;     // the selector icon of the file item (from 1)
    CFileData* file = nullptr;
};

// A line for every data file of the open-file list, in the list's order.
std::vector<CBackupFileLine> GetBackupFileLines();
// The folder the dialog starts with: the one last entered, else the series backup folder.
std::string GetBackupStartFolder();
// The backup of the data file at path: in the folder with the file's title, or beside the file
// when folder is empty; ".bak" in place of the extension either way.
std::string GetBackupTargetPath(const std::string& path, const std::string& folder);

// "&Backup!": backs up the chosen lines into folder (empty: beside each file, after the user
// agreed) and shows what was written or what failed. False when nothing was tried: no line
// chosen, or the user declined the same-folder backups. The folder is remembered either way
// once a line was chosen.
bool BackupChosenFiles(const std::vector<CBackupFileLine>& chosen, const std::string& folder);

void OnFileBackup();
// The File menu's text of the command.
constexpr const char* kBackupMenuText = "&Backup ...";

std::span<const CMainCommand> BackupCommands();
