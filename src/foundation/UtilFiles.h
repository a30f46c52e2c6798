// File and path helpers. Paths are POSIX paths; "\" is accepted as a separator as well, so that
// paths written on Windows and read from data files can be taken apart. Failures are results.
#pragma once

#include <cstdint>
#include <string>


// ---- taking paths apart (no file-system access) ----
bool IsPathSeparator(char c);                      // "/" or "\"
void AddBackslash(std::string& path);              // appends "/" ("\" to a Windows path) unless one ends it
std::string GetFolderPart(const std::string& path);    // through the last separator, else the last ":"
std::string GetFileNamePart(const std::string& path);  // name with extension
std::string GetFileTitlePart(const std::string& path); // name without its last extension
void StripExtension(std::string& path);            // cuts at the last "."
std::string GetExtension(const std::string& path); // text after the last "."
std::string GetPathRoot(const std::string& path);  // "/", "C:\", "\\server\share\"
bool StripQuotes(std::string& text);
// Reads one path token (quotes group blanks); returns the position where reading stopped.
const char* ReadPathToken(const char* cursor, std::string& out, bool addQuotes);
// The path shortened with "..." to at most maxChars - 1 characters.
bool CompactPath(const std::string& path, std::string& out, int maxChars);

// ---- changing and querying paths ----
bool MakeFullPath(std::string& path);
int GetFullPathAndName(std::string& path);         // position of the name part, -1 on failure
bool MakeShortPath(std::string& path);
std::string GetUNCPath(const std::string& path);
std::string GetCurrentFolder();                    // with a trailing "/"; empty on failure
std::string GetProgramFilePath();                  // the running program's full path; empty when unknown
bool SetCurrentFolder(const char* folder);
bool FileExists(const char* path);                 // files and folders alike
inline bool FileExists(const std::string& path) { return FileExists(path.c_str()); }
std::uint64_t GetFileSizeByName(const std::string& path); // 0 when unreadable
bool IsImageFileName(const std::string& path);

// ---- creating, copying, deleting ----
int CreateFolderPath(const std::string& folder);   // 0 on success, -1 on failure (also when it exists)
bool CopyFolderFiles(const std::string& source, const std::string& target);
// Deletes the folder with its files and subfolders; symbolic links are removed, never followed.
bool DeleteFolderTree(const std::string& folder);
std::string MakeTempFileName();                    // created empty in the private temporary folder, prefix "KV"
// A new empty file beside "near" (same file system, so it can be renamed over a file there).
std::string MakeTempFileNameBeside(const std::string& near);
void MakeUniqueFileName(std::string& path);        // "name 2.txt" beside an existing "name.txt"
bool MakeUnique83Name(std::string& path);

// ---- system questions ----
std::int64_t GetFreeDiskSpace(const std::string& path, std::uint64_t existingFileSize); // -1 on failure
std::int64_t GetFreeSpaceOfCurrentFolder();
// Mount points of real file systems, each ended by a NUL, the list by a second NUL; the caller
// frees *list with free(). Returns the length in characters, 0 on failure.
int GetLogicalDriveList(char** list);
// major * 65536 + minor from the library's "DllGetVersion" entry; 0 when missing.
std::uint32_t GetDllVersion(const char* libraryFile);
std::string GetWindowsProductName();               // the system's product name (os-release here)

// ---- file error messages ----
// Causes of a framework file exception.
enum FileErrorCause : int {
    kFileNoException = -1, kFileNone = 0, kFileGeneric = 1, kFileNotFound = 2, kFileBadPath = 3,
    kFileTooManyOpen = 4, kFileAccessDenied = 5, kFileInvalid = 6, kFileRemoveCurrentDir = 7,
    kFileDirectoryFull = 8, kFileBadSeek = 9, kFileHardIO = 10, kFileSharingViolation = 11,
    kFileLockViolation = 12, kFileDiskFull = 13, kFileEndOfFile = 14
};
// Structured-storage result codes that the messages tell apart.
constexpr std::int32_t kStgFileNotFound = static_cast<std::int32_t>(0x80030002u);
constexpr std::int32_t kStgPathNotFound = static_cast<std::int32_t>(0x80030003u);
constexpr std::int32_t kStgTooManyOpenFiles = static_cast<std::int32_t>(0x80030004u);
constexpr std::int32_t kStgAccessDenied = static_cast<std::int32_t>(0x80030005u);
constexpr std::int32_t kStgMediumFull = static_cast<std::int32_t>(0x80030070u);
constexpr std::int32_t kStgShareViolation = static_cast<std::int32_t>(0x80030020u);

// The texts the reporters show; empty when nothing is to be shown.
std::string FileErrorText(const char* prefix, const char* fileName, int cause);
std::string StorageErrorText(const char* prefix, const char* fileName, std::int32_t code);
// Show the texts above with the stop icon in the message box.
void ReportFileError(const char* prefix, const char* fileName, int cause = kFileNoException);
void ReportStorageError(const char* prefix, const char* fileName, std::int32_t code);


