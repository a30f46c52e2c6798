#include "foundation/UsageRecords.h"

#include "foundation/UtilFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

std::atomic<CUsageRecords*> g_instance{nullptr};

// Full path, folder through its last separator, and title (name without extension).
bool SplitDataFilePath(const std::string& path, std::string& folder, std::string& title)
{
    std::string full = path;
    if (!MakeFullPath(full))
        return false;
    folder = GetFolderPart(full);
    title = GetFileTitlePart(full);
    return !GetFileNamePart(full).empty();
}

// Byte locks through open-file-description locks: a lock held on one descriptor conflicts with a
// trial through any other descriptor, in this process as in others.
bool LockByte(int fd, int64_t offset, short type)
{
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool IsSlotFree(int fd, int64_t offset)
{
    if (!LockByte(fd, offset, F_WRLCK))
        return false;
    LockByte(fd, offset, F_UNLCK);
    return true;
}

// Whether fd is still the file at path: another copy may have removed the file (and a fresh one
// taken its name) after fd was opened.
bool IsFileAtPath(int fd, const std::string& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The usage file lies in a folder others write too: never opened through a link, and only as a
// plain file of one name, so that nobody's other file gets the records.
int OpenUsageFile(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Deletes the usage file unless some copy still holds a slot in it. The whole-file lock keeps
// others from removing it meanwhile, so the name still means this file when it is unlinked.
void RemoveIfUnused(int fd, const std::string& path)
{
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0 && IsFileAtPath(fd, path))
        ::unlink(path.c_str());
}

struct Slot
{
    char name[CUsageRecords::kNameSize];
    char title[CUsageRecords::kTitleSize];
    uint8_t mode;
};
static_assert(sizeof(Slot) == CUsageRecords::kSlotSize - 1);

bool ReadSlot(int fd, int64_t offset, Slot& slot)
{
    return ::pread(fd, &slot, sizeof slot, offset + 1) == static_cast<ssize_t>(sizeof slot);
}

void CopyPadded(char* out, size_t size, const std::string& text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(size, text.size()));
}

} // namespace

CUsageRecords::CUsageRecords() { g_instance = this; }

CUsageRecords::~CUsageRecords()
{
    CloseAll();
    CUsageRecords* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

CUsageRecords* CUsageRecords::GetInstance() { return g_instance.load(); }

bool CUsageRecords::Init()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0])
        return false;
    return Init(host);
}

bool CUsageRecords::Init(const std::string& computerName)
{
    if (computerName.empty())
        return false;
    std::memset(m_computerName, 0, sizeof m_computerName);
    std::memcpy(m_computerName, computerName.data(), std::min<size_t>(kNameSize, computerName.size()));
    m_ready = true;
    return true;
}

int CUsageRecords::GetRecordCount(const std::string& folder) const
{
    auto it = m_folders.find(folder);
    return it == m_folders.end() ? -1 : it->second.records;
}

void CUsageRecords::AddRecord(const std::string& dataFilePath, bool readOnly)
{
    std::string folder, title;
    if (!m_ready || !SplitDataFilePath(dataFilePath, folder, title))
        return;
    const std::string usagePath = folder + kFileName;
    Slot slot{};
    CopyPadded(slot.name, sizeof slot.name, m_computerName);
    CopyPadded(slot.title, sizeof slot.title, title);
    slot.mode = readOnly ? 1 : 0;

    for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
        auto it = m_folders.find(folder);
        if (it == m_folders.end()) {
            int fd = OpenUsageFile(usagePath, O_RDWR | O_CREAT);
            if (fd < 0)
                return;
            it = m_folders.emplace(folder, Folder{}).first;
            it->second.fd = fd;
        }
        Folder& entry = it->second;
        int lockFd = -1;
        const int64_t offset = LockFreeSlot(entry.fd, usagePath, lockFd);
        if (offset < 0)
            return;
        // Once a slot is locked nobody can remove the file any more; it must still be the one
        // at the path, or the record would be in a file no other copy sees.
        if (!IsFileAtPath(lockFd, usagePath) || !IsFileAtPath(entry.fd, usagePath)) {
            ::close(lockFd);
            if (entry.slotLocks.empty()) {
                ::close(entry.fd);
                m_folders.erase(it);
            }
            continue;
        }
        if (::pwrite(entry.fd, &slot, sizeof slot, offset + 1) != static_cast<ssize_t>(sizeof slot)) {
            ::close(lockFd);
            return;
        }
        entry.slotLocks[offset] = lockFd;
        ++entry.records;
        return;
    }
}

int64_t CUsageRecords::LockFreeSlot(int fd, const std::string& usagePath, int& lockFd)
{
    int waits = 0;
    for (int64_t offset = 0;; offset += kSlotSize) {
        Slot existing;
        const bool atEnd = !ReadSlot(fd, offset, existing);
        if (!atEnd && !IsSlotFree(fd, offset))
            continue;
        // The slot's lock lives on a descriptor of its own, so trials through fd see it.
        lockFd = OpenUsageFile(usagePath, O_RDWR);
        if (lockFd < 0)
            return -1;
        if (LockByte(lockFd, offset, F_WRLCK))
            return offset;
        ::close(lockFd);
        lockFd = -1;
        if (atEnd) {
            // Past the end only a whole-file trial of another copy holds a lock: wait for it.
            if (++waits > kMaxLockWaits)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            offset -= kSlotSize;
        }
        // Otherwise the slot was taken meanwhile by another copy.
    }
}

void CUsageRecords::RemoveRecord(const std::string& dataFilePath)
{
    std::string folder, title;
    if (!m_ready || !SplitDataFilePath(dataFilePath, folder, title))
        return;
    auto it = m_folders.find(folder);
    if (it == m_folders.end())
        return;
    Folder& entry = it->second;
    char name[kNameSize], paddedTitle[kTitleSize];
    CopyPadded(name, sizeof name, m_computerName);
    CopyPadded(paddedTitle, sizeof paddedTitle, title);
    Slot slot;
    for (int64_t offset = 0; ReadSlot(entry.fd, offset, slot); offset += kSlotSize) {
        if (std::memcmp(slot.name, name, sizeof name) != 0 || std::memcmp(slot.title, paddedTitle, sizeof paddedTitle) != 0)
            continue;
        auto lock = entry.slotLocks.find(offset);
        if (lock == entry.slotLocks.end())
            continue; // another copy on a computer of the same name
        ::close(lock->second);
        entry.slotLocks.erase(lock);
        --entry.records;
        break;
    }
    if (entry.records < 1) {
        CloseFolder(folder, entry);
        m_folders.erase(it);
    }
}

bool CUsageRecords::FindInUsageFile(const std::string& dataFilePath, std::string& name)
{
    std::string folder, title;
    if (!SplitDataFilePath(dataFilePath, folder, title))
        return false;
    const std::string usagePath = folder + kFileName;
    auto it = m_folders.find(folder);
    int fd = it != m_folders.end() ? it->second.fd : -1;
    const bool ownOpen = fd < 0;
    if (ownOpen && (fd = OpenUsageFile(usagePath, O_RDWR)) < 0)
        return false;
    char paddedTitle[kTitleSize];
    CopyPadded(paddedTitle, sizeof paddedTitle, title);
    bool found = false;
    Slot slot;
    for (int64_t offset = 0; !found && ReadSlot(fd, offset, slot); offset += kSlotSize) {
        if (std::memcmp(slot.title, paddedTitle, sizeof paddedTitle) != 0)
            continue;
        if (IsSlotFree(fd, offset) || slot.mode != 0)
            continue;
        name.assign(slot.name, strnlen(slot.name, sizeof slot.name));
        found = true;
    }
    if (ownOpen) {
        RemoveIfUnused(fd, usagePath);
        ::close(fd);
    }
    return found;
}

void CUsageRecords::CloseFolder(const std::string& folder, Folder& entry)
{
    for (auto& [offset, lockFd] : entry.slotLocks)
        ::close(lockFd);
    entry.slotLocks.clear();
    if (entry.fd >= 0) {
        RemoveIfUnused(entry.fd, folder + kFileName);
        ::close(entry.fd);
    }
    entry.fd = -1;
    entry.records = 0;
}

void CUsageRecords::CloseAll()
{
    for (auto& [folder, entry] : m_folders)
        CloseFolder(folder, entry);
    m_folders.clear();
    m_ready = false;
}

bool FindInUsageFile(const std::string& dataFilePath, std::string& name)
{
    CUsageRecords* records = CUsageRecords::GetInstance();
    if (records)
        return records->FindInUsageFile(dataFilePath, name);
    CUsageRecords probe;
    return probe.FindInUsageFile(dataFilePath, name);
}
