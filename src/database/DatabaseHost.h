#pragma once
// What the databases ask of the folders above them, installed by the program. Every method is
// MAY.

#include "platform/HostSlot.h"

// The workgroup synchronisation as the cell links see it.
class IDatabaseSync
{
public:
    virtual ~IDatabaseSync() = default;
    // MAY: whether a Syncbase synchronisation runs now (its nesting counter above 0); by default
    // none runs.
    virtual bool IsSyncbaseSyncRunning() { return false; }
};

struct CDatabaseHost {
    CHostSlot<IDatabaseSync> sync{"database: sync"};
};

CDatabaseHost& DatabaseHost();
