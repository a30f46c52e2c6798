#include "sync/SyncInstall.h"

#include "app/AppHost.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "elements/ElementModel.h"
#include "database/DatabaseHost.h"
#include "elements/SyncItem.h"
#include "sync/CDKSyncInfo.h"
#include "sync/ConduitCommands.h"
#include "sync/PalmGateSteps.h"
#include "sync/PPFileData.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupSyncBase.h"

namespace {

// The main window's timer and the exit start the Workgroup Syncbases.
class CWorkgroupStarts final : public IAppWorkgroups
{
public:
    void SyncDue() override { OnWorkgroupTimer(); }
    void SyncAtExit() override
    {
        if (CElementData* root = CElementModel::GetRootFile())
            SyncWorkgroupsOnExit(root);
    }
};

// The remote layer hands the transfers of a workgroup's master back to its Syncbase.
class CWorkgroupTransfers final : public IRemoteSyncTransfers
{
public:
    void OnSyncTransferDone(CRemoteFileRequest* request, bool failed) override
    {
        OnWorkgroupTransferDone(request, failed);
    }
};

} // namespace

void InstallSync()
{
    // Edits are counted from the start; a run switches both off while it works.
    g_SyncTracking = true;
    g_SyncBookkeepingOn = true;
    DatabaseHost().sync.Install(&SyncDatabaseAnswer());
    DatabaseHost().handheld.Install(&DatabaseGateAnswer());
    CalendarHost().handheld.Install(&CalendarGateAnswer());
    RegisterWorkgroupSyncBases();
    RegisterHandheldFiles();
    RegisterHandheldTables();
    static CWorkgroupStarts starts;
    AppHost().workgroups.Install(&starts);
    static CWorkgroupTransfers transfers;
    DataFilesHost().syncTransfers.Install(&transfers);
    AppHost().conduit.Install(&TheConduitDispatcher());
}
