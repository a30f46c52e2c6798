// The program-wide synchronisation mutex, in a unit of its own: the workgroup timer takes it
// without linking the commands.
#include "sync/SyncCommands.h"

CKVMutex& SyncMutex()
{
    static CKVMutex mutex;
    return mutex;
}
