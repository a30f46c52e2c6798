#include "platform/ProcessHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kLargeReadTopPad = 32 << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
constexpr int kHugePageOrder = 9; // 2 MB in 4 KB pages

std::atomic<int> g_largeReads{0};
std::mutex g_growthMutex;
std::uintptr_t g_advisedTo = 0; // the heap's end when last advised

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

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
