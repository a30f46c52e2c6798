#pragma once
// The slots through which the sync folder reaches what its window part and the tests provide.

#include "platform/HostSlot.h"
#include "sync/ConduitCommands.h"
#include "sync/OleDateTime.h"
#include "sync/WorkgroupSyncBase.h"

struct CSyncHost {
    CHostSlot<IWorkgroupSyncUi> workgroupUi{"sync: workgroup windows"};
    CHostSlot<IWorkgroupClock> clock{"sync: workgroup clock"};
    CHostSlot<IConduitUi> conduitUi{"sync: conduit windows"};
};

CSyncHost& SyncHost();
