#pragma once
// What the databases ask of the folders above them, installed by the program. Every method is
// MAY.

#include <string>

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

class CDatabaseData;

// The dialogs of the database commands.
class IDatabaseDialogs
{
public:
    virtual ~IDatabaseDialogs() = default;
    // MAY: the sort dialog on the database, preset with the field caption and the direction;
    // on OK both hold the choice. By default there is no dialog (false: nothing is sorted).
    virtual bool RunSortDialog(CDatabaseData& /*database*/, std::string& /*field*/, bool& /*ascending*/)
    {
        return false;
    }
};

struct CDatabaseHost {
    CHostSlot<IDatabaseSync> sync{"database: sync"};
    CHostSlot<IDatabaseDialogs> dialogs{"database: dialogs"};
};

CDatabaseHost& DatabaseHost();
