#pragma once
// Receiving mail: the one receive thread for all accounts or one, an account's receive (listing
// by keys, server-copy rules, the choice list, downloads handed to the e-mail items) and what the
// receive asks of the folders above through the host.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datafiles/SavingThreads.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailIncoming.h"

struct CAppSettings;
class CInternetMessage;
class CPOP3ConnectionBase;

constexpr int kReceiveAllAccounts = 20480;
constexpr int kReceiveFirstAccount = 20481;

// Held by a receive or a send run for its whole length; the receive takes the save lock first.
CKVMutex& GetMailTransferMutex();
#define g_MailTransferMutex (GetMailTransferMutex())

// Gives the save lock back for its lifetime when the calling thread holds it (every level), so
// that the user-interface thread never waits for it while a worker waits for the user.
class CSaveLockGiveBack
{
public:
    CSaveLockGiveBack();
    ~CSaveLockGiveBack();
    CSaveLockGiveBack(const CSaveLockGiveBack&) = delete;
    CSaveLockGiveBack& operator=(const CSaveLockGiveBack&) = delete;

private:
    int m_levels = 0;
};

// A new message on the server during one receive.
struct EMailMessageInfo
{
    enum Action { Skip = 0, Download = 1, RemoveFromServer = 2 };
    // What the mail rules advise for it, or that the user decided.
    enum Advice { AdviseDownload = 0, AdviseRemove = 1, NoAdvice = 2, UserDecided = 3 };
    std::string key;
    uint32_t size = 0;
    std::string subject;
    std::string sender;
    bool topRead = false; // sender and subject came from the server
    int number = 0;       // 1-based number on the server
    int action = Download;
    int advice = NoAdvice;
};
using CEMInfoList = std::vector<EMailMessageInfo>;

// The choice list on its way to the user-interface thread and the answer back.
class CAskEMailListInfo
{
public:
    CAskEMailListInfo(CEMInfoList list, MailAccountPtr account) : m_list(std::move(list)), m_account(std::move(account)) {}
    // User-interface thread: 1 with the user's actions in list, 0 for a cancel.
    void Answer(int result, CEMInfoList list = {});
    // Receive thread: true once answered, false when timeoutMs passed first.
    bool WaitForAnswer(uint32_t timeoutMs);
    int GetResult() const;
    CEMInfoList TakeList();
    const CEMInfoList& GetList() const { return m_list; }
    const MailAccountPtr& GetAccount() const { return m_account; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_done = false;
    int m_result = 0;
    CEMInfoList m_list;
    MailAccountPtr m_account;
};

// The settings of the e-mail options that a receive reads, and its clock.
struct CMailReceiveOptions
{
    bool safeMode = false;
    bool showHeaderBeforeDownloading = false;
    bool listAllMessagesBeforeDownloading = false;
    bool showHeaderForBigMessages = false;
    uint32_t messageSizeToShowTitle = 1000; // kilobytes
};

class IMailReceiveSettings
{
public:
    virtual ~IMailReceiveSettings() = default;
    // MAY: the e-mail options of the program; by default all choice prompts off, not safe mode.
    virtual CMailReceiveOptions GetOptions() { return {}; }
    // MAY: the time of the server-copy rules and the receive times; by default the system clock.
    virtual CTime Now() { return CTime::GetCurrentTime(); }
};

// What one filing of a received message came to.
struct CReceivedMailFiling
{
    bool received = false;         // an item was made and placed
    bool intoInBox = false;        // no filter or delivery took it
    bool intoUnloadedFile = false; // stored into a data file that is not loaded
    bool deleteRequested = false;  // a filter's "delete" action
    bool messageTaken = false;     // the filing owns the message object now (a filter's forward)
    std::string failure;           // why nothing was received
};

// The e-mail items as a receive sees them; the e-mail folder answers it.
class IReceivedMailStore
{
public:
    virtual ~IReceivedMailStore() = default;
    // MAY: whether an e-mail item is registered under the key; its receive time. By default no
    // item is known.
    virtual bool FindReceivedMessage(const std::string& /*key*/, CTime& /*receivedAt*/) { return false; }
    // MAY: at the start and end of one account's receive (the newest-marked message, the
    // received-mail backup file). By default nothing.
    virtual void BeginAccountReceive(CMailAccount& /*account*/) {}
    virtual void EndAccountReceive(CMailAccount& /*account*/, bool /*anyIntoInBox*/) {}
    // MAY: a delivery command of the user starts: a missing InBox may be asked about again. By
    // default there is none to ask about.
    virtual void AllowInBoxQuestion() {}
    // MAY: makes the e-mail item of the message under key with its receive time, backs it up,
    // files it (the filters and deliveries, else the InBox; a filter's forward may keep the
    // message object, see messageTaken) and answers its receipt request. By
    // default nothing takes mail: nothing is received and the message stays on the server.
    virtual CReceivedMailFiling FileReceivedMessage(CMailAccount& /*account*/, const std::string& /*key*/,
                                                    CTime /*receivedAt*/, CInternetMessage& /*message*/)
    {
        CReceivedMailFiling none;
        none.failure = "no e-mail items";
        return none;
    }
};

// The questions of a mail worker; each runs on the user-interface thread while the worker waits.
class IMailPrompts
{
public:
    virtual ~IMailPrompts() = default;
    // MAY: the password dialog; true on OK. By default nobody answers: Cancel.
    virtual bool AskUserAndPassword(CMailPasswordQuestion& /*question*/) { return false; }
    // MAY: the question about a certificate the program refused; true when the user accepts it for
    // the account. By default nobody answers: refused.
    virtual bool AskAcceptCertificate(CMailCertificateQuestion& /*question*/) { return false; }
    // MAY: the server-error dialog; true on OK. By default Cancel, which is the choice Skip.
    virtual bool RunEMailErrorDialog(CMailServerError& error)
    {
        error.choice = EMailErrorChoice::Skip;
        return false;
    }
    // MAY: shows the choice list and returns; the dialog answers info later. By default the list
    // is cancelled at once.
    virtual void ShowEMailList(const std::shared_ptr<CAskEMailListInfo>& info) { info->Answer(0); }
};

// What the e-mail filters and the Deliveries would do with a message still on the server, for the
// choice list (user-interface thread).
class IEMailListAdvice
{
public:
    virtual ~IEMailListAdvice() = default;
    // MAY: whether e-mail filters are in use; the choice list offers advice only then. By default
    // none are.
    virtual bool FiltersInUse() { return false; }
    // MAY: EMailMessageInfo::AdviseDownload or AdviseRemove by the rule that would take a message
    // of the sender and subject, NoAdvice when none would. By default no advice.
    virtual int Advise(const std::string& /*sender*/, const std::string& /*subject*/)
    {
        return EMailMessageInfo::NoAdvice;
    }
};

// What the main window hears of a receive (posted to it).
class IMailReceiveEvents
{
public:
    virtual ~IMailReceiveEvents() = default;
    // MAY: KVM_RECEIVE_EMAIL_END; by default nothing.
    virtual void ReceiveEnded(bool /*error*/) {}
    // MAY: the receive progress of one account and of its current message; by default nothing.
    virtual void SetupReceiveProgress(const std::string& /*account*/, int /*messages*/, uint64_t /*bytes*/) {}
    virtual void SetCurrentMessage(int /*number*/, uint32_t /*size*/, const std::string& /*sender*/,
                                   const std::string& /*subject*/) {}
    // The sender and subject of the current message, read from the server after it became current.
    virtual void SetCurrentMessageHeader(uint32_t /*size*/, const std::string& /*sender*/,
                                         const std::string& /*subject*/) {}
    // Bytes of the current message as they arrive; with ended, a message not taken, counted whole.
    virtual void AddMessageBytes(uint64_t /*bytes*/, bool /*ended*/) {}
    virtual void EndCurrentMessage() {}
    // MAY: an account's downloads ended; the status line shows what it showed before. By default
    // the status line's own text ("Ready" without a wait cursor).
    virtual void AccountDownloadsEnded();
};

// Starts the receive thread (request 20480 all accounts, 20481 + i account i) on the
// user-interface thread. An automatic call while a data-file or mail worker runs does nothing.
// The thread ends by itself.
void StartReceiveMessages(int request, bool automatic, bool receiveAll);
// How long each wait for the choice list lasts before a NOOP keeps the server line open (20 s);
// tests shorten it.
void SetEMailListWaitSlice(uint32_t milliseconds);
// Waits for the receive threads started (tests and the close-down).
void JoinReceiveThread();

class ThReceiveMessages : public ThGenericSaving
{
public:
    ThReceiveMessages(int request, bool automatic, bool receiveAll);
    ~ThReceiveMessages() override;
    // Messages received by the run.
    int GetReceivedCount() const { return m_received; }

protected:
    int Run() override;

private:
    int ReceiveAll();
    void Finish();

    int m_request;
    bool m_automatic;
    bool m_receiveAll;
    int m_received = 0;
    // The settings as they stood when the receive was asked for: the run reads these, never
    // theAppSettings, which the options dialogs change on the user-interface thread meanwhile.
    std::shared_ptr<const CAppSettings> m_settings;
};
