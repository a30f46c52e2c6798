#include "sync/WorkgroupLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kMaxHolderName = 255;
constexpr int kMaxAttempts = 8; // rounds lost to other members replacing the file meanwhile

bool LockWhole(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool IsLockedByOther(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

std::string ReadHolder(int fd)
{
    char name[kMaxHolderName + 1] = {};
    const ssize_t got = ::pread(fd, name, kMaxHolderName, 0);
    return got > 0 ? std::string(name, strnlen(name, size_t(got))) : std::string();
}

// Whether fd is still the file at path: the holder removes the file when it lets go, and a new
// one may have taken the name since fd was opened.
bool IsFileAtPath(int fd, const std::string& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// An existing lock file opened without following a link: a plain file of one name only.
int OpenExisting(const std::string& path, int access, struct stat& st, std::string& error)
{
    const int fd = ::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            error = "the lock file \"" + path + "\" is a link";
        else if (errno != ENOENT)
            error = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        error = "the lock file \"" + path + "\" is no plain file";
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CMasterFileLock::~CMasterFileLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that nobody takes the name's lock in between.
    if (IsFileAtPath(m_fd, m_path))
        ::unlink(m_path.c_str());
    ::close(m_fd);
}

std::unique_ptr<CMasterFileLock> CMasterFileLock::Acquire(const std::string& masterPath, const std::string& holder,
                                                          std::string& heldBy, std::string& error)
{
    heldBy.clear();
    error.clear();
    const std::string path = LockPathFor(masterPath);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (!LockWhole(fd, F_WRLCK)) {
                heldBy = ReadHolder(fd);
                if (heldBy.empty())
                    heldBy = "another member";
                ::close(fd);
                return nullptr;
            }
            // Another member may have taken the new file for a left one and removed it.
            if (!IsFileAtPath(fd, path)) {
                ::close(fd);
                continue;
            }
            const std::string name = holder.substr(0, kMaxHolderName);
            if (::pwrite(fd, name.data(), name.size(), 0) != ssize_t(name.size())) {
                // The name only serves the others' message; the lock is what counts.
            }
            return std::unique_ptr<CMasterFileLock>(new CMasterFileLock(fd, path));
        }
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return nullptr;
        }
        struct stat st {};
        const int existing = OpenExisting(path, O_RDONLY, st, error);
        if (existing < 0) {
            if (!error.empty())
                return nullptr;
            continue; // gone meanwhile
        }
        if (IsLockedByOther(existing)) {
            heldBy = ReadHolder(existing);
            if (heldBy.empty())
                heldBy = "another member";
            ::close(existing);
            return nullptr;
        }
        ::close(existing);
        if (st.st_uid != ::geteuid()) {
            error = "the lock file \"" + path + "\" belongs to another user";
            return nullptr;
        }
        // A lock file this user left behind (its holder ended without removing it): taken under
        // its own lock and removed, never written; the next round makes a new one.
        struct stat again {};
        const int left = OpenExisting(path, O_RDWR, again, error);
        if (left < 0) {
            if (!error.empty())
                return nullptr;
            continue;
        }
        if (again.st_uid != ::geteuid()) {
            error = "the lock file \"" + path + "\" belongs to another user";
            ::close(left);
            return nullptr;
        }
        if (!LockWhole(left, F_WRLCK)) {
            heldBy = ReadHolder(left);
            if (heldBy.empty())
                heldBy = "another member";
            ::close(left);
            return nullptr;
        }
        if (IsFileAtPath(left, path))
            ::unlink(path.c_str());
        ::close(left);
    }
    error = "the lock file \"" + path + "\" is replaced all the time";
    return nullptr;
}

bool CMasterFileLock::IsHeld(const std::string& masterPath)
{
    const int fd = ::open(LockPathFor(masterPath).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = IsLockedByOther(fd);
    ::close(fd);
    return held;
}

std::string GetWorkgroupHolderName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0])
        return "another computer";
    return host;
}
