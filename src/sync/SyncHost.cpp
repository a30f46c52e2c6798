/*
 * Creates the shared CSyncHost on first use and returns it.
 */
#include "sync/SyncHost.h"

CSyncHost& SyncHost()
{
    static CSyncHost host;
    return host;
}
