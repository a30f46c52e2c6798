/*
 * Queues outgoing mail per account and hands it to the SMTP servers from a worker thread. Queuing
 * puts an entry into the account's queue and starts a thread unless one runs or is about to. The
 * thread holds the transfer mutex, passes over the accounts, connects to each one's server and
 * sends entry by entry, then takes out what it tried without success and goes round again for mail
 * that came late. Queues, the entry in transit and the running flags are shared under the queue
 * lock, which is released for network traffic and dialogs. Results reach the main window as events
 * posted to the user-interface thread.
 */
#include "mail_protocols/MailSend.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <random>
#include <set>

#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ProductVersion.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/SmtpConnection.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/UiBridge.h"

std::atomic<bool> g_bSendingMail{false};

namespace {

constexpr int kMaxPasses = 10;
// The trailing space is needed: the server's name is appended directly.
constexpr const char* kConnectFailure = "Korvane was unable to connect to outgoing mail server ";
constexpr const char* kAuthenticationAdvice =
    "Your outgoing mail server requires authentication.\nGo to Tools | Options | E-mail | E-mail Accounts | "
    "Properties | Advanced to configure the authentication options.";
constexpr const char* kTrackingNote =
    "Note, that Korvane can track down the e-mails which were not delivered successfully\nand will remind you "
    "to resend them on startup or before you exit from the application.";
constexpr const char* kLoginRetryPrompt =
    "Can't login to outgoing mail server. Please enter correct user name and password.\nIt is possible that your "
    "outgoing e-mail server (SMTP) requires authentication.\nYou can specify the necessary authentication option "
    "in Tools | Options | E-mail | E-mail Accounts | Properties | Advanced dialog.";

// A lock apart from the queue lock, so that reading the error text never waits for the queues. It
// is taken both with and without the queue lock held, so nothing may ask for the queue lock while
// holding this one.
std::mutex g_lastErrorLock;
std::string g_lastSendError;

// A thread was asked for and has not yet taken over (under the queue lock).
bool g_sendStartPending = false;

// Guards the list below, which owns the thread objects. Finished ones stay in it until the next
// launch prunes them or JoinSendThread takes the list over.
std::mutex g_sendThreadsLock;
std::vector<std::unique_ptr<ThSendMessages>> g_sendThreads;

void SetLastSendError(const std::string& text)
{
    std::lock_guard<std::mutex> hold(g_lastErrorLock);
    g_lastSendError = text;
}

// The call runs later on the user-interface thread, after the poster may have left its scope, so
// callers capture their data by value. The receiver is looked up when the call runs, not when it
// is posted.
void PostEvent(std::function<void(IMailSendEvents&)> call)
{
    PostToUiThread([call = std::move(call)] { call(MailProtocolsHost().sendEvents.Get()); });
}

// With the queue lock held: whether the caller is to start a send thread now.
bool ClaimSendStart()
{
    // The two flags together cover a thread's whole life: pending from the claim until Run takes
    // over, sending from there to the end. With three messages queued in quick succession the
    // first claims the start; the other two get false and are picked up by that same thread.
    if (g_bSendingMail || g_sendStartPending)
        return false;
    g_sendStartPending = true;
    return true;
}

// The worker base is made on the user-interface thread; a worker that queues mail posts the start.
void LaunchSendThread(bool sendAll)
{
    if (!IsUiThread()) {
        PostToUiThread([sendAll] { LaunchSendThread(sendAll); });
        return;
    }
    PostEvent([](IMailSendEvents& events) { events.SendProgressMade(); });
    auto thread = std::make_unique<ThSendMessages>(sendAll);
    std::lock_guard<std::mutex> hold(g_sendThreadsLock);
    // Erasing an entry destroys the thread object, whose destructor joins. Only threads that no
    // longer run are erased, so the join does not wait for a transfer.
    std::erase_if(g_sendThreads, [](const std::unique_ptr<ThSendMessages>& t) { return !t->IsRunning(); });
    // After a failed start Run never clears the pending flag, so it is cleared here; left set, it
    // would make every later ClaimSendStart return false. SendEnded is posted because the progress
    // was already announced above.
    if (!thread->Start()) {
        {
            std::lock_guard<std::mutex> queue(g_SendingQueueLock);
            g_sendStartPending = false;
        }
        PostEvent([](IMailSendEvents& events) { events.SendEnded(); });
        return;
    }
    g_sendThreads.push_back(std::move(thread));
}

// The caller holds the queue lock. The entry being transmitted has left its queue and is not
// tested here, so a caller that cares about it must look at m_pEntryBeingSent as well.
bool AnyQueueHolds(const std::function<bool(const SendingQueueEntry&)>& test)
{
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
        for (const auto& entry : account->m_SendingQueue)
            if (test(*entry))
                return true;
    return false;
}

// With the queue lock held: the entries this run had in hand leave, marked not delivered.
void TakeOutTriedEntries(CMailAccount& account)
{
    auto& queue = account.m_SendingQueue;
    for (auto it = queue.begin(); it != queue.end();) {
        // Entries that were sent have already been popped from the queue, so one that is still
        // here and marked as tried was not delivered. Untried ones arrived later and stay for
        // another round.
        if (!(*it)->tried) {
            ++it;
            continue;
        }
        if ((*it)->item) {
            (*it)->item->SetNotDelivered();
            (*it)->item->LeftQueue();
        }
        it = queue.erase(it);
    }
}

// Needs the queue lock held. It marks the items but leaves the entries in the queue, for the end
// of the run to offer bulk ones for resending and then remove them.
void MarkTriedNotDelivered(CMailAccount& account)
{
    for (const auto& entry : account.m_SendingQueue)
        if (entry->tried && entry->item)
            entry->item->SetNotDelivered();
}

// A multi-byte code page (the system's DBCS and Unicode ones).
bool IsMultiByteCodePage(int codePage)
{
    static const std::set<int> pages = {932, 936, 949, 950, 1361, 20932, 50220, 50221, 50222, 50225, 50227,
                                        50229, 51932, 51936, 51949, 52936, 54936, 65000, 65001};
    return pages.count(codePage) != 0;
}

// Every CR alone becomes CR LF; a pair already there stays one line break.
std::string CrToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Looks one character ahead, and a CR at the very end counts as alone: "a\rb\r\nc\r"
        // becomes "a\r\nb\r\nc\r\n". An LF without a CR before it is copied unchanged.
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            out += '\n';
    }
    return out;
}

CSendProgressLines ProgressLines(const CInternetMessage& message)
{
    std::vector<std::string> lines;
    lines.push_back("To: " + message.GetHeader("To"));
    for (const char* name : {"Cc", "Bcc"}) {
        const std::string value = message.GetHeader(name);
        if (!value.empty())
            lines.push_back(std::string(name) + ": " + value);
    }
    lines.push_back("Subject: " + message.GetHeader("Subject"));
    CSendProgressLines result;
    const size_t spare = 4 - lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        result.lines[spare + i] = lines[i];
    return result;
}

// After a failed connect, until connected (true) or given up.
bool RetryOutgoingConnect(CMailAccount& account, CSMTPConnection& connection, std::string& host, uint16_t port)
{
    WriteLogText("not connected\n");
    // A security failure is dealt with first, and its answer may already settle the matter. Any
    // answer other than Connected or GaveUp falls through to the general reconnect question below.
    const ESecurityAnswer security = AnswerSecurityFailure(account, connection, false, host, port);
    if (security == ESecurityAnswer::Connected)
        return true;
    if (security == ESecurityAnswer::GaveUp) {
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        MarkTriedNotDelivered(account);
        TakeOutTriedEntries(account);
        return false;
    }
    CMailServerError error;
    error.receiving = false;
    for (;;) {
        // An abort leaves the entries in the queue; SendMessageQueue marks them as not delivered
        // when it sees the failure, and the end of the run removes them.
        if (MailAbortRequested)
            return false;
        // Checked before asking, so that a lone bulk message reports its failure to the main
        // window and no question is put to the user.
        if (account.ReportBulkConnectFailure(kConnectFailure + host))
            return false;
        const EReconnect reconnect =
            AskAndReconnect(connection, account, error, kConnectFailure, host, port, &CMailAccount::m_strSMTPServer);
        if (reconnect == EReconnect::Connected)
            return true;
        if (reconnect == EReconnect::GaveUp) {
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            MarkTriedNotDelivered(account);
            TakeOutTriedEntries(account);
            return false;
        }
    }
}

// Holds a CKVMutex from a diagnosable wait to the end of the scope.
class CHeldTransferMutex
{
public:
    CHeldTransferMutex() { m_held = LockWithDiagnostics(g_MailTransferMutex, INFINITE_WAIT); }
    ~CHeldTransferMutex()
    {
        // Unlocks only what the constructor really obtained; the wait reports whether it got the
        // mutex.
        if (m_held)
            g_MailTransferMutex.Unlock();
    }
    CHeldTransferMutex(const CHeldTransferMutex&) = delete;
    CHeldTransferMutex& operator=(const CHeldTransferMutex&) = delete;

private:
    bool m_held = false;
};

} // namespace

SendingQueueEntry::~SendingQueueEntry()
{
    // Without ownership the message belongs to whoever queued it and must outlive the entry.
    if (ownsMessage)
        delete message;
}

std::mutex& GetSendingQueueLock()
{
    // Never destroyed: accounts of the static array clear their queues under it at exit.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::string GetLastSendError()
{
    std::lock_guard<std::mutex> hold(g_lastErrorLock);
    return g_lastSendError;
}

// ---- Queuing ----

std::string MakeMessageId(const std::string& from)
{
    // The right side is the sender's domain when it is a plain dot-atom, else a name of no host.
    const std::string address = ParseAddress(from, nullptr, nullptr, true);
    // The last "@" is the one that separates the domain, since a quoted local part may contain
    // others. No "@" at all gives an empty domain, which fails the test below.
    const size_t at = address.rfind('@');
    std::string domain = at == std::string::npos ? std::string() : address.substr(at + 1);
    // Rejects empty labels and characters outside the plain set, so that the identifier stays well
    // formed: "mail.example" passes, while ".example", "a..b" and a bracketed address literal such
    // as "[::1]" all give the substitute name.
    const bool dotAtom = !domain.empty() && domain.front() != '.' && domain.back() != '.' &&
                         domain.find("..") == std::string::npos &&
                         std::all_of(domain.begin(), domain.end(), [](char c) {
                             return IsAsciiDigit(c) || IsAsciiUpper(c) || IsAsciiLower(c) || c == '.' || c == '-' || c == '_';
                         });
    if (!dotAtom) domain = "korvane.invalid";
    static std::atomic<uint32_t> counter{0};
    std::random_device random;
    char left[64];
    // Two random numbers, the time in hex and a counter that is unique within this process. The
    // longest result is 16 + 1 + 16 + 1 + 10 = 44 characters, well inside the buffer.
    std::snprintf(left, sizeof left, "%08x%08x.%llx.%u", random(), random(),
                  static_cast<unsigned long long>(std::time(nullptr)), counter.fetch_add(1));
    return "<" + std::string(left) + "@" + domain + ">";
}

// Returns false only for a null message; otherwise the entry is in the queue and, with ownsMessage
// set, the message now belongs to it. A true result means queued, not delivered. It may be called
// on any thread, as the launch moves itself to the user-interface thread.
bool CMailAccount::StartSendMessage(CInternetMessage* message, std::unique_ptr<ISendingQueueItem> item, bool bulk,
                                    bool ownsMessage, bool filterForward)
{
    if (!message)
        return false;
    // Every message leaves with an identity of its own; one sent on unchanged keeps its own.
    if (message->GetHeader("Message-ID").empty())
        message->SetHeader("Message-ID", MakeMessageId(message->GetHeader("From")));
    auto entry = std::make_unique<SendingQueueEntry>();
    entry->message = message;
    entry->item = std::move(item);
    entry->bulk = bulk;
    entry->ownsMessage = ownsMessage;
    entry->filterForward = filterForward;
    // Estimated before the entry is published: once it is in the queue and the lock is released,
    // the send thread may send and delete the message.
    const int64_t size = static_cast<int64_t>(message->EstimateSize());
    bool launch;
    {
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        WriteLogText("a");
        if (entry->item)
            entry->item->Queued();
        // The totals of a round were set from the queue as it stood at its start, so a message
        // added during the round is reported as an increase.
        if (m_bSending)
            PostEvent([size](IMailSendEvents& events) { events.AddToSendTotals(1, size); });
        m_SendingQueue.push_back(std::move(entry));
        // Nothing is dialled here: every account can send at once.
        launch = ClaimSendStart();
        WriteLogText(launch ? "b" : "c");
    }
    // Must stay outside the lock: a failed start takes the queue lock again, and a std::mutex
    // cannot be locked twice by one thread.
    if (launch)
        LaunchSendThread(false);
    return true;
}

void StartSendMessages()
{
    bool launch = false;
    bool empty;
    {
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        empty = !AnyQueueHolds([](const SendingQueueEntry&) { return true; });
        if (!empty)
            launch = ClaimSendStart();
    }
    // With nothing to send no thread will run, so the end is announced from here. If mail is
    // waiting but a thread already runs or is pending, neither branch applies and that thread
    // takes the mail.
    if (empty)
        PostEvent([](IMailSendEvents& events) { events.SendEnded(); });
    else if (launch)
        LaunchSendThread(true);
}

// The caller holds the queue lock, as RemoveMessageFromSendingQueue does. Each item is told that
// it left before its entry is destroyed, and the entry in transit is not affected.
void CMailAccount::ClearSendingQueue(bool markNotDelivered)
{
    for (const auto& entry : m_SendingQueue) {
        if (!entry->item)
            continue;
        if (markNotDelivered)
            entry->item->SetNotDelivered();
        entry->item->LeftQueue();
    }
    m_SendingQueue.clear();
}

// A null item empties the queues of all accounts. A message being transmitted is no longer in its
// queue, so it is not found here and its sending goes on.
void CMailAccount::RemoveMessageFromSendingQueue(CEMailData* item)
{
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) {
        if (!item) {
            account->ClearSendingQueue();
            continue;
        }
        auto& queue = account->m_SendingQueue;
        auto found = std::find_if(queue.begin(), queue.end(), [&](const auto& e) { return e->GetEMail() == item; });
        if (found == queue.end())
            continue;
        // Takes one message and its size off the running round's totals, mirroring what
        // StartSendMessage adds. The size has to be read before the erase, which may delete the
        // message.
        if (account->m_bSending) {
            const int64_t size = static_cast<int64_t>((*found)->message->EstimateSize());
            PostEvent([size](IMailSendEvents& events) { events.AddToSendTotals(-1, -size); });
        }
        (*found)->item->LeftQueue();
        queue.erase(found);
    }
}

bool IsInSendingQueue(const CEMailData* item)
{
    // Without this test null would match entries that have no item or whose item was deleted,
    // since their GetEMail returns null too.
    if (!item)
        return false;
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    // The entry in transit sits outside the queue, so it is checked separately; otherwise an item
    // would seem to be free while its message is still being sent.
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
        if (account->m_pEntryBeingSent && account->m_pEntryBeingSent->GetEMail() == item)
            return true;
    return AnyQueueHolds([item](const SendingQueueEntry& e) { return e.GetEMail() == item; });
}

// True does not mean that sending is over: the last message leaves the queue before its
// transmission starts. g_bSendingMail tells whether a run is still going on.
bool AllSendingQueuesEmpty()
{
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    return !AnyQueueHolds([](const SendingQueueEntry&) { return true; });
}

size_t CountQueuedMessages()
{
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    size_t count = 0;
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
        count += account->m_SendingQueue.size();
    return count;
}

size_t CMailAccount::GetSendingQueueCount() const
{
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    return m_SendingQueue.size();
}

// Needs the queue lock held, and must run before TakeOutTriedEntries, which erases the entries
// read here.
void CMailAccount::ResentUnsentBulkEmail()
{
    for (const auto& entry : m_SendingQueue) {
        CEMailData* item = entry->GetEMail();
        if (entry->bulk && entry->tried && item)
            PostEvent([item](IMailSendEvents& events) { events.AddUnsentBulkEMail(item); });
    }
}

bool CMailAccount::ReportBulkConnectFailure(const std::string& text)
{
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    // Applies only to a queue of exactly one bulk entry with a living item. With two entries, or
    // with an ordinary message, it returns false and the user is asked about the connection
    // instead.
    if (m_SendingQueue.size() != 1)
        return false;
    SendingQueueEntry& entry = *m_SendingQueue.front();
    CEMailData* item = entry.GetEMail();
    if (!entry.bulk || !item)
        return false;
    SetLastSendError(text);
    // The entry stays for the thread's final clearing, which unlinks the item and offers it for
    // resending.
    entry.tried = true;
    entry.item->SetNotDelivered();
    PostEvent([item, text](IMailSendEvents& events) { events.EMailSent(false, item, text); });
    return true;
}

// ---- Connecting ----

bool CMailAccount::ConnectOutgoing(CSMTPConnection& connection, XProgressCtrl* progress)
{
    WriteLogText("j");
    std::string host, user, password;
    uint16_t port;
    bool remember = false, secure = false;
    int method;
    {
        // The settings are copied so that the lock is not held through connecting or a password
        // dialog, either of which can take long. Method 2 logs in with the account's POP3 user and
        // password, method 3 with its separate SMTP ones, and any other value sends without a
        // login.
        auto lock = LockSettings();
        host = m_strSMTPServer;
        port = m_nSMTPPort;
        method = m_nSMTPAuth;
        if (method == 2) {
            user = m_strPOP3ServerUser;
            password = m_strPOP3ServerPassword;
            remember = m_nPOP3RememberPassword != 0;
            secure = m_nUseSPA != 0;
        } else if (method == 3) {
            user = m_strSMTPServerUser;
            password = m_strSMTPServerPassword;
            remember = m_nSMTPRememberPassword != 0;
            secure = m_nSMTPUseSPA != 0;
        }
    }
    const bool logIn = method == 2 || method == 3;
    PrepareConnectionSecurity(connection, false);
    bool firstAttempt = true;
    for (;;) {
        MailAbortRequested = false;
        SetLastSendError({});
        if (progress)
            progress->SetText("Connecting to " + m_strName + "...");
        // A failed connect goes on to the retry questions, which may change the host copy. Only if
        // they give up as well does the attempt end; the local password is wiped here as on every
        // other return below.
        if (!connection.Connect(host, port, m_nTimeout) && !RetryOutgoingConnect(*this, connection, host, port)) {
            WipeSecret(password);
            return false;
        }
        if (!logIn)
            break;
        const bool loggedIn = secure ? connection.AuthSspi(user, password, "NTLM") : connection.Authenticate(user, password);
        if (loggedIn)
            break;
        // A login that failed because of an abort says nothing about the password, so the user is
        // not asked for a new one.
        if (MailAbortRequested || connection.WasAborted()) {
            WipeSecret(password);
            return false;
        }
        CMailPasswordQuestion question;
        // A remembered password that was refused gets the long text even the first time. With none
        // remembered, the first question is a plain request, and the long text appears from the
        // second one on.
        question.prompt = remember || !firstAttempt ? kLoginRetryPrompt : "Please enter user name and password.";
        question.userLabel = "User:";
        question.passwordLabel = "Password:";
        question.user = user;
        question.password = password;
        question.remember = remember;
        firstAttempt = false;
        const bool ok = AskMailPassword(question) && !MailAbortRequested;
        user = question.user;
        password = question.password;
        remember = question.remember;
        WipeSecret(question.password);
        if (!ok) {
            WipeSecret(password);
            return false;
        }
        // The next turn of the loop connects afresh and logs in with the answers just given.
        connection.Close();
    }
    NoteConnectionSecurity(connection, false);
    // Written back only after the server accepted the login, so a mistyped password never replaces
    // the stored one. The fields match those read at the top: under method 2 the answers change
    // the POP3 settings.
    if (logIn) {
        auto lock = LockSettings();
        std::string& storedUser = method == 2 ? m_strPOP3ServerUser : m_strSMTPServerUser;
        std::string& storedPassword = method == 2 ? m_strPOP3ServerPassword : m_strSMTPServerPassword;
        int& storedRemember = method == 2 ? m_nPOP3RememberPassword : m_nSMTPRememberPassword;
        storedUser = user;
        storedRemember = remember ? 1 : 0;
        // Not remembered, it stays in memory for this run of the program only.
        WipeSecret(storedPassword);
        storedPassword = password;
    }
    WipeSecret(password);
    WriteLogText("k");
    return true;
}

// ---- Sending one account's queue ----

namespace {

// What the sending of one entry left the round to do.
enum class EntrySent { Next, EndRound, Failed };

// With the queue lock held: the outcome of one entry's sending marked on its item and told; the
// warning to show the user, empty when none.
std::string RecordSendOutcome(SendingQueueEntry& entry, CSMTPConnection& connection, const std::string& server,
                              bool sent, bool cancelled, const std::string& reply)
{
    std::string warning;
    CEMailData* item = entry.GetEMail();
    // The item is fetched above and marked here before LeftQueue, which cuts the link between item
    // and entry.
    if (!sent && entry.item)
        entry.item->SetNotDelivered();
    if (entry.item)
        entry.item->LeftQueue();
    if (sent) {
        WriteLogText("l");
        if (item)
            PostEvent([item](IMailSendEvents& events) { events.EMailSent(true, item, {}); });
    } else if (!cancelled) {
        // A lost connection is tested before the bulk case, so it gives a warning for bulk mail
        // too. With the connection intact, a refused bulk message is only reported by event and
        // the round goes on. A cancelled send gives neither event nor warning.
        if (!connection.IsConnected()) {
            warning = "Connection with outgoing mail server " + server + " was broken.";
        } else if (entry.bulk) {
            SetLastSendError(reply);
            if (item)
                PostEvent([item, reply](IMailSendEvents& events) { events.EMailSent(false, item, reply); });
        } else {
            warning = "Can't transfer your message.\nOutgoing mail server " + server +
                      " provided following error message:\n" + reply;
        }
    }
    return warning;
}

// Takes the next entry of the queue and sends it. Called without the queue lock; it returns with
// the lock held on Failed and when the queue was empty or the send aborted, else without it.
EntrySent SendNextEntry(CMailAccount& account, std::unique_lock<std::mutex>& queueLock, CSMTPConnection& connection,
                        const std::string& server, int number)
{
    queueLock.lock();
    if (account.m_SendingQueue.empty() || MailAbortRequested)
        return EntrySent::EndRound;
    // Moved out of the queue yet kept in the account: the entry can be neither erased nor cleared
    // while it is sent without the lock, and IsInSendingQueue still finds it.
    account.m_pEntryBeingSent = std::move(account.m_SendingQueue.front());
    account.m_SendingQueue.pop_front();
    SendingQueueEntry& entry = *account.m_pEntryBeingSent;
    queueLock.unlock();

    const uint64_t size = entry.message->EstimateSize();
    const CSendProgressLines lines = ProgressLines(*entry.message);
    PostEvent([number, size, lines](IMailSendEvents& events) {
        events.SetCurrentSendMessage(number, size, lines);
    });
    const bool sent = connection.SendMessage(*entry.message, entry.filterForward);
    const bool cancelled = !sent && (MailAbortRequested || connection.WasAborted());
    const std::string reply = connection.GetReply();

    queueLock.lock();
    std::string warning = RecordSendOutcome(entry, connection, server, sent, cancelled, reply);
    // Taken from the account under the lock, because other threads read that pointer there, but
    // destroyed after the unlock so that deleting a message does not hold up the queues.
    std::unique_ptr<SendingQueueEntry> finished = std::move(account.m_pEntryBeingSent);
    queueLock.unlock();
    finished.reset();

    if (!warning.empty()) {
        warning += "\n\n";
        // 530 is the SMTP reply for "authentication required", so the advice on setting it up is
        // added for that code only.
        if (GetReplyCode(reply) == 530)
            warning += std::string(kAuthenticationAdvice) + "\n\n";
        warning += kTrackingNote;
        // Shown without the queue lock; the box can stay open for long, and meanwhile other
        // threads must be able to queue mail.
        SafeMessageBox(warning, Msg::IconExclamation);
        queueLock.lock();
        account.m_bSending = false;
        PostEvent([](IMailSendEvents& events) { events.ResetSendProgress(); });
        return EntrySent::Failed;
    }
    // Returns without the lock, unlike the empty or aborted case at the top. The caller's relock
    // copes with both.
    if (cancelled)
        return EntrySent::EndRound;
    PostEvent([](IMailSendEvents& events) { events.EndCurrentSendMessage(); });
    return EntrySent::Next;
}

} // namespace

// Called with the queue lock held and returns with it held on every path, though it is released in
// between. False tells SendPasses not to try this account again in the current round of passes;
// entries left marked as tried are then removed by Run.
bool CMailAccount::SendMessageQueue(std::unique_lock<std::mutex>& queueLock, int /*depth*/)
{
    // What is in the queue now is this run's to send; later entries wait for its next round.
    for (const auto& entry : m_SendingQueue)
        entry->tried = true;
    queueLock.unlock();
    // Safe to call in either state; locking a unique_lock that already owns its mutex would throw.
    auto relock = [&queueLock] {
        if (!queueLock.owns_lock())
            queueLock.lock();
    };
    try {
        if (!LogInBeforeSmtp(*this)) {
            relock();
            return false;
        }
        CSMTPConnection connection;
        {
            auto settings = LockSettings();
            connection.SetSSL(m_nSMTP3UseSSL != 0);
        }
        XProgressCtrl* progress = GetThreadProgressCtrl();
        if (!ConnectOutgoing(connection, progress)) {
            relock();
            MarkTriedNotDelivered(*this);
            return false;
        }
        const std::string server = connection.GetHost();
        queueLock.lock();
        // One connection serves several rounds: mail queued during a round is counted and sent in
        // the next turn. With 3 entries at the start and 2 added meanwhile, the first round has a
        // count of 3 and the second a count of 2.
        while (!m_SendingQueue.empty()) {
            const int count = static_cast<int>(m_SendingQueue.size());
            uint64_t bytes = 0;
            for (const auto& entry : m_SendingQueue) {
                entry->tried = true;
                bytes += entry->message->EstimateSize();
            }
            const std::string title = "Messages to " + m_strName;
            PostEvent([title, count, bytes](IMailSendEvents& events) { events.SetupSendProgress(title, count, bytes); });
            m_bSending = true;
            queueLock.unlock();
            if (progress) {
                progress->SetText(title + "...");
                progress->SetRange(0, count);
                progress->SetPos(0);
            }
            // The count is an upper limit. If entries are removed during the round the queue runs
            // dry sooner, and SendNextEntry answers EndRound.
            for (int number = 1; number <= count; ++number) {
                const EntrySent result = SendNextEntry(*this, queueLock, connection, server, number);
                if (result == EntrySent::Failed)
                    return false;
                if (result == EntrySent::EndRound)
                    break;
                if (progress)
                    progress->SetPos(number);
            }
            relock();
            m_bSending = false;
            PostEvent([](IMailSendEvents& events) { events.ResetSendProgress(); });
            if (MailAbortRequested)
                return false;
        }
        WriteLogText("m!!!\n");
        return true;
    } catch (const std::exception&) {
        WriteLogText("catch0 in CMailAccount::SendMessageQueue\n");
        relock();
        // An exception may strike while an entry is in transit. It is in no queue then, so the
        // cleanup over the queues would miss it and its item would stay linked; it is marked and
        // released here.
        if (m_pEntryBeingSent && m_pEntryBeingSent->item) {
            m_pEntryBeingSent->item->SetNotDelivered();
            m_pEntryBeingSent->item->LeftQueue();
        }
        m_pEntryBeingSent.reset();
        m_bSending = false;
        return false;
    }
}

// ---- The send thread ----

ThSendMessages::ThSendMessages(bool sendAll) : m_sendAll(sendAll) {}

// Joined here, before the members are destroyed, so that Run cannot use a half-destroyed object.
ThSendMessages::~ThSendMessages() { Join(); }

void ThSendMessages::SendPasses()
{
    // Holds the accounts that failed. One that succeeded may be visited again: if mail for the
    // first account arrives while the second is sending, the next pass takes it. The passes end
    // once one finds nothing to send, or at the limit.
    std::set<MailAccountPtr> done;
    bool sentSome = true;
    for (int pass = 0; pass < kMaxPasses && sentSome && !MailAbortRequested; ++pass) {
        sentSome = false;
        for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) {
            if (MailAbortRequested || IsStopRequested())
                break;
            if (done.count(account))
                continue;
            std::unique_lock<std::mutex> queueLock(g_SendingQueueLock);
            if (account->m_SendingQueue.empty())
                continue;
            // There is no dial-up here: every account takes the "Local Area Network" path.
            sentSome = true;
            if (!account->SendMessageQueue(queueLock, 0))
                done.insert(account);
        }
    }
}

int ThSendMessages::Run()
{
    // Taken before any queue lock, in the order the header demands, and held to the end of the
    // run, so that a second send thread waits here.
    CHeldTransferMutex transfer;
    PostEvent([](IMailSendEvents& events) { events.SendRunStarted(); });
    if (!g_pDefaultMailAccount())
        ReportAssertFailure("no default mail account", __FILE__, __LINE__);
    {
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        // Pending is cleared and sending set under one hold of the lock, so no other thread can
        // see both false and start a second run.
        g_sendStartPending = false;
        if (g_bSendingMail)
            return 0;
        g_bSendingMail = true;
        MailAbortRequested = false;
    }
    CProgressCloser closer(this);
    AddStatusPane(true);
    for (;;) {
        try {
            // An exception ends only these passes. The cleanup below still runs, so the entries
            // that were tried do not stay in the queues.
            SendPasses();
        } catch (const std::exception& failure) {
            SafeMessageBox(failure.what(), Msg::IconStop);
        }
        // Nothing was dialled, so nothing hangs up.
        g_bHangUpPending = false;
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        const std::vector<MailAccountPtr> accounts = g_pMailAccounts.GetAll();
        // Unsent bulk items are offered first, because the next loop erases their entries.
        for (const MailAccountPtr& account : accounts)
            account->ResentUnsentBulkEmail();
        for (const MailAccountPtr& account : accounts)
            TakeOutTriedEntries(*account);
        // Mail queued while this run went on and that it never had in hand is sent by another
        // round, unless the user stopped the transfer.
        const bool more = AnyQueueHolds([](const SendingQueueEntry&) { return true; });
        // The test for waiting mail and the clearing of the flag share one hold of the lock. A
        // message queued earlier is seen here and gets another round; one queued later finds the
        // flag false and starts its own thread. Rounds do not repeat for failed mail, which was
        // taken out just above.
        if (more && !MailAbortRequested && !IsStopRequested())
            continue;
        g_bSendingMail = false;
        break;
    }
    RemoveStatusPane();
    WriteLogText("post KVM_SEND_EMAIL_END\n");
    PostEvent([](IMailSendEvents& events) { events.SendEnded(); });
    return 0;
}

void JoinSendThread()
{
    std::vector<std::unique_ptr<ThSendMessages>> threads;
    {
        // The list is swapped out so that its lock is not held during the joins, which can last as
        // long as a transfer; other threads can still be launched meanwhile.
        std::lock_guard<std::mutex> hold(g_sendThreadsLock);
        threads.swap(g_sendThreads);
    }
    threads.clear();
}

// ---- Plain messages ----

bool BuildPlainMessage(const std::string& recipient, const std::string& subject, const std::string& text,
                       const char* senderAddress, const std::vector<std::pair<std::string, std::string>>& headers)
{
    if (text.empty())
        return false;
    // Only reported, not refused: CrToCrLf leaves existing pairs as they are.
    if (text.find("\r\n") != std::string::npos)
        ReportAssertFailure("BuildPlainMessage: a text with CR LF", __FILE__, __LINE__);
    MailAccountPtr account = g_pDefaultMailAccount();
    if (!account)
        return false;
    if (senderAddress && *senderAddress) {
        // The account whose address matches the sender is used; without a match the default
        // account stays.
        const std::string first = ParseAddress(senderAddress, nullptr, nullptr, true);
        if (MailAccountPtr match = FindMailAccountByAddress(first.c_str(), false))
            account = match;
    }
    std::string address, displayName, replyTo;
    {
        auto lock = account->LockSettings();
        address = account->m_strUserAddress;
        displayName = account->m_strUserName;
        replyTo = account->m_strUserReplyTo;
    }
    const int codePage = g_nSendingCodepage;

    auto message = std::make_unique<CInternetMessage>();
    message->SetHeader("X-Mailer", kProductMailer);
    message->SetHeader("MIME-Version", "1.0");
    if (!address.empty()) {
        std::string from;
        if (!displayName.empty()) {
            EncodeHeaderWord(displayName, true, codePage);
            from = displayName + " ";
        }
        message->SetHeader("From", from + "<" + address + ">");
    }
    if (!replyTo.empty())
        message->SetHeader("Reply-To", replyTo);
    message->SetHeader("To", recipient);
    std::string encodedSubject = subject;
    EncodeHeaderWord(encodedSubject, false, codePage);
    message->SetHeader("Subject", encodedSubject);
    for (const auto& [name, value] : headers)
        message->SetHeader(name, value);

    std::string body = CrToCrLf(text);
    std::string contentType = "text/plain";
    const std::string mimeName = OutgoingCharsetName(codePage);
    // Text without 8-bit characters needs no conversion in a single-byte code page, but is still
    // converted and labelled for a multi-byte one. The work is done on a copy, so after a failed
    // conversion the body is unchanged and the header names no charset.
    if (codePage != 0 && IsCodePageValid(codePage) && !mimeName.empty() &&
        (IsMultiByteCodePage(codePage) || HasEightBitChars(body))) {
        std::string converted = body;
        if (ConvertCodePageInPlace(converted, codePage, 0)) {
            body = std::move(converted);
            contentType += "; charset=" + mimeName;
        }
    }
    message->SetHeader("Content-Type", contentType);
    // Measured after the conversion, which can change both the bytes and the line lengths.
    const bool eightBit = HasEightBitChars(body);
    const bool longLine = HasLineLongerThan(body, 76);
    if (!eightBit && !longLine) {
        message->SetHeader("Content-Transfer-Encoding", "7bit");
    } else {
        // The header and the body must agree. A line over 76 characters gives quoted-printable
        // whatever the 8-bit setting; short lines with 8-bit characters go as "8bit" if that is
        // enabled and as quoted-printable if not.
        message->SetHeader("Content-Transfer-Encoding", !g_bEnable8bit || longLine ? "quoted-printable" : "8bit");
        if ((eightBit && !g_bEnable8bit) || longLine)
            body = EncodeQuotedPrintable(body);
    }
    message->SetBody(std::move(body));
    // The queue entry takes over the released message and deletes it. There is no item and bulk is
    // false, so a refusal by the server is shown to the user in a box.
    return account->StartSendMessage(message.release(), nullptr, false, true);
}
