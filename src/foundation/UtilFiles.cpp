#include "foundation/UtilFiles.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "platform/TempFolder.h"
#include "platform/AsciiText.h"

namespace {

constexpr std::size_t kMaxPathToken = 259;


std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}


void ReplaceAllNames(std::string& text, const char* name)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            out += name;
            ++i;
        } else {
            out += text[i];
        }
    }
    text.swap(out);
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

void AddBackslash(std::string& path)
{
    if (path.empty()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    // A path written on Windows keeps its own separator.
    if (!IsPathSeparator(path.back()))
        path += path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
}

std::string GetFolderPart(const std::string& path)
{
    std::size_t sep = LastSeparator(path);
    if (sep == std::string::npos) sep = path.rfind(':');
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string GetFileNamePart(const std::string& path)
{
    std::size_t sep = LastSeparator(path);
    if (sep == std::string::npos) sep = path.rfind(':');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string GetFileTitlePart(const std::string& path)
{
    std::string name = GetFileNamePart(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void StripExtension(std::string& path)
{
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos) path.erase(dot);
}

std::string GetExtension(const std::string& path)
{
    std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string GetPathRoot(const std::string& path)
{
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        std::string root = path.substr(0, 2);
        root += path.size() >= 3 && IsPathSeparator(path[2]) ? path[2] : '\\';
        return root;
    }
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        // "\\server\share\": through the fourth separator.
        int separators = 0;
        for (std::size_t i = 0; i < path.size(); ++i)
            if (IsPathSeparator(path[i]) && ++separators == 4) return path.substr(0, i + 1);
        return path + path[0];
    }
    if (!path.empty() && IsPathSeparator(path[0])) return path.substr(0, 1);
    return std::string();
}

bool StripQuotes(std::string& text)
{
    if (text.empty() || text[0] != '"') return false;
    text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    return true;
}

const char* ReadPathToken(const char* cursor, std::string& out, bool addQuotes)
{
    out.clear();
    bool quoted = false;
    std::string token;
    while (*cursor && static_cast<unsigned char>(*cursor) >= 32 && (quoted || *cursor != ' ')) {
        if (*cursor == '"')
            quoted = !quoted;
        else if (token.size() < kMaxPathToken)
            token += *cursor;
        ++cursor;
    }
    if (!token.empty()) out = addQuotes ? '"' + token + '"' : token;
    return cursor;
}

bool CompactPath(const std::string& path, std::string& out, int maxChars)
{
    if (maxChars <= 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    const std::size_t room = static_cast<std::size_t>(maxChars - 1);
    if (path.size() <= room) {
        out = path;
        return true;
    }
    // Keep the root and the file name, put "..." in place of the folders between them.
    std::string name = GetFileNamePart(path);
    std::string root = GetPathRoot(path);
    const char sep = path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
    std::string candidate = root + "..." + sep + name;
    if (candidate.size() <= room) {
        // Give back as much of the folder part as fits, from its end.
        std::string folders = path.substr(root.size(), path.size() - root.size() - name.size());
        std::size_t spare = room - candidate.size();
        std::size_t cut = folders.size() > spare ? folders.size() - spare : 0;
        std::size_t next = folders.find_first_of("/\\", cut);
        if (next != std::string::npos && next + 1 < folders.size())
            candidate = root + "..." + folders.substr(next);
        candidate += name;
        if (candidate.size() > room) candidate = root + "..." + sep + name;
        out = candidate;
        return true;
    }
    if (room < 3) {
        out = std::string(room, '.');
        return true;
    }
    out = name.substr(0, room - 3) + "...";
    return true;
}

bool MakeFullPath(std::string& path)
{
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) return false;
    path = full.lexically_normal().string();
    return true;
}

int GetFullPathAndName(std::string& path)
{
    if (!MakeFullPath(path)) return -1;
    std::size_t sep = LastSeparator(path);
    return sep == std::string::npos ? 0 : static_cast<int>(sep + 1);
}

bool MakeShortPath(std::string& path)
{
    // The file system has no short names: an existing path is its own short form.
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return false;
    return PathExists(path);
}

std::string GetUNCPath(const std::string& path) { return path; }

std::string GetCurrentFolder()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return std::string();
    std::string folder = buffer;
    AddBackslash(folder);
    return folder;
}

bool SetCurrentFolder(const char* folder)
{
    if (!folder) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    return ::chdir(folder) == 0;
}

std::string GetProgramFilePath()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool FileExists(const char* path)
{
    if (!path) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    struct stat st {};
    return ::stat(path, &st) == 0;
}

std::uint64_t GetFileSizeByName(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool IsImageFileName(const std::string& path)
{
    static const char* const kImageExtensions[] = {"JPG", "PNG", "GIF", "BMP", "WMF", "EMF", "JPEG", "JPE"};
    std::string ext = GetExtension(path);
    for (char& c : ext) c = UpperAscii(c);
    return std::find_if(std::begin(kImageExtensions), std::end(kImageExtensions),
                        [&ext](const char* known) { return ext == known; }) != std::end(kImageExtensions);
}

int CreateFolderPath(const std::string& folder)
{
    if (folder.empty()) return -1;
    if (::mkdir(folder.c_str(), 0777) == 0) return 0;
    if (errno == EEXIST) return -1;
    std::size_t sep = LastSeparator(folder);
    if (sep == std::string::npos || sep == 0) return -1;
    std::string parent = folder.substr(0, sep);
    if (!PathExists(parent) && CreateFolderPath(parent) != 0) return -1;
    if (sep + 1 == folder.size()) return 0;       // a trailing separator
    return ::mkdir(folder.c_str(), 0777) == 0 ? 0 : -1;
}

bool CopyFolderFiles(const std::string& source, const std::string& target)
{
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (!std::filesystem::is_directory(target, ec)) return false;
    std::filesystem::directory_iterator it(source, ec);
    if (ec) return false;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(ec)) continue;
        std::string to = target + entry.path().filename().string();
        if (!std::filesystem::copy_file(entry.path(), to, std::filesystem::copy_options::overwrite_existing, ec))
            return false;
    }
    return true;
}

namespace {

// Deletes the entries of the folder open as dirFd; links are unlinked, never followed.
bool DeleteFolderContents(int dirFd)
{
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            int child = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !DeleteFolderContents(child) || ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) {
                ok = false;
                break;
            }
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

bool DeleteFolderTree(const std::string& folder)
{
    if (folder.empty()) return false;
    if (::rmdir(folder.c_str()) == 0) return true;
    if (errno != ENOTEMPTY && errno != EEXIST) return false;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    if (!DeleteFolderContents(fd)) return false;
    return ::rmdir(folder.c_str()) == 0;
}

namespace {

std::string MakeTempIn(std::string folder)
{
    if (folder.empty()) folder = "./";
    AddBackslash(folder);
    std::string pattern = folder + "KVXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) return std::string();
    ::close(fd);
    return std::string(buffer.data());
}

} // namespace

std::string MakeTempFileName()
{
    const std::string folder = GetPrivateTempFolder();
    return folder.empty() ? std::string() : MakeTempIn(folder);
}

std::string MakeTempFileNameBeside(const std::string& near)
{
    return MakeTempIn(GetFolderPart(near));
}

void MakeUniqueFileName(std::string& path)
{
    if (!PathExists(path)) return;
    std::size_t sep = LastSeparator(path);
    std::string folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    std::string file = path.substr(folder.size());
    std::size_t dot = file.find('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::size_t n = name.size();
    if (!(n >= 2 && name[n - 2] == ' ' && std::isdigit(static_cast<unsigned char>(name[n - 1])))) name += " 1";
    // Counters run 2..9, A..Z; after "Z" another digit place is opened.
    for (int guard = 0; guard < 4096; ++guard) {
        char& last = name.back();
        if (last == '9')
            last = 'A';
        else if (last == 'Z')
            name += '1';
        else
            ++last;
        std::string candidate = folder + name + ext;
        if (!PathExists(candidate)) {
            path = candidate;
            return;
        }
    }
}

bool MakeUnique83Name(std::string& path)
{
    if (!PathExists(path)) {
        ReportAssertFailure(__FILE__, __LINE__);
    }
    std::size_t sep = LastSeparator(path);
    std::string folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    std::string file = path.substr(folder.size());
    std::size_t dot = file.rfind('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    if (name.size() <= 7)
        name += '1';
    else
        name.resize(8);
    static const char kCounters[] = "12345678ABCDEFGHIJKLMNOPQRSTUVWXY";
    for (const char* c = kCounters; *c; ++c) {
        name.back() = *c;
        std::string candidate = folder + name + ext;
        if (!PathExists(candidate)) {
            path = candidate;
            return true;
        }
    }
    path.clear();
    return false;
}

std::int64_t GetFreeDiskSpace(const std::string& path, std::uint64_t existingFileSize)
{
    std::string probe = path.empty() ? std::string(".") : path;
    struct statvfs vfs {};
    // The disk of a path that does not exist yet is the disk of its nearest existing folder.
    while (::statvfs(probe.c_str(), &vfs) != 0) {
        std::string parent = GetFolderPart(probe);
        while (parent.size() > 1 && IsPathSeparator(parent.back())) parent.pop_back();
        if (parent.empty() || parent == probe) return -1;
        probe = parent;
    }
    const std::uint64_t cluster = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    std::uint64_t free = static_cast<std::uint64_t>(vfs.f_bavail) * cluster;
    if (existingFileSize > 0 && cluster > 0) free += (existingFileSize + cluster - 1) / cluster * cluster;
    return static_cast<std::int64_t>(free);
}

std::int64_t GetFreeSpaceOfCurrentFolder()
{
    std::string folder = GetCurrentFolder();
    if (folder.empty()) return 0;
    return GetFreeDiskSpace(folder, 0);
}

int GetLogicalDriveList(char** list)
{
    if (!list) return 0;
    *list = nullptr;
    std::string roots;
    if (FILE* mounts = ::setmntent("/proc/self/mounts", "r")) {
        while (mntent* entry = ::getmntent(mounts)) {
            if (std::strncmp(entry->mnt_fsname, "/dev/", 5) != 0 && std::strcmp(entry->mnt_dir, "/") != 0) continue;
            std::string dir = entry->mnt_dir;
            AddBackslash(dir);
            if (roots.find(std::string(1, '\0') + dir + '\0') != std::string::npos || roots.rfind(dir + '\0', 0) == 0)
                continue;
            roots += dir;
            roots += '\0';
        }
        ::endmntent(mounts);
    }
    if (roots.empty()) roots = std::string("/\0", 2);
    char* out = static_cast<char*>(std::malloc(roots.size() + 1));
    if (!out) return 0;
    std::memcpy(out, roots.data(), roots.size());
    out[roots.size()] = '\0';
    *list = out;
    return static_cast<int>(roots.size());
}

std::uint32_t GetDllVersion(const char* libraryFile)
{
    if (!libraryFile) return 0;
    void* library = ::dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!library) return 0;
    struct VersionInfo {
        std::uint32_t size, major, minor, build, platform;
    } info{20, 0, 0, 0, 0};
    using GetVersionFunc = std::int32_t (*)(VersionInfo*);
    std::uint32_t result = 0;
    if (auto func = reinterpret_cast<GetVersionFunc>(::dlsym(library, "DllGetVersion")))
        if (func(&info) >= 0) result = info.major * 65536u + info.minor;
    ::dlclose(library);
    return result;
}

std::string GetWindowsProductName()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        StripQuotes(value);
        return value;
    }
    return std::string();
}

std::string FileErrorText(const char* prefix, const char* fileName, int cause)
{
    if (!fileName) {
        ReportAssertFailure(__FILE__, __LINE__);
        fileName = "";
    }
    if (cause == kFileNone) return std::string();
    std::string text = prefix ? prefix : "";
    if (cause == kFileNoException) {
        if (text.empty()) return std::string();
    } else {
        switch (cause) {
        case kFileNotFound:
        case kFileBadPath: text = "Cannot find the file %s.\nCheck the file name and its folder."; break;
        case kFileTooManyOpen: text += "%s\nToo many files are open.\nPlease, close other files to use this file."; break;
        case kFileAccessDenied:
        case kFileSharingViolation: text += "%s\nUnable to access. It is read-only or opened by someone else."; break;
        case kFileDiskFull: text = "The disk is full while writing %s."; break;
        default: text += "%s\nFailed to read or write the file."; break;
        }
    }
    ReplaceAllNames(text, fileName);
    return text;
}

std::string StorageErrorText(const char* prefix, const char* fileName, std::int32_t code)
{
    if (!fileName) {
        ReportAssertFailure(__FILE__, __LINE__);
        fileName = "";
    }
    if (code >= 0) return std::string();
    std::string text = prefix ? prefix : "";
    switch (code) {
    case kStgFileNotFound:
    case kStgPathNotFound: text = "Cannot find the file %s.\nCheck the file name and its folder."; break;
    case kStgTooManyOpenFiles: text += "%s\nToo many files are open.\nClose other files to use this file."; break;
    case kStgAccessDenied:
    case kStgShareViolation: text += "%s\nUnable to access file. It may be read-only or opened by someone else."; break;
    case kStgMediumFull: text = "The disk is full while writing %s."; break;
    default: text += "%s\nFailed to read or write the file."; break;
    }
    ReplaceAllNames(text, fileName);
    char code16[32];
    std::snprintf(code16, sizeof code16, "\nError code: %#x", static_cast<unsigned>(code));
    return text + code16;
}

namespace {

void ShowFileError(const std::string& text)
{
    if (text.empty()) return;
    SafeMessageBox(text, Msg::IconStop);
}

} // namespace

void ReportFileError(const char* prefix, const char* fileName, int cause)
{
    ShowFileError(FileErrorText(prefix, fileName, cause));
}

void ReportStorageError(const char* prefix, const char* fileName, std::int32_t code)
{
    ShowFileError(StorageErrorText(prefix, fileName, code));
}
