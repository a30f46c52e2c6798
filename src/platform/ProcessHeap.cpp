#include "platform/ProcessHeap.h"

#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kLargeReadTopPad = 32 << 20;
// How far ahead of the heap's next allocation its pages are faulted in beside the reader: little
// enough that the zeroed pages are still in the core's cache when the reader fills them, which
// counts most where both threads share one core.
constexpr std::uintptr_t kFaultLead = std::uintptr_t(512) << 10;
constexpr std::uintptr_t kFaultPiece = std::uintptr_t(128) << 10;
constexpr std::uintptr_t kPage = 4096;
// A block that no free list of the heap holds while a read builds its items: it comes from the
// heap's unused top, so its place is where the next allocations go.
constexpr std::size_t kTopProbe = std::size_t(96) << 10;

std::atomic<int> g_largeReads{0};
std::mutex g_growthMutex;

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// The cores the calling thread may run on (several when that cannot be told).
int AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
}

// Faults in the heap's pages just ahead of its allocations on a thread of its own, so that the
// reader finds them there: the kernel's work of giving a page moves off the reading thread. The
// pages' content stays as it is (a page in place is left alone, a new one comes zeroed, as on a
// first touch).
class CHeapFaulter
{
public:
    // Without a core of its own the thread would only take turns with the reader: the reader then
    // faults the pages in itself, still many at once.
    explicit CHeapFaulter(bool ownThread)
    {
        if (ownThread)
            m_thread = std::thread([this] { Run(); });
    }
    ~CHeapFaulter()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    CHeapFaulter(const CHeapFaulter&) = delete;
    CHeapFaulter& operator=(const CHeapFaulter&) = delete;

    // The pages from `from` up to `to` are wanted (both on page bounds).
    void Want(std::uintptr_t from, std::uintptr_t to)
    {
        if (!m_thread.joinable()) {
            const std::uintptr_t at = std::max(m_done, from);
            if (to > at)
                madvise(reinterpret_cast<void*>(at), to - at, MADV_POPULATE_WRITE);
            m_done = std::max(m_done, to);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_done = std::max(m_done, from);
            if (to <= m_done || to <= m_wanted)
                return;
            m_wanted = to;
        }
        m_wake.notify_one();
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_done < m_wanted; });
            if (m_stop)
                return;
            const std::uintptr_t at = m_done;
            const std::uintptr_t to = std::min(m_wanted, at + kFaultPiece);
            m_done = to;
            lock.unlock();
            // A range the heap gave back meanwhile fails alone; nothing else is touched.
            madvise(reinterpret_cast<void*>(at), to - at, MADV_POPULATE_WRITE);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::uintptr_t m_done = 0, m_wanted = 0;
    bool m_stop = false;
    std::thread m_thread;
};
std::unique_ptr<CHeapFaulter> g_faulter;

// Where the heap's next allocations go: the place of a block taken from its top, or 0.
std::uintptr_t NextAllocation()
{
    void* probe = std::malloc(kTopProbe);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    return at;
}

} // namespace

void ConfigureProcessHeap()
{
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

CLargeReadHeap::CLargeReadHeap()
{
    std::lock_guard lock(g_growthMutex);
    if (g_largeReads.fetch_add(1) == 0) {
        mallopt(M_TOP_PAD, kLargeReadTopPad);
        g_faulter = std::make_unique<CHeapFaulter>(AvailableCores() > 1);
    }
}

CLargeReadHeap::~CLargeReadHeap()
{
    std::lock_guard lock(g_growthMutex);
    if (g_largeReads.fetch_sub(1) == 1) {
        g_faulter.reset();
        mallopt(M_TOP_PAD, kDefaultTopPad);
    }
}

void NoteHeapGrowth()
{
    if (g_largeReads.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard lock(g_growthMutex);
    const std::uintptr_t end = HeapEnd();
    if (end == std::uintptr_t(-1) || !g_faulter)
        return;
    // A block from a free list lies below the top: then less is faulted in ahead, never more.
    if (const std::uintptr_t next = NextAllocation(); next != 0 && next < end)
        g_faulter->Want(next & ~(kPage - 1), std::min(end, (next + kFaultLead) & ~(kPage - 1)));
}
