#pragma once
// Hints that bytes are read soon, so that a walk over scattered objects overlaps their cache
// misses with the work on the one before. A hint reads nothing and never faults.

#include <algorithm>
#include <cstddef>

constexpr size_t kCacheLine = 64;

// The lines of [data, data + size), at most limit bytes of them.
inline void PrefetchBytes(const void* data, size_t size, size_t limit = 4096)
{
    if (!data || size == 0) return;
    const char* p = static_cast<const char*>(data);
    const char* last = p + std::min(size, limit) - 1;
    for (; p <= last; p += kCacheLine) __builtin_prefetch(p);
    __builtin_prefetch(last);
}
