/*
 * Checks the queue of news requests and the background thread that works through it. The first
 * tests fill and empty the queue by hand, without a thread. Later ones let the thread talk to a
 * scripted server that can be slow, huge or endless, and the last ones to a real inn2. Results
 * reach the element tree through the user-interface loop, so each test has to turn that loop until
 * the thread has ended before it counts articles. Options, queue and abort flag are shared by the
 * whole process and are reset around each test.
 */
#include "deliveries_news/NewsThread.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeliveriesFixture.h"
#include "app/AppSettings.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsCommands.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsgroupData.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "foundation/CommandIds.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailConnection.h"
#include "platform/UiBridge.h"
#include "support/InnServer.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptServer.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time can't alter a measured span. Parts of a
// millisecond are cut off.
long MsSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::string OverviewLine(uint32_t number, const std::string& group)
{
    return std::to_string(number) + "\tSubject " + std::to_string(number) + "\tPoster <p@kvtest.example>\t" +
           "Tue, 4 Feb 2003 09:30:00 GMT\t<" + std::to_string(number) + "." + group + "@kvtest.example>\t\t300\t2";
}

// A news server for one connection: every group holds the articles 1 to last; XOVER sends their
// lines (pausing between them when asked) and then ".", unless it is told to go on for ever.
class CXoverServer
{
public:
    CXoverServer(uint32_t last, int pauseMs = 0, bool endless = false)
        : m_server([this, last, pauseMs, endless](int fd) {
              CScriptServer::SendText(fd, "200 kvtest ready\r\n");
              std::string group;
              for (std::string line; ReceiveLine(fd, line);) {
                  if (line.rfind("GROUP ", 0) == 0) {
                      // Kept for the XOVER that follows, whose lines carry the group name in their
                      // message ids.
                      group = line.substr(6);
                      // The reply to GROUP gives the count, the first number, the last number and
                      // the name. With a last number of 100 it reads "211 100 1 100" and then the
                      // group.
                      CScriptServer::SendText(fd, "211 " + std::to_string(last) + " 1 " + std::to_string(last) + " " +
                                                      group + "\r\n");
                  } else if (line.rfind("XOVER", 0) == 0) {
                      if (!CScriptServer::SendText(fd, "224 overview follows\r\n")) return;
                      std::string block;
                      // The range the client asks for is not looked at: lines start at 1 each
                      // time. In the endless case the loop has no end of its own and stops when a
                      // send fails.
                      for (uint32_t n = 1; n <= last || endless; ++n) {
                          block += OverviewLine(n, group) + "\r\n";
                          // Without a pause, lines are gathered to about 60,000 bytes for each
                          // send, which keeps 25,000 lines quick. With a pause each line is sent
                          // alone, so that the client really receives them one by one.
                          if (pauseMs || block.size() > 60000) {
                              // A failed send means that the client has gone. Returning here is
                              // what lets an endless overview finish after an abort.
                              if (!CScriptServer::SendText(fd, block)) return;
                              block.clear();
                          }
                          if (pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                      }
                      CScriptServer::SendText(fd, block + ".\r\n");
                  } else if (line == "QUIT") {
                      CScriptServer::SendText(fd, "205 bye\r\n");
                      return;
                  } else {
                      // Other commands, whatever they are, get a plain success, so the client can
                      // go through its opening steps without the script knowing them.
                      CScriptServer::SendText(fd, "200 ok\r\n");
                  }
              }
          })
    {
    }
    uint16_t Port() const { return m_server.Port(); }

private:
    // Reads byte by byte so that nothing past the line end is taken from the socket. CR is dropped
    // and LF ends the line. False means that the connection was closed or failed, and a line begun
    // by then is lost.
    static bool ReceiveLine(int fd, std::string& line)
    {
        line.clear();
        char c;
        while (recv(fd, &c, 1, 0) == 1) {
            if (c == '\n') return true;
            if (c != '\r') line += c;
        }
        return false;
    }
    CScriptServer m_server;
};

// Counts what the user-interface thread was handed.
class CCountingEvents : public INewsThreadEvents
{
public:
    void RestoreMainStatus() override {}
    bool PlayNewsSound(const std::string&) override { return true; }
    // Both sums are needed: the number of articles shows that none is lost, and the number of
    // calls shows that they came in portions.
    void ArticlesAdded(CElementData&, size_t count) override
    {
        added += count;
        ++batches;
    }
    size_t added = 0;
    int batches = 0;
};

// Gives each test its own data folder with a fresh News.log, an event counter in place of the real
// handler, and a way to wait for the thread without blocking the loop.
class NewsThreadTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        ASSERT_TRUE(m_folder.Create("kvnewsthread"));
        // Cleared before any request is queued, since a flag left over from an earlier abort would
        // concern the new thread too.
        NewsAbortRequested = false;
        m_previousEvents = DeliveriesNewsHost().newsThread.Install(&events);
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        TheNewsOptions().Reset();
        TheNewsOptions().m_nPlaySound = 0;
    }
    // The order matters: the thread is stopped and its last results are run while the counter is
    // still installed. After that the old handler returns, the flag is cleared for the next test,
    // and folder and tree are removed.
    void TearDown() override
    {
        AbortNews();
        EXPECT_TRUE(EndThread(5000));
        TheNewsOptions().Reset();
        DeliveriesNewsHost().newsThread.Install(m_previousEvents);
        NewsAbortRequested = false;
        m_folder.Remove();
        DeliveriesTest::TearDown();
    }

    CNewsAccount* AddAccount(const std::string& name, const std::string& server, uint16_t port)
    {
        auto account = std::make_unique<CNewsAccount>();
        account->m_strAccountName = name;
        account->m_strNNTPServer = server;
        account->m_nPort = port;
        account->m_nTimeout = 10000;
        // The account is moved into the options here and can't be reached through the local
        // pointer any more, so it is fetched back by its index.
        const int index = TheNewsOptions().AddAccount(std::move(account));
        return TheNewsOptions().GetAccount(index);
    }
    CNewsgroupData* AddNewsgroup(const std::string& account, const std::string& group)
    {
        auto* item = new CNewsgroupData(account, group, "");
        EXPECT_GE(root->AppendChild(item), 0);
        return item;
    }
    // Runs the user-interface side until the news thread has ended, then deletes it.
    bool EndThread(int timeoutMs)
    {
        // Waiting without turning the loop would not do, as the thread hands its results to this
        // side.
        const bool ended = m_loop.RunUntil([] { return !IsNewsThreadRunning(); }, timeoutMs);
        // Takes up what the thread handed over just before it ended, which the last turn of the
        // loop may have missed.
        m_loop.RunPending();
        return ended && WaitForNewsThread(1000);
    }
    // Takes the direct children that are news articles, in their order in the tree. The tests rely
    // on that order when they use index 2 for article number 3.
    static std::vector<CNewsArticleData*> Articles(CNewsgroupData* group)
    {
        std::vector<CNewsArticleData*> articles;
        for (int i = 0; i < group->GetChildCount(); ++i)
            if (CNewsArticleData* article = group->GetChildAt(i)->AsNewsArticle()) articles.push_back(article);
        return articles;
    }
    std::string NewsLog() const { return CScratchDataFolder::ReadFile(m_folder.Path() + "News.log"); }
    // Counts matches that don't overlap, since each search goes on behind the last match: "aa" is
    // found once in "aaa".
    static int Count(const std::string& text, const std::string& what)
    {
        int count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
        return count;
    }

    CTestUiLoop m_loop;
    CScratchDataFolder m_folder;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
    CCountingEvents events;

private:
    INewsThreadEvents* m_previousEvents = nullptr;
};

} // namespace

// A list download passes the header request that was waiting before it, while the bodies of a
// newsgroup, queued last, are also taken last. The test plays the part of the thread by taking the
// requests itself, so the account's port is never used.
TEST_F(NewsThreadTest, TheQueueTakesBodyAndListRequestsAtItsHead)
{
    CNewsAccount* account = AddAccount("Kv", "127.0.0.1", 1);
    CNewsgroupData* group = AddNewsgroup("Kv", "kv.test.one");
    CNewsgroupData* other = AddNewsgroup("Kv", "kv.test.two");
    CNewsgroupsArray list;
    {
        // Requests are put into the queue with its lock held. The block ends before the checks,
        // which then read the result with the lock free.
        CKVLock lock(NewsQueueLock);
        EXPECT_TRUE(EnqueueNewsRequest(std::make_unique<CNewsRequest>(NRQ_GET_HEADERS, account, group, "kv.test.one",
                                                                      -1, nullptr, false)));
        EXPECT_TRUE(EnqueueNewsRequest(std::make_unique<CNewsRequest>(account, &list, false)));
        EXPECT_EQ(list.GetDownloadState(), CNewsgroupsArray::DownloadRunning);
        EXPECT_TRUE(EnqueueNewsRequest(std::make_unique<CNewsRequest>(NRQ_GET_BODIES, account, other, "kv.test.two",
                                                                      -1, nullptr, false)));
        // A kind the queue doesn't know is refused and leaves no trace: the activity count below
        // is 3, not 4.
        EXPECT_FALSE(EnqueueNewsRequest(std::make_unique<CNewsRequest>(9, account, nullptr, "", 0, nullptr, false)));
    }
    EXPECT_TRUE(group->HasRequest());
    EXPECT_TRUE(other->HasRequest());
    EXPECT_EQ(GetNewsActivityCount(), 3);
    EXPECT_FALSE(HasQueuedNewsPosts());

    std::vector<int> kinds;
    while (auto request = TakeNextNewsRequest()) kinds.push_back(request->GetKind());
    // Each request taken dies at the end of its turn in the loop above, so by now all three are
    // gone.
    EXPECT_EQ(kinds, (std::vector<int>{NRQ_DOWNLOAD_LIST, NRQ_GET_HEADERS, NRQ_GET_BODIES}));
    // Deleted without being run: the links are cut, the list counts as not downloaded.
    EXPECT_FALSE(group->HasRequest());
    EXPECT_FALSE(other->HasRequest());
    EXPECT_EQ(list.GetDownloadState(), CNewsgroupsArray::DownloadPrepared);
    EXPECT_EQ(GetNewsActivityCount(), 0);
}

// Refusal must leave things as they were: no link from the newsgroup to a request, no thread
// started and no lock held. The second half checks that emptying the queue cuts the links of
// requests that had been accepted.
TEST_F(NewsThreadTest, AClosedQueueRefusesAndAnEmptiedOneUnlinks)
{
    CNewsAccount* account = AddAccount("Kv", "127.0.0.1", 1);
    CNewsgroupData* group = AddNewsgroup("Kv", "kv.test.one");
    SetNewsQueueAccepting(false);
    EXPECT_FALSE(QueueNewsRequest(
        std::make_unique<CNewsRequest>(NRQ_GET_HEADERS, account, group, "kv.test.one", -1, nullptr, false)));
    EXPECT_FALSE(group->HasRequest());
    EXPECT_FALSE(IsNewsThreadRunning());
    EXPECT_EQ(NewsQueueLock.GetLockCount(), 0); // the lock is free after the refusal
    // The setting belongs to the whole process, so it has to be switched back on for the rest of
    // this test and for the tests after it.
    SetNewsQueueAccepting(true);

    {
        CKVLock lock(NewsQueueLock);
        EnqueueNewsRequest(std::make_unique<CNewsRequest>(NRQ_GET_HEADERS, account, group, "kv.test.one", -1, nullptr,
                                                          false));
    }
    EXPECT_TRUE(group->HasRequest());
    ClearNewsQueue();
    EXPECT_FALSE(group->HasRequest());
    EXPECT_EQ(GetNewsQueueLength(), 0u);
}

// The request outlives its newsgroup, so deleting the newsgroup has to clear the pointer in the
// request. Otherwise the thread would later reach for a deleted element.
TEST_F(NewsThreadTest, ANewsgroupDeletedWhileItsRequestWaitsLeavesTheRequestWithoutTarget)
{
    CNewsAccount* account = AddAccount("Kv", "127.0.0.1", 1);
    CNewsgroupData* group = AddNewsgroup("Kv", "kv.test.one");
    auto request = std::make_unique<CNewsRequest>(NRQ_GET_HEADERS, account, group, "kv.test.one", -1, nullptr, false);
    // Kept because the unique_ptr is moved into the queue. The pointer holds good until
    // ClearNewsQueue at the end, which destroys the request.
    CNewsRequest* raw = request.get();
    {
        CKVLock lock(NewsQueueLock);
        EnqueueNewsRequest(std::move(request));
        EXPECT_EQ(raw->GetTarget(), group);
    }
    // Called before the removal, as it can refuse. The test goes on only when the newsgroup agrees
    // to be deleted.
    ASSERT_TRUE(group->PrepareForDeletion());
    root->RemoveChild(group, true);
    {
        CKVLock lock(NewsQueueLock);
        EXPECT_EQ(raw->GetTarget(), nullptr);
    }
    ClearNewsQueue();
}

// Lines without a usable message id count as new, because there is nothing to compare them with.
// The same holds for an id that no article in the program bears, whether or not more fields follow
// it.
TEST(NewsOverviewLines, KnownMessageIdsAreSkipped)
{
    struct Case { const char* line; bool isNew; } cases[] = {
        {"1\tSubject\tFrom\tDate", true},                                  // no fifth field
        {"1\tSubject\tFrom\tDate\tx", true},                               // one character
        {"1\tSubject\tFrom\tDate\t<never.seen@kvtest.example>\t\t10\t1", true},
        {"1\tSubject\tFrom\tDate\t<never.seen@kvtest.example>", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNewOverviewLine(c.line), c.isNew) << c.line;
}

TEST_F(NewsThreadTest, AnOverviewLineOfAKnownArticleIsSkipped)
{
    CNewsArticleData* known = NewNewsArticle("Kv", "kv.test.one", 0);
    ASSERT_NE(known, nullptr);
    // The very id that OverviewLine makes for number 7 in this group. Number 8 differs from it in
    // that one figure and is therefore new.
    known->SetMessageId("<7.kv.test.one@kvtest.example>");
    root->AppendChild(known);
    EXPECT_FALSE(IsNewOverviewLine(OverviewLine(7, "kv.test.one")));
    EXPECT_TRUE(IsNewOverviewLine(OverviewLine(8, "kv.test.one")));
}

// ---- the thread against servers ----

TEST_F(NewsThreadTest, AbortAmidHeadersEndsWithinASecondAndDropsTheQueue)
{
    CXoverServer server(1000000, 2, true);
    CNewsAccount* account = AddAccount("Kv", "127.0.0.1", server.Port());
    CNewsgroupData* slow = AddNewsgroup("Kv", "kv.slow");
    CNewsgroupData* waiting = AddNewsgroup("Kv", "kv.waiting");
    ASSERT_TRUE(QueueNewsgroupRequest(*slow, NRQ_GET_HEADERS, false));
    ASSERT_TRUE(QueueNewsgroupRequest(*waiting, NRQ_GET_HEADERS, false));
    (void)account;
    // Waits for 20 articles, so that the abort surely comes while lines are arriving and not while
    // the connection is being made.
    ASSERT_TRUE(m_loop.RunUntil([this] { return events.added >= 20; }, 10000)) << NewsLog();
    EXPECT_TRUE(waiting->HasRequest());

    const auto start = Clock::now();
    AbortNews();
    // The loop goes on turning during the wait, with a limit of one second, so a thread that needs
    // the user interface to finish its work isn't held up.
    ASSERT_TRUE(m_loop.RunUntil([] { return !IsNewsThreadRunning(); }, 1000));
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_TRUE(EndThread(1000));
    EXPECT_FALSE(waiting->HasRequest());
    EXPECT_FALSE(slow->HasRequest());
    EXPECT_EQ(GetNewsQueueLength(), 0u);
    EXPECT_EQ(GetNewsActivityCount(), 0);
    EXPECT_NE(NewsLog().find("[DB] Aborted by user"), std::string::npos);
    EXPECT_TRUE(Articles(waiting).empty());
    // The abort drops the waiting requests but must leave the queue open for new ones.
    EXPECT_TRUE(IsNewsQueueAccepting());
}

TEST_F(NewsThreadTest, AnOverviewThatNeverEndsStopsPastTheArticlesAskedFor)
{
    // The group holds articles 1 to 100; its XOVER goes on for ever.
    CXoverServer server(100, 0, true);
    AddAccount("Kv", "127.0.0.1", server.Port());
    CNewsgroupData* group = AddNewsgroup("Kv", "kv.endless");
    ASSERT_TRUE(QueueNewsgroupRequest(*group, NRQ_GET_HEADERS, false));
    ASSERT_TRUE(EndThread(10000)) << NewsLog();
    // ASSERT guards the index in the next line, and a size of 1 also shows that the user is told
    // once and not for each surplus line.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "NNTP server 127.0.0.1 sent more overview lines than there are articles; the headers "
                        "received so far are kept.");
    // The exact number is left open, but it has bounds: the 100 articles of the group must all be
    // there, and no more than as many again may come in before the thread stops.
    const size_t kept = Articles(group).size();
    EXPECT_GE(kept, 100u);
    EXPECT_LE(kept, 200u);
}

// The user-interface thread beats every 10 ms; each beat takes the news locks in their order (the
// live newsgroups, then the queue) and runs what the news thread handed it. No beat may take more
// than 100 ms while 100,000 headers arrive. The time between beats, the time this thread waited
// for a processor inside a beat, and the time a thread holding a lock it waits for was kept off a
// processor is the scheduler's (the machine may be busy with other tests), not the news code's,
// and is not counted: the longest wait of any other thread of the process stands for the last.
struct CProcessorWaits
{
    long long own = 0;   // this thread's, nanoseconds
    std::vector<std::pair<int, long long>> others; // thread id, nanoseconds
};

// The file starts with the time the thread ran and the time it was ready but waited for a
// processor, both in nanoseconds. Only the second is wanted. A file that can't be read, for
// example because its thread has just ended, counts as 0.
static long long ReadProcessorWait(const std::string& schedstat)
{
    std::ifstream file(schedstat);
    long long ran = 0, waited = 0;
    file >> ran >> waited;
    return file ? waited : 0;
}

// Reads the waiting time of the calling thread and of each other thread of the process. It is
// called at both ends of a beat, and the differences between the two readings are what counts.
static CProcessorWaits ProcessorWaits()
{
    CProcessorWaits waits;
    waits.own = ReadProcessorWait("/proc/thread-self/schedstat");
    const int self = int(::gettid());
    // With an error code passed in, a directory that can't be opened gives an empty loop and not
    // an exception.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const int id = std::atoi(task.path().filename().c_str());
        if (id != self)
            waits.others.emplace_back(id, ReadProcessorWait((task.path() / "schedstat").string()));
    }
    return waits;
}

// Milliseconds the scheduler took from a beat between the two readings.
static long SchedulerMs(const CProcessorWaits& before, const CProcessorWaits& after)
{
    // Threads are matched by id, and one that appears in a single reading is left out. If the own
    // wait grew by 3,000,000 ns and two others by 5,000,000 and 2,000,000, the result is 3 + 5 = 8
    // ms.
    long long longestOther = 0;
    for (const auto& [id, waited] : after.others)
        for (const auto& [earlierId, earlier] : before.others)
            if (id == earlierId)
                longestOther = std::max(longestOther, waited - earlier);
    return long((after.own - before.own + longestOther) / 1000000);
}

// Two things are checked together: that all 100,000 headers arrive, and that no single turn of the
// user interface is held up by locks or by too much work handed over at once.
TEST_F(NewsThreadTest, TheUserInterfaceNeverStallsWhileHeadersArrive)
{
    // One XOVER takes at most 32,001 numbers: four groups of 25,000 on one connection.
    constexpr uint32_t kPerGroup = 25000;
    constexpr uint32_t kHeaders = 4 * kPerGroup;
    CXoverServer server(kPerGroup);
    AddAccount("Kv", "127.0.0.1", server.Port());
    // With 0 the number of headers is not cut down, as the count of 25,000 for each group at the
    // end requires.
    TheNewsOptions().m_nGetMaxHeaders = 0;
    std::vector<CNewsgroupData*> groups;
    {
        // While this lock is held the thread can't take a request. It therefore finds all four
        // groups queued and serves them on one connection, which is all that the scripted server
        // offers.
        CKVLock lock(NewsQueueLock);
        for (int i = 0; i < 4; ++i) {
            groups.push_back(AddNewsgroup("Kv", "kv.big." + std::to_string(i)));
            ASSERT_TRUE(QueueNewsgroupRequest(*groups.back(), NRQ_GET_HEADERS, false));
        }
    }

    long worstBeat = 0;
    const auto start = Clock::now();
    // The second condition ends the loop after ten minutes, so that a thread that hangs makes the
    // test fail and not run for ever.
    while (IsNewsThreadRunning() && MsSince(start) < 600000) {
        const auto beat = Clock::now();
        const CProcessorWaits waitsBefore = ProcessorWaits();
        {
            // Inside this block the two names mean locks, and the first hides the list of
            // newsgroups. Both are released before the pending work runs.
            CKVLock groups(LiveNewsgroupsLock());
            CKVLock queue(NewsQueueLock);
        }
        m_loop.RunPending();
        const long took = MsSince(beat);
        // The deduction is capped at the measured time, so a beat can't come out negative: 130 ms
        // with 50 ms of waiting counts as 80, and 40 ms with 55 ms of waiting counts as 0.
        worstBeat = std::max(worstBeat, took - std::min(took, SchedulerMs(waitsBefore, ProcessorWaits())));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Runs what was still pending when the thread ended, so it has to come before the counts
    // below.
    EXPECT_TRUE(EndThread(5000));
    EXPECT_LE(worstBeat, 100) << "a beat took " << worstBeat << " ms";
    EXPECT_EQ(events.added, size_t(kHeaders)) << NewsLog();
    for (CNewsgroupData* group : groups) {
        EXPECT_EQ(group->GetChildCount(), int(kPerGroup));
        // The highest number seen must be stored for each group, since it tells the next request
        // where to go on.
        EXPECT_EQ(group->m_highestNumber, int32_t(kPerGroup));
    }
    // Calls with at most kBatchArticles articles each need at least this many to hand over all
    // headers. Fewer would mean that some portions were larger.
    EXPECT_GE(events.batches, int(kHeaders / CNewsThread::kBatchArticles));
    EXPECT_TRUE(shown.empty()) << shown.front();
}

// ---- a real inn2 ----

namespace {

// The number is the count of articles put into the group, and the tests below expect exactly these
// counts: 5, 3 and 4.
const std::vector<CInnServer::Group> kInnGroups = {
    {"kv.test.one", 5, "The first group", true},
    {"kv.test.two", 3, "The second group", true},
    {"kv.test.three", 4, "The third group", true},
};

CInnServer* g_inn = nullptr;
uint16_t g_innPorts[2] = {}; // two open listeners: two servers

} // namespace

// Runs the thread against an inn2 shared by the suite. Two listeners of one server pass for two
// servers, because the port is part of a server's identity.
class NewsThreadInn : public NewsThreadTest
{
protected:
    static void SetUpTestSuite()
    {
        // Leaves the pointer null when inn2 is not there. Nothing is reported here, as SetUp does
        // that for each test.
        if (!CInnServer::Available()) return;
        g_inn = new CInnServer;
        if (!g_inn->Start(kInnGroups)) return;
        g_innPorts[0] = g_inn->Listen(CInnServer::Open);
        g_innPorts[1] = g_inn->Listen(CInnServer::Open);
    }
    static void TearDownTestSuite()
    {
        delete g_inn;
        g_inn = nullptr;
    }
    void SetUp() override
    {
        NewsThreadTest::SetUp();
        KV_REQUIRE_TOOL(CInnServer::Available(), "inn2");
        // The second port is filled in last, and only after a successful start, so it stands for
        // the whole preparation. The message takes care of a null server too.
        ASSERT_TRUE(g_inn && g_innPorts[1]) << (g_inn ? g_inn->Error() : "");
    }
    // Counts connections by their lines in the log. The log lies in the test's own folder, so the
    // count starts from nothing in each test.
    int Greetings() const { return Count(NewsLog(), "[db] Connecting to "); }
};

// Two newsgroups of one account must be served on one connection with one QUIT, the first with
// headers only and the second with bodies. A second run then has to find nothing new.
TEST_F(NewsThreadInn, RequestsOfOneAccountShareOneConnection)
{
    AddAccount("Kv", "127.0.0.1", g_innPorts[0]);
    CNewsgroupData* one = AddNewsgroup("Kv", "kv.test.one");
    CNewsgroupData* two = AddNewsgroup("Kv", "kv.test.two");
    // Asks for the bodies along with the headers in this newsgroup only, so the other one serves
    // as the counterpart without bodies.
    two->m_getBodies = 1;
    GetNewsForAccount(0, false);
    ASSERT_TRUE(EndThread(20000)) << NewsLog();

    EXPECT_EQ(Greetings(), 1) << NewsLog();
    EXPECT_EQ(Count(NewsLog(), "[tx] QUIT"), 1);
    ASSERT_EQ(Articles(one).size(), 5u);
    ASSERT_EQ(Articles(two).size(), 3u);
    EXPECT_EQ(one->m_highestNumber, 5);
    EXPECT_EQ(Articles(one)[2]->m_number, 3);
    EXPECT_EQ(Articles(one)[2]->GetMessageId(), CInnServer::MessageId("kv.test.one", 3));
    EXPECT_FALSE(Articles(one)[0]->m_newsFlags & CNewsArticleData::NF_BODY); // headers only
    for (CNewsArticleData* article : Articles(two)) {
        EXPECT_TRUE(article->m_newsFlags & CNewsArticleData::NF_BODY) << article->m_number;
        EXPECT_TRUE(article->IsReceived());
    }
    EXPECT_FALSE(one->HasRequest());
    EXPECT_TRUE(shown.empty()) << shown.front();

    // Asked again: nothing new arrives, and nothing is duplicated.
    GetNewsForAccount(0, false);
    ASSERT_TRUE(EndThread(20000));
    EXPECT_EQ(Articles(one).size(), 5u);
    // The log covers both runs. The two commands are those of the first run, one for each group,
    // so the second run sent none.
    EXPECT_EQ(Count(NewsLog(), "[tx] XOVER"), 2); // only sent when there is something new
}

// The options change on the user-interface thread at every turn of its loop while articles and
// their bodies arrive: the news thread reads the settings it was made with.
TEST_F(NewsThreadInn, OptionsChangedWhileArticlesArriveAreNotReadByTheThread)
{
    AddAccount("Kv", "127.0.0.1", g_innPorts[0]);
    CNewsgroupData* one = AddNewsgroup("Kv", "kv.test.one");
    CNewsgroupData* two = AddNewsgroup("Kv", "kv.test.two");
    one->m_getBodies = two->m_getBodies = 1;
    // The settings are global, so a copy is kept to be put back after the loop.
    const CAppSettings saved = theAppSettings;
    CAppSettings changed = theAppSettings;
    int writes = 0;
    GetNewsForAccount(0, false);
    const bool ended = m_loop.RunUntil(
        [&] {
            // The value goes 1, 0, 1 and so on, and the text changes with it at every turn. A
            // thread that read these settings would do so while they are being written.
            changed.processHtmlAsAttachment = ++writes % 2;
            changed.textBeforeReply = "Hello " + std::to_string(writes);
            theAppSettings = changed;
            return !IsNewsThreadRunning();
        },
        20000);
    m_loop.RunPending();
    // Put back before the ASSERT, because a failed ASSERT leaves the test at once and the changed
    // settings would stay for the tests that follow.
    theAppSettings = saved;
    ASSERT_TRUE(ended && WaitForNewsThread(1000)) << NewsLog();
    // More than one write shows that the settings did change while the thread was running, without
    // which the test would prove nothing.
    EXPECT_GT(writes, 1);
    ASSERT_EQ(Articles(one).size(), 5u);
    ASSERT_EQ(Articles(two).size(), 3u);
    for (CNewsgroupData* group : {one, two})
        for (CNewsArticleData* article : Articles(group))
            EXPECT_TRUE(article->m_newsFlags & CNewsArticleData::NF_BODY) << article->m_number;
}

// Three accounts make three connections, each closed with its own QUIT. First and second share
// server and port, so the account alone must be enough to part them.
TEST_F(NewsThreadInn, AnotherAccountOrServerSaysQuitAndReconnects)
{
    // The same server and port under another account logs on anew; another port is another server.
    AddAccount("First", "127.0.0.1", g_innPorts[0]);
    AddAccount("Second", "127.0.0.1", g_innPorts[0]);
    AddAccount("Third", "127.0.0.1", g_innPorts[1]);
    CNewsgroupData* one = AddNewsgroup("First", "kv.test.one");
    CNewsgroupData* two = AddNewsgroup("Second", "kv.test.two");
    CNewsgroupData* three = AddNewsgroup("Third", "kv.test.three");
    for (CNewsgroupData* group : {one, two, three})
        ASSERT_TRUE(QueueNewsgroupRequest(*group, NRQ_GET_HEADERS, false));
    ASSERT_TRUE(EndThread(20000)) << NewsLog();

    EXPECT_EQ(Greetings(), 3) << NewsLog();
    EXPECT_EQ(Count(NewsLog(), "[tx] QUIT"), 3);
    EXPECT_EQ(Articles(one).size(), 5u);
    EXPECT_EQ(Articles(two).size(), 3u);
    EXPECT_EQ(Articles(three).size(), 4u);
}

// The two newsgroups around the deleted one must still be served, on one connection and without a
// message to the user.
TEST_F(NewsThreadInn, AGroupDeletedWhileItsRequestWaitsGetsNothing)
{
    AddAccount("Kv", "127.0.0.1", g_innPorts[0]);
    CNewsgroupData* one = AddNewsgroup("Kv", "kv.test.one");
    CNewsgroupData* gone = AddNewsgroup("Kv", "kv.test.two");
    CNewsgroupData* three = AddNewsgroup("Kv", "kv.test.three");
    // The thread waits for the queue lock held here, so all three wait when the group goes.
    {
        // Taken before the queue lock further down, which is the order the news code keeps for
        // these two locks. The other order could let two threads wait for each other.
        CKVLock groups(LiveNewsgroupsLock());
        for (CNewsgroupData* group : {one, gone, three})
            ASSERT_TRUE(QueueNewsgroupRequest(*group, NRQ_GET_HEADERS, false));
        CKVLock queue(NewsQueueLock);
        // Both locks are held here, so the thread can't be using the newsgroup or its request
        // while they are parted.
        ASSERT_TRUE(gone->PrepareForDeletion());
        root->RemoveChild(gone, true);
    }
    ASSERT_TRUE(EndThread(20000)) << NewsLog();
    EXPECT_EQ(Articles(one).size(), 5u);
    EXPECT_EQ(Articles(three).size(), 4u);
    EXPECT_EQ(Greetings(), 1);
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(NewsThreadInn, GetAllServesOnlyAccountsInGetAll)
{
    AddAccount("First", "127.0.0.1", g_innPorts[0]);
    // The account is left out of Get All by changing it through the pointer that AddAccount
    // returns. Its newsgroup must stay empty although it lies in the tree like the others.
    AddAccount("Second", "127.0.0.1", g_innPorts[0])->m_nIncludeInAll = 0;
    AddAccount("Third", "127.0.0.1", g_innPorts[1]);
    CNewsgroupData* one = AddNewsgroup("First", "kv.test.one");
    CNewsgroupData* two = AddNewsgroup("Second", "kv.test.two");
    CNewsgroupData* three = AddNewsgroup("Third", "kv.test.three");
    GetNewsFromAccounts(ID_NEWS_GET_ALL);
    ASSERT_TRUE(EndThread(20000)) << NewsLog();
    EXPECT_EQ(Articles(one).size(), 5u);
    EXPECT_TRUE(Articles(two).empty());
    EXPECT_EQ(Articles(three).size(), 4u);
    EXPECT_TRUE(shown.empty()) << shown.front();
    // The time of the last check is set for an account that was served and stays 0 for the one
    // left out.
    EXPECT_NE(TheNewsOptions().GetAccount(0)->m_lastCheck, 0);
    EXPECT_EQ(TheNewsOptions().GetAccount(1)->m_lastCheck, 0);

    // Only the account left out has a newsgroup now: nothing to get.
    for (CNewsgroupData* group : {one, three}) {
        ASSERT_TRUE(group->PrepareForDeletion());
        root->RemoveChild(group, true);
    }
    GetNewsFromAccounts(ID_NEWS_GET_ALL);
    // With nothing to get, no thread is started, so the message is already there without turning
    // the loop.
    EXPECT_FALSE(IsNewsThreadRunning());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "You are not subscribed to any newsgroup to get news from.\n\nPlease, create a newsgroup(s) "
                        "in selector (News | New | Newsgroup) and try again.");
}

// Gets the headers first, then the body of a single article and the list of newsgroups together,
// and checks that each result lands in its own place.
TEST_F(NewsThreadInn, GetBodyFillsOneArticleAndTheListDownloadFillsTheList)
{
    CNewsAccount* account = AddAccount("Kv", "127.0.0.1", g_innPorts[0]);
    CNewsgroupData* one = AddNewsgroup("Kv", "kv.test.one");
    ASSERT_TRUE(QueueNewsgroupRequest(*one, NRQ_GET_HEADERS, false));
    ASSERT_TRUE(EndThread(20000));
    ASSERT_EQ(Articles(one).size(), 5u);
    // Stays valid through the second run, since fetching a body fills the article that is there
    // and doesn't replace it.
    CNewsArticleData* third = Articles(one)[2];
    {
        CKVLock lock(NewsQueueLock);
        ASSERT_TRUE(third->CanGetBody());
    }
    CNewsgroupsArray list;
    {
        // Held over both calls, so the thread can't take the first request before the second is
        // queued.
        CKVLock lock(NewsQueueLock);
        ASSERT_TRUE(QueueArticleBodyRequest(*third));
        ASSERT_TRUE(EnqueueNewsRequest(std::make_unique<CNewsRequest>(account, &list, false)));
    }
    ASSERT_TRUE(EndThread(20000)) << NewsLog();
    EXPECT_TRUE(third->m_newsFlags & CNewsArticleData::NF_BODY) << NewsLog();
    // The neighbour must still have no body, which shows that the request fetched one article and
    // not the whole newsgroup.
    EXPECT_FALSE(Articles(one)[1]->m_newsFlags & CNewsArticleData::NF_BODY);
    EXPECT_EQ(list.GetDownloadState(), CNewsgroupsArray::DownloadDone);
    // One entry for each group the server was started with. The ASSERT on Find in the next line
    // guards the access to the description.
    ASSERT_EQ(list.GetSize(), 3);
    ASSERT_NE(list.Find("kv.test.two"), nullptr);
    EXPECT_EQ(list.Find("kv.test.two")->m_description, "The second group");
}
