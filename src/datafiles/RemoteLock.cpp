/*
 * Takes, checks and releases editors' lock files on an FTP site, and keeps the one identification
 * name that all threads share under g_nameLock. AcquireLock is the main path: it writes the name
 * to a temporary file, takes the guard folder, asks CheckLock whether the lock is free, renames
 * the temporary file to the lock's name and reads it back. The time of the temporary file serves
 * as the site's present time, so ages do not depend on the local clock. HoldsLock,
 * LockTimeUnchanged and RemoveLock need only the lock file itself.
 */
#include "datafiles/RemoteLock.h"

#include <cstdio>
#include <mutex>

#include "datafiles/DataFilesHost.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/Messages.h"
#include "platform/File.h"
#include "platform/UiBridge.h"

namespace {

std::mutex g_nameLock;
std::string g_identificationName;

constexpr int64_t kAbandonedMinutes = 31;
// A guard folder left by a taker that died is broken after this many seconds.
constexpr int64_t kStaleGuardSeconds = 120;

std::string CutAtLastDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string FirstLine(const std::string& text)
{
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// The first line of a small file on the site; false on a failure.
bool ReadSmallFile(CFtpConnection& connection, const std::string& path, std::string& text)
{
    // The whole text is gathered and callers cut it with FirstLine. Past 4096 bytes the callback
    // answers false, as no lock file is that long.
    text.clear();
    return connection.ReadFile(path, [&](const char* data, size_t size) {
        text.append(data, size);
        return text.size() <= 4096;
    });
}

bool WriteSmallFile(CFtpConnection& connection, const std::string& path, const std::string& text)
{
    // done moves on with each call: a 5-byte name gives 5 bytes at the first call and 0 at the
    // next.
    size_t done = 0;
    return connection.WriteFile(
        path,
        [&](char* data, size_t size) -> long {
            const size_t n = std::min(size, text.size() - done);
            std::copy(text.data() + done, text.data() + done + n, data);
            done += n;
            return long(n);
        },
        int64_t(text.size()));
}

// Takes the guard folder; false when another taker holds it (or the site failed).
bool TakeGuard(CFtpConnection& connection, const std::string& guard, uint32_t now, bool& guarded)
{
    guarded = false;
    // Two rounds: the first may find and remove a stale folder, the second then tries to create it
    // afresh. guarded tells the caller whether the folder is its own to remove; a true result with
    // guarded false means going on without a guard.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (connection.CreateFolder(guard)) {
            guarded = true;
            return true;
        }
        std::vector<CRemoteEntry> entries;
        if (!connection.ListFolder(ParentFolderOrRoot(guard), entries)) return false;
        const CRemoteEntry* found = nullptr;
        for (const CRemoteEntry& e : entries)
            if (e.isFolder && e.name == NameOf(guard)) found = &e;
        // A site that lets nobody create folders cannot guard: the read-back check stays.
        if (!found) return true;
        // A folder 119 seconds old still blocks, one of 120 is removed. A folder dated after now
        // gives a negative age and blocks too.
        if (int64_t(now) - int64_t(found->modified) < kStaleGuardSeconds) return false;
        connection.RemoveFolder(guard);
    }
    return false;
}

} // namespace

std::string GetRemoteIdentificationName()
{
    std::lock_guard<std::mutex> lock(g_nameLock);
    return g_identificationName;
}

void SetRemoteIdentificationName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_nameLock);
    g_identificationName = name;
}

bool EnsureRemoteIdentificationName()
{
    {
        std::lock_guard<std::mutex> lock(g_nameLock);
        if (!g_identificationName.empty()) return true;
    }
    // The name lock is released by now, because the callback below reads the name through
    // GetRemoteIdentificationName, which takes the same non-recursive mutex.
    if (DataFilesHost().identification.HoldsDefault()) return false;
    IIdentificationNameAsker& asker = DataFilesHost().identification.Get();
    std::string name;
    const int answer = AskOnUiThread("Specify Identification Name", [&] {
        // Another thread may have asked meanwhile.
        name = GetRemoteIdentificationName();
        if (!name.empty()) return 1;
        return asker.AskIdentificationName(name) && !name.empty() ? 1 : 2;
    });
    if (answer != 1 || name.empty()) return false;
    std::lock_guard<std::mutex> lock(g_nameLock);
    // A name set by another thread during the question wins over the answer.
    if (g_identificationName.empty()) g_identificationName = name;
    return true;
}

std::string GetLockFileName(const std::string& path) { return CutAtLastDot(path) + ".log"; }

std::string GetTempLockFileName(const std::string& path, const CTime& now)
{
    // Minute 7 and second 42 give 7 + 420 = 427, so "dir/name.kvb" becomes "dir/name427.log".
    return CutAtLastDot(path) + std::to_string(now.GetMinute() + 10 * now.GetSecond()) + ".log";
}

std::string GetLockGuardName(const std::string& path) { return GetLockFileName(path) + ".lck"; }

int64_t LockAgeMinutes(uint32_t reference, uint32_t time)
{
    if (time >= reference) return 0;
    return (int64_t(reference) - int64_t(time)) / 60;
}

int CheckLock(CFtpConnection& connection, const std::string& path, uint32_t referenceTime, std::string& owner)
{
    owner = "someone else";
    const std::string lock = GetLockFileName(path);
    CRemoteEntry entry;
    // Not found means free only without an error or a cancel; otherwise a broken connection would
    // look like a free lock.
    if (!connection.FindFile(lock, entry)) return connection.GetError().empty() && !connection.WasCancelled() ? 1 : -1;
    // Whole minutes count: 1859 seconds are 30 and the lock still holds, 1860 are 31 and it is
    // free, whoever wrote it.
    if (LockAgeMinutes(referenceTime, entry.modified) >= kAbandonedMinutes) return 1;
    std::string text;
    if (!ReadSmallFile(connection, lock, text)) return -1;
    const std::string name = FirstLine(text);
    if (name == GetRemoteIdentificationName()) return 1;
    owner = name;
    return 0;
}

int AcquireLock(CFtpConnection& connection, const std::string& path, std::string& owner, uint32_t& lockTime)
{
    owner = "someone else";
    if (!EnsureRemoteIdentificationName()) return -1;
    const std::string id = GetRemoteIdentificationName();
    // Each taker's own temporary name: two takers in one second would otherwise write the same
    // file, and each would find the other's name in it and give up.
    std::string temp = GetTempLockFileName(path, CTime::GetCurrentTime());
    // The tag is a 32-bit hash of the name with unsigned wrap-around, so characters that a file
    // name may not hold stay out of it.
    uint32_t tag = 2166136261u;
    for (unsigned char c : id) tag = (tag ^ c) * 16777619u;
    char suffix[16];
    snprintf(suffix, sizeof suffix, "-%08x", unsigned(tag));
    temp.insert(temp.size() - 4, suffix); // before ".log"
    const std::string lock = GetLockFileName(path);
    if (!WriteSmallFile(connection, temp, id)) return connection.LostConnection() ? -1 : 0;
    bool renamed = false;
    bool guarded = false;
    const std::string guard = GetLockGuardName(path);
    // Each return from here on goes through finish: the guard is removed if it was taken here, and
    // the temporary file is deleted unless it has become the lock.
    auto finish = [&](int result) {
        if (guarded) connection.RemoveFolder(guard);
        if (!renamed) connection.Delete(temp);
        return result;
    };
    if (IsCancellingAllTransfers()) return finish(-1);

    CRemoteEntry entry;
    std::string text;
    if (!connection.FindFile(temp, entry)) return finish(connection.GetError().empty() ? 0 : -1);
    if (!ReadSmallFile(connection, temp, text)) return finish(-1);
    if (FirstLine(text) != id) return finish(0);
    // The file has just been written, so its time is the site's clock now; the ages of guard and
    // lock are measured against it.
    lockTime = entry.modified;

    if (!TakeGuard(connection, guard, lockTime, guarded)) return finish(connection.LostConnection() ? -1 : 0);
    // This check belongs after the guard: without it two takers could both see a free lock before
    // either renames.
    int result = CheckLock(connection, path, lockTime, owner);
    if (result != 1) return finish(result);
    if (!connection.Rename(temp, lock)) {
        // A site that will not rename over a file: the lock is deleted only while it is still
        // free or ours.
        std::string again;
        if (CheckLock(connection, path, lockTime, again) != 1) {
            owner = again;
            return finish(0);
        }
        connection.Delete(lock);
        if (!connection.Rename(temp, lock)) return finish(-1);
    }
    renamed = true;
    // Someone who does not take the guard may have written the lock meanwhile.
    if (!connection.FindFile(lock, entry) || !ReadSmallFile(connection, lock, text))
        return finish(-1);
    if (FirstLine(text) != id) {
        owner = FirstLine(text);
        return finish(0);
    }
    // LockTimeUnchanged later compares with this time to notice that the lock was rewritten.
    lockTime = entry.modified;
    return finish(1);
}

bool LockTimeUnchanged(CFtpConnection& connection, const std::string& path, uint32_t lockTime)
{
    CRemoteEntry entry;
    // A missing lock or a failed look also answers false.
    return connection.FindFile(GetLockFileName(path), entry) && entry.modified == lockTime;
}

bool HoldsLock(CFtpConnection& connection, const std::string& path)
{
    const std::string id = GetRemoteIdentificationName();
    std::string text;
    // An empty name is refused first, since it would match an empty lock file. The age of the lock
    // plays no part here.
    return !id.empty() && ReadSmallFile(connection, GetLockFileName(path), text) && FirstLine(text) == id;
}

bool RemoveLock(CFtpConnection& connection, const std::string& path)
{
    const std::string lock = GetLockFileName(path);
    std::string text;
    // A lock that cannot be read is left alone, since its owner is unknown.
    if (ReadSmallFile(connection, lock, text) && FirstLine(text) == GetRemoteIdentificationName())
        connection.Delete(lock);
    return true;
}
