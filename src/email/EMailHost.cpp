/*
 * Holds the one CEMailHost, built when EMailHost is first called.
 */
#include "email/EMailHost.h"

CEMailHost& EMailHost()
{
    static CEMailHost host;
    return host;
}
