#include "DiagFixture.h"

#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"

#include <atomic>
#include <functional>
#include <memory>
#include <set>

namespace {

// A worker running a function.
class FuncWorker : public ThKvw
{
public:
    explicit FuncWorker(std::function<void(FuncWorker&)> body) : m_body(std::move(body)) {}
    ~FuncWorker() override { Join(); }

protected:
    int Run() override
    {
        m_body(*this);
        return 0;
    }

private:
    std::function<void(FuncWorker&)> m_body;
};

TEST(ThreadContext, NewWorkerStartsWithDefaultsWhateverItsCreatorDoes)
{
    CGlobalData creator;
    SetThreadContext(&creator);
    SetReadVersion(80);
    SetWriteVersion(60);
    SetCopying(1);

    CGlobalData seen;
    FuncWorker worker([&](FuncWorker&) { seen = *GetThreadContext(); });
    ASSERT_TRUE(worker.Start());
    worker.Join();
    EXPECT_EQ(seen.m_readVersion, -1);
    EXPECT_EQ(seen.m_readSubVersion, -1);
    EXPECT_EQ(seen.m_writeVersion, 93);
    EXPECT_EQ(seen.m_archivingFile, nullptr);
    EXPECT_EQ(seen.m_serializeChildren, 1);
    EXPECT_EQ(seen.m_copying + seen.m_cutting + seen.m_duplicating + seen.m_frameCopying + seen.m_archivingElement +
                  seen.m_savingDataFile,
              0);
    EXPECT_EQ(GetWriteVersion(), 60);
    SetThreadContext(nullptr);
}

TEST(ThreadContext, WriteVersionsOfTwoThreadsStayApart)
{
    std::atomic<int> phase{0};
    int otherSaw = 0;
    FuncWorker worker([&](FuncWorker&) {
        SetWriteVersion(70);
        phase = 1;
        while (phase != 2)
            std::this_thread::yield();
        otherSaw = GetWriteVersion();
    });
    CGlobalData mine;
    SetThreadContext(&mine);
    ASSERT_TRUE(worker.Start());
    while (phase != 1)
        std::this_thread::yield();
    SetWriteVersion(90);
    phase = 2;
    worker.Join();
    EXPECT_EQ(otherSaw, 70);
    EXPECT_EQ(GetWriteVersion(), 90);
    SetThreadContext(nullptr);
}

class NamedContext : public CGlobalData
{
public:
    explicit NamedContext(std::string name) : m_name(std::move(name)) {}
    std::string GetThreadClassName() const override { return m_name; }

private:
    std::string m_name;
};

// The name follows each binding and outlives the context it came from.
TEST(ThreadContext, ClassNameFollowsTheBoundContextAndOutlivesIt)
{
    const char* first = nullptr;
    {
        NamedContext a("ThFirst");
        SetThreadContext(&a);
        first = GetCurrentThreadClassName();
        EXPECT_EQ(GetCurrentThreadClassName(), first);
        NamedContext b("ThSecond");
        SetThreadContext(&b);
        EXPECT_STREQ(GetCurrentThreadClassName(), "ThSecond");
        SetThreadContext(nullptr);
    }
    EXPECT_STREQ(first, "ThFirst");
    EXPECT_STREQ(GetCurrentThreadClassName(), "<Unknown thread>");
    CGlobalData plain;
    SetThreadContext(&plain);
    EXPECT_STREQ(GetCurrentThreadClassName(), "CGlobalData");
    SetThreadContext(nullptr);
}

using NoContextTest = DataFolderTest;

TEST_F(NoContextTest, AccessorsWithoutContextAnswerDefaultsAndReport)
{
    std::thread plain([] {
        EXPECT_EQ(GetSerializeChildren(), 0); // a context starts with 1
        EXPECT_EQ(GetReadVersion(), -1);
        EXPECT_EQ(GetWriteVersion(), 93);
        SetCutting(1);
        EXPECT_EQ(IsCutting(), 0);
    });
    plain.join();
    EXPECT_EQ(Count(LogText(), "Threads.cpp: "), 5u);
}

// ---- CKVMutex ----

struct CountingAction : CQueuedAction
{
    CountingAction(int key, int* runs, int* deletes) : key(key), runs(runs), deletes(deletes) {}
    ~CountingAction() override { ++*deletes; }
    void Run() override { ++*runs; }
    bool IsEqual(const CQueuedAction& other) const override
    {
        auto* o = dynamic_cast<const CountingAction*>(&other);
        return o && o->key == key;
    }
    int key;
    int* runs;
    int* deletes;
};

std::vector<CQueuedAction*> g_posted;

// Keeps posted actions, or hands them to a test's own function.
struct CPostingServices : IAppServicesHost {
    bool PostAction(CQueuedAction* action) override
    {
        if (post)
            return post(action);
        g_posted.push_back(action);
        return true;
    }
    std::function<bool(CQueuedAction*)> post;
};

class MutexTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        g_posted.clear();
        m_previousServices = FoundationHost().appServices.Install(&services);
    }
    void TearDown() override
    {
        for (CQueuedAction* a : g_posted) {
            a->Run();
            delete a;
        }
        FoundationHost().appServices.Install(m_previousServices);
        SetWaitSliceLengths(10000, 60000);
        DataFolderTest::TearDown();
    }
    int runs = 0, deletes = 0;
    CPostingServices services;

private:
    IAppServicesHost* m_previousServices = nullptr;
};

TEST_F(MutexTest, QueuedActionsArePostedOnlyAtTheLastUnlock)
{
    CKVMutex m;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m.Lock(0));
    EXPECT_EQ(m.PostOnUnlock(new CountingAction(1, &runs, &deletes), false), 1);
    EXPECT_EQ(m.GetLockCount(), 3);
    m.Unlock();
    m.Unlock();
    EXPECT_TRUE(g_posted.empty());
    m.Unlock();
    EXPECT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(m.GetLockCount(), 0);
}

TEST_F(MutexTest, PostedActionMayTakeTheSameMutexAgain)
{
    CKVMutex m;
    struct Relock : CQueuedAction
    {
        explicit Relock(CKVMutex& m) : m(m) {}
        void Run() override {}
        bool IsEqual(const CQueuedAction&) const override { return false; }
        CKVMutex& m;
    };
    bool relocked = false;
    services.post = [&](CQueuedAction* a) {
        relocked = m.Lock(0) && m.Unlock(); // posted while unlocking: no self-deadlock
        delete a;
        return true;
    };
    m.Lock(0);
    m.PostOnUnlock(new Relock(m), false);
    m.Unlock();
    EXPECT_TRUE(relocked);
}

TEST_F(MutexTest, WithoutAMainWindowTheUserInterfaceThreadRunsTheAction)
{
    FoundationHost().appServices.Uninstall();
    CTestUiLoop loop;
    CKVMutex m;
    m.Lock(0);
    m.PostOnUnlock(new CountingAction(1, &runs, &deletes), false);
    std::thread worker([&] { m.PostQueuedActions(); });
    worker.join();
    EXPECT_EQ(runs, 0); // queued for the user-interface thread, not run by the worker
    EXPECT_EQ(loop.RunPending(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletes, 1);
    m.Unlock();
}

TEST_F(MutexTest, OnlyIfNewDropsAnEqualAction)
{
    CKVMutex m;
    EXPECT_EQ(m.PostOnUnlock(new CountingAction(1, &runs, &deletes), true), 1);
    EXPECT_EQ(m.PostOnUnlock(new CountingAction(1, &runs, &deletes), true), 1);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(m.PostOnUnlock(new CountingAction(2, &runs, &deletes), true), 2);
    EXPECT_EQ(m.PostOnUnlock(new CountingAction(1, &runs, &deletes), false), 3);
    EXPECT_TRUE(g_posted.empty()); // never posted while free
}

TEST_F(MutexTest, DestroyingDeletesQueuedActionsWithoutRunningThem)
{
    {
        CKVMutex m;
        m.PostOnUnlock(new CountingAction(1, &runs, &deletes), false);
        m.PostOnUnlock(new CountingAction(2, &runs, &deletes), false);
    }
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Count(LogText(), "Threads.cpp: "), 1u);
}

TEST_F(MutexTest, UnlockByAnotherThreadFailsAndKeepsTheRecords)
{
    CKVMutex m;
    m.Lock(0);
    bool result = true;
    std::thread other([&] { result = m.Unlock(); });
    other.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(m.GetLockCount(), 1);
    CLockedInfoEx info;
    EXPECT_TRUE(m.GetLastLockInfo(info));
    EXPECT_FALSE(info.stack.empty());
    EXPECT_TRUE(m.Unlock());
}

TEST_F(MutexTest, LockTimesOutWhileAnotherThreadHoldsIt)
{
    CKVMutex m;
    CKVEvent locked, release;
    FuncWorker holder([&](FuncWorker&) {
        m.Lock();
        locked.Set();
        release.Wait(INFINITE_WAIT);
        m.Unlock();
    });
    holder.Start();
    locked.Wait(INFINITE_WAIT);
    EXPECT_FALSE(m.Lock(50));
    release.Set();
    EXPECT_TRUE(m.Lock(5000));
    m.Unlock();
}

// A holder parked in a named function, so that its stacks can be recognised.
__attribute__((noinline)) void HoldTheLockUntilReleased(CKVMutex& m, CKVEvent& locked, CKVEvent& release)
{
    m.Lock();
    locked.Set();
    release.Wait(INFINITE_WAIT);
    m.Unlock();
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) bool WaitForTheHeldLock(CKVMutex& m)
{
    bool ok = LockWithDiagnostics(m, INFINITE_WAIT);
    asm volatile("" ::: "memory");
    return ok;
}

TEST_F(MutexTest, WaitCrossingSlicesWritesTheReportWithBothStacks)
{
    SetWaitSliceLengths(500, 500);
    CTestUiLoop ui; // this thread is the user-interface thread; the holder is not
    CKVMutex m;
    CKVEvent locked, release;
    FuncWorker holder([&](FuncWorker&) { HoldTheLockUntilReleased(m, locked, release); });
    holder.Start();
    locked.Wait(INFINITE_WAIT);
    // Released one and a half slices after the report: one more slice runs out.
    std::thread releaser([&] {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (LogText().find("Locker thread current state:") == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(750));
        release.Set();
    });
    CGlobalData waiterContext;
    SetThreadContext(&waiterContext);
    EXPECT_TRUE(WaitForTheHeldLock(m));
    SetThreadContext(nullptr);
    m.Unlock();
    releaser.join();

    std::string log = LogText();
    EXPECT_EQ(Count(log, "Infinite waiting: 500 in CGlobalData\r\n"), 1u);
    size_t lockedBy = log.find("Locked by:\r\n");
    size_t current = log.find("Locker thread current state:\r\n");
    ASSERT_NE(lockedBy, std::string::npos);
    ASSERT_NE(current, std::string::npos);
    // The waiter's stack, then the holder's stack when it locked, then where it is now.
    EXPECT_NE(log.substr(0, lockedBy).find("WaitForTheHeldLock"), std::string::npos);
    EXPECT_NE(log.substr(lockedBy, current - lockedBy).find("HoldTheLockUntilReleased"), std::string::npos);
    EXPECT_NE(log.substr(current).find("HoldTheLockUntilReleased"), std::string::npos);
    // One "+" per slice that ran out: the first and the one after the report.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.substr(log.size() - 3), "\n++");
}

TEST_F(MutexTest, WaitShorterThanASliceTimesOutWithoutTrace)
{
    SetWaitSliceLengths(200, 200);
    std::timed_mutex plain;
    plain.lock();
    std::thread waiter([&] { EXPECT_FALSE(LockWithDiagnostics(plain, 100)); });
    waiter.join();
    EXPECT_EQ(LogText(), "");
    // Longer than a slice: reported, then given up at the limit.
    std::thread longer([&] { EXPECT_FALSE(LockWithDiagnostics(plain, 450)); });
    longer.join();
    plain.unlock();
    std::string log = LogText();
    EXPECT_EQ(Count(log, "Infinite waiting: 200 in <Unknown thread>\r\n"), 1u);
    EXPECT_EQ(Count(log, "STACK TRACE:"), 1u);
}

TEST_F(MutexTest, EventWaitsReturnTheSignalledEvent)
{
    CKVEvent a(true, false), b(false, false);
    EXPECT_EQ(WaitWithDiagnostics(a, 10), WaitResult::TimedOut);
    b.Set();
    EXPECT_EQ(MultiLockWithDiagnostics({&a, &b}, 100, false), 1);
    EXPECT_FALSE(b.IsSet()); // automatic reset
    EXPECT_EQ(MultiLockWithDiagnostics({&a, &b}, 20, false), -1);
    a.Set();
    b.Set();
    EXPECT_EQ(MultiLockWithDiagnostics({&a, &b}, 100, true), 0);
    EXPECT_EQ(LogText(), "");
}

// ---- Workers, panes and the shut-down ----

class FakeStatusBar : public IMainStatusBar
{
public:
    int AddWorkerPane() override
    {
        EXPECT_TRUE(IsUiThread());
        for (int pane = 1; pane <= 4; ++pane)
            if (!panes.count(pane)) {
                panes.insert(pane);
                return pane;
            }
        return -1;
    }
    int GetPaneWidth(int) override { return width; }
    void RemoveWorkerPane(int pane) override
    {
        EXPECT_TRUE(IsUiThread());
        panes.erase(pane);
    }
    void SetPaneProgress(int pane, std::shared_ptr<XProgressCtrl> p) override
    {
        EXPECT_TRUE(IsUiThread());
        if (p)
            progress[pane] = p;
        else
            progress.erase(pane);
    }

    std::set<int> panes;
    std::map<int, std::shared_ptr<XProgressCtrl>> progress;
    int width = 100;
};

class WorkerTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        loop = std::make_unique<CTestUiLoop>();
        FoundationHost().statusBar.Install(&bar);
    }
    void TearDown() override
    {
        FoundationHost().statusBar.Uninstall();
        loop.reset();
        DataFolderTest::TearDown();
    }
    FakeStatusBar bar;
    std::unique_ptr<CTestUiLoop> loop;
};

TEST_F(WorkerTest, NoWorkerEventFollowsTheFirstAndTheLastWorker)
{
    EXPECT_TRUE(GetNoWorkerEvent().IsSet());
    CKVEvent go;
    FuncWorker a([&](FuncWorker&) { go.Wait(INFINITE_WAIT); });
    FuncWorker b([&](FuncWorker&) { go.Wait(INFINITE_WAIT); });
    a.Start();
    EXPECT_FALSE(GetNoWorkerEvent().IsSet());
    b.Start();
    EXPECT_EQ(GetRunningWorkerCount(), 2);
    {
        auto lock = LockWorkerList();
        EXPECT_EQ(GetWorkerList().front(), &b); // newest first
    }
    go.Set();
    a.Join();
    b.Join();
    EXPECT_TRUE(GetNoWorkerEvent().IsSet());
    EXPECT_EQ(GetRunningWorkerCount(), 0);
}

TEST_F(WorkerTest, WorkerGetsAPaneAndProgressThroughTheUiThread)
{
    std::atomic<bool> done{false};
    CKVEvent finish;
    int pane = 0;
    XProgressCtrl* seenByWorker = nullptr;
    FuncWorker worker([&](FuncWorker& self) {
        pane = self.AddStatusPane(true);
        seenByWorker = GetThreadProgressCtrl();
        if (seenByWorker) {
            seenByWorker->SetText("Sending mail");
            seenByWorker->SetPos(40);
        }
        done = true;
        finish.Wait(INFINITE_WAIT);
    });
    worker.Start();
    ASSERT_TRUE(loop->RunUntil([&] { return done.load(); }, 5000));
    finish.Set();
    EXPECT_EQ(pane, 1);
    ASSERT_NE(seenByWorker, nullptr);
    ASSERT_EQ(bar.progress.count(1), 1u);
    EXPECT_EQ(bar.progress[1].get(), seenByWorker);
    EXPECT_EQ(bar.progress[1]->GetSnapshot().text, "Sending mail");
    EXPECT_EQ(GetThreadProgressCtrl(), nullptr); // not on the user-interface thread
    // Ending gives the pane back, through the user-interface thread again.
    ASSERT_TRUE(loop->RunUntil([&] { return !worker.IsRunning(); }, 5000));
    loop->RunPending();
    worker.Join();
    EXPECT_TRUE(bar.panes.empty());
    EXPECT_TRUE(bar.progress.empty());
    EXPECT_NE(LogText().find("Quit progress"), std::string::npos);
}

TEST_F(WorkerTest, FifthWorkerAndNarrowBarGetNoPane)
{
    bar.panes = {1, 2, 3, 4};
    int pane = 0;
    FuncWorker fifth([&](FuncWorker& self) { pane = self.AddStatusPane(false); });
    fifth.Start();
    ASSERT_TRUE(loop->RunUntil([&] { return !fifth.IsRunning(); }, 5000));
    fifth.Join();
    EXPECT_EQ(pane, -1);

    bar.panes.clear();
    bar.width = 19;
    FuncWorker narrow([&](FuncWorker& self) { pane = self.AddStatusPane(true); });
    narrow.Start();
    ASSERT_TRUE(loop->RunUntil([&] { return !narrow.IsRunning(); }, 5000));
    narrow.Join();
    EXPECT_EQ(pane, -1);
    EXPECT_TRUE(bar.panes.empty());
}

TEST_F(WorkerTest, HungUiThreadLeavesTheWorkerWithoutAPane)
{
    int pane = 0;
    FuncWorker worker([&](FuncWorker& self) { pane = self.AddStatusPane(true); });
    auto start = std::chrono::steady_clock::now();
    worker.Start(); // the test loop is never run: the user-interface thread does not answer
    worker.Join();
    EXPECT_EQ(pane, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    loop->RunPending(); // the dropped call never runs
    EXPECT_TRUE(bar.panes.empty());
}

class StubbornWorker : public ThKvw
{
public:
    ~StubbornWorker() override { Join(); }
    CKVEvent release;

protected:
    int Run() override
    {
        release.Wait(INFINITE_WAIT); // ignores the stop request
        return 0;
    }
};

TEST_F(WorkerTest, ShutDownWaitIsBoundedAndNamesTheWorkersLeft)
{
    std::atomic<int> dispatched{0};
    FuncWorker polite([](FuncWorker& self) {
        while (!self.IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    StubbornWorker stubborn;
    polite.Start();
    stubborn.Start();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForWorkersToEnd(400, 100, [&] { ++dispatched; }));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_GT(dispatched.load(), 3);
    polite.Join();
    std::string log = LogText();
    EXPECT_NE(log.find("Shut-down waiting for "), std::string::npos);
    size_t last = log.find("Shut-down stops waiting for 1 worker(s):\r\n  (anonymous namespace)::StubbornWorker");
    EXPECT_NE(last, std::string::npos);

    stubborn.release.Set();
    EXPECT_TRUE(WaitForWorkersToEnd(2000, 100, nullptr));
}

TEST_F(WorkerTest, WorkerPostsToTheUiThreadAndWaits)
{
    std::thread::id ranOn;
    bool answered = false;
    FuncWorker worker([&](FuncWorker&) { answered = PostToUiThreadAndWait([&] { ranOn = std::this_thread::get_id(); }, 2000); });
    worker.Start();
    ASSERT_TRUE(loop->RunUntil([&] { return !worker.IsRunning(); }, 5000));
    worker.Join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(WorkerTest, OrphanedProgressIsTakenFromItsPane)
{
    FuncWorker owner([](FuncWorker&) {});
    auto progress = std::make_shared<XProgressCtrl>(3, &owner); // owner never entered the list
    bar.progress[3] = progress;
    XProgressCtrl* raw = progress.get();
    progress.reset();
    EXPECT_TRUE(IsLiveProgressCtrl(raw));
    CloseOrphanedProgressThreads();
    EXPECT_TRUE(bar.progress.empty());
    EXPECT_FALSE(IsLiveProgressCtrl(raw));
    std::string log = LogText();
    EXPECT_NE(log.find("XProgressCtrl have no owner thread!\r\nDeleting XProgressCtrl.\r\n"), std::string::npos);
}

} // namespace
