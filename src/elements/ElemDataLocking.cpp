// Element locks: a pool of at most 128 recursive mutexes lent to elements while they are
// locked or waited for, the holder records, the lock exemptions and the scoped lockers.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "foundation/exception_handler.h"

namespace {

constexpr int kPoolSize = 128;
constexpr int kNoHint = 0x80;

struct PoolSlot {
    std::recursive_timed_mutex mutex;
    int useCount = 0;
    std::thread::id owner;
    int ownerDepth = 0;
};

struct HolderRecord {
    uintptr_t codeAddress = 0;
    const char* threadClass = "";
    pthread_t thread{};
    bool hasThreadObject = false;
};

// The critical section of the pool: guards the slots' counters, the hint and the holder
// records; never held during a wait.
std::mutex g_poolMutex;
std::condition_variable g_slotFreed;
std::unique_ptr<PoolSlot> g_slots[kPoolSize];
int g_slotsCreated = 0;
int g_freeHint = kNoHint;
std::unordered_map<const CElementData*, HolderRecord> g_holders;
// Lock uses per element; a slot's use count is the sum over the elements that share it.
std::unordered_map<const CElementData*, int> g_elementUses;

std::timed_mutex g_exemptMutex;
std::multimap<const CElementData*, std::thread::id> g_exemptions;
// How many exemptions stand: a thread sees its own additions, so none counted means none of its own.
std::atomic<int> g_exemptionCount{0};

std::atomic<int> g_firstWaitMs{3000};

// Entries of the two maps kept for reuse: an element locked and unlocked once a keystroke
// takes its entries from here rather than from the allocator. Under g_poolMutex.
constexpr size_t kKeptEntries = 8;
std::vector<decltype(g_holders)::node_type> g_keptHolders;
std::vector<decltype(g_elementUses)::node_type> g_keptUses;

template <class Map, class Kept>
typename Map::mapped_type& EntryOf(Map& map, Kept& kept, const CElementData* e)
{
    if (auto it = map.find(e); it != map.end())
        return it->second;
    if (kept.empty())
        return map.emplace(e, typename Map::mapped_type{}).first->second;
    auto node = std::move(kept.back());
    kept.pop_back();
    node.key() = e;
    node.mapped() = typename Map::mapped_type{};
    return map.insert(std::move(node)).position->second;
}

template <class Map, class Kept> void DropEntry(Map& map, Kept& kept, typename Map::iterator it)
{
    if (kept.size() < kKeptEntries)
        kept.push_back(map.extract(it));
    else
        map.erase(it);
}

template <class Map, class Kept> void DropEntry(Map& map, Kept& kept, const CElementData* e)
{
    if (auto it = map.find(e); it != map.end())
        DropEntry(map, kept, it);
}

// Under g_poolMutex: the lock is the calling thread's now.
void RecordHolder(PoolSlot* slot, const CElementData* e, uintptr_t caller, const char* threadClass, bool hasThreadObject)
{
    slot->owner = std::this_thread::get_id();
    ++slot->ownerDepth;
    HolderRecord& record = EntryOf(g_holders, g_keptHolders, e);
    record.codeAddress = caller;
    record.threadClass = threadClass;
    record.thread = pthread_self();
    record.hasThreadObject = hasThreadObject;
}

int SlotOf(const CElementData* e) { return int((e->GetStateWord() & State::LockSlotMask) >> State::LockSlotShift); }

void SetSlot(CElementData* e, int slot)
{
    uint32_t bits = State::HoldsLockSlot | (uint32_t(slot) << State::LockSlotShift);
    e->SetStateBits(State::LockSlotMask, false);
    e->SetStateBits(bits, true);
}

unsigned CurrentThreadNumber() { return unsigned(syscall(SYS_gettid)); }

// Under g_poolMutex: a slot the calling thread holds, or -1.
int SlotHeldByThisThread()
{
    for (int i = 0; i < g_slotsCreated; ++i)
        if (g_slots[i]->ownerDepth > 0 && g_slots[i]->owner == std::this_thread::get_id()) return i;
    return -1;
}

// Under g_poolMutex: the slot to use for the element, or -1 when all 128 are in use. With every
// slot in use, a thread that holds slots itself (walking a chain deeper than the pool) shares
// one of its own: waiting would wait for itself.
int BorrowSlot(CElementData* e)
{
    if (e->HasState(State::HoldsLockSlot)) return SlotOf(e);
    int slot = -1;
    if (g_freeHint != kNoHint) {
        if (g_slots[g_freeHint]->useCount == 0) slot = g_freeHint;
        g_freeHint = kNoHint;
    }
    for (int i = 0; slot < 0 && i < g_slotsCreated; ++i)
        if (g_slots[i]->useCount == 0) slot = i;
    if (slot < 0 && g_slotsCreated < kPoolSize) {
        g_slots[g_slotsCreated] = std::make_unique<PoolSlot>();
        slot = g_slotsCreated++;
    }
    if (slot < 0) slot = SlotHeldByThisThread();
    if (slot >= 0) SetSlot(e, slot);
    return slot;
}

void TraceLockTimeout(CElementData* e, const char* waiterClass, bool hasThreadObject)
{
    HolderRecord holder;
    bool haveHolder = false;
    {
        std::lock_guard lock(g_poolMutex);
        auto it = g_holders.find(e);
        if (it != g_holders.end()) {
            holder = it->second;
            haveHolder = true;
        }
    }
    if (haveHolder) {
        TraceOut("\nTimed out waiting for ownership of %s\nThread %#x %s\nLocked by:%08X in %s\n",
                 e->GetTypeName().c_str(), CurrentThreadNumber(), waiterClass,
                 unsigned(holder.codeAddress),
                 holder.hasThreadObject ? holder.threadClass : "<Not Available>");
        TraceCurrentStack();
        if (!pthread_equal(holder.thread, pthread_self()) && holder.hasThreadObject) {
            TraceOut("Current state of the locker thread:");
            TraceThreadStack(holder.thread);
        }
    }
    if (hasThreadObject)
        TraceOut("Timeout in %s\n", waiterClass);
    else
        TraceOut("Timeout in UNKNOWN thread\n");
    ASSERT_FAILED();
    if (IsUiThread()) ASSERT_FAILED();
}

bool IsExemptFor(const CElementData* e, std::thread::id thread)
{
    if (g_exemptionCount.load(std::memory_order_acquire) == 0) return false;
    LockWithDiagnostics(g_exemptMutex, INFINITE_WAIT);
    bool exempt = false;
    auto range = g_exemptions.equal_range(e);
    for (auto it = range.first; it != range.second && !exempt; ++it) exempt = it->second == thread;
    g_exemptMutex.unlock();
    return exempt;
}

} // namespace

void SetElementLockWaits(int firstWaitMs, int sliceMs)
{
    g_firstWaitMs = firstWaitMs;
    SetWaitSliceLengths(uint32_t(sliceMs), uint32_t(sliceMs));
}

int GetElementLockUseCount(const CElementData* element)
{
    std::lock_guard lock(g_poolMutex);
    if (!element->HasState(State::HoldsLockSlot)) return 0;
    auto it = g_elementUses.find(element);
    return it == g_elementUses.end() ? 0 : it->second;
}

bool IsLockExempt(const CElementData* element) { return IsExemptFor(element, std::this_thread::get_id()); }

bool ThreadHoldsElementLock()
{
    std::lock_guard lock(g_poolMutex);
    return SlotHeldByThisThread() >= 0;
}

bool IsElementLockedElsewhere(const CElementData* element)
{
    std::lock_guard lock(g_poolMutex);
    if (!element || !element->HasState(State::HoldsLockSlot)) return false;
    const int index = SlotOf(element);
    if (index >= g_slotsCreated) return false;
    const PoolSlot& slot = *g_slots[index];
    return slot.ownerDepth > 0 && slot.owner != std::this_thread::get_id();
}

void AddLockExemption(const CElementData* element)
{
    LockWithDiagnostics(g_exemptMutex, INFINITE_WAIT);
    g_exemptions.emplace(element, std::this_thread::get_id());
    g_exemptionCount.fetch_add(1, std::memory_order_release);
    g_exemptMutex.unlock();
}

void RemoveLockExemption(const CElementData* element)
{
    LockWithDiagnostics(g_exemptMutex, INFINITE_WAIT);
    auto range = g_exemptions.equal_range(element);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == std::this_thread::get_id()) {
            g_exemptions.erase(it);
            g_exemptionCount.fetch_sub(1, std::memory_order_release);
            break;
        }
    g_exemptMutex.unlock();
}

void* CElementData::Lock(int milliseconds)
{
    const uintptr_t caller = uintptr_t(__builtin_return_address(0));
    if (IsLockExempt(this)) return nullptr;

    using Clock = std::chrono::steady_clock;
    // The clock is read only once a wait begins: an uncontended lock costs no clock read.
    std::optional<Clock::time_point> waitStart;
    auto started = [&waitStart] {
        if (!waitStart) waitStart = Clock::now();
        return *waitStart;
    };
    const char* threadClass = GetCurrentThreadClassName();
    const bool hasThreadObject = GetThreadContext() != nullptr;
    PoolSlot* slot = nullptr;
    {
        std::unique_lock lock(g_poolMutex);
        int index;
        bool traced = false;
        // With every slot in use, wait outside the critical section for one to come free.
        while ((index = BorrowSlot(this)) < 0) {
            const auto start = started();
            if (!traced && milliseconds < 0 && Clock::now() - start >= std::chrono::milliseconds(g_firstWaitMs.load())) {
                TraceOut("All %d element mutexes are in use; waiting for %s\n", kPoolSize, GetTypeName().c_str());
                traced = true;
            }
            if (milliseconds >= 0) {
                auto deadline = start + std::chrono::milliseconds(milliseconds);
                if (g_slotFreed.wait_until(lock, deadline) == std::cv_status::timeout && Clock::now() >= deadline)
                    return nullptr;
            } else {
                g_slotFreed.wait_for(lock, std::chrono::milliseconds(g_firstWaitMs.load()));
            }
        }
        slot = g_slots[index].get();
        ++slot->useCount;
        ++EntryOf(g_elementUses, g_keptUses, this);
        // A free or own mutex is taken in the same critical section: try_lock never waits.
        if (slot->mutex.try_lock()) {
            RecordHolder(slot, this, caller, threadClass, hasThreadObject);
            return &slot->mutex;
        }
    }

    const bool takenAtOnce = slot->mutex.try_lock();
    if (!takenAtOnce && milliseconds >= 0) {
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started());
        auto left = std::chrono::milliseconds(milliseconds) - waited;
        if (left.count() < 0) left = std::chrono::milliseconds(0);
        if (!slot->mutex.try_lock_for(left)) {
            Unlock(false);
            return nullptr;
        }
    } else if (!takenAtOnce && !slot->mutex.try_lock_for(std::chrono::milliseconds(g_firstWaitMs.load()))) {
        TraceLockTimeout(this, threadClass, hasThreadObject);
        LockWithDiagnostics(slot->mutex, INFINITE_WAIT);
        std::lock_guard lock(g_poolMutex);
        slot->owner = std::this_thread::get_id();
        ++slot->ownerDepth;
        return &slot->mutex;
    }

    std::lock_guard lock(g_poolMutex);
    RecordHolder(slot, this, caller, threadClass, hasThreadObject);
    return &slot->mutex;
}

bool CElementData::Unlock(bool release)
{
    if (IsLockExempt(this)) return false;
    std::lock_guard lock(g_poolMutex);
    if (!HasState(State::HoldsLockSlot)) {
        ASSERT_FAILED();
        if (release) DropEntry(g_holders, g_keptHolders, this);
        return false;
    }
    const int index = SlotOf(this);
    PoolSlot& slot = *g_slots[index];
    auto uses = g_elementUses.find(this);
    if (uses == g_elementUses.end() || --uses->second <= 0) {
        if (uses != g_elementUses.end()) DropEntry(g_elementUses, g_keptUses, uses);
        SetStateBits(State::HoldsLockSlot, false);
    }
    if (--slot.useCount <= 0) {
        slot.useCount = 0;
        g_freeHint = index;
        g_slotFreed.notify_all();
    }
    if (!release) return HasState(State::HoldsLockSlot);
    if (slot.owner == std::this_thread::get_id() && slot.ownerDepth > 0) {
        if (--slot.ownerDepth == 0) slot.owner = std::thread::id();
        slot.mutex.unlock();
    } else {
        ASSERT_FAILED(); // the caller does not own the mutex
    }
    DropEntry(g_holders, g_keptHolders, this);
    return HasState(State::HoldsLockSlot);
}

namespace elements_detail {

void ReleaseAllLockUses(CElementData* element)
{
    for (int guard = 0; guard < 1 << 20; ++guard) {
        {
            std::lock_guard lock(g_poolMutex);
            if (!element->HasState(State::HoldsLockSlot)) break;
            PoolSlot& slot = *g_slots[SlotOf(element)];
            if (slot.owner != std::this_thread::get_id() || slot.ownerDepth == 0) break;
        }
        element->Unlock(true);
    }
    std::lock_guard lock(g_poolMutex);
    DropEntry(g_holders, g_keptHolders, element);
    DropEntry(g_elementUses, g_keptUses, element);
}

} // namespace elements_detail

// ---- Scoped lockers -----------------------------------------------------------------------------

CElementLocker::CElementLocker(CElementData* element)
    : m_pElement(element), m_nSerial(element ? element->GetSerial() : 0)
{
}

bool CElementLocker::IsStillLive() const { return m_pElement && IsLiveElement(m_pElement, m_nSerial); }

void* CElementLocker::Lock(int milliseconds)
{
    if (!IsStillLive()) {
        ASSERT_FAILED();
        m_bHeld = false;
        return nullptr;
    }
    void* handle = m_pElement->Lock(milliseconds);
    m_bHeld = handle != nullptr;
    return handle;
}

bool CElementLocker::Unlock(bool release)
{
    if (!IsStillLive()) {
        ASSERT_FAILED();
        return false;
    }
    bool result = m_pElement->Unlock(release);
    m_bHeld = false;
    return result;
}

CElementLocker::~CElementLocker()
{
    if (!m_bHeld) return;
    if (IsStillLive()) {
        m_pElement->Unlock(true);
        m_bHeld = false;
    } else {
        ASSERT_FAILED();
    }
}

CElementAutoLock::CElementAutoLock(CElementData* element) : m_pElement(element)
{
    ASSERT(element);
    if (element) m_bLocked = element->Lock(-1) != nullptr;
}

CElementAutoLock::~CElementAutoLock()
{
    ASSERT(m_pElement);
    if (m_pElement && m_bLocked) m_pElement->Unlock(true);
}
