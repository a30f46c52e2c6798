/*
 * Holds the program's single set of database host slots, built on the first call.
 */
#include "database/DatabaseHost.h"

CDatabaseHost& DatabaseHost()
{
    static CDatabaseHost host;
    return host;
}
