#include "platform/ProcessHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kLargeReadTopPad = 32 << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
constexpr int kHugePageOrder = 9; // 2 MB in 4 KB pages

// How far ahead of the heap's next allocation its pages are faulted in beside the reader.
constexpr std::uintptr_t kFaultLead = std::uintptr_t(3) << 20;
constexpr std::uintptr_t kFaultPiece = std::uintptr_t(256) << 10;
constexpr std::uintptr_t kPage = 4096;
// A block that no free list of the heap holds while a read builds its items: it comes from the
// heap's unused top, so its place is where the next allocations go.
constexpr std::size_t kTopProbe = std::size_t(96) << 10;

std::atomic<int> g_largeReads{0};
std::mutex g_growthMutex;
std::uintptr_t g_advisedTo = 0; // the heap's end when last advised

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// Faults in the heap's pages just ahead of its allocations on a thread of its own, so that the
// reader finds them there: the kernel's work of giving a page moves off the reading thread. The
// pages' content stays as it is (a page in place is left alone, a new one comes zeroed, as on a
// first touch).
class CHeapFaulter
{
public:
    CHeapFaulter() : m_thread([this] { Run(); }) {}
    ~CHeapFaulter()
    {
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

long FreeHugePages()
{
    std::FILE* info = std::fopen("/proc/buddyinfo", "re");
    if (!info)
        return -1;
    std::string text;
    char piece[1024];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, info)) > 0;)
        text.append(piece, n);
    std::fclose(info);
    return FreeHugePagesIn(text);
}

} // namespace

long FreeHugePagesIn(std::string_view buddyinfo)
{
    long pages = 0;
    while (!buddyinfo.empty()) {
        const size_t end = std::min(buddyinfo.find('\n'), buddyinfo.size());
        std::string_view line = buddyinfo.substr(0, end);
        buddyinfo.remove_prefix(std::min(end + 1, buddyinfo.size()));
        // "Node 0, zone   Normal   144787  67380 ...": the counts follow the zone's name.
        const size_t zone = line.find("zone");
        if (zone == std::string_view::npos)
            continue;
        line.remove_prefix(zone + 4);
        const size_t name = line.find_first_not_of(' ');
        if (name == std::string_view::npos)
            continue;
        line.remove_prefix(name);
        line.remove_prefix(std::min(line.find(' '), line.size()));
        for (int order = 0;; ++order) {
            const size_t digits = line.find_first_not_of(' ');
            if (digits == std::string_view::npos)
                break;
            line.remove_prefix(digits);
            long blocks = 0;
            const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), blocks);
            if (error != std::errc() || blocks < 0)
                break;
            line.remove_prefix(size_t(next - line.data()));
            if (order >= kHugePageOrder)
                pages += blocks << std::min(order - kHugePageOrder, 20);
        }
    }
    return pages;
}

void ConfigureProcessHeap()
{
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

CLargeReadHeap::CLargeReadHeap()
{
    std::lock_guard lock(g_growthMutex);
    if (g_largeReads.fetch_add(1) == 0) {
        g_advisedTo = HeapEnd();
        mallopt(M_TOP_PAD, kLargeReadTopPad);
        g_faulter = std::make_unique<CHeapFaulter>();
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
    if (end == std::uintptr_t(-1))
        return;
    // A block from a free list lies below the top: then less is faulted in ahead, never more.
    if (const std::uintptr_t next = NextAllocation(); g_faulter && next != 0 && next < end)
        g_faulter->Want(next & ~(kPage - 1), std::min(end, (next + kFaultLead) & ~(kPage - 1)));
    if (end <= g_advisedTo) {
        g_advisedTo = end;
        return;
    }
    // The new part's huge pages that nothing has touched yet come whole when first touched. They
    // are asked for only while the system has twice as many free: a huge page it must first make
    // by moving others costs more than the small pages it saves.
    const std::uintptr_t from = (g_advisedTo + kHugePage - 1) & ~(kHugePage - 1);
    g_advisedTo = end;
    if (from >= end)
        return;
    const long wanted = long((end - from + kHugePage - 1) / kHugePage);
    if (FreeHugePages() >= 2 * wanted)
        madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
}
