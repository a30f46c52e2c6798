#include "platform/ProcessHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kLargeReadTopPad = 32 << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
constexpr int kHugePageOrder = 9; // 2 MB in 4 KB pages

std::atomic<int> g_largeReads{0};
std::mutex g_growthMutex;
std::uintptr_t g_advisedTo = 0; // the heap's end when last advised

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// Free blocks of a huge page or more that the system holds now, in huge pages (the columns of
// /proc/buddyinfo are the free blocks of 4 KB << order, order 0 first); -1 when unknown.
long FreeHugePages()
{
    std::FILE* info = std::fopen("/proc/buddyinfo", "re");
    if (!info)
        return -1;
    long pages = 0;
    char line[512];
    while (std::fgets(line, sizeof line, info)) {
        char* at = std::strstr(line, "zone");
        if (!at)
            continue;
        at += 4;
        while (*at == ' ')
            ++at;
        while (*at && *at != ' ')
            ++at; // the zone's name
        char* end = nullptr;
        for (int order = 0;; ++order, at = end) {
            const long blocks = std::strtol(at, &end, 10);
            if (end == at)
                break;
            if (order >= kHugePageOrder)
                pages += blocks << (order - kHugePageOrder);
        }
    }
    std::fclose(info);
    return pages;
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
        g_advisedTo = HeapEnd();
        mallopt(M_TOP_PAD, kLargeReadTopPad);
    }
}

CLargeReadHeap::~CLargeReadHeap()
{
    std::lock_guard lock(g_growthMutex);
    if (g_largeReads.fetch_sub(1) == 1)
        mallopt(M_TOP_PAD, kDefaultTopPad);
}

void NoteHeapGrowth()
{
    if (g_largeReads.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard lock(g_growthMutex);
    const std::uintptr_t end = HeapEnd();
    if (end == std::uintptr_t(-1) || end <= g_advisedTo) {
        g_advisedTo = end == std::uintptr_t(-1) ? g_advisedTo : end;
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
