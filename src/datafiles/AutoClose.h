#pragma once
// Housekeeping that ends the use of open data files: the release of files idle for their set
// minutes, and the closing of files that a search opened.

#include <cstdint>
#include <ctime>

class CElementData;
class CFileData;

// Search state of a data file (two bits of its flag word).
enum FileSearchState : uint32_t { FSS_NONE = 0, FSS_LOADED_BY_SEARCH = 1, FSS_KEPT = 3 };
uint32_t GetSearchState(const CFileData* file);
void SetSearchState(CFileData* file, uint32_t state);

// The housekeeping pass, user-interface thread, at the clock reading now: every loaded file whose
// release mode is set and that has been idle for its minutes is closed or made read-only. False
// when it was skipped (a saving thread runs, or the open-file list stayed locked 200 ms).
bool AutoCloseInactiveFiles(time_t now);

// Closes the loaded files in search state 1 (strictly inside scope when given); with keepHits
// those showing results stay, with reset files in state 3 count as 1. Every file is saved first.
void ReleaseMarkedFiles(bool keepHits, bool reset, CElementData* scope);
void ReleaseMarkedFilesInside(CFileData* file, bool keepHits, bool reset);
// Leaving filter mode: the files holding keep leave their search state, then the files loaded
// only for the filter are closed.
void ReleaseFilterFiles(CElementData* keep);
// Files in a search state get state 3, all others 0 (strictly inside scope when given).
void KeepMarkedFiles(CElementData* scope);

// Whether the item's caption marks it as an archive file.
bool IsArchiveFileItem(const CElementData* file);
