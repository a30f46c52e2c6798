/*
 * Gives the whole process one host object, built on first call.
 */
#include "mail_protocols/MailProtocolsHost.h"

CMailProtocolsHost& MailProtocolsHost()
{
    static CMailProtocolsHost host;
    return host;
}
