/*
 * Carries the per-thread context, events, a recursive mutex that records its holders, and worker
 * threads from start to end. The waits with diagnostics go through DiagnosedWait, which cuts them
 * into slices and logs the waiting stack, and for a CKVMutex its holder, once the first slice has
 * passed. A worker becomes its thread's context, enters the shared list in InitInstance and leaves
 * it in ExitInstance; the last one out sets the event that WaitForWorkersToEnd waits on. A second
 * list owns the adopted workers. Changes to status panes are handed to the user-interface thread.
 */
#include "foundation/Threads.h"

#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/LockTrace.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/exception_handler.h"
#include "platform/UiBridge.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <typeinfo>

// ---- Per-thread context ----------------------------------------------------------------------

namespace {

thread_local CGlobalData* t_context = nullptr;
thread_local const char* t_className = nullptr; // t_context's class name, interned
std::atomic<bool> g_closingDown{false};

// Falls back to the raw name when demangling fails. The buffer comes from malloc, hence free and
// not delete; free accepts the null of a failed call.
std::string Demangle(const char* name)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : name;
    std::free(text);
    return result;
}

// One lasting copy of each name: the answers stay valid for the life of the process.
const char* InternName(std::string name)
{
    static std::mutex mutex;
    static auto* names = new std::set<std::string, std::less<>>;
    std::lock_guard lock(mutex);
    // A set never moves its nodes, so later insertions leave the pointers already given out valid.
    // A name that is present already yields the first copy.
    return names->insert(std::move(name)).first->c_str();
}

} // namespace

std::string CGlobalData::GetThreadClassName() const { return Demangle(typeid(*this).name()); }

CGlobalData* GetThreadContext() { return t_context; }
void SetThreadContext(CGlobalData* ctx)
{
    t_context = ctx;
    // The cached name belongs to the old context; without this reset a thread would go on
    // reporting the class of its former context.
    t_className = nullptr;
}

const char* GetCurrentThreadClassName()
{
    if (!t_context)
        return "<Unknown thread>";
    if (!t_className)
        t_className = InternName(t_context->GetThreadClassName());
    return t_className;
}

// Each accessor reports its own line when the thread has no context.
#define KV_CONTEXT_GETTER(type, name, field, fallback)      \
    type name()                                             \
    {                                                       \
        if (CGlobalData* ctx = t_context)                   \
            return ctx->field;                              \
        ASSERT_FAILED();                                    \
        return fallback;                                    \
    }
// Without a context the value is dropped after the assertion, so a later read gives the getter's
// fallback and not the value set here.
#define KV_CONTEXT_SETTER(type, name, field)                \
    void name(type value)                                   \
    {                                                       \
        if (CGlobalData* ctx = t_context)                   \
            ctx->field = value;                             \
        else                                                \
            ASSERT_FAILED();                                \
    }

// The fallbacks differ: on a thread without a context GetReadVersion gives -1, GetWriteVersion
// gives KvbCurrentVersion, and the flags give 0.
KV_CONTEXT_GETTER(int32_t, GetReadVersion, m_readVersion, -1)
KV_CONTEXT_SETTER(int32_t, SetReadVersion, m_readVersion)
KV_CONTEXT_GETTER(int32_t, GetReadSubVersion, m_readSubVersion, -1)
KV_CONTEXT_SETTER(int32_t, SetReadSubVersion, m_readSubVersion)
KV_CONTEXT_GETTER(int32_t, GetWriteVersion, m_writeVersion, KvbCurrentVersion)
KV_CONTEXT_SETTER(int32_t, SetWriteVersion, m_writeVersion)
KV_CONTEXT_GETTER(CFileData*, GetArchivingFile, m_archivingFile, nullptr)
KV_CONTEXT_SETTER(CFileData*, SetArchivingFile, m_archivingFile)
KV_CONTEXT_GETTER(int32_t, IsCopying, m_copying, 0)
KV_CONTEXT_SETTER(int32_t, SetCopying, m_copying)
KV_CONTEXT_GETTER(int32_t, IsCutting, m_cutting, 0)
KV_CONTEXT_SETTER(int32_t, SetCutting, m_cutting)
KV_CONTEXT_GETTER(int32_t, GetSerializeChildren, m_serializeChildren, 0)
KV_CONTEXT_SETTER(int32_t, SetSerializeChildren, m_serializeChildren)
KV_CONTEXT_GETTER(int32_t, IsDuplicating, m_duplicating, 0)
KV_CONTEXT_SETTER(int32_t, SetDuplicating, m_duplicating)
KV_CONTEXT_GETTER(int32_t, IsFrameCopying, m_frameCopying, 0)
KV_CONTEXT_SETTER(int32_t, SetFrameCopying, m_frameCopying)
KV_CONTEXT_GETTER(int32_t, IsArchivingElement, m_archivingElement, 0)
KV_CONTEXT_SETTER(int32_t, SetArchivingElement, m_archivingElement)
KV_CONTEXT_GETTER(int32_t, IsSavingDataFile, m_savingDataFile, 0)
KV_CONTEXT_SETTER(int32_t, SetSavingDataFile, m_savingDataFile)

#undef KV_CONTEXT_GETTER
#undef KV_CONTEXT_SETTER

void SetAppClosingDown(bool closing) { g_closingDown = closing; }
bool IsAppClosingDown() { return g_closingDown.load(); }

// ---- Events ------------------------------------------------------------------------------------

CKVEvent::CKVEvent(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

void CKVEvent::Set()
{
    // Notified under the lock: a waiter that owns the event (one on its stack) may return and
    // destroy it as soon as it sees the flag, and must not do so before the notification is done.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    m_cond.notify_all();
}

void CKVEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

// Looks without consuming: an automatic-reset event stays signalled, which lets
// MultiLockWithDiagnostics poll several events before it takes one.
bool CKVEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signalled;
}

// The flag is tested before any sleep, so a timeout of 0 simply asks for the present state. False
// means the time ran out and the event was left as it was.
bool CKVEvent::Wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return m_signalled; };
    if (timeoutMs == INFINITE_WAIT)
        m_cond.wait(lock, ready);
    else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    // Cleared under the same lock that saw the flag. Set wakes all waiters, but for an
    // automatic-reset event the first to get the lock takes the signal and the others go back to
    // waiting.
    if (!m_manualReset)
        m_signalled = false;
    return true;
}

// ---- Diagnosable waits ---------------------------------------------------------------------------

namespace {

std::atomic<uint32_t> g_uiSlice{10000};
std::atomic<uint32_t> g_otherSlice{60000};

using Attempt = std::function<bool(uint32_t)>;

bool TraceHolderIfKnown(CKVMutex& mutex)
{
    CLockedInfoEx info;
    if (!mutex.GetLastLockInfo(info))
        return false;
    TraceOut("Locked by:\n");
    TraceStackArray(info.stack);
    // The stack of a holder on the user-interface thread is traced as recorded; for another thread
    // its present state is added, which shows what it is doing while it keeps the mutex.
    if (!info.uiThread) {
        TraceOut("Locker thread current state:\n");
        TraceThreadStack(info.thread);
    }
    return true;
}

void TraceHolder(CKVMutex& mutex)
{
    if (!TraceHolderIfKnown(mutex))
        ASSERT_FAILED();
}

// Calls attempt with at most one slice at a time until it succeeds or the timeout is used up. With
// a timeout of 25000 and a slice of 10000, the attempts get 10000, 10000 and about 5000 ms, then
// the answer is false. The trace is written once, after the first failed slice, and a wait that
// fits into one slice leaves none.
bool DiagnosedWait(const Attempt& attempt, uint32_t timeout, CKVMutex* holderSource)
{
    const uint32_t slice = GetWaitSliceLength();
    auto start = std::chrono::steady_clock::now();
    if (attempt(std::min(timeout, slice)))
        return true;
    // The first slice is charged by the clock, later ones by their nominal length. An infinite
    // timeout is never reduced, so the loop below ends for it only when attempt succeeds.
    if (timeout != INFINITE_WAIT) {
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        timeout = static_cast<uint32_t>(std::max<long long>(0, static_cast<long long>(timeout) - waited));
    }
    uint32_t next = std::min(timeout, slice);
    if (next == 0)
        return false;

    TraceOut("Infinite waiting: %u in %s\n", slice, GetCurrentThreadClassName());
    TraceCurrentStack();
    if (holderSource)
        TraceHolder(*holderSource);
    WriteLogText("+");
    for (;;) {
        if (attempt(next))
            return true;
        WriteLogText("+");
        if (timeout != INFINITE_WAIT)
            timeout -= std::min(timeout, next);
        next = std::min(timeout, slice);
        if (next == 0)
            return false;
    }
}

} // namespace

// Unlike TraceHolder, adds no assertion of its own when there is no record to trace.
void TraceLockHolder(CKVMutex& mutex) { TraceHolderIfKnown(mutex); }

// At least 1 ms each: DiagnosedWait takes a next slice of 0 as the end of the timeout, so a zero
// length would make even an infinite wait give up.
void SetWaitSliceLengths(uint32_t uiThreadMs, uint32_t otherMs)
{
    g_uiSlice = std::max<uint32_t>(1, uiThreadMs);
    g_otherSlice = std::max<uint32_t>(1, otherMs);
}

uint32_t GetWaitSliceLength() { return IsUiThread() ? g_uiSlice.load() : g_otherSlice.load(); }

bool LockWithDiagnostics(CKVMutex& mutex, uint32_t timeoutMs)
{
    return DiagnosedWait([&](uint32_t ms) { return mutex.Lock(ms); }, timeoutMs, &mutex);
}

// The standard mutexes cannot name their owner, so no holder is traced. CKVMutex takes its own
// bookkeeping mutex through this overload, and the null also keeps a slow wait there from asking
// for a holder through the same bookkeeping.
bool LockWithDiagnostics(std::timed_mutex& mutex, uint32_t timeoutMs)
{
    if (mutex.try_lock())
        return true; // no clock read unless there is a wait
    return DiagnosedWait([&](uint32_t ms) { return mutex.try_lock_for(std::chrono::milliseconds(ms)); }, timeoutMs, nullptr);
}

bool LockWithDiagnostics(std::recursive_timed_mutex& mutex, uint32_t timeoutMs)
{
    if (mutex.try_lock())
        return true; // no clock read unless there is a wait
    return DiagnosedWait([&](uint32_t ms) { return mutex.try_lock_for(std::chrono::milliseconds(ms)); }, timeoutMs, nullptr);
}

WaitResult WaitWithDiagnostics(CKVEvent& event, uint32_t timeoutMs)
{
    return DiagnosedWait([&](uint32_t ms) { return event.Wait(ms); }, timeoutMs, nullptr) ? WaitResult::Signalled
                                                                                       : WaitResult::TimedOut;
}

// Polls the events every 5 ms. Answers -1 on timeout, 0 when waitForAll is met, else the lowest
// index found set: with the second and third of three events set, the answer is 1. An empty list
// never counts as signalled, so such a wait can only time out.
int MultiLockWithDiagnostics(const std::vector<CKVEvent*>& events, uint32_t timeoutMs, bool waitForAll)
{
    int signalled = -1;
    auto poll = [&]() {
        bool all = true;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]->IsSet()) {
                if (!waitForAll) {
                    signalled = static_cast<int>(i);
                    return true;
                }
            } else {
                all = false;
            }
        }
        if (waitForAll && all && !events.empty()) {
            signalled = 0;
            return true;
        }
        return false;
    };
    auto attempt = [&](uint32_t ms) {
        // The wait arrives here in slices, so ms stays finite even when the caller's timeout is
        // infinite. The events are looked at before the clock, so even 0 ms gives them one look.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!poll()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    if (!DiagnosedWait(attempt, timeoutMs, nullptr))
        return -1;
    // Automatic-reset events are consumed by the wait.
    if (waitForAll) {
        for (CKVEvent* e : events)
            e->Wait(0);
    } else {
        events[static_cast<size_t>(signalled)]->Wait(0);
    }
    return signalled;
}

// ---- CKVMutex ---------------------------------------------------------------------------------------

CKVMutex::CKVMutex() = default;

// Actions still queued are owned by the mutex and are deleted, not posted. The assertion comes
// after the bookkeeping mutex is released.
CKVMutex::~CKVMutex()
{
    m_bookkeeping.lock();
    bool actionsLeft = !m_queue.empty();
    for (CQueuedAction* action : m_queue)
        delete action;
    m_queue.clear();
    while (!m_records.empty())
        m_records.pop_back();
    m_bookkeeping.unlock();
    if (actionsLeft)
        ASSERT_FAILED();
}

// The bare recursive lock without records. The owner only raises m_depth and never waits; another
// thread waits until the depth is back to 0. False leaves owner and depth untouched.
bool CKVMutex::TryAcquire(uint32_t timeoutMs)
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_state);
    if (m_depth > 0 && m_owner == me) {
        ++m_depth;
        return true;
    }
    auto free = [this] { return m_depth == 0; };
    if (timeoutMs == INFINITE_WAIT)
        m_released.wait(lock, free);
    else if (!m_released.wait_for(lock, std::chrono::milliseconds(timeoutMs), free))
        return false;
    m_owner = me;
    m_depth = 1;
    return true;
}

// Each successful call, a nested one included, adds one record and raises m_lockCount by one, so
// both must match in number. The record is filled before the bookkeeping mutex is taken, which
// keeps that mutex held only for the insertion.
bool CKVMutex::Lock(uint32_t timeoutMs)
{
    if (!TryAcquire(timeoutMs))
        return false;
    auto record = std::make_unique<CLockedInfoEx>();
    record->thread = pthread_self();
    record->hasThread = true;
    record->uiThread = IsUiThread();
    record->threadName = GetCurrentThreadClassName();
#ifndef NDEBUG
    // Release builds read the holder's stack only when someone asks for it (GetLastLockInfo).
    CaptureCurrentStack(record->stack);
#endif
    LockWithDiagnostics(m_bookkeeping, INFINITE_WAIT);
    m_records.push_back(std::move(record));
    ++m_lockCount;
    m_bookkeeping.unlock();
    return true;
}

// Releases nothing and leaves depth, records and queue alone; giving up the mutex takes the form
// without arguments.
bool CKVMutex::Unlock(long, long*) { return true; }

bool CKVMutex::Unlock()
{
    // Held from before the release until the record is gone. A thread that gets the mutex in
    // between has to wait here before it can add its record, so pop_back removes the record of the
    // lock being given up and not the newcomer's.
    LockWithDiagnostics(m_bookkeeping, INFINITE_WAIT);
    {
        std::lock_guard<std::mutex> lock(m_state);
        // Only the owner may release. A call from another thread, or on a free mutex, changes
        // nothing and answers false.
        if (m_depth == 0 || m_owner != std::this_thread::get_id()) {
            m_bookkeeping.unlock();
            ASSERT_FAILED();
            return false;
        }
        if (--m_depth == 0)
            m_owner = std::thread::id();
    }
    // Sent for nested releases too; a waiter woken early finds the depth above 0 and goes on
    // waiting.
    m_released.notify_one();
    if (m_records.empty()) {
        m_bookkeeping.unlock();
        ASSERT_FAILED();
        return false;
    }
    m_records.pop_back();
    --m_lockCount;
    // Actions are taken off under the bookkeeping mutex but posted after it is released.
    std::list<CQueuedAction*> due;
    // Only the outermost release hands out the queue: after two Locks the first Unlock leaves the
    // count at 1 and the actions stay queued.
    if (m_lockCount == 0)
        due.swap(m_queue);
    m_bookkeeping.unlock();
    for (CQueuedAction* action : due) {
        // When posting is refused, the action still belongs to this code and is deleted here.
        if (!FoundationHost().appServices.Get().PostAction(action)) {
            ASSERT_FAILED();
            delete action;
        }
    }
    return true;
}

// Takes ownership of action and answers the queue length afterwards. With onlyIfNew, an equal
// action already queued wins: the new one is deleted, so the caller must not use the pointer after
// the call. Whether the mutex is locked is not checked; on a free one the action waits for a later
// outermost Unlock or for PostQueuedActions.
int CKVMutex::PostOnUnlock(CQueuedAction* action, bool onlyIfNew)
{
    LockWithDiagnostics(m_bookkeeping, INFINITE_WAIT);
    if (onlyIfNew && action) {
        for (CQueuedAction* queued : m_queue)
            if (queued->IsEqual(*action)) {
                delete action;
                int n = static_cast<int>(m_queue.size());
                m_bookkeeping.unlock();
                return n;
            }
    }
    m_queue.push_back(action);
    int n = static_cast<int>(m_queue.size());
    m_bookkeeping.unlock();
    return n;
}

// Posts the queue without waiting for a release. The list is swapped out first, so PostAction runs
// without the bookkeeping mutex and may itself lead to new entries.
void CKVMutex::PostQueuedActions()
{
    LockWithDiagnostics(m_bookkeeping, INFINITE_WAIT);
    std::list<CQueuedAction*> due;
    due.swap(m_queue);
    m_bookkeeping.unlock();
    for (CQueuedAction* action : due) {
        if (!action) {
            ASSERT_FAILED();
            continue;
        }
        if (!FoundationHost().appServices.Get().PostAction(action)) {
            ASSERT_FAILED();
            delete action;
        }
    }
}

bool CKVMutex::GetLastLockInfo(CLockedInfoEx& info)
{
    if (!LockWithDiagnostics(m_bookkeeping, INFINITE_WAIT))
        return false;
    bool found = false;
    // A record counts only while records and lock count agree; a free mutex has neither, so it
    // answers false as well.
    bool consistent = !m_records.empty() && static_cast<int32_t>(m_records.size()) == m_lockCount;
    if (consistent) {
        const CLockedInfoEx& newest = *m_records.back();
        found = newest.hasThread;
        if (found)
            info = newest;
    }
    m_bookkeeping.unlock();
    // Works on the caller's copy after the bookkeeping mutex is released, so reading another
    // thread's stack does not block lockers, and the stored record stays without a stack.
    if (found && info.stack.empty())
        CaptureThreadStack(info.thread, info.stack);
    if (!consistent) {
        TraceOut("No LockInfo for Mutex!\n");
        TraceCurrentStack();
    } else if (!found) {
        ASSERT_FAILED();
    }
    return found;
}

int CKVMutex::GetLockCount()
{
    std::lock_guard<std::timed_mutex> lock(m_bookkeeping);
    return m_lockCount;
}

int CKVMutex::GetQueuedCount()
{
    std::lock_guard<std::timed_mutex> lock(m_bookkeeping);
    return static_cast<int>(m_queue.size());
}

bool CKVMutex::IsLockedByCurrentThread()
{
    std::lock_guard<std::mutex> lock(m_state);
    return m_depth > 0 && m_owner == std::this_thread::get_id();
}

// After a timeout m_locked is false and the guarded data must not be touched; the destructor then
// releases nothing.
CKVLock::CKVLock(CKVMutex& m, uint32_t timeoutMs) : m_mutex(m), m_locked(LockWithDiagnostics(m, timeoutMs)) {}

CKVLock::~CKVLock() { Unlock(); }

// May be called early; clearing m_locked keeps the destructor from releasing a second time.
void CKVLock::Unlock()
{
    if (m_locked)
        m_mutex.Unlock();
    m_locked = false;
}

// ---- The worker list ----------------------------------------------------------------------------

namespace {

// The list, the count and the event change together under the mutex. The event is manual-reset, so
// it stays set for all who ask while no worker runs, and it starts set because the count starts at
// 0.
struct WorkerList
{
    std::recursive_mutex mutex;
    std::list<ThKvw*> workers; // newest first
    int running = 0;
    CKVEvent noWorker{true, true};
};

WorkerList& Workers()
{
    static auto* list = new WorkerList; // outlives workers ending during static clean-up
    return *list;
}

} // namespace

// The mutex is recursive, so a caller that holds this lock can still use GetRunningWorkerCount or
// IsWorkerInList. GetWorkerList takes no lock itself: hold this one for as long as the list is
// read.
std::unique_lock<std::recursive_mutex> LockWorkerList() { return std::unique_lock<std::recursive_mutex>(Workers().mutex); }
const std::list<ThKvw*>& GetWorkerList() { return Workers().workers; }

int GetRunningWorkerCount()
{
    auto lock = LockWorkerList();
    return Workers().running;
}

// Compares addresses and never looks into worker, so the question can be put for a worker that may
// have ended.
bool IsWorkerInList(const ThKvw* worker)
{
    auto lock = LockWorkerList();
    const auto& list = Workers().workers;
    return std::find(list.begin(), list.end(), worker) != list.end();
}

CKVEvent& GetNoWorkerEvent() { return Workers().noWorker; }

namespace {

// The heading must hold one %d for the count. The lock keeps the listed workers from leaving in
// ExitInstance while their names and times are read.
void TraceRunningWorkers(const char* heading)
{
    auto lock = LockWorkerList();
    TraceOut(heading, Workers().running);
    long now = static_cast<long>(std::time(nullptr));
    for (ThKvw* worker : Workers().workers)
        TraceOut("  %s %#lx running %ld s\n", worker->GetThreadClassName().c_str(),
                 static_cast<unsigned long>(worker->GetNativeHandle()), now - worker->GetStartTime());
}

} // namespace

// Asks the workers listed now to stop, once, then waits for the list to empty. True means the last
// worker has left the list; its thread may still be on its final steps. Even a limit of 0 gives
// one dispatch and one wait of up to 10 ms.
bool WaitForWorkersToEnd(uint32_t limitMs, uint32_t sliceMs, const std::function<void()>& dispatch)
{
    {
        auto lock = LockWorkerList();
        for (ThKvw* worker : Workers().workers)
            worker->RequestStop();
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextReport = start + std::chrono::milliseconds(std::max<uint32_t>(1, sliceMs));
    CKVEvent& done = GetNoWorkerEvent();
    for (;;) {
        // Runs before each short wait because an ending worker may need the user-interface thread
        // to take its pane away; if that thread is the one waiting here, dispatch lets it answer.
        if (dispatch)
            dispatch();
        if (done.Wait(10))
            return true;
        auto now = Clock::now();
        if (now - start >= std::chrono::milliseconds(limitMs)) {
            TraceRunningWorkers("Shut-down stops waiting for %d worker(s):\n");
            return false;
        }
        if (now >= nextReport) {
            TraceRunningWorkers("Shut-down waiting for %d worker(s):\n");
            nextReport = now + std::chrono::milliseconds(std::max<uint32_t>(1, sliceMs));
        }
    }
}

// ---- ThKvw ----------------------------------------------------------------------------------------------

ThKvw::ThKvw() = default;

// A thread cannot join itself, so a worker destroyed on its own thread is detached. Otherwise this
// waits for the thread's end. Derived members are gone by now, so a worker that uses them must
// have ended or been joined before.
ThKvw::~ThKvw()
{
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool ThKvw::Start()
{
    // A thread that has ended but was not joined is still joinable, so a restart needs Join first.
    if (m_thread.joinable())
        return false;
    m_running = true;
    CKVEvent entered(true, false);
    try {
        // The thread refers to entered on this stack, so Start may not return before it is set.
        // Thread id and handle are stored earlier, so the caller can read them after Start. When
        // InitInstance answers false, Run is skipped but ExitInstance still runs, and Start
        // answers true all the same.
        m_thread = std::thread([this, &entered] {
            m_threadId = std::this_thread::get_id();
            m_native = pthread_self();
            SetThreadContext(this);
            PrepareThreadForCrashReports();
            bool ok = InitInstance();
            entered.Set();
            if (ok)
                Run();
            ExitInstance();
            SetThreadContext(nullptr);
            // The last use of the object on this thread: whoever sees the flag false finds
            // ExitInstance done and has little left to wait for in a join.
            m_running = false;
        });
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    // The worker is in the list when Start returns, so a shut-down cannot miss it.
    entered.Wait(INFINITE_WAIT);
    return true;
}

// Does nothing when called on the worker's own thread, or when the thread was never started or is
// joined already.
void ThKvw::Join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool ThKvw::InitInstance()
{
    WorkerList& list = Workers();
    std::lock_guard<std::recursive_mutex> lock(list.mutex);
    m_startTime = static_cast<long>(std::time(nullptr));
    // Only the step from 0 to 1 resets the event; its counterpart is the step back to 0 in
    // ExitInstance.
    if (list.running == 0)
        list.noWorker.Reset();
    list.workers.push_front(this);
    ++list.running;
    return true;
}

int ThKvw::ExitInstance()
{
    // Done before the list lock is taken, since the pane's removal may wait 300 ms for the
    // user-interface thread, which may want that lock itself. The worker still counts as running
    // meanwhile.
    if (m_statusPane != -1)
        RemoveStatusPane();
    WorkerList& list = Workers();
    std::lock_guard<std::recursive_mutex> lock(list.mutex);
    --list.running;
    if (list.running < 0) {
        ASSERT_FAILED();
        list.running = 0;
    }
    auto it = std::find(list.workers.begin(), list.workers.end(), this);
    if (it == list.workers.end())
        ASSERT_FAILED();
    else
        list.workers.erase(it);
    if (list.running == 0)
        list.noWorker.Set();
    return 0;
}

// Answers the pane, or -1 when there is none. A second call asserts and gives the pane the worker
// has already.
int ThKvw::AddStatusPane(bool withProgress)
{
    if (m_statusPane != -1) {
        ASSERT_FAILED();
        return m_statusPane;
    }
    if (!FoundationHost().statusBar.IsAnswered())
        return -1;
    int pane = -1;
    std::shared_ptr<XProgressCtrl> progress;
    // Pane changes run on the user-interface thread; a hung one leaves the worker without a pane.
    bool answered = PostToUiThreadAndWait(
        [&] {
            IMainStatusBar& bar = FoundationHost().statusBar.Get();
            if (IsAppClosingDown())
                return;
            pane = bar.AddWorkerPane();
            // A pane too narrow to be of use is given back: at width 19 it is removed and the
            // worker gets -1, at 20 it is kept.
            if (pane != -1 && bar.GetPaneWidth(pane) < 20) {
                bar.RemoveWorkerPane(pane);
                pane = -1;
            }
            if (pane != -1 && withProgress) {
                progress = std::make_shared<XProgressCtrl>(pane, this);
                TraceOut("Start progress %08lX\n", reinterpret_cast<unsigned long>(progress.get()));
                bar.SetPaneProgress(pane, progress);
            }
        },
        300);
    if (!answered)
        return -1;
    m_statusPane = pane;
    m_progressCtrl = progress;
    return pane;
}

// Moving the pointer out empties the member, so a second call, as from CProgressCloser and then
// RemoveStatusPane, does nothing. The bar lets go of its share in a posted call that the worker
// does not wait for.
void ThKvw::CloseProgress()
{
    std::shared_ptr<XProgressCtrl> progress = std::move(m_progressCtrl);
    if (!progress)
        return;
    TraceOut("Quit progress %08lX\n", reinterpret_cast<unsigned long>(progress.get()));
    LogUserAction("Quit progress indicator");
    int pane = progress->GetPane();
    PostToUiThread([pane] { FoundationHost().statusBar.Get().SetPaneProgress(pane, nullptr); });
}

void ThKvw::RemoveStatusPane()
{
    if (m_statusPane == -1)
        return;
    CloseProgress();
    // Copied and captured by value because the posted calls need the number after the member is
    // cleared and possibly after the worker is gone.
    const int pane = m_statusPane;
    m_statusPane = -1;
    if (!FoundationHost().statusBar.IsAnswered())
        return;
    bool answered = PostToUiThreadAndWait(
        [pane] {
            if (!IsAppClosingDown())
                FoundationHost().statusBar.Get().RemoveWorkerPane(pane);
        },
        300);
    // After 300 ms without an answer the worker goes on, and the removal is left to a posted call
    // that nobody waits for.
    if (!answered) {
        TraceOut("ThKvw %#lx %s unable to remove pane %i\n", static_cast<unsigned long>(pthread_self()),
                 GetCurrentThreadClassName(), pane);
        PostToUiThread([pane] { FoundationHost().statusBar.Get().RemoveWorkerPane(pane); });
    }
}

XProgressCtrl* GetThreadProgressCtrl()
{
    if (IsUiThread())
        return nullptr;
    // The context may be a plain CGlobalData or null; the cast then gives null, and so does this
    // function.
    ThKvw* worker = dynamic_cast<ThKvw*>(t_context);
    return worker ? worker->GetProgressCtrl() : nullptr;
}

CProgressCloser::~CProgressCloser()
{
    if (m_worker)
        m_worker->CloseProgress();
}

void CloseOrphanedProgressThreads() { DeleteOrphanedProgressCtrls(); }

// ---- Adopted workers ---------------------------------------------------------------------------------

namespace {

std::mutex& AdoptedLock()
{
    static std::mutex lock;
    return lock;
}

// At the program's end a worker that is still running is left to the process's end, not waited for.
struct AdoptedList
{
    std::list<std::unique_ptr<ThKvw>> workers;
    ~AdoptedList()
    {
        for (auto& worker : workers)
            if (worker->IsRunning())
                (void)worker.release();
    }
};

std::list<std::unique_ptr<ThKvw>>& Adopted()
{
    static AdoptedList list;
    return list.workers;
}

// Moves the workers that ended out of the list; they are joined by the caller, outside the lock.
std::list<std::unique_ptr<ThKvw>> TakeEndedWorkers()
{
    std::list<std::unique_ptr<ThKvw>> ended;
    std::lock_guard<std::mutex> lock(AdoptedLock());
    auto& workers = Adopted();
    for (auto it = workers.begin(); it != workers.end();) {
        // Splicing moves the node itself, so it++ has to step on before the node changes lists.
        // Emptying the returned list destroys the workers, and that is where the joins happen.
        if (!(*it)->IsRunning())
            ended.splice(ended.end(), workers, it++);
        else
            ++it;
    }
    return ended;
}

} // namespace

// Takes over a worker, which must not be null, and starts it. Each call first clears away the
// workers that have ended. On false the worker is already destroyed, so the caller must drop any
// pointer it kept.
bool AdoptWorker(std::unique_ptr<ThKvw> worker)
{
    TakeEndedWorkers().clear();
    ThKvw* raw = worker.get();
    {
        std::lock_guard<std::mutex> lock(AdoptedLock());
        Adopted().push_back(std::move(worker));
    }
    // Called without the lock, since Start waits for the new thread's InitInstance.
    if (raw->Start())
        return true;
    // Declared before the lock and so destroyed after it: the worker's destructor runs with the
    // list free again.
    std::unique_ptr<ThKvw> failed;
    std::lock_guard<std::mutex> lock(AdoptedLock());
    auto& workers = Adopted();
    for (auto it = workers.begin(); it != workers.end(); ++it)
        if (it->get() == raw) {
            failed = std::move(*it);
            workers.erase(it);
            break;
        }
    return false;
}

// Destroys all adopted workers, which joins them one by one outside the lock. Nothing here asks
// them to stop, so that has to come first, as in WaitForWorkersToEnd; a worker still busy holds
// this call up until it ends.
void JoinAdoptedWorkers()
{
    std::list<std::unique_ptr<ThKvw>> all;
    {
        std::lock_guard<std::mutex> lock(AdoptedLock());
        all.swap(Adopted());
    }
    all.clear();
}
