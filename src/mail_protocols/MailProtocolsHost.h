#pragma once
// What the mail protocols ask of the folders above them, one slot a concern.

#include "mail_protocols/MailAccount.h"
#include "platform/HostSlot.h"

struct CMailProtocolsHost {
    CHostSlot<IMailAccountsObserver> accounts{"mail_protocols: account changes"};
};

CMailProtocolsHost& MailProtocolsHost();
