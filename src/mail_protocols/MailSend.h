#pragma once
// Sending mail: the accounts' sending queues, the one send thread that hands their messages to
// the SMTP servers, and the builder of plain outgoing messages (receipts, alarms). What the send
// tells the main window goes through the folder's host (IMailSendEvents).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/SavingThreads.h"

class CEMailData;
class CInternetMessage;
class CMailAccount;

// The e-mail item a queued message was made from, as the send engine sees it; the e-mail folder
// answers it. Every call comes with the queue lock held, on any thread: an answer takes at most
// the item's element lock and never waits for the user-interface thread; the calls after the item
// was deleted (GetEMail null) do nothing.
class ISendingQueueItem
{
public:
    virtual ~ISendingQueueItem() = default;
    // The item; null once it was deleted while queued.
    virtual CEMailData* GetEMail() const = 0;
    // The entry was made: the item links to it, is marked edit-protected, loses flag 0x80, gets
    // state bit 9 and its Selector line refreshed.
    virtual void Queued() = 0;
    // The entry left the queue: the link is cleared, state bit 9 set, the Selector line refreshed.
    virtual void LeftQueue() = 0;
    // The message was not sent: flag 0x800.
    virtual void SetNotDelivered() = 0;
};

// A new Message-ID for a message from the From header's address: "<" unique text "@" the
// address's domain (a domain that is no plain dot-atom gives "korvane.invalid") ">". Queuing
// gives it to every message without one.
std::string MakeMessageId(const std::string& from);

// One queued message.
struct SendingQueueEntry
{
    CInternetMessage* message = nullptr;
    std::unique_ptr<ISendingQueueItem> item; // null for messages without an item
    bool bulk = false;                       // failures go to the main window, not into a box
    bool ownsMessage = false;
    bool filterForward = false;              // an e-mail filter's forward: recipients from its header
    bool tried = false;                      // a send run has had it in hand

    ~SendingQueueEntry();
    CEMailData* GetEMail() const { return item ? item->GetEMail() : nullptr; }
};

// The four lines of the send progress for one message.
struct CSendProgressLines
{
    std::string lines[4];
};

// What the main window hears of sending. Every call is posted to the user-interface thread; an
// item named in a call may have been deleted by then.
class IMailSendEvents
{
public:
    virtual ~IMailSendEvents() = default;
    // MAY: a new send progress (kind 1) for the run about to start; by default none.
    virtual void SendProgressMade() {}
    // MAY: the run started (the topic space map closes); by default nothing.
    virtual void SendRunStarted() {}
    // MAY: KVM_SEND_EMAIL_END; the handler deletes the send progress. By default nothing.
    virtual void SendEnded() {}
    // MAY: KVM_EMAIL_SENT, wParam sent, lParam the item; failure is g_strLastSendError's text.
    // By default nothing.
    virtual void EMailSent(bool /*sent*/, CEMailData* /*item*/, const std::string& /*failure*/) {}
    // MAY: the send progress of one account's queue (title and totals); the handler posts
    // KVM_UPDATE_EMAIL_PROGRESS when AutoShowSendingProgress is on. By default nothing.
    virtual void SetupSendProgress(const std::string& /*title*/, int /*messages*/, uint64_t /*bytes*/) {}
    // MAY: messages and bytes added to (or, negative, taken from) the totals; by default nothing.
    virtual void AddToSendTotals(int /*messages*/, int64_t /*bytes*/) {}
    virtual void SetCurrentSendMessage(int /*number*/, uint64_t /*size*/, const CSendProgressLines& /*lines*/) {}
    virtual void EndCurrentSendMessage() {}
    virtual void ResetSendProgress() {}
    // MAY: AddUnsentBulkEMail, the list of unsent bulk messages offered for resending; by default
    // nobody keeps it.
    virtual void AddUnsentBulkEMail(CEMailData* /*item*/) {}
};

// What becomes of the e-mail items the queue reports, answered by the e-mail folder. Called on
// the user-interface thread by the window messages' handler; the item may have been deleted.
class ISentMailItems
{
public:
    virtual ~ISentMailItems() = default;
    // MAY: files the item that went, or marks the copy that failed; by default nothing is filed.
    virtual void EMailSent(bool /*sent*/, CEMailData* /*item*/, const std::string& /*failure*/) {}
    // MAY: an unsent bulk item offered for sending again; by default nobody keeps it.
    virtual void AddUnsentBulkEMail(CEMailData* /*item*/) {}
};

// Guards every account's queue, g_bSendingMail and the accounts' sending flags. Taken after
// g_MailTransferMutex and before any element lock.
std::mutex& GetSendingQueueLock();
#define g_SendingQueueLock (GetSendingQueueLock())

// A send thread runs (set and cleared under the queue lock).
extern std::atomic<bool> g_bSendingMail;

// The reply to the last failed bulk or pre-reported message.
std::string GetLastSendError();

// Send All: starts the send thread for every queue, or posts KVM_SEND_EMAIL_END at once when
// all queues are empty. With a send running, the running thread takes the new messages.
void StartSendMessages();
// Whether some account's queue holds the item.
bool IsInSendingQueue(const CEMailData* item);
// No account has a queued message.
bool AllSendingQueuesEmpty();
// The queued messages of all accounts.
size_t CountQueuedMessages();
// Queues a plain text message (lines end with CR alone) on the account of the sender's address,
// else the default account; false when there is no text or no account. headers are added as given.
bool BuildPlainMessage(const std::string& recipient, const std::string& subject, const std::string& text,
                       const char* senderAddress = nullptr,
                       const std::vector<std::pair<std::string, std::string>>& headers = {});
// Waits for the send threads started so far (tests and the close-down).
void JoinSendThread();

// The send thread: up to ten passes over the accounts' queues.
class ThSendMessages : public ThGenericSaving
{
public:
    explicit ThSendMessages(bool sendAll);
    ~ThSendMessages() override;
    // Started by Send All rather than by one queued message.
    bool IsSendAll() const { return m_sendAll; }

protected:
    int Run() override;

private:
    // One round of at most ten passes over the accounts.
    void SendPasses();

    bool m_sendAll;
};
