#pragma once
// Sending e-mail items: what the sending asks of the address book and the Deliveries, the
// e-mail's answer to the sending queue, the failed-message questions, the one-by-one recipient
// tree and the deferred-send list with the send requests of other threads.

#include <memory>
#include <string>
#include <vector>

#include "platform/HostSlot.h"

class CCollectionData;
class CElementData;
class CEMailData;
class CInternetMessage;
class ISendingQueueItem;

// A new topic of that caption at the end of the root data file's topic; null when it cannot go.
CCollectionData* AppendRootTopic(const char* caption);
// The OutBox, made at the end of the root data file's topic when there is none; null when it cannot go.
CCollectionData* OutBoxMadeWhenMissing();
// Whether the item lies in the hidden topic that keeps the items of element attachments.
bool IsInHiddenTopic(CElementData& email);

// What sending asks of the address book and the Deliveries, answered by their folders.
class ISendingRecipients
{
public:
    virtual ~ISendingRecipients() = default;
    // MAY: the recipient chooser over the three texts (cc and bcc null when the e-mail has no such
    // field); 1 chosen, 0 cancelled, another value the failure code. Default: no address book, so
    // nobody chooses (0).
    virtual long ChooseRecipients(const std::string& title, std::string& to, std::string* cc, std::string* bcc)
    {
        (void)title, (void)to, (void)cc, (void)bcc;
        return 0;
    }
    // MAY: resolves typed names into recipient links, asking the user; false when the user
    // refused. Default: no address book, the texts stay (true).
    virtual bool ResolveNames(std::string& to, std::string& cc, std::string& bcc)
    {
        (void)to, (void)cc, (void)bcc;
        return true;
    }
    // MAY: the Delivery of an address (address-book ones), or null. Default: none.
    virtual CCollectionData* FindDeliveryByAddress(const std::string& address)
    {
        (void)address;
        return nullptr;
    }
    // MAY: whether the Delivery confirms the delivery of outbound messages. Default: no.
    virtual bool ConfirmsOutboundDelivery(CCollectionData& delivery)
    {
        (void)delivery;
        return false;
    }
    // MAY: whether the Delivery encrypts with the program's own password method and has a
    // password. Default: no.
    virtual bool UsesOwnPasswordEncryption(CCollectionData& delivery)
    {
        (void)delivery;
        return false;
    }
    // MAY: the member topic of the address book's Group Delivery of that full name (a topic
    // captioned with the group's name, one leaf a member), not inserted anywhere; null when no
    // group has the name. Default: no groups.
    virtual CCollectionData* BuildGroupMemberTopic(const std::string& name)
    {
        (void)name;
        return nullptr;
    }
};

struct CEMailSendingHost {
    CHostSlot<ISendingRecipients> recipients{"email: sending recipients"};
};
CEMailSendingHost& EMailSendingHost();

// The queue entry's view of an e-mail; the e-mail's destructor clears it under the queue lock.
std::unique_ptr<ISendingQueueItem> MakeSendingQueueItem(CEMailData& email);

// Failed messages.
bool HasUnsentMail();
void CollectUnsentMail(CElementData* item, std::vector<CEMailData*>& list);
// The start-up offer (atStartup) or the exit question; the exit answer is false to stay.
bool AskAboutUnsentMail(bool atStartup);

// The one-by-one recipient tree (below a structure topic "To", "Done" or "Errors").
int CountPendingRecipients(CCollectionData* topic);
CCollectionData* FindNextRecipient(CCollectionData* topic);
// The address a recipient leaf's caption names ("Name [SMTP:addr]" gives addr).
std::string RecipientAddressOfCaption(const std::string& caption);
bool MoveRecipientTo(CEMailData& email, CCollectionData* recipient, const std::string& prefix,
                     CCollectionData* target);
void RemoveEmptyRecipientTopics(CCollectionData* topic);

// The deferred-send list: e-mails sent one at a time by the idle work.
void AddToDeferredSendList(CEMailData* email);
// The head when it is neither locked nor queued; else none, the list unchanged.
CEMailData* TakeNextDeferredSend();
void RemoveFromDeferredSendList(CEMailData* email);
size_t DeferredSendCount();
bool IsInDeferredSendList(const CEMailData* email);
// The idle work: the e-mails the list gives up, each checked and sent.
void SendDeferredEMails();

// KVM_SEND_EMAIL on the user-interface thread: message (owned by the queue then) goes out for the
// e-mail through its account, or, without a message, the e-mail is sent the ordinary way. An
// e-mail that is no longer live is ignored and the message dropped.
void OnSendEMailMessage(CInternetMessage* message, CEMailData* email);
// Any thread: posts KVM_SEND_EMAIL to the user-interface thread.
void PostSendEMailRequest(std::unique_ptr<CInternetMessage> message, CEMailData* email);

// The KVM_EMAIL_SENT report of the sending queue for an item: files it when it is still live.
void OnEMailSentReport(bool sent, CEMailData* email, const std::string& failure);
