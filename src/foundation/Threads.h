#pragma once
// Per-thread context, diagnosable locks and waits, worker threads and the worker list.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

class CFileData;
class XProgressCtrl;

constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

// Format version written by this program (data files, journal, portable archives).
constexpr int32_t KvbCurrentVersion = 93; // ']'
// The revisions since the file-level data (87), by what each one added.
constexpr int32_t KvbFirstCreatedTimeVersion = 88;     // 'X': created time, clone key and selector file
constexpr int32_t KvbFirstCloneMemberVersion = 89;     // 'Y': a clone's member key after its clone key
constexpr int32_t KvbFirstTypeCodeVersion = 90;        // 'Z': type-code children, the current record layout
constexpr int32_t KvbFirstBinFlagVersion = 91;         // '[': the 34-byte block, the bin time under flag bit 5
constexpr int32_t KvbFirstContextPositionVersion = 92; // '\': a context's filter-mode and normal positions
constexpr int32_t KvbFirstSearchFilterVersion = 93;    // ']': a context's search-filter state

// ---- Per-thread context -------------------------------------------------------------------

// Carried by every program thread object (the application, ThKvw) as a virtual base.
class CGlobalData
{
public:
    CGlobalData() = default;
    virtual ~CGlobalData() = default;

    // Class name of the thread object, for traces.
    virtual std::string GetThreadClassName() const;

    int32_t m_readVersion = -1;
    int32_t m_readSubVersion = -1;
    int32_t m_writeVersion = KvbCurrentVersion;
    CFileData* m_archivingFile = nullptr;
    int32_t m_copying = 0;
    int32_t m_cutting = 0;
    int32_t m_serializeChildren = 1;
    int32_t m_duplicating = 0;
    int32_t m_frameCopying = 0;
    int32_t m_archivingElement = 0;
    int32_t m_savingDataFile = 0;
};

// The calling thread's context; null on a thread made without the program's thread classes.
CGlobalData* GetThreadContext();
// Binds ctx to the calling thread (null unbinds). The thread classes do this themselves; the
// application calls it on the user-interface thread.
void SetThreadContext(CGlobalData* ctx);
// Class name of the calling thread's object, "<Unknown thread>" without one; worked out once per
// thread and kept for the life of the process.
const char* GetCurrentThreadClassName();

int32_t GetReadVersion();
void SetReadVersion(int32_t v);
int32_t GetReadSubVersion();
void SetReadSubVersion(int32_t v);
int32_t GetWriteVersion();
void SetWriteVersion(int32_t v);
CFileData* GetArchivingFile();
void SetArchivingFile(CFileData* f);
int32_t IsCopying();
void SetCopying(int32_t v);
int32_t IsCutting();
void SetCutting(int32_t v);
int32_t GetSerializeChildren();
void SetSerializeChildren(int32_t v);
int32_t IsDuplicating();
void SetDuplicating(int32_t v);
int32_t IsFrameCopying();
void SetFrameCopying(int32_t v);
int32_t IsArchivingElement();
void SetArchivingElement(int32_t v);
int32_t IsSavingDataFile();
void SetSavingDataFile(int32_t v);

// Sets one value of the calling thread's context for the life of the scope and puts the
// earlier value back when it ends, also when it ends by an exception:
//     CThreadContextScope version(GetWriteVersion, SetWriteVersion, v);
// Without a value it only keeps the value the scope began with.
template <typename T>
class CThreadContextScope
{
public:
    CThreadContextScope(T (*get)(), void (*set)(T), std::type_identity_t<T> value) : m_set(set), m_previous(get())
    {
        m_set(value);
    }
    CThreadContextScope(T (*get)(), void (*set)(T)) : m_set(set), m_previous(get()) {}
    ~CThreadContextScope() { m_set(m_previous); }
    CThreadContextScope(const CThreadContextScope&) = delete;
    CThreadContextScope& operator=(const CThreadContextScope&) = delete;

private:
    void (*m_set)(T);
    T m_previous;
};

// The application's closing-down flag (workers then leave the status bar alone).
void SetAppClosingDown(bool closing);
bool IsAppClosingDown();

// ---- Events and diagnosable waits -----------------------------------------------------------

// A waitable event, manual or automatic reset.
class CKVEvent
{
public:
    explicit CKVEvent(bool manualReset = true, bool signalled = false);
    void Set();
    void Reset();
    bool IsSet() const;
    // True when signalled within timeoutMs (INFINITE_WAIT for no limit).
    bool Wait(uint32_t timeoutMs);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_manualReset;
    bool m_signalled;
};

// One level of a CKVMutex's ownership: the thread that took it and its stack then.
struct CLockedInfoEx
{
    pthread_t thread{};
    bool hasThread = false;
    bool uiThread = false;
    std::string threadName;
    std::vector<uintptr_t> stack;
};

// An action run by the user-interface thread once a CKVMutex is fully released (posted through
// the application services host).
class CQueuedAction
{
public:
    virtual ~CQueuedAction() = default;
    virtual void Run() = 0;
    virtual bool IsEqual(const CQueuedAction& other) const = 0;
};

// A recursive mutex that records each level's holder and stack.
class CKVMutex
{
public:
    CKVMutex();
    virtual ~CKVMutex();
    CKVMutex(const CKVMutex&) = delete;
    CKVMutex& operator=(const CKVMutex&) = delete;

    virtual bool Lock(uint32_t timeoutMs = INFINITE_WAIT);
    virtual bool Unlock(long count, long* prevCount); // counted unlock: succeeds, does nothing
    virtual bool Unlock();
    // Queues an action for the next full release; answers the queue length.
    virtual int PostOnUnlock(CQueuedAction* action, bool onlyIfNew);

    bool GetLastLockInfo(CLockedInfoEx& info);
    void PostQueuedActions();
    int GetLockCount();
    int GetQueuedCount();
    bool IsLockedByCurrentThread();

private:
    bool TryAcquire(uint32_t timeoutMs);

    std::mutex m_state; // guards owner and depth of the mutex itself
    std::condition_variable m_released;
    std::thread::id m_owner;
    int m_depth = 0;

    std::timed_mutex m_bookkeeping;
    std::list<CQueuedAction*> m_queue;
    std::vector<std::unique_ptr<CLockedInfoEx>> m_records;
    int32_t m_lockCount = 0;
};

// RAII lock of a CKVMutex with diagnostics.
class CKVLock
{
public:
    explicit CKVLock(CKVMutex& m, uint32_t timeoutMs = INFINITE_WAIT);
    ~CKVLock();
    bool IsLocked() const { return m_locked; }
    void Unlock();

private:
    CKVMutex& m_mutex;
    bool m_locked;
};

// Waits in slices; after the first slice without success writes "Infinite waiting: %u in %s\n"
// with the waiting thread's stack (and, for a CKVMutex, its holder's stacks), then a "+" per slice.
bool LockWithDiagnostics(CKVMutex& mutex, uint32_t timeoutMs);
bool LockWithDiagnostics(std::timed_mutex& mutex, uint32_t timeoutMs);
bool LockWithDiagnostics(std::recursive_timed_mutex& mutex, uint32_t timeoutMs);
enum class WaitResult { Signalled, TimedOut };
WaitResult WaitWithDiagnostics(CKVEvent& event, uint32_t timeoutMs);
// Any of (or all of) the events; answers the index signalled, or -1 on time-out.
int MultiLockWithDiagnostics(const std::vector<CKVEvent*>& events, uint32_t timeoutMs, bool waitForAll);

// The slice lengths (10,000 ms on the user-interface thread, 60,000 ms elsewhere); tests shorten them.
void SetWaitSliceLengths(uint32_t uiThreadMs, uint32_t otherMs);
uint32_t GetWaitSliceLength();

// ---- Worker threads ---------------------------------------------------------------------------

// The program's worker thread. Derived classes override Run; Start runs InitInstance, Run and
// ExitInstance on a new thread with this object as its context, and returns once the worker is
// in the worker list. A derived class calls Join in its own destructor (its Run may still use it).
class ThKvw : public virtual CGlobalData
{
public:
    ThKvw();
    ~ThKvw() override; // joins a thread still running
    ThKvw(const ThKvw&) = delete;
    ThKvw& operator=(const ThKvw&) = delete;

    bool Start();
    void Join();
    bool IsRunning() const { return m_running.load(); }

    // Cooperative stop requested by the close-down.
    void RequestStop() { m_stopRequested = true; }
    bool IsStopRequested() const { return m_stopRequested.load(); }

    virtual bool InitInstance();
    virtual int ExitInstance();

    // The worker's own status-bar pane (1 to 4) with an optional progress bar; -1 when none.
    int AddStatusPane(bool withProgress);
    void RemoveStatusPane();
    int GetStatusPane() const { return m_statusPane; }
    XProgressCtrl* GetProgressCtrl() const { return m_progressCtrl.get(); }
    void CloseProgress(); // the progress bar goes, the pane stays

    std::thread::id GetThreadId() const { return m_threadId; }
    pthread_t GetNativeHandle() const { return m_native; }
    long GetStartTime() const { return m_startTime; }

    bool m_postMessages = false; // its messages become notices of the user-interface thread, unanswered

protected:
    virtual int Run() = 0;

private:
    void ThreadMain();

    std::shared_ptr<XProgressCtrl> m_progressCtrl;
    int m_statusPane = -1;
    long m_startTime = 0;
    std::thread m_thread;
    std::thread::id m_threadId;
    pthread_t m_native{};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
};

// The calling worker's progress control; null on the user-interface thread and without one.
XProgressCtrl* GetThreadProgressCtrl();

// Closes the worker's progress bar at the end of its scope.
class CProgressCloser
{
public:
    explicit CProgressCloser(ThKvw* worker) : m_worker(worker) {}
    ~CProgressCloser();

private:
    ThKvw* m_worker;
};

// The worker list, newest first. Callers walk it while holding the lock.
std::unique_lock<std::recursive_mutex> LockWorkerList();
const std::list<ThKvw*>& GetWorkerList(); // only while LockWorkerList is held
int GetRunningWorkerCount();
bool IsWorkerInList(const ThKvw* worker);
// Signalled exactly while no worker is in the list.
CKVEvent& GetNoWorkerEvent();

// Asks every listed worker to stop, then waits for the no-worker event in slices of sliceMs,
// calling dispatch between slices and logging the workers still running after each slice.
// Gives up after limitMs, naming the remaining workers in the log; true when all ended.
bool WaitForWorkersToEnd(uint32_t limitMs, uint32_t sliceMs, const std::function<void()>& dispatch);

// Starts a worker that is deleted once it ended (the next adoption or the join below deletes it);
// false when it could not start.
bool AdoptWorker(std::unique_ptr<ThKvw> worker);
// Waits for every adopted worker to end and deletes it (shut-down and tests).
void JoinAdoptedWorkers();

// Drops progress bars whose owning worker left the worker list.
void CloseOrphanedProgressThreads();
