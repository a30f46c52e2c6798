#include "sync/SyncInstall.h"

#include "calendar/CalData.h"
#include "elements/SyncItem.h"

void InstallSync()
{
    // Edits are counted from the start; a run switches both off while it works.
    g_SyncTracking = true;
    g_SyncBookkeepingOn = true;
}
