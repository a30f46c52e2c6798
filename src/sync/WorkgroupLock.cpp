#include "sync/WorkgroupLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kMaxHolderName = 255;

bool LockWhole(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

std::string ReadHolder(int fd)
{
    char name[kMaxHolderName + 1] = {};
    const ssize_t got = ::pread(fd, name, kMaxHolderName, 0);
    return got > 0 ? std::string(name, size_t(got)) : std::string();
}

} // namespace

CMasterFileLock::~CMasterFileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<CMasterFileLock> CMasterFileLock::Acquire(const std::string& masterPath, const std::string& holder,
                                                          std::string& heldBy, std::string& error)
{
    heldBy.clear();
    error.clear();
    const std::string path = LockPathFor(masterPath);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (!LockWhole(fd, F_WRLCK)) {
        const int code = errno;
        if (code == EAGAIN || code == EACCES) {
            heldBy = ReadHolder(fd);
            if (heldBy.empty())
                heldBy = "another member";
        } else {
            error = std::strerror(code);
        }
        ::close(fd);
        return nullptr;
    }
    const std::string name = holder.substr(0, kMaxHolderName);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, name.data(), name.size(), 0) != ssize_t(name.size())) {
        // The name only serves the others' message; the lock is what counts.
    }
    return std::unique_ptr<CMasterFileLock>(new CMasterFileLock(fd));
}

bool CMasterFileLock::IsHeld(const std::string& masterPath)
{
    const int fd = ::open(LockPathFor(masterPath).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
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
