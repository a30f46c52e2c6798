#pragma once
// CMasterFileLock: the exclusive lock a workgroup member holds on a local master file from the
// in-use check until the master is closed again. It is an open-file-description lock on a lock
// file beside the master ("<master>.lock"), so the system frees it when its holder dies; the
// file keeps the holder's computer name for the others' message. The holder makes the file new
// (never through a link, never into a file that is there) and removes it when it lets go; a file
// its own user left behind is replaced, one of another user or a link is refused untouched.

#include <memory>
#include <string>
#include <sys/types.h>

class CMasterFileLock
{
public:
    ~CMasterFileLock();
    CMasterFileLock(const CMasterFileLock&) = delete;
    CMasterFileLock& operator=(const CMasterFileLock&) = delete;

    static std::string LockPathFor(const std::string& masterPath) { return masterPath + ".lock"; }
    // The lock, or null: heldBy gets the holder's name when another holds it, and stays empty
    // when the lock file cannot be made or is refused (error gets the reason).
    static std::unique_ptr<CMasterFileLock> Acquire(const std::string& masterPath, const std::string& holder,
                                                    std::string& heldBy, std::string& error);
    // Whether some process holds the lock of the master now.
    static bool IsHeld(const std::string& masterPath);

private:
    CMasterFileLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    std::string m_path;
};

// This computer's name as the lock file records it.
std::string GetWorkgroupHolderName();
