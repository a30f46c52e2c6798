#pragma once
// What the folder views do on disk: a folder's entries as the list shows them, a rename that stays
// in its folder, the move to the desktop's Trash and the file that a view opens. Paths are
// file-system bytes.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct CFolderEntry {
    std::string name;      // file-system bytes
    bool folder = false;   // a directory on disk, also through a link
    bool link = false;     // a symbolic link
    int64_t size = 0;      // bytes; 0 for folders
    time_t modified = 0;
};

// The entries of the folder but "." and "..": folders first, then by name without regard to
// letter case (then by bytes). False when the folder cannot be read; entries is then empty.
bool ReadFolderEntries(const std::string& folder, std::vector<CFolderEntry>& entries);

// The folder and a name joined by one "/".
std::string JoinFolderPath(const std::string& folder, const std::string& name);

// Why a new name is refused: empty when it may be used as a name in the same folder (not empty,
// not "." or "..", without "/", "\" or a zero byte).
std::string CheckNewFileName(const std::string& name);

// Renames the file or folder at path to name in the same folder, never over an existing entry.
// Answers 0 with newPath set, else an errno value (EINVAL for a refused name).
int RenameInFolder(const std::string& path, const std::string& name, std::string& newPath);

// Moves the file or folder to the desktop's Trash (GIO); false with the reason in error.
bool MoveToTrash(const std::string& path, std::string& error);

// The size column: "" for a folder, else the size in KB rounded up ("0 KB", "1 KB", "1,234 KB").
std::string FormatListSize(const CFolderEntry& entry);
// The modified column in local time, "YYYY-MM-DD HH:MM".
std::string FormatListTime(time_t time);
// The type column: "Folder", else the desktop's description of the name's type (UTF-8, for
// display only).
std::string DescribeEntryType(const CFolderEntry& entry);

// Opening a file of a folder view: the virus warning when its name or first bytes call for it,
// then the desktop's program for it. Answers 0 when started or declined, else an errno value.
int OpenFolderFile(const std::string& path);
