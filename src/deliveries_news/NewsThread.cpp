/*
 * Runs the worker that empties the news queue, talks NNTP to the servers and passes results to the
 * user-interface thread as posted closures. QueueNewsRequest starts the worker on demand; Run then
 * takes one request at a time, RunRequest connects and dispatches it by kind, and the connection
 * is kept for later requests of the same account. Items are changed only in closures, which look
 * at the request's shared target cell again under NewsQueueLock, because the item may vanish in
 * between. When the queue runs empty the worker stops accepting requests in the same lock hold,
 * and ExitInstance opens the queue again once the worker's pointer is cleared.
 */
#include "deliveries_news/NewsThread.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <thread>

#include "app/ThreadSettings.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NNTPConnection.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsgroupData.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/WaitCursor.h"
#include "mail_protocols/DialUp.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailIncoming.h"
#include "platform/UiBridge.h"

namespace {

constexpr const char* kAbortedByUser = "[DB] Aborted by user";
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// Longest wait for the user-interface thread before WaitForUiThread looks for an abort again.
constexpr uint32_t kUiWaitSliceMs = 50;
constexpr unsigned long kLinesPerYield = 64;
constexpr unsigned long kExtraOverviewLines = 100;

std::string Format(const char* pattern, const std::string& text)
{
    std::string out(pattern);
    // Plain replacement of the first %s, not printf formatting, so percent signs in a server name
    // stay harmless text. A pattern without %s comes back unchanged.
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, text);
    return out;
}

// The pattern must hold exactly one %lu. Longer results are cut to 159 characters by snprintf.
std::string FormatCount(const char* pattern, unsigned long count)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, count);
    return buffer;
}

// The thread's heap grows by the page for each allocation that does not fit, one system call
// each (the C library pads only the main heap's growth). A block taken and given back at once
// grows it by the block instead, and the articles after it fit in what it left.
constexpr size_t kHeapReserve = 96 * 1024; // below the sizes that are mapped on their own
// 96 KB for 16 articles allows about 6 KB for each; TakeOverviewLine reserves again at counts 0,
// 16, 32 and so on.
constexpr unsigned long kArticlesPerReserve = 16;

void ReserveHeap()
{
    if (void* block = std::malloc(kHeapReserve)) {
        // The volatile write keeps the compiler from dropping the malloc and free as a pair
        // without effect.
        static_cast<volatile char*>(block)[0] = 0;
        std::free(block);
    }
}

// Articles the thread made, to be hung into their newsgroup on the user-interface thread.
struct CArticleBatch
{
    // Shared cell rather than the newsgroup itself: it outlives the request and reads null once
    // the newsgroup is gone.
    std::shared_ptr<CElementData* const> target;
    std::vector<std::unique_ptr<CNewsArticleData>> articles;
};

// User-interface thread.
void AppendArticleBatch(CArticleBatch& batch)
{
    size_t added = 0;
    CNewsgroupData* group = nullptr;
    {
        // Queue lock first, element lock second, as the lock order demands. Holding the queue lock
        // also keeps the target cell from being cleared while the articles are hung in.
        CKVLock queueLock(NewsQueueLock);
        CElementData* target = *batch.target;
        group = target ? target->AsNewsgroup() : nullptr;
        if (group) {
            CElementLocker locker(group);
            locker.Lock();
            // Starts from the newsgroup's own value, so the number can only rise: with 120 stored
            // and articles 118 and 125 arriving it becomes 125.
            int32_t highest = group->m_highestNumber;
            for (auto& article : batch.articles) {
                highest = std::max(highest, article->m_number);
                // Ownership leaves the batch here; the clear below then finds only empty pointers.
                CNewsArticleData* placed = article.release();
                group->AppendChildWithClones(placed);
                if (placed->GetParent() == group) JoinPlacedCalendars(*placed);
                ++added;
            }
            batch.articles.clear();
            group->SetChanged(true, true);
            group->SetContainsMarked(true);
            group->m_highestNumber = highest;
        }
    }
    // A newsgroup that went away takes nothing; its articles go here, outside the queue lock.
    batch.articles.clear();
    // The sound and the event wait until both locks are released, and are skipped when nothing was
    // added.
    if (group && added) {
        group->Play();
        DeliveriesNewsHost().newsThread.Get().ArticlesAdded(*group, added);
    }
}

// User-interface thread: the body fetched for an article, when the article is still there.
bool FillArticleBody(const std::shared_ptr<CElementData* const>& target, CInternetMessage& message)
{
    CKVLock queueLock(NewsQueueLock);
    CElementData* item = *target;
    CNewsArticleData* article = item ? item->AsNewsArticle() : nullptr;
    // The received flag is set only after a successful fill, so a failed one leaves the article
    // still lacking it.
    if (!article || !FillNewsArticleFromMessage(article, message))
        return false;
    article->SetChanged(true, true);
    article->SetFlag(CEMailData::EF_RECEIVED, true);
    return true;
}

} // namespace

void INewsThreadEvents::RestoreMainStatus() { RestoreStatusText(); }

bool INewsThreadEvents::PlayNewsSound(const std::string& sound)
{
    return CalendarHost().alarms.Get().PlaySoundFile(sound);
}

// Cheap test made before the line is parsed in full. Overview fields are separated by tabs and the
// message id is the fifth, so the loop steps past four tabs: in number, subject, author, date, id,
// size it stops at the id. Lines with fewer tabs, or an id of at most one character, count as new
// and are left for the parser to judge.
bool IsNewOverviewLine(const std::string& line)
{
    size_t at = 0;
    for (int tab = 0; tab < 4; ++tab) {
        at = line.find('\t', at);
        if (at == std::string::npos)
            return true;
        ++at;
    }
    const size_t end = line.find('\t', at);
    // A view into the line, without a copy; it is valid only as long as the line is unchanged.
    const std::string_view id = std::string_view(line).substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (id.size() <= 1)
        return true;
    return !IsMessageIdKnown(id);
}

// The settings are copied on the thread that creates the object; Run then works under this copy,
// whatever is changed meanwhile.
CNewsThread::CNewsThread() : m_settings(CopyAppSettings()) {}

// Joins here, before the members are destroyed, because Run uses them until its end.
CNewsThread::~CNewsThread() { Join(); }

bool CNewsThread::InitInstance()
{
    m_newsReceived = false;
    return ThGenericSaving::InitInstance();
}

int CNewsThread::ExitInstance()
{
    CloseNewsLog(m_logFile);
    {
        // Reopening the queue and clearing the pointer happen in one hold, so whoever queues next
        // finds no thread and starts a new one instead of relying on this one.
        CKVLock lock(NewsQueueLock);
        SetNewsQueueAccepting(true);
        if (g_pNewsThread == this)
            g_pNewsThread = nullptr;
    }
    RemoveStatusPane();
    // Run has let go of m_current by now, so a sound still held back for a following request is
    // played here.
    NotifyNewNews();
    if (!IsAppClosingDown())
        PostToUiThread([] {
            // Asked again because the application may begin to close between posting and running.
            // The closure captures nothing, so it does not depend on this object still being
            // alive.
            if (!IsAppClosingDown())
                DeliveriesNewsHost().newsThread.Get().RestoreMainStatus();
        });
    return ThGenericSaving::ExitInstance();
}

// Once it has answered true it goes on doing so, even if the global request is withdrawn, and the
// log line is not repeated. Callers ask before each slow step and unwind when it says yes.
bool CNewsThread::CheckAbort()
{
    if (m_aborted)
        return true;
    if (NewsAbortRequested.load() || IsStopRequested()) {
        m_aborted = true;
        WriteNewsLog(m_logFile, kAbortedByUser);
        return true;
    }
    return false;
}

void CNewsThread::ShowMessage(const std::string& text, unsigned style)
{
    // Never under NewsQueueLock: the box waits for the user-interface thread.
    ASSERT(!NewsQueueLock.IsLockedByCurrentThread());
    SafeMessageBox(text, style);
}

// Position 0 opens a step: it is shown at once and sets the range. Other positions are dropped
// when less than 100 ms have passed since the last one shown, so callers may report every article.
// A range of 0 leaves the bar still and changes only the text.
void CNewsThread::ShowProgress(const std::string& text, uint32_t position, uint32_t range)
{
    const auto now = std::chrono::steady_clock::now();
    if (position != 0 && now - m_lastProgress < kProgressInterval)
        return;
    m_lastProgress = now;
    if (XProgressCtrl* progress = GetProgressCtrl()) {
        progress->SetText(text);
        if (position == 0) {
            // The control takes int, so larger values are capped at the highest int instead of
            // turning negative.
            progress->SetRange(0, int(std::min<uint32_t>(range, 0x7FFFFFFF)));
            progress->SetPos(0);
            m_progressRange = range;
        }
        if (m_progressRange != 0)
            progress->SetPos(int(std::min<uint32_t>(position, 0x7FFFFFFF)));
    }
    if (m_current && m_current->GetKind() == NRQ_DOWNLOAD_LIST && m_current->GetList())
        if (INewsgroupsListProgress* status = m_current->GetList()->m_pProgress)
            status->ShowStatus(text);
}

// Called between requests, when m_current is already the next one. While that is another fetch of
// headers or bodies the sound waits, so a header request followed by three body requests sounds
// once, not four times. An empty queue, a list download or a post lets it through. The flag is
// cleared even when sounds are switched off.
void CNewsThread::NotifyNewNews()
{
    if (!m_newsReceived)
        return;
    if (m_current && m_current->GetKind() != NRQ_DOWNLOAD_LIST && m_current->GetKind() != NRQ_POST)
        return;
    const CNewsOptions& options = TheNewsOptions();
    if (options.m_nPlaySound && !options.m_strSound.empty()) {
        const std::string sound = options.m_strSound;
        PostToUiThread([sound] { DeliveriesNewsHost().newsThread.Get().PlayNewsSound(sound); });
    }
    m_newsReceived = false;
}

int CNewsThread::Run()
{
    CThreadAppSettingsScope settings(m_settings);
    CProgressCloser closer(this);
    // The pane is asked for before the first request: it waits a moment for the
    // user-interface thread, which must not be held up by the queue lock then.
    AddStatusPane(true);
    if (m_keepLog)
        m_logFile = OpenNewsLog();
    try {
        bool ok = true;
        for (;;) {
            bool stop = false;
            {
                CKVLock lock(NewsQueueLock);
                m_current = TakeNextNewsRequest();
                // A failed request ends the loop only if no connection object is left, as after a
                // failed connect; the requests still queued are then deleted. If the object exists
                // but its link broke, the next request goes on and Connect replaces it. A request
                // taken just before stopping stays in m_current until DeleteLeftRequests.
                if (!m_current || m_aborted || (!ok && !m_connection)) {
                    stop = true;
                } else if (NewsAbortRequested.load() || IsStopRequested()) {
                    m_aborted = true;
                    stop = true;
                    WriteNewsLog(m_logFile, kAbortedByUser);
                }
                // Cleared in the same hold as the emptiness test: nothing is queued in between.
                if (stop)
                    SetNewsQueueAccepting(false);
            }
            NotifyNewNews();
            if (stop)
                break;
            ok = RunRequest();
            // Null after a successful post, which gives its request away. The list state must be
            // set before the reset, or the request's destructor would find the list still running
            // and mark it prepared.
            if (m_current) {
                if (m_current->GetKind() == NRQ_DOWNLOAD_LIST && m_current->GetList())
                    m_current->GetList()->SetDownloadState(ok ? CNewsgroupsArray::DownloadDone
                                                              : CNewsgroupsArray::DownloadPrepared);
                m_current.reset();
            }
            std::this_thread::yield();
            if (CheckAbort())
                break;
        }
    } catch (const std::exception&) {
        SetNewsQueueAccepting(false);
        ShowMessage("Unknown exception during processing of News", Msg::IconStop);
    }
    // Reached after a normal end, an abort and a caught exception alike, so the connection and the
    // remaining requests are released in each case.
    Disconnect();
    DeleteLeftRequests();
    return 0;
}

bool CNewsThread::RunRequest()
{
    // Kept in a local because a successful Post empties m_current, and the message about a broken
    // connection below still needs the account.
    CNewsAccount* account = m_current->GetAccount();
    if (!account)
        return false;
    if (!Connect()) {
        if (m_aborted || CheckAbort())
            return false;
        ShowMessage(Format("Failed to connect to server %s", account->m_strNNTPServer), Msg::IconExclamation);
        return false;
    }
    bool ok = false;
    // Set when the connection is given up while dealing with leftover data; it then suppresses the
    // message about a broken connection for this request.
    m_droppedInStep = false;
    switch (m_current->GetKind()) {
    case NRQ_GET_HEADERS: ok = GetHeaders(); break;
    // Bodies follow only when the headers succeeded. Having no new headers counts as success, so
    // bodies missing from earlier runs are still fetched.
    case NRQ_GET_ARTICLES: ok = GetHeaders() && GetBodies(); break;
    case NRQ_GET_BODIES: ok = GetBodies(); break;
    case NRQ_GET_BODY:
        ShowProgress("Receiving message body...");
        ok = GetBody(*m_current);
        // Joined with the old value, since an earlier request's news may still be waiting for its
        // sound.
        m_newsReceived = m_newsReceived || ok;
        break;
    case NRQ_DOWNLOAD_LIST: ok = DownloadNewsgroupList() && DownloadNewsgroupDescriptions(); break;
    case NRQ_POST: ok = Post(); break;
    default: ok = false; break;
    }
    if (m_connection && !m_connection->IsConnected() && !m_aborted && !m_droppedInStep) {
        if (CheckAbort())
            return ok;
        // What broke it, when the connection or the last reply says.
        std::string text = Format("Connection with NNTP server %s was broken", account->m_strNNTPServer);
        const std::string& reason = m_connection->GetFailure();
        if (!reason.empty())
            text += "\n" + ShortenServerText(reason);
        ShowMessage(text, Msg::IconExclamation);
    }
    return ok;
}

// Leaves m_connection ready for the current request's account, or answers false. Host and port are
// compared as well as the account, so a server setting edited between two requests leads to a new
// connection.
bool CNewsThread::Connect()
{
    if (CheckAbort())
        return false;
    CNewsAccount& account = *m_current->GetAccount();
    if (m_connection) {
        // One connection serves the requests of one account; another account, even on the same
        // server and port, logs on anew.
        if (m_connection->IsConnected() && &m_connection->GetAccount() == &account &&
            m_connection->GetHost() == account.m_strNNTPServer && m_connection->GetPort() == account.m_nPort)
            return true;
        Disconnect();
    }
    if (CheckAbort())
        return false;
    ShowProgress("Connecting to " + account.m_strNNTPServer + " ...");
    if (account.m_nRASConnection && !m_dialled) {
        // Nothing is dialled here; the line must already be up. Once seen up, it is not checked
        // again by this thread.
        m_dialled = IsConnectionActive(account.m_strConnection);
        if (!m_dialled)
            return false;
    }
    if (CheckAbort())
        return false;
    // The connection gets the address of the log file, so it has to be gone before ExitInstance
    // closes the log; Run's Disconnect sees to that.
    m_connection = CreateNNTPConnection(account, &m_logFile);
    return m_connection != nullptr;
}

void CNewsThread::Disconnect()
{
    if (!m_connection)
        return;
    // QUIT is sent only over a live connection and not after an abort, when the user should not
    // wait for another exchange with the server.
    if (m_connection->IsConnected() && !m_aborted) {
        ShowProgress("Disconnecting...");
        m_connection->Command("QUIT");
    }
    m_connection.reset();
}

void CNewsThread::DeleteLeftRequests()
{
    m_current.reset();
    m_batch.clear();
    // One at a time under the lock: each request's end unlinks its item under it.
    for (;;) {
        // Declared before the request, so it is released after it: the request's destructor runs
        // inside the lock. Each round locks anew, which gives other threads a turn between two
        // requests.
        CKVLock lock(NewsQueueLock);
        std::unique_ptr<CNewsRequest> left = TakeNextNewsRequest();
        if (!left)
            break;
        if (left->GetKind() == NRQ_DOWNLOAD_LIST && left->GetList())
            left->GetList()->SetDownloadState(CNewsgroupsArray::DownloadPrepared);
    }
}

// Reads away the rest of a multi-line reply that was left halfway. Without it the next command
// would take leftover data lines for its own reply. After an abort this is skipped, since no
// further command follows.
void CNewsThread::BringConnectionInStep()
{
    if (!m_connection || !m_connection->IsConnected() || m_aborted)
        return;
    if (!m_connection->SkipToEndOfData())
        m_droppedInStep = true;
}

bool CNewsThread::SendArticleBatch()
{
    // Restarted even for an empty batch, so the interval counts from the last attempt to send.
    m_batchStart = std::chrono::steady_clock::now();
    if (m_batch.empty())
        return true;
    // Held through a shared pointer so that the closure can be copied although the articles
    // themselves cannot.
    auto batch = std::make_shared<CArticleBatch>();
    batch->articles = std::move(m_batch);
    m_batch.clear();
    {
        CKVLock lock(NewsQueueLock);
        // Checked and shared in one hold. The newsgroup can still go before the closure runs,
        // which is why AppendArticleBatch looks again. False tells the reader to stop, as nobody
        // wants the headers any more.
        if (m_current->GetTarget()) {
            batch->target = m_current->ShareTarget();
            PostToUiThread([batch] { AppendArticleBatch(*batch); });
            return true;
        }
    }
    // The newsgroup went away while its headers arrived.
    batch->articles.clear();
    return false;
}

// Posts a marker and waits until it has run; closures posted earlier are then done, provided they
// run in order. Never call it with NewsQueueLock held: the article closures take that lock, and
// both threads would wait for each other. False means aborted, not failed.
bool CNewsThread::WaitForUiThread()
{
    // Shared with the closure, which may still set the event after an abort has ended the wait
    // here.
    auto done = std::make_shared<CKVEvent>(true, false);
    PostToUiThread([done] { done->Set(); });
    while (!done->Wait(kUiWaitSliceMs))
        if (CheckAbort())
            return false;
    return true;
}

// XOVER from start to last, answered by the overview's first line.
bool CNewsThread::RequestOverview(uint32_t start, uint32_t last)
{
    // Two 32-bit numbers of up to 10 digits make at most 27 characters, so 64 is ample.
    char command[64];
    std::snprintf(command, sizeof command, "XOVER %lu-%lu", static_cast<unsigned long>(start),
                  static_cast<unsigned long>(last));
    if (!m_connection->Command(command))
        return false;
    // 224 announces overview lines; with another code no data block follows that would have to be
    // skipped.
    if (m_connection->GetReplyCode() != 224) {
        m_connection->ReportServerError();
        return false;
    }
    return true;
}

// One overview line: a new article is batched for its newsgroup; false when the reading stops.
bool CNewsThread::TakeOverviewLine(const std::string& line, const std::string& accountName, const std::string& group,
                                   uint32_t start, unsigned long& added)
{
    // Known articles and lines that cannot be parsed are passed over with true, so one odd line
    // does not end the reading.
    if (!IsNewOverviewLine(line))
        return true;
    CInternetMessage message;
    if (!message.ParseOverviewLine(line))
        return true;
    if (added % kArticlesPerReserve == 0)
        ReserveHeap();
    std::unique_ptr<CNewsArticleData> article(NewArticleFromHeaders(accountName, group, message));
    if (!article)
        return false;
    const int32_t number = article->m_number;
    m_batch.push_back(std::move(article));
    ++added;
    // Sent when full or when old enough, so that on a slow server the first headers appear before
    // a whole batch is together. The age is tested only as an article arrives.
    if (m_batch.size() >= kBatchArticles || std::chrono::steady_clock::now() - m_batchStart >= kBatchInterval) {
        if (!SendArticleBatch())
            return false;
    }
    // The count is written only when the progress shows it.
    if (std::chrono::steady_clock::now() - m_lastProgress >= kProgressInterval) {
        // Place within the requested range: with start 101, article 150 gives 50. A number below
        // start gives 1 and not 0, because 0 would make ShowProgress begin a new step.
        const uint32_t position = number >= int32_t(start) ? uint32_t(number) - start + 1 : 1;
        ShowProgress(FormatCount("Receiving headers: %lu received...", added), position);
    }
    m_newsReceived = true;
    return true;
}

bool CNewsThread::GetHeaders()
{
    if (CheckAbort())
        return false;
    uint32_t maxHeaders = 0;
    {
        const CNewsOptions& options = TheNewsOptions();
        if (options.m_nGetMaxHeaders)
            maxHeaders = options.m_nMaxHeaders;
    }
    const std::string group = m_current->GetGroupName();
    const std::string accountName = m_current->GetAccount()->m_strAccountName;
    if (!m_connection->SelectGroup(group))
        return false;
    uint32_t count = 0, first = 0, last = 0;
    if (!ParseGroupReply(m_connection->GetReply(), count, first, last))
        return false;
    uint32_t start = 0;
    // No range to ask for means there is nothing new, which is a success and not an error.
    if (!XoverRangeFor(count, first, last, m_current->GetNumber(), maxHeaders, start))
        return true;
    if (CheckAbort() || !RequestOverview(start, last))
        return false;
    ShowProgress("Receiving headers from " + group + "...", 0, last - start + 1);
    // One overview line an article asked for: a server that sends more is not followed further.
    const unsigned long maxLines = (unsigned long)(last - start) + 1 + kExtraOverviewLines;

    m_batch.clear();
    m_batchStart = std::chrono::steady_clock::now();
    unsigned long added = 0;
    unsigned long lines = 0;
    bool ok = false;
    bool inStep = false; // the closing "." was read
    std::string line;
    for (;;) {
        if (CheckAbort())
            break;
        bool end = false;
        if (!m_connection->ReadDataLine(line, end)) {
            // Marks that no skipping is to be tried; ok stays false, so the step still counts as
            // failed.
            inStep = true; // nothing more can be read from it
            break;
        }
        if (end) {
            ok = true;
            inStep = true;
            break;
        }
        if (++lines > maxLines) {
            ShowMessage(Format("NNTP server %s sent more overview lines than there are articles; the headers "
                               "received so far are kept.",
                               m_current->GetAccount()->m_strNNTPServer),
                        Msg::IconExclamation);
            // Closed rather than skipped to the end, since a server that ignores the range might
            // go on sending for long. The flag keeps RunRequest from adding a second message.
            m_connection->Close();
            m_droppedInStep = true;
            inStep = true;
            break;
        }
        // A yield now and then, not for every line: each one is a system call.
        if (lines % kLinesPerYield == 0)
            std::this_thread::yield();
        if (!TakeOverviewLine(line, accountName, group, start, added))
            break;
    }
    // What arrived before an abort or a failure is kept.
    if (!SendArticleBatch())
        ok = false;
    if (!inStep)
        BringConnectionInStep();
    // The articles are in their newsgroup before the next step looks at it.
    if (!WaitForUiThread())
        return false;
    return ok;
}

// Builds one body request for each article that can still get its body, then works through them
// directly without using the queue. Linking them all first lets an article deleted during the long
// download clear its own request's target. The locks are held only while collecting, not during
// network traffic.
bool CNewsThread::GetBodies()
{
    if (CheckAbort())
        return false;
    std::vector<std::unique_ptr<CNewsRequest>> bodies;
    {
        // The queue lock before the element lock; each new request links its article under it.
        CKVLock lock(NewsQueueLock);
        CElementData* target = m_current->GetTarget();
        CNewsgroupData* group = target ? target->AsNewsgroup() : nullptr;
        if (!group)
            return false;
        CElementLocker locker(group);
        locker.Lock();
        // Walks from the last child to the first, so the bodies are fetched in that order.
        for (int i = group->GetChildCount() - 1; i >= 0; --i) {
            CElementData* child = group->GetChildAt(i);
            CNewsArticleData* article = child ? child->AsNewsArticle() : nullptr;
            if (!article || !article->CanGetBody())
                continue;
            try {
                bodies.push_back(std::make_unique<CNewsRequest>(NRQ_GET_BODY, m_current->GetAccount(), article,
                                                                m_current->GetGroupName(), article->m_number,
                                                                nullptr, m_current->IsAutomatic()));
            } catch (const std::bad_alloc&) {
                // Short of memory, the bodies collected so far are still fetched.
                break;
            }
        }
    }
    if (bodies.empty())
        return false;
    ShowProgress("Receiving bodies from " + m_current->GetGroupName() + "...", 0, uint32_t(bodies.size()));
    unsigned long received = 0;
    size_t next = 0;
    for (; next < bodies.size(); ++next) {
        if (CheckAbort())
            break;
        if (GetBody(*bodies[next])) {
            m_newsReceived = true;
            ++received;
            ShowProgress(FormatCount("Receiving bodies: %lu received...", received), uint32_t(received));
        }
        // Released at once, so the article is unlinked and its activity ended without waiting for
        // the others. A body that failed does not stop the rest.
        bodies[next].reset();
        if (!m_connection->IsConnected()) {
            // Counts the request just handled. With three bodies, a connection lost after the
            // third gives 3 and true, after the second gives 2 and false.
            ++next;
            break;
        }
        std::this_thread::yield();
    }
    const bool emptied = next >= bodies.size() && !m_aborted;
    bodies.clear();
    return emptied;
}

// Serves both a queued body request and those made by GetBodies, hence the parameter instead of
// m_current. True means the article was really filled, not just that its text was received.
bool CNewsThread::GetBody(CNewsRequest& request)
{
    if (CheckAbort())
        return false;
    std::shared_ptr<CInternetMessage> message =
        m_connection->RetrieveArticle(uint32_t(request.GetNumber()), request.GetGroupName());
    if (!message)
        return false;
    // Shared because an abort can end the wait while the closure is still to run and write its
    // answer.
    auto filled = std::make_shared<std::atomic<bool>>(false);
    {
        CKVLock lock(NewsQueueLock);
        // The article may have gone during the download; its text is then dropped.
        if (!request.GetTarget())
            return false;
        // The article is filled where its views live, when it is still there then.
        std::shared_ptr<CElementData* const> target = request.ShareTarget();
        PostToUiThread([target, message, filled] { *filled = FillArticleBody(target, *message); });
    }
    // The request, and so its link to the article, lives until the article was filled.
    return WaitForUiThread() && filled->load();
}

// Common reading loop of both list commands. It answers true only when the closing mark was read;
// an abort, a read failure or a callback that answers false ends it early. A callback that stops
// has to bring the connection in step itself, as the rest of the reply is still unread then.
bool CNewsThread::ReadGroupListReply(const char* command, const char* progress,
                                    const std::function<bool(const std::string&)>& onLine)
{
    if (CheckAbort())
        return false;
    if (!m_current->GetList())
        return false;
    ShowProgress(progress);
    if (!m_connection->Command(command))
        return false;
    // 215 is the reply that announces a list, for both commands.
    if (m_connection->GetReplyCode() != 215) {
        m_connection->ReportServerError();
        return false;
    }
    std::string line;
    for (;;) {
        if (CheckAbort())
            return false;
        bool end = false;
        if (!m_connection->ReadDataLine(line, end))
            return false;
        if (end)
            return true;
        if (!onLine(line))
            return false;
        std::this_thread::yield();
    }
}

bool CNewsThread::DownloadNewsgroupList()
{
    unsigned long received = 0;
    return ReadGroupListReply("LIST", "Downloading newsgroups...", [&](const std::string& line) {
        CNewsListLine entry;
        if (!ParseListLine(line, entry)) {
            // One malformed line ends the whole download, and the rest of the reply is skipped
            // first.
            BringConnectionInStep();
            return false;
        }
        m_current->GetList()->Add(entry.name, std::string(), entry.postingAllowed);
        ++received;
        ShowProgress(FormatCount("Downloading newsgroups: %lu received...", received), uint32_t(received));
        return true;
    });
}

bool CNewsThread::DownloadNewsgroupDescriptions()
{
    unsigned long named = 0;
    return ReadGroupListReply(
        "LIST NEWSGROUPS", "Downloading newsgroup descriptions...", [&](const std::string& line) {
            std::string name, description;
            // Lines that cannot be read and names not in the list are passed over, so the count
            // shown is of descriptions placed, not of lines received.
            if (ParseListNewsgroupsLine(line, name, description) &&
                m_current->GetList()->SetDescription(name, std::move(description))) {
                ++named;
                ShowProgress(FormatCount("Downloading newsgroup descriptions: %lu received...", named),
                             uint32_t(named));
            }
            return true;
        });
}

bool CNewsThread::Post()
{
    if (CheckAbort())
        return false;
    if (!m_connection->IsPostingAllowed()) {
        ShowMessage("Posting not allowed", Msg::IconExclamation);
        return false;
    }
    CInternetMessage* message = m_current->GetMessage();
    if (!message || !m_connection->PostArticle(*message))
        return false;
    // The main window files the article and deletes the request.
    std::shared_ptr<CNewsRequest> posted(m_current.release());
    PostToUiThread([posted] { DeliveriesNewsHost().newsThread.Get().ArticlePosted(*posted); });
    return true;
}

bool StartNewsThread()
{
    CKVLock lock(NewsQueueLock);
    if (g_pNewsThread)
        return false;
    // Cleared before the thread exists; an abort meant for the previous thread would otherwise
    // stop this one at its first check.
    NewsAbortRequested = false;
    auto thread = std::make_unique<CNewsThread>();
    thread->m_keepLog = true;
    // Taken before the move below, which hands the object to the worker list and leaves the local
    // pointer empty.
    CNewsThread* raw = thread.get();
    g_pNewsThread = raw;
    // It waits for the queue lock held here before it takes its first request.
    if (!AdoptWorker(std::move(thread))) {
        g_pNewsThread = nullptr;
        return false;
    }
    return true;
}

bool QueueNewsRequest(std::unique_ptr<CNewsRequest> request)
{
    if (!request)
        return false;
    // One hold covers the test, the start and the queueing. Without it a new thread could find the
    // queue empty and end before its request got there. A refused request is deleted with the
    // parameter, which unlinks its item.
    CKVLock lock(NewsQueueLock);
    if (!IsNewsQueueAccepting())
        return false;
    // Queued without starting a thread, since the account's connection is not up yet.
    if (request->WaitsForDialUp())
        return EnqueueNewsRequest(std::move(request));
    if (!g_pNewsThread && !StartNewsThread())
        return false;
    return EnqueueNewsRequest(std::move(request));
}

bool IsNewsThreadRunning()
{
    CKVLock lock(NewsQueueLock);
    return g_pNewsThread != nullptr;
}

// The timeout covers only the polling. A timeout of 0 makes a single test. The caller must not
// hold NewsQueueLock, which the thread needs to clear its pointer.
bool WaitForNewsThread(uint32_t timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsNewsThreadRunning()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The pointer is cleared in ExitInstance, a little before the thread really ends, so the join
    // waits for that remainder.
    JoinAdoptedWorkers();
    return true;
}
