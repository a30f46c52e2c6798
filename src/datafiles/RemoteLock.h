#pragma once
// Lock files of shared data files on an FTP site: "name.log" beside "name.kvb" holds the name of
// the editor who may change the file; a lock not rewritten for 31 minutes is abandoned. Taking
// a lock is guarded by a folder that only one taker can create, and a lock that belongs to
// another editor is never deleted.

#include <cstdint>
#include <string>

#include "platform/Time.h"

class CFtpConnection;

// The editor's identification name, shared by every thread.
std::string GetRemoteIdentificationName();
void SetRemoteIdentificationName(const std::string& name);
// True when a name is known, asking for it once when it is empty (DataFilesHost().identification;
// none installed: nobody can be asked).
bool EnsureRemoteIdentificationName();

// "dir/name.kvb" -> "dir/name.log"; the temporary name adds minute + 10 x second of now.
std::string GetLockFileName(const std::string& path);
std::string GetTempLockFileName(const std::string& path, const CTime& now);
// The folder whose creation guards the taking of the lock.
std::string GetLockGuardName(const std::string& path);

// 1 free or ours, 0 held by another (owner names them), -1 failure.
int CheckLock(CFtpConnection& connection, const std::string& path, uint32_t referenceTime, std::string& owner);
// 1 taken or refreshed (lockTime: the lock's time on the site's clock), 0 held by another,
// -1 no name, cancelled or failure.
int AcquireLock(CFtpConnection& connection, const std::string& path, std::string& owner, uint32_t& lockTime);
bool LockTimeUnchanged(CFtpConnection& connection, const std::string& path, uint32_t lockTime);
// Whether the lock on the site is this editor's (read only: no guard, no temporary name).
bool HoldsLock(CFtpConnection& connection, const std::string& path);
// Deletes the lock unless another editor holds it; always true.
bool RemoveLock(CFtpConnection& connection, const std::string& path);

// Whole minutes from 'time' to 'reference'; a time after the reference counts as 0.
int64_t LockAgeMinutes(uint32_t reference, uint32_t time);
