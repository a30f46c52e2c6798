#include "sync/SyncInstall.h"

#include "calendar/CalData.h"
#include "database/DatabaseHost.h"
#include "elements/SyncItem.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupSyncBase.h"

void InstallSync()
{
    // Edits are counted from the start; a run switches both off while it works.
    g_SyncTracking = true;
    g_SyncBookkeepingOn = true;
    DatabaseHost().sync.Install(&SyncDatabaseAnswer());
    RegisterWorkgroupSyncBases();
}
