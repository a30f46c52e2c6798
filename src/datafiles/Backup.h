#pragma once
// Backups of data files: series of secondary backups of different ages in a folder of their own,
// copies of the last safe data on request, and the writer that puts an item's present content
// into any file without touching the data file.

#include <cstdint>
#include <string>
#include <vector>

class CFileData;

// The series settings; computes the age thresholds.
void SetSecondaryBackupSettings(const std::string& folder, int count, int oldestDays);
std::string GetSeriesBackupFolder(); // ends in "/" once set
bool IsSeriesBackupFolderSet();      // without copying the folder: every change of an item asks
int GetSeriesBackupCount();
// T1..TN: the age in whole hours at which backup k is replaced or moved on.
const std::vector<uint32_t>& GetSeriesBackupThresholds();

// Where the settings file lies (copied beside each series backup); empty for none.
void SetSettingsFilePath(const std::string& path);

// The secondary-backup state of one data-file item.
class CSeriesBackupState
{
public:
    void SetPaths(const std::string& storedPath, const std::string& fullPath);
    bool IsDue(bool unsaved);
    bool Rotate();

    // Backup k and settings copy k of the series (k from 1).
    std::string BackupPath(int k) const;
    std::string SettingsCopyPath(int k) const;

    std::string m_strBasePath;
    std::string m_strDataFilePath; // the full path of the data file the base path was derived for
    bool m_bUpToDate = false;
    int32_t m_nDueIndex = 0;
    bool m_bCopyFromDisk = false;
};

// A series backup of path that exists and holds more than 50 bytes.
bool HasUsableSeriesBackup(const std::string& path);
// Any usable companion: backup, temporary save, salvage copy, series backup.
bool HasAnyUsableBackup(const std::string& path);

// The series base path of a data-file item (its state's paths derived again).
std::string GetSeriesBasePath(CFileData* item);
// Rotates and writes backup 1 when the item is due; failures are swallowed.
void MakeSeriesBackup(CFileData* item);
// One secondary backup and its settings copy at target.
bool WriteSeriesBackup(CFileData* item, const std::string& target);
// CFileData::WriteBackupFile writes an item's present content to any path (a copy of the file
// for an unloaded item), through a temporary file beside it.
// The due test of one item with the automatic save's change test; true when a backup is due.
bool IsSeriesBackupDue(CFileData* item);
// The due files of the open-file list, and their backups (the background pass).
bool FindDueSeriesBackups();
void MakeAllSeriesBackups();
// The housekeeping timer's call: at most every five minutes, finds the due files and writes
// their backups on a worker thread. True when a pass was started.
bool StartSecondaryBackup();
void WaitForSecondaryBackup();
int64_t GetLastBackupTime();
void ResetSecondaryBackupTimer(); // the next call starts at once; the folder message may come again
// After a data file is loaded: its secondary backup when one is due.
void SeriesBackupAfterLoad(CFileData* item);
// A change inside element: the up-to-date marks of its data files are cleared.
void ClearSeriesBackupMarks(CFileData* innermost);

// The data file as it is on disk copied over its ".bak"; data-file result codes.
int32_t CreateBackupCopy(CFileData* item);
// The data file as it is on disk copied to target (chosen by the user).
int32_t CreateCopyAs(CFileData* item, const std::string& target);

// Every open data file at or below the root file: copied over its ".bak", or to a file of the
// user's choice; failures the user can act on are shown.
void BackupAllFiles();
void CopyAllFiles();
