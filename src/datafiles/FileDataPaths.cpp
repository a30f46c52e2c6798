#include "datafiles/FileDataPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "platform/AsciiText.h"

namespace {

constexpr unsigned UsableCompanionBytes = 50;

bool HasDriveLetter(const std::string& path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool IsNetworkPath(const std::string& path)
{
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

// Position of the last "." of the file name, npos when the name has none.
std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of("/\\:");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string::npos;
    return dot;
}

std::string WithExtension(const std::string& path, const char* extension)
{
    const std::size_t dot = ExtensionDot(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

std::string SystemTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp/";
    if (folder.size() > 64)
        folder.resize(64);
    AddBackslash(folder);
    return folder;
}

bool IsUsable(const std::string& path)
{
    return FileExists(path) && GetFileSizeByName(path) > UsableCompanionBytes;
}

// The byte the holders lock, apart from the share-mode bytes of the file layer.
constexpr off_t kInUseByte = static_cast<off_t>(LLONG_MAX - 128);

struct flock InUseLock(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kInUseByte;
    lock.l_len = 1;
    return lock;
}

// The files this program holds, by device and file number, with the count of their holders.
std::mutex g_heldLock;
std::map<std::pair<dev_t, ino_t>, int> g_held;

} // namespace

CCompanionInUse::CCompanionInUse(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct flock lock = InUseLock(F_RDLCK);
    struct stat st {};
    if (m_fd >= 0 && (fcntl(m_fd, F_OFD_SETLK, &lock) != 0 || fstat(m_fd, &st) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0)
        return;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    std::lock_guard<std::mutex> held(g_heldLock);
    ++g_held[{m_device, m_inode}];
}

CCompanionInUse::~CCompanionInUse()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    std::lock_guard<std::mutex> held(g_heldLock);
    if (auto it = g_held.find({m_device, m_inode}); it != g_held.end() && --it->second <= 0)
        g_held.erase(it);
}

bool IsCompanionHeldHere(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    std::lock_guard<std::mutex> held(g_heldLock);
    return g_held.count({st.st_dev, st.st_ino}) != 0;
}

bool IsCompanionInUse(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock lock = InUseLock(F_WRLCK);
    // Where the file system keeps no such locks, nothing can tell: the file counts as in use.
    const bool held = fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool IsFullDataPath(const std::string& path)
{
    return (!path.empty() && path[0] == '/') || IsNetworkPath(path) || HasDriveLetter(path);
}

void MakeDataFolderRelative(std::string& path)
{
    if (path.empty() || path[0] != '/')
        return;
    // "a//b" names "a/b": what follows the data folder must never be left absolute.
    path.erase(std::unique(path.begin() + 1, path.end(), [](char a, char b) { return a == '/' && b == '/'; }),
               path.end());
    const std::string folder = GetDataFolder();
    if (folder.empty() || folder.back() != '/' || path.size() <= folder.size())
        return;
    if (path.compare(0, folder.size(), folder) == 0)
        path.erase(0, folder.size());
}

void MakeAbsolutePath(std::string& path)
{
    if (path.empty() || IsNetworkPath(path) || HasDriveLetter(path))
        return;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path[0] != '/')
        path = GetDataFolder() + path;
}

std::string GetBackupFileName(const std::string& path)
{
    return WithExtension(path, ".bak");
}

std::string GetCorruptFileName(const std::string& path)
{
    return WithExtension(path, ".cor");
}

void GetTempSaveFileName(std::string& path)
{
    if (path.size() >= 2 && (path[0] == 'A' || path[0] == 'B') && path[1] == ':') {
        const std::string folder = GetDataFolder();
        const bool sameDrive = folder.size() >= 2 && folder[1] == ':' && folder[0] == path[0];
        path = (sameDrive ? SystemTempFolder() : folder) + GetFileNamePart(path);
    }
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) {
        path += ".plf";
        return;
    }
    const std::string extension = path.substr(dot + 1);
    if (extension.size() > 3) {
        path += ".plf";
    } else if (extension.empty()) {
        path += "plf";
    } else if (extension.size() == 3 && LowerAscii(extension[1]) == 'l' &&
               LowerAscii(extension[2]) == 'f') {
        path[dot + 1] = static_cast<char>(path[dot + 1] + 1);
    } else {
        path.replace(dot + 1, std::string::npos, "plf");
    }
}

bool HasUsableBackup(const std::string& path)
{
    return IsUsable(GetBackupFileName(path));
}

bool HasUsableTempSave(const std::string& path)
{
    std::string temp = path;
    GetTempSaveFileName(temp);
    return IsUsable(temp);
}

bool HasUsableSalvageCopy(const std::string& path)
{
    return IsUsable(GetCorruptFileName(path));
}

bool SameDataPath(const std::string& a, const std::string& b)
{
    return a == b;
}

bool IsSameFileOnDisk(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    if (std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal())
        return true;
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
