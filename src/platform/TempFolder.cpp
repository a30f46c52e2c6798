#include "platform/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/SafeFile.h"

namespace {

std::mutex g_mutex;
std::string g_folderOverride;

// The folder last made safe, so that the next call with the same inputs re-checks it with one
// lstat instead of making it again.
struct SafeFolder {
    std::string inputs;
    std::string folder;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
};
std::optional<SafeFolder> g_lastSafe;

// What names the folder: the override, XDG_RUNTIME_DIR, then the variables the system's
// temporary folder is read from. Unset and empty differ.
std::string FolderInputs()
{
    std::string inputs = g_folderOverride;
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        inputs += '\0';
        if (const char* value = std::getenv(name))
            inputs.append("=").append(value);
    }
    return inputs;
}

// Still the folder that was made safe: a folder (not a link) of the same device and inode, the
// user's own, closed to group and others.
bool StillSafe(const SafeFolder& safe)
{
    struct stat st {};
    return ::lstat(safe.folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == safe.owner &&
           (st.st_mode & 077) == 0 && st.st_dev == safe.device && st.st_ino == safe.inode;
}

bool MakeUserOnlyFolder(const std::string& folder, struct stat& st)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool safe = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
    if (safe && (st.st_mode & 077) != 0)
        safe = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return safe;
}

} // namespace

bool MakeUserOnlyFolder(const std::string& folder)
{
    struct stat st {};
    return MakeUserOnlyFolder(folder, st);
}

namespace {

// found is false when the system's temporary folder could not be found and /tmp stands in.
std::string DefaultFolder(bool& found)
{
    found = true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return std::string(runtime) + "/korvane-tmp";
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    found = !ec && !base.empty();
    if (!found)
        base = "/tmp";
    if (base.back() == '/')
        base.pop_back();
    return base + "/korvane-" + std::to_string(::getuid());
}

// "title.ext" -> "title <n>.ext".
std::string NumberedName(const std::string& name, int n)
{
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string title = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    return title + " " + std::to_string(n) + extension;
}

} // namespace

std::string GetPrivateTempFolder()
{
    std::lock_guard lock(g_mutex);
    std::string inputs = FolderInputs();
    if (g_lastSafe && g_lastSafe->inputs == inputs && StillSafe(*g_lastSafe))
        return g_lastSafe->folder + "/";
    g_lastSafe.reset();
    bool found = true;
    std::string folder = g_folderOverride.empty() ? DefaultFolder(found) : g_folderOverride;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat made {};
    if (!MakeUserOnlyFolder(folder, made))
        return {};
    // A stand-in /tmp is looked for again on the next call, as the named folder may appear.
    if (found)
        g_lastSafe = SafeFolder{std::move(inputs), folder, made.st_dev, made.st_ino, made.st_uid};
    return folder + "/";
}

void SetPrivateTempFolder(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_folderOverride = folder;
}

std::string SanitiseFileName(const std::string& name)
{
    std::string out;
    for (unsigned char c : name)
        out += (c < 0x20 || c == 0x7F || c == '/' || c == '\\') ? '_' : static_cast<char>(c);
    const size_t first = out.find_first_not_of('.');
    out = first == std::string::npos ? std::string() : out.substr(first);
    if (out.find_first_not_of(". ") == std::string::npos)
        return "file";
    return out;
}

std::string CreateExclusiveFile(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return {};
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return {};
    const std::string safe = SanitiseFileName(name);
    std::string found;
    for (int n = 1; n < 10000 && found.empty(); ++n) {
        const std::string candidate = n == 1 ? safe : NumberedName(safe, n);
        const int fd = ::openat(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            found = candidate;
        } else if (errno != EEXIST) {
            break;
        }
    }
    ::close(dir);
    if (found.empty())
        return {};
    return (folder.back() == '/' ? folder : folder + "/") + found;
}

std::string WriteNewPrivateFile(const std::string& folder, const std::string& name, const std::string& bytes,
                                int& error)
{
    error = 0;
    const std::string path = CreateExclusiveFile(folder, name);
    if (path.empty()) {
        error = errno;
        return {};
    }
    CFileException failure;
    if (!WritePrivateFile(path, bytes, &failure)) {
        error = failure.m_lOsError;
        ::unlink(path.c_str());
        return {};
    }
    return path;
}
