#include "sync/SyncInstall.h"

#include "app/Closing.h"
#include "app/Housekeeping.h"
#include "calendar/CalData.h"
#include "datafiles/FileData.h"
#include "elements/ElementModel.h"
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
    SetWorkgroupTimerStep(&OnWorkgroupTimer);
    SetWorkgroupExitStep([] {
        if (CElementData* root = CElementModel::GetRootFile())
            SyncWorkgroupsOnExit(root);
    });
}
