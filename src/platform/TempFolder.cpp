#include "platform/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/SafeFile.h"

namespace {

std::mutex g_mutex;
std::string g_folderOverride;

} // namespace

bool MakeUserOnlyFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool safe = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
    if (safe && (st.st_mode & 077) != 0)
        safe = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return safe;
}

namespace {

std::string DefaultFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return std::string(runtime) + "/korvane-tmp";
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty())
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
    std::string folder = g_folderOverride.empty() ? DefaultFolder() : g_folderOverride;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!MakeUserOnlyFolder(folder))
        return {};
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
