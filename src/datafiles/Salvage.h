#pragma once
// Recovery of data files that cannot be read whole: the copy of a companion file over an
// unreadable root file, and the salvage of a partly read file.

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CElementData;
class CFileData;

// A file a data file can be restored from, with its modification time (0 when unknown).
struct CRecoverySource {
    std::string path;
    int64_t modified = 0;
};
// The files that exist among the item's temporary save file, backup and put-aside damaged copy,
// then its numbered series backups up to the first missing one.
std::vector<CRecoverySource> GetRecoverySources(CFileData* item);
// Whether the file was offered as such a source since the program started: the user may come
// back to it, so no clean-up removes it.
bool WasOfferedForRecovery(const std::string& path);

// The root file could not be read at all: the user restores it from a companion file (copied,
// the damaged file kept aside under a free "_Corrupted" name), creates it new (the damaged file
// kept aside likewise) or cancels. 0 after a restore, FE_CREATED with created set, else code.
int32_t RecoverUnreadableFile(CFileData* item, int32_t code, bool& created);
// A free name for a damaged file put aside: folder, title and "_Corrupted.kvb", numbered when
// that name is taken, so that no earlier damaged copy is ever replaced.
std::string GetFreeCorruptedName(const std::string& fullPath);
// Salvage of damaged files on loading; the application turns it on at start-up, after it has
// installed the data-file host (which makes the salvage's Comment note). Off, a damaged file
// only gives its error code.
void SetSalvageEnabled(bool on);
// The Comment note made by the latest salvage (null when none or deleted); start-up clears it.
CElementData* GetLastRecoveryNote();
void ClearLastRecoveryNote();
// Reads what follows the point of failure in the archive of the item's damaged file: the
// damaged text as a note, then records of the oldest layout as notes, into "Salvaged Data"
// topics that the salvage of the same load places. Nothing while the salvage would not run.
void KeepDamagedRest(CFileData* item, CArchive& ar);
// Destroys what KeepDamagedRest read and no salvage placed.
void DropDamagedRest();
