/*
 * Keeps calls from this folder to higher ones behind interfaces. An implementation goes into a
 * slot through Install, as InstallMailProtocols does for receiveSettings, and the receive code
 * fetches it with Get at the moment of use. The text given to each slot names its concern.
 */
#pragma once
// What the mail protocols ask of the folders above them, one slot a concern.

#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "platform/HostSlot.h"

struct CMailProtocolsHost {
    CHostSlot<IMailAccountsObserver> accounts{"mail_protocols: account changes"};
    CHostSlot<IReceivedMailStore> receivedMail{"mail_protocols: received e-mail items"};
    CHostSlot<IMailPrompts> prompts{"mail_protocols: mail prompts"};
    CHostSlot<IEMailListAdvice> listAdvice{"mail_protocols: advice of the mail rules"};
    CHostSlot<IMailReceiveEvents> receiveEvents{"mail_protocols: receive window messages"};
    CHostSlot<IMailSendEvents> sendEvents{"mail_protocols: send window messages"};
    CHostSlot<ISentMailItems> sentItems{"mail_protocols: sent e-mail items"};
    CHostSlot<IMailReceiveSettings> receiveSettings{"mail_protocols: receive options and clock"};
};

CMailProtocolsHost& MailProtocolsHost();
