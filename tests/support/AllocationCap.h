// Replaces the global operator new of a test program so that a test can cap single allocations:
// while a CAllocationCap lives, a request above the cap is counted and refused with bad_alloc.
// Include in exactly one source file of a test program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocation_cap {
inline std::atomic<std::size_t> limit{0}; // 0: no cap
inline std::atomic<std::size_t> refused{0};
inline std::atomic<std::size_t> largest{0};
} // namespace allocation_cap

class CAllocationCap
{
public:
    explicit CAllocationCap(std::size_t limit)
    {
        allocation_cap::refused = 0;
        allocation_cap::largest = 0;
        allocation_cap::limit = limit;
    }
    ~CAllocationCap() { allocation_cap::limit = 0; }
    CAllocationCap(const CAllocationCap&) = delete;
    CAllocationCap& operator=(const CAllocationCap&) = delete;

    std::size_t Refused() const { return allocation_cap::refused; }
    std::size_t Largest() const { return allocation_cap::largest; }
};

void* operator new(std::size_t size)
{
    const std::size_t limit = allocation_cap::limit;
    if (limit != 0) {
        std::size_t seen = allocation_cap::largest;
        while (size > seen && !allocation_cap::largest.compare_exchange_weak(seen, size)) {
        }
        if (size > limit) {
            ++allocation_cap::refused;
            throw std::bad_alloc();
        }
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
