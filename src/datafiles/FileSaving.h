#pragma once
// Saving every open data file: the save-all walk, the automatic-save marker and the saving options.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Time.h"

class CElementData;

// Saves every open data file inside scope (scope itself with include), deepest first; with
// close, closes each after handling it. True when every save succeeded.
bool ISyncSaveAll(CElementData* scope, int spare, bool include, bool close);

// The automatic-save marker of the user-interface thread, and whether the running save is
// automatic (the marker there, a saving thread's own copy elsewhere).
void SetAutomaticSaveMarker(bool on);
bool GetAutomaticSaveMarker();
bool IsAutomaticSave();
CTime GetLastSaveTime();

// Saving options.
struct SavingOptions
{
    bool async = true;
    int autoSaveMinutes = 5;
    bool createBaks = true;
    bool autoBakOnExit = true;
    int maxFileLength = 5120;    // kilobytes, or units of the measure below
    int maxFileLengthMeasure = 0; // 0: kilobytes
};
SavingOptions GetSavingOptions();
void SetSavingOptions(const SavingOptions& options);

// The received-mail backup of the root data file: "_" + its title + "_EMails.kvb" in the data
// folder; empty without a root file.
std::string GetLocalMailFilePath();

// Received messages placed in the tree since the data files were last saved; the backup file is
// kept while any are.
std::atomic<int32_t>& UnsavedReceivedCount();
