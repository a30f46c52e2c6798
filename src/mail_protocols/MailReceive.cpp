/*
 * Receives mail on a worker thread. StartReceiveMessages starts a ThReceiveMessages, whose Run
 * takes the save lock, then the transfer mutex, claims g_bReceivingMail and has ReceiveAll go
 * through the accounts. CMailAccount::ReceiveMessages connects, and CAccountReceive lists the
 * server's messages, lets the user choose, then downloads, files and perhaps deletes them one by
 * one. Failures inside an account travel as CReceiveFailure to CAccountReceive::Run, which reports
 * them, so the next account still gets its turn. Questions to the user are asked with the save
 * lock given back, and Finish clears the shared state before it announces the end.
 */
#include "mail_protocols/MailReceive.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>

#include "app/App.h"
#include "app/ThreadSettings.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/WaitCursor.h"
#include "mail_protocols/IncomingConnection.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "platform/CodePage.h"
#include "platform/UiBridge.h"

namespace {

std::atomic<uint32_t> g_emailListSliceMs{20000};
// The program-wide state of "OK to All e-mail", on the receive thread only (one runs at a time).
bool g_okToAllEMail = false;

std::mutex g_receiveThreadsLock;
std::vector<std::unique_ptr<ThReceiveMessages>> g_receiveThreads;

// A failure of one account's receive: the text shown, with or without the server prefix.
struct CReceiveFailure
{
    std::string text;
};

CMailReceiveOptions Options() { return MailProtocolsHost().receiveSettings.Get().GetOptions(); }
CTime Now() { return MailProtocolsHost().receiveSettings.Get().Now(); }

bool ChoiceListOn(const CMailReceiveOptions& o)
{
    return o.showHeaderBeforeDownloading && o.listAllMessagesBeforeDownloading;
}

// False as well on a thread whose context is not a ThKvw, such as one with no context at all.
bool ThreadStopRequested()
{
    auto* worker = dynamic_cast<ThKvw*>(GetThreadContext());
    return worker && worker->IsStopRequested();
}

void SetStatus(const std::string& text)
{
    if (XProgressCtrl* progress = GetThreadProgressCtrl())
        progress->SetText(text);
}

// Notes the message being handled; three empty strings clear the note. It must be cleared on each
// way out of ReceiveMessage, or a message that did no harm would stay noted.
void RecordCrash(const std::string& key, const std::string& sender, const std::string& subject)
{
    if (CApp* app = GetApp())
        app->SetCrashEMail(key, sender, subject);
}

// A zero time, meaning unknown, is stored as a null pointer; ListServerMessages turns null back
// into an empty CTime.
std::unique_ptr<CTime> TimeCopy(CTime time) { return time.GetTime() ? std::make_unique<CTime>(time) : nullptr; }

// One account receive over one connection.
class CAccountReceive final : public IMessageArrival
{
public:
    // The options are read once here, so a change of settings during the receive does not alter
    // the rules halfway through an account.
    CAccountReceive(CMailAccount& account, CPOP3ConnectionBase& connection)
        : m_account(account), m_connection(connection), m_options(Options()),
          m_leave(account.m_nLeaveOnServer != 0), m_store(MailProtocolsHost().receivedMail.Get())
    {
    }

    int Run();
    // The current message's bytes go to the progress as they come; those of a message fetched
    // ahead wait until it is current.
    void MessageBytes(int n, size_t count) override
    {
        if (n == m_currentNumber)
            m_events->AddMessageBytes(count, false);
        else
            m_early[n] += count;
    }

private:
    void BeginCurrentMessage(int entry, const EMailMessageInfo& info)
    {
        // No message is current while the window switches over, so bytes that come meanwhile land
        // in m_early. Say 5000 bytes of message 3 came while message 2 was current: they wait
        // under key 3 and are added in one step once 3 is current.
        m_currentNumber = 0;
        m_events->SetCurrentMessage(entry, info.size, info.sender, info.subject);
        m_currentNumber = info.number;
        if (auto early = m_early.extract(info.number))
            m_events->AddMessageBytes(early.mapped(), false);
    }

    // The text names what failed: the message in hand, when there is one, and the cause.
    [[noreturn]] void Broken(const char* ending, const EMailMessageInfo* message = nullptr) const
    {
        std::string text = "Connection with incoming mail server " + m_account.m_strPOP3Server + ending;
        if (message)
            text += "\n" + Describe(*message);
        text += "\n" + ShortenServerText(m_connection.GetFailure());
        throw CReceiveFailure{text};
    }
    static std::string Describe(const EMailMessageInfo& info)
    {
        std::string text = "Message " + std::to_string(info.number) + " on the server";
        if (info.topRead)
            text += ", from " + info.sender + ", subject \"" + info.subject + "\"";
        return text + ":";
    }
    // Returns only on success, since Broken throws. A POP3 server carries out deletions at QUIT
    // and keeps its numbering until then, so the numbers already in m_list stay usable after a
    // deletion.
    void DeleteOnServer(int number, const char* ending, const EMailMessageInfo* message = nullptr)
    {
        if (!m_connection.Delete(number))
            Broken(ending, message);
    }
    void ListServerMessages();
    void GetMessageTopInfo(EMailMessageInfo& info);
    // Result of the choice list: 1 accepted, 0 cancelled.
    int RunChoiceList();
    bool ChooseFromList();
    // Without a question before each message every one is downloaded: the server may send ahead.
    void PlanDownloads();
    // Downloads the listed messages one by one, asking before each as the options say; received
    // counts those filed, as they are (a failure throws with it kept).
    void ReceiveListed(IMailReceiveEvents& events, int& received);
    void KeepAlive(bool& noopsWork);
    bool ConfirmMessageLoading(EMailMessageInfo& info, bool& okToAll);
    bool ReceiveMessage(EMailMessageInfo& info);
    // Without LeaveOnServer the map holds the keys of copies still on the server that must not
    // be received again (a filter's deletion, a message stored into a file that is not loaded):
    // the next run deletes them there.
    void TakeNewMap() { m_account.CopyUidMap(m_newMap, true); }

    CMailAccount& m_account;
    CPOP3ConnectionBase& m_connection;
    CMailReceiveOptions m_options;
    bool m_leave;
    IReceivedMailStore& m_store;
    // Key of the message the user chose to skip after a crash; empty when there is none, hence the
    // test for empty before each comparison.
    std::string m_skipKey;
    CEMInfoList m_list;
    // The keys that are to stay known after this run. The account's own map is left alone until
    // TakeNewMap, so a run that fails keeps the previous one.
    CDeletedMessages m_newMap;
    uint64_t m_total = 0;
    // Stays 0 unless sizes are asked for while listing, which happens with m_leave or the choice
    // list.
    uint32_t m_largest = 0;
    bool m_anyIntoInBox = false;
    IMailReceiveEvents* m_events = nullptr;
    // Server numbers start at 1, so 0 means that no message is current.
    int m_currentNumber = 0;
    std::map<int, uint64_t> m_early;
};

void CAccountReceive::GetMessageTopInfo(EMailMessageInfo& info)
{
    // Set before the request, so a header that can't be read is not asked for again; sender and
    // subject then read "Unknown" and the receive goes on.
    info.topRead = true;
    std::unique_ptr<CInternetMessage> top = m_connection.RetrieveTop(info.number, 0);
    if (!top) {
        info.sender = info.subject = "Unknown";
        return;
    }
    info.sender = top->GetHeader("From");
    info.subject = top->GetHeader("Subject");
    DecodeEncodedWords(info.sender, static_cast<int>(GetSystemCodePage()));
    DecodeEncodedWords(info.subject, static_cast<int>(GetSystemCodePage()));
}

// Sorts the server's messages into known ones, which are deleted or remembered, and new ones,
// which go to m_list. A lost unique ID, size or deletion ends the account's receive through
// Broken.
void CAccountReceive::ListServerMessages()
{
    SetStatus("Looking for new messages...");
    const CDeletedMessages known = m_account.GetUidMap();
    const CTime now = Now();
    const bool choiceList = ChoiceListOn(m_options);
    const int count = m_connection.GetMessageCount();
    for (int i = 1; i <= count; ++i) {
        std::string key;
        EMailMessageInfo listed;
        listed.number = i;
        if (!m_connection.GetUID(i, key))
            Broken(" was broken.\nCan't get unique ID for message.", &listed);
        // The message blamed for a crash is deleted unread, before anything else of it is fetched.
        if (!m_skipKey.empty() && key == m_skipKey) {
            DeleteOnServer(i, " was broken.\nCan't delete message.");
            continue;
        }
        CTime time;
        // The store is asked first and the account's map second: the map covers keys whose item
        // the store can't find.
        bool isKnown = m_store.FindReceivedMessage(key, time);
        if (!isKnown) {
            auto found = known.find(key);
            if (found != known.end()) {
                isKnown = true;
                time = found->second ? *found->second : CTime();
            }
        }
        if (isKnown) {
            if (!m_leave) {
                // Age counts in whole days. With a period of 7, a message received 604800 seconds
                // ago gives 7 and is deleted; one second less gives 6 and it is kept. A message
                // with an unknown time is never removed by age.
                DeleteOnServer(i, " was broken.\nCan't delete message.");
            } else if (m_account.m_nRemoveFromServer && time.GetTime() != 0 &&
                       (now - time) / 86400 >= m_account.m_nPeriodToKeepMessages) {
                DeleteOnServer(i, " was broken.\nCan't delete message.");
            } else {
                // A copy that stays on the server keeps its key and its first time, so its age
                // goes on counting in later runs.
                m_newMap[key] = TimeCopy(time);
            }
            continue;
        }
        EMailMessageInfo info;
        info.key = key;
        info.number = i;
        // Otherwise the size is left at 0 here and ReceiveListed asks for it just before the
        // download.
        if (m_leave || choiceList) {
            const int size = m_connection.GetSize(i);
            if (size < 0)
                Broken(" was broken.\nCan't get size of message.", &listed);
            info.size = static_cast<uint32_t>(size);
            m_total += info.size;
            m_largest = std::max(m_largest, info.size);
        }
        if (!m_options.safeMode && choiceList)
            GetMessageTopInfo(info);
        m_list.push_back(std::move(info));
    }
    // When nothing is to stay on the server, the mailbox total replaces the sum of single sizes,
    // which may not have been asked for.
    if (!m_leave && count > 0) {
        const int total = m_connection.GetTotalSize();
        if (total < 0)
            Broken(" was broken.\nCan't get size of mailbox.");
        m_total = static_cast<uint64_t>(total);
    }
}

// Stops the server from dropping an idle line while the user thinks. After one failure noopsWork
// stays false and no more are sent; the broken line then shows at the next real command.
void CAccountReceive::KeepAlive(bool& noopsWork)
{
    if (!noopsWork)
        return;
    const bool imap = m_connection.GetKind() == CTCPConnection::IMAP;
    std::string line;
    noopsWork = m_connection.WriteString(imap ? "kvnoop NOOP" : "NOOP");
    // A POP3 reply is one line. An IMAP server may send untagged lines first, so reading goes on
    // to the line tagged kvnoop; one left unread would be taken for the answer to the next
    // command.
    while (noopsWork) {
        noopsWork = m_connection.ReadLine(line);
        if (!imap || line.rfind("kvnoop ", 0) == 0)
            break;
    }
}

int CAccountReceive::RunChoiceList()
{
    // Shared between the posted call and this worker, so the answer object outlives whichever of
    // them lets go first, also when the worker leaves on an abort.
    auto info = std::make_shared<CAskEMailListInfo>(m_list, g_pMailAccounts.GetAt(g_pMailAccounts.IndexOf(&m_account)));
    PostToUiThread([info] { MailProtocolsHost().prompts.Get().ShowEMailList(info); });
    // Given back for the whole wait, so the user-interface thread can take the save lock while the
    // list is open.
    CSaveLockGiveBack giveBack;
    bool noopsWork = true;
    uint64_t waitedMs = 0;
    const uint32_t slice = g_emailListSliceMs.load();
    while (!info->WaitForAnswer(slice)) {
        if (MailAbortRequested || ThreadStopRequested())
            return 0;
        KeepAlive(noopsWork);
        const uint64_t before = waitedMs;
        waitedMs += slice;
        // The wait has no time limit; only the log notes its length. With slices of 20000 ms the
        // line is written after the 30th slice, at 600000 ms, and a plus sign follows for each
        // slice from the 32nd, at 640000 ms.
        if (before < 600000 && waitedMs >= 600000) {
            char line[64];
            std::snprintf(line, sizeof line, "Wait for e-mail list - timeout %u\n", 600000u);
            WriteLogText(line);
        } else if (waitedMs > 620000) {
            WriteLogText("+");
        }
    }
    if (info->GetResult() != 1)
        return 0;
    m_list = info->TakeList();
    return 1;
}

// Decides whether the message is downloaded. Outside safe mode the options may settle it without a
// question; in safe mode the user is asked whatever the header options say.
bool CAccountReceive::ConfirmMessageLoading(EMailMessageInfo& info, bool& okToAll)
{
    if (MailAbortRequested)
        return false;
    if (!m_skipKey.empty() && info.key == m_skipKey)
        return false;
    if (!m_options.safeMode) {
        if (!m_options.showHeaderBeforeDownloading)
            return true;
        if (m_options.listAllMessagesBeforeDownloading)
            return info.action == EMailMessageInfo::Download;
        // Compares whole kilobytes. With a limit of 100, a message of 103423 bytes counts as 100
        // and loads without a question, while 103424 bytes count as 101 and are asked about.
        if (m_options.showHeaderForBigMessages && info.size / 1024 <= m_options.messageSizeToShowTitle)
            return true;
    }
    std::string text;
    if (m_options.safeMode && !m_options.showHeaderBeforeDownloading) {
        const bool byShift = GetApp() && GetApp()->State().enteredByShift;
        text = byShift ? "Korvane was started using the SHIFT key " : "Korvane was not closed properly during the last session ";
        text += "and was temporarily switched into safe mode.\nYou will be asked to confirm certain functions. You "
                "should confirm any requests unless you want to troubleshoot a problem.\n";
    }
    char size[48];
    if (info.size > 1023)
        std::snprintf(size, sizeof size, "\nSize: %d K", static_cast<int>(info.size / 1024));
    else
        std::snprintf(size, sizeof size, "\nSize: %d bytes", static_cast<int>(info.size));
    text += "Please confirm loading of message.\nFrom: " + info.sender + "\nSubject: " + info.subject + size;
    // With the header option on, "OK to All" holds for one account, since okToAll starts as false
    // in each ReceiveListed. Otherwise the process-wide value from earlier questions stays as it
    // is.
    if (m_options.showHeaderBeforeDownloading)
        g_okToAllEMail = okToAll;
    int answer;
    {
        CSaveLockGiveBack giveBack;
        answer = AskOkSkipOkToAll(text, g_okToAllEMail, "OK to All e-mail", "Skip && Remove");
    }
    if (answer == Msg::IdOk) {
        okToAll = g_okToAllEMail;
        return true;
    }
    // Keeps ThReceiveMessages::Run from saying that there are no messages.
    g_bMessagesSkipped = true;
    // Any other refusal leaves the message on the server and its key out of m_newMap, so the next
    // receive treats it as new.
    if (answer == 7)
        DeleteOnServer(info.number, " was broken.\nCan't delete message.");
    return false;
}

// Downloads one message, has the store file it and only then deletes the server's copy, so a
// failed download or filing leaves that copy in place. A true result also covers a message that
// was filed only to be deleted, which therefore counts as received.
bool CAccountReceive::ReceiveMessage(EMailMessageInfo& info)
{
    // One record covers the download and the reading: each write of it rewrites the registry.
    RecordCrash(info.key, info.sender, info.subject);
    std::unique_ptr<CInternetMessage> message = m_connection.Retrieve(info.number);
    if (MailAbortRequested || !message) {
        RecordCrash({}, {}, {});
        if (MailAbortRequested)
            throw CReceiveFailure{"Connection with incoming mail server " + m_account.m_strPOP3Server +
                                  " was broken.\nAbort."};
        Broken(" was broken.\nCan't receive message.", &info);
    }
    const CTime now = Now();
    const CReceivedMailFiling filing = m_store.FileReceivedMessage(m_account, info.key, now, *message);
    RecordCrash({}, {}, {});
    // The store owns the object now; without the release it would be destroyed a second time here.
    if (filing.messageTaken)
        (void)message.release();
    if (filing.deleteRequested) {
        m_newMap[info.key] = TimeCopy(now);
        if (!m_leave)
            DeleteOnServer(info.number, " was broken.\nCan't delete message from server.", &info);
        return true;
    }
    // Thrown before the key is noted or the copy deleted, so the message can be received again.
    if (!filing.received)
        throw CReceiveFailure{"Error while Receiving E-mail.\nThe process is aborted"};
    m_anyIntoInBox |= filing.intoInBox;
    // The key stays known by the map too, so that a removed item (or one stored into a file that
    // is not loaded, which no lookup finds) does not bring the copy back.
    if (m_leave || filing.intoUnloadedFile)
        m_newMap[info.key] = TimeCopy(now);
    if (!m_leave && !filing.intoUnloadedFile)
        DeleteOnServer(info.number, " was broken.\nCan't delete message from server.", &info);
    return true;
}

// The user's choices in the list of the server's messages: the skipped ones leave the list and
// those marked for removal are deleted on the server; false when the user cancelled the receive.
bool CAccountReceive::ChooseFromList()
{
    if (RunChoiceList() != 1) {
        TakeNewMap();
        g_bMessagesSkipped = true;
        m_store.EndAccountReceive(m_account, false);
        return false;
    }
    // Runs from the end: erase returns the place after the removed entry, and the decrement at the
    // top of the loop then reaches the one before it.
    for (auto it = m_list.end(); it != m_list.begin();) {
        --it;
        if (it->action == EMailMessageInfo::Download)
            continue;
        if (it->action == EMailMessageInfo::RemoveFromServer)
            DeleteOnServer(it->number, " was broken.\nCan't delete filtered message from server.");
        it = m_list.erase(it);
    }
    // The total is summed again because the progress window is to measure only what will be
    // downloaded.
    m_total = 0;
    for (const EMailMessageInfo& info : m_list)
        m_total += info.size;
    return true;
}

void CAccountReceive::PlanDownloads()
{
    // When each message gets its own question nothing is planned ahead, so one the user refuses
    // has not been requested in advance.
    if (!m_options.safeMode &&
        (!m_options.showHeaderBeforeDownloading || m_options.listAllMessagesBeforeDownloading)) {
        std::vector<int> numbers;
        for (const EMailMessageInfo& info : m_list)
            numbers.push_back(info.number);
        m_connection.PlanRetrieves(numbers);
    }
}

void CAccountReceive::ReceiveListed(IMailReceiveEvents& events, int& received)
{
    bool okToAll = false;
    int entry = 0;
    for (EMailMessageInfo& info : m_list) {
        if (MailAbortRequested)
            break;
        ++entry;
        // The listing may have left the size at 0 in this case, and both the question and the
        // progress need it.
        if (!m_leave) {
            const int size = m_connection.GetSize(info.number);
            if (size < 0)
                Broken(" was broken.\nCan't get message size.", &info);
            info.size = static_cast<uint32_t>(size);
        }
        // Current before its header is read: a message fetched whole for its header counts
        // as it comes.
        BeginCurrentMessage(entry, info);
        if (!info.topRead) {
            GetMessageTopInfo(info);
            events.SetCurrentMessageHeader(info.size, info.sender, info.subject);
        }
        if (XProgressCtrl* progress = GetThreadProgressCtrl())
            progress->SetPos(entry);
        // A refused message's full size is still added, so the progress reaches its end. Clearing
        // the number first sends late bytes of it to m_early instead of counting them twice.
        if (!ConfirmMessageLoading(info, okToAll)) {
            m_currentNumber = 0;
            events.AddMessageBytes(info.size, true);
            continue;
        }
        if (ReceiveMessage(info))
            ++received;
        // An abort during the download leaves before the message is marked as ended.
        if (MailAbortRequested)
            break;
        events.EndCurrentMessage();
    }
}

// Receives one account from listing to sign-off and returns the number of messages received. A
// failure is reported here and not passed on; the messages received before it still count, so a
// break at the third message returns 2.
int CAccountReceive::Run()
{
    RecordCrash({}, {}, {});
    if (CApp* app = GetApp()) {
        CSaveLockGiveBack giveBack;
        if (app->AskSkipCrashedEMail())
            m_skipKey = app->State().crashedEMailId;
    }
    m_store.BeginAccountReceive(m_account);
    m_account.m_nReceivingFailed = 0;
    int received = 0;
    IMailReceiveEvents& events = MailProtocolsHost().receiveEvents.Get();
    m_events = &events;
    // The connection outlives this object, so its pointer back must be cleared on each way out,
    // early returns and exceptions included.
    struct CArrivalScope
    {
        CPOP3ConnectionBase& connection;
        ~CArrivalScope() { connection.SetArrival(nullptr); }
    } arrivalScope{m_connection};
    m_connection.SetArrival(this);
    try {
        ListServerMessages();
        if (m_list.empty()) {
            m_connection.Quit();
            m_account.m_tLastCheck = Now();
            m_account.ClearUidMap();
            TakeNewMap();
            m_store.EndAccountReceive(m_account, false);
            return 0;
        }
        // With the big-message option the list appears only if the largest message exceeds the
        // limit. With a limit of 50, a largest size of 51200 bytes gives 50 and no list; 52224
        // bytes give 51 and the list is shown.
        const bool listShown = !m_options.safeMode && ChoiceListOn(m_options) &&
                               (!m_options.showHeaderForBigMessages || m_options.messageSizeToShowTitle < m_largest / 1024);
        if (listShown && !ChooseFromList())
            return 0;
        events.SetupReceiveProgress(m_account.m_strName, static_cast<int>(m_list.size()), m_total);
        PlanDownloads();
        ReceiveListed(events, received);
        // Quit comes before the map is replaced, while the keys to remember are still held in
        // m_newMap.
        m_connection.Quit();
        m_account.ClearUidMap();
        TakeNewMap();
    } catch (const CReceiveFailure& failure) {
        m_account.m_nReceivingFailed = 1;
        // Ends the session before the message box, which may stay open for a long time.
        m_connection.Quit();
        g_bReceiveError = true;
        if (MailAbortRequested)
            RecordCrash({}, {}, {});
        else
            SafeMessageBox(AccountErrorText(m_account, failure.text), Msg::IconStop);
    }
    m_store.EndAccountReceive(m_account, received > 0 && m_anyIntoInBox);
    if (!ThreadStopRequested())
        PostToUiThread([] { MailProtocolsHost().receiveEvents.Get().AccountDownloadsEnded(); });
    m_account.m_tLastCheck = Now();
    return received;
}

// Holds a CKVMutex from a diagnosable wait to the end of the scope.
class CHeldMutex
{
public:
    // If the lock was not obtained, m_held is false and the destructor leaves the mutex alone.
    explicit CHeldMutex(CKVMutex& mutex) : m_mutex(mutex) { m_held = LockWithDiagnostics(mutex, INFINITE_WAIT); }
    ~CHeldMutex()
    {
        if (m_held)
            m_mutex.Unlock();
    }
    CHeldMutex(const CHeldMutex&) = delete;
    CHeldMutex& operator=(const CHeldMutex&) = delete;

private:
    CKVMutex& m_mutex;
    bool m_held;
};

} // namespace

void IMailReceiveEvents::AccountDownloadsEnded() { RestoreStatusText(); }

void SetEMailListWaitSlice(uint32_t milliseconds) { g_emailListSliceMs = milliseconds; }

CKVMutex& GetMailTransferMutex()
{
    static CKVMutex mutex;
    return mutex;
}

// The save lock can be held several times over by one thread, and other threads get in only when
// each level is released. A thread holding it twice unlocks twice here and locks twice in the
// destructor; one that does not hold it passes through.
CSaveLockGiveBack::CSaveLockGiveBack()
{
    CKVMutex& lock = GetSaveLock();
    while (lock.IsLockedByCurrentThread() && lock.Unlock())
        ++m_levels;
}

CSaveLockGiveBack::~CSaveLockGiveBack()
{
    for (int i = 0; i < m_levels; ++i)
        LockWithDiagnostics(GetSaveLock(), INFINITE_WAIT);
}

// The first answer counts and later ones are ignored. The list is kept only with result 1, so a
// cancelled dialog hands nothing over.
void CAskEMailListInfo::Answer(int result, CEMInfoList list)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_done)
        return;
    m_result = result;
    if (result == 1)
        m_list = std::move(list);
    m_done = true;
    m_answered.notify_all();
}

bool CAskEMailListInfo::WaitForAnswer(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The flag is tested under the lock, so an answer given before the wait began is seen at once;
    // false means the time ran out.
    return m_answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; });
}

int CAskEMailListInfo::GetResult() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

// Moves the list out, so it can be taken only once.
CEMInfoList CAskEMailListInfo::TakeList()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_list);
}

// Returns 0 when no connection comes about. A login-only call returns 1 on success; otherwise the
// result is the number of messages received, so 0 can also mean that nothing new was there.
int CMailAccount::ReceiveMessages(bool loginOnly, int /*depth*/)
{
    std::unique_ptr<CPOP3ConnectionBase> connection = CreateIncomingConnection(m_nPOProtocol);
    if (!connection)
        return 0;
    connection->SetSSL(m_nPOP3UseSSL != 0);
    if (!ConnectIncoming(*connection, GetThreadProgressCtrl()))
        return 0;
    if (loginOnly) {
        connection->Quit();
        WaitSecondsUnlessAborted(3000);
        return 1;
    }
    return CAccountReceive(*this, *connection).Run();
}

// The settings are copied on the thread that creates the object, and Run puts the copy in force
// for its own thread, apart from later changes by the user.
ThReceiveMessages::ThReceiveMessages(int request, bool automatic, bool receiveAll)
    : m_request(request), m_automatic(automatic), m_receiveAll(receiveAll), m_settings(CopyAppSettings())
{
    m_postMessages = automatic;
}

ThReceiveMessages::~ThReceiveMessages() { Join(); }

int ThReceiveMessages::ReceiveAll()
{
    int total = 0;
    // A request for a single account is an offset from kReceiveFirstAccount and skips the tests
    // for due time and inclusion; an index with no account gives 0.
    if (m_request != kReceiveAllAccounts) {
        MailAccountPtr account = g_pMailAccounts.GetAt(m_request - kReceiveFirstAccount);
        if (!account)
            return 0;
        g_pReceivingAccount = account.get();
        return account->ReceiveMessages(false, 0);
    }
    const CTime now = Now();
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) {
        if (m_automatic) {
            if (!account->IsAutoCheckDue(now))
                continue;
            // Stamped before the attempt, so an account whose connection fails has its check
            // recorded too.
            account->m_tLastCheck = now;
        } else if (!account->m_nIncludeIntoReceiveAll) {
            continue;
        }
        g_pReceivingAccount = account.get();
        total += account->ReceiveMessages(false, 0);
        if (MailAbortRequested)
            break;
    }
    return total;
}

// Takes the save lock before the transfer mutex. A thread that finds another receive running
// returns before it sets the flag, and so never reaches Finish, which would clear the other's
// state.
int ThReceiveMessages::Run()
{
    CThreadAppSettingsScope settings(m_settings);
    CHeldMutex saveLock(GetSaveLock());
    // A receive that runs may give the save lock back while it asks the user: a second one that
    // took it then must not wait for the transfer mutex the first holds.
    while (!g_MailTransferMutex.Lock(250))
        if (g_bReceivingMail)
            return 0;
    // The loop already holds the mutex once. The scope object adds a second level and the plain
    // Unlock drops the first, so exactly one remains and is released at the end of Run.
    CHeldMutex transfer(g_MailTransferMutex);
    g_MailTransferMutex.Unlock();
    {
        // Test and claim happen under one lock, so two threads can't both find the flag false and
        // start.
        auto lock = LockWorkerList();
        if (g_bReceivingMail)
            return 0;
        ClearFailedServers();
        g_bMessagesSkipped = false;
        g_bReceivingMail = true;
        g_pReceivingAccount = nullptr;
    }
    MailAbortRequested = false;
    g_bReceiveError = false;
    g_bConfirmationQueued = false;
    CProgressCloser closer(this);
    AddStatusPane(true);
    g_bEncryptedNotDecrypted = false;
    ClearFailedServers();
    m_received = ReceiveAll();
    if (g_bEncryptedNotDecrypted)
        ShowPopupWarning("Some encrypted messages were not automatically decrypted.\nThe attached Korvane data has "
                         "been moved to File Attachment.");
    // Said only after a request for one account by hand that ended without error, abort or skipped
    // message; automatic checks and "receive all" stay silent.
    if (!MailAbortRequested && m_received == 0 && !m_automatic && !m_receiveAll && !g_bReceiveError &&
        !g_bMessagesSkipped) {
        CSaveLockGiveBack giveBack;
        SafeMessageBox("You have no messages.", Msg::IconInformation);
    }
    Finish();
    return 0;
}

// The flags are cleared before the end is posted, so the handler finds no receive running. The
// error flag is copied first because the next receive may reset it before the posted call runs.
void ThReceiveMessages::Finish()
{
    LogUserAction("remove pane");
    RemoveStatusPane();
    g_pReceivingAccount = nullptr;
    g_bReceivingMail = false;
    LogUserAction("post KVM_RECEIVE_EMAIL_END");
    const bool error = g_bReceiveError;
    PostToUiThread([error] { MailProtocolsHost().receiveEvents.Get().ReceiveEnded(error); });
}

// An automatic check gives way to a running save and is simply dropped; a request by hand goes
// ahead.
void StartReceiveMessages(int request, bool automatic, bool receiveAll)
{
    if (automatic && IsSavingThreadRunning())
        return;
    LogUserAction("ReceiveMessages2");
    g_bNewMailArrived = false;
    auto thread = std::make_unique<ThReceiveMessages>(request, automatic, receiveAll);
    std::lock_guard<std::mutex> lock(g_receiveThreadsLock);
    // Threads that ended are joined before the next one starts.
    std::erase_if(g_receiveThreads, [](const std::unique_ptr<ThReceiveMessages>& t) { return !t->IsRunning(); });
    if (!thread->Start()) {
        // A thread that could not start never reaches Finish, so the end is announced from here,
        // as an error.
        PostToUiThread([] { MailProtocolsHost().receiveEvents.Get().ReceiveEnded(true); });
        return;
    }
    g_receiveThreads.push_back(std::move(thread));
}

void JoinReceiveThread()
{
    std::vector<std::unique_ptr<ThReceiveMessages>> threads;
    {
        // The threads are moved out under the lock and joined after it is released, so the wait
        // does not block others that need the list. Nothing here asks them to stop; the call lasts
        // until they have ended.
        std::lock_guard<std::mutex> lock(g_receiveThreadsLock);
        threads.swap(g_receiveThreads);
    }
    threads.clear();
}
