#pragma once
// CMasterFileLock: the exclusive lock a workgroup member holds on a local master file from the
// in-use check until the master is closed again. It is an open-file-description lock on a lock
// file beside the master ("<master>.lock"), so the system frees it when its holder dies; the
// file keeps the holder's computer name for the others' message. The lock file stays in place.

#include <memory>
#include <string>

class CMasterFileLock
{
public:
    ~CMasterFileLock();
    CMasterFileLock(const CMasterFileLock&) = delete;
    CMasterFileLock& operator=(const CMasterFileLock&) = delete;

    static std::string LockPathFor(const std::string& masterPath) { return masterPath + ".lock"; }
    // The lock, or null: heldBy gets the holder's name when another holds it, and stays empty
    // when the lock file cannot be made (error gets the reason).
    static std::unique_ptr<CMasterFileLock> Acquire(const std::string& masterPath, const std::string& holder,
                                                    std::string& heldBy, std::string& error);
    // Whether some process holds the lock of the master now.
    static bool IsHeld(const std::string& masterPath);

private:
    explicit CMasterFileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// This computer's name as the lock file records it.
std::string GetWorkgroupHolderName();
