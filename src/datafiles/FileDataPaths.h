#pragma once
// Paths of data files: the stored form relative to the data folder, the full path, and the
// names of the companion files (backup, salvage copy, temporary save file).

#include <sys/types.h>

#include <string>

// Open options of a data file.
constexpr int OF_NO_CREATE = 1;
constexpr int OF_FALLBACK = 2;
constexpr int OF_ASK = 4;
constexpr int OF_RECOVER = 8;

// A POSIX absolute path, or a Windows drive or network path kept as text from a data file.
bool IsFullDataPath(const std::string& path);

// Removes the data folder (GetDataFolder) from the front of a path inside it.
void MakeDataFolderRelative(std::string& path);
// The full-path rule: relative paths are put behind the data folder; "\" separators of paths
// written on Windows become "/".
void MakeAbsolutePath(std::string& path);

std::string GetBackupFileName(const std::string& path);  // ".bak" in place of the extension
std::string GetCorruptFileName(const std::string& path); // ".cor" in place of the extension
// ".plf" in place of the extension (".qlf" for a ".plf" file itself); files on the diskette
// drives A: and B: get theirs in the data folder or the temporary folder.
void GetTempSaveFileName(std::string& path);

// A companion that exists and holds more than 50 bytes.
bool HasUsableBackup(const std::string& path);
bool HasUsableTempSave(const std::string& path);
bool HasUsableSalvageCopy(const std::string& path);

// Full paths of data files compare exactly: POSIX file names differ by letter case.
bool SameDataPath(const std::string& a, const std::string& b);
// Whether two paths name one file as the file system sees it: the same text once "." and ".."
// are resolved, or one existing file (another letter case on a folder that ignores it, a link).
bool IsSameFileOnDisk(const std::string& a, const std::string& b);

// A companion file that a running program works in (a save writes it, a journal grows): the
// program holds a lock on it that the kernel drops with the program, killed or not. A file
// nobody holds is what a program that died left behind.
class CCompanionInUse
{
public:
    explicit CCompanionInUse(const std::string& path);
    ~CCompanionInUse();
    CCompanionInUse(const CCompanionInUse&) = delete;
    CCompanionInUse& operator=(const CCompanionInUse&) = delete;

private:
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
// Whether a running program (this one too) holds the file as a CCompanionInUse.
bool IsCompanionInUse(const std::string& path);
// Whether this program holds it.
bool IsCompanionHeldHere(const std::string& path);
