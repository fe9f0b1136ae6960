/*
 * Replaces the program's global operator new and delete so that tests can count, watch and refuse
 * allocations. Every form of new ends in allocate or allocateAligned, which count the request,
 * then either fail on demand or take the memory from the C library. The counters and switches are
 * atomics shared by all threads.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_bytes{0};
std::atomic<bool> g_watching{false};
std::atomic<bool> g_failing{false};

void count(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (g_watching.load(std::memory_order_relaxed)) bix::testing::watchedAllocation();
}

void* allocate(std::size_t size) {
    // Counted before the failing switch is read, so a refused request still adds to both totals.
    count(size);
    if (g_failing.load(std::memory_order_relaxed)) throw std::bad_alloc();
    // malloc may return null for 0 bytes, which would look like a failure, so 1 byte is asked for
    // instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    count(size);
    if (g_failing.load(std::memory_order_relaxed)) throw std::bad_alloc();
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 70 bytes at 64 become (70 + 63) / 64 *
    // 64 = 128.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace bix::testing {
std::size_t allocationCount() noexcept { return g_allocations.load(std::memory_order_relaxed); }
std::size_t allocatedBytes() noexcept { return g_bytes.load(std::memory_order_relaxed); }
void watchAllocations(bool on) noexcept { g_watching.store(on, std::memory_order_relaxed); }
void failAllocations(bool on) noexcept { g_failing.store(on, std::memory_order_relaxed); }
// Kept out of line, with an empty asm statement, so that the calls are not optimised away.
[[gnu::noinline]] void watchedAllocation() noexcept { asm volatile(""); }
}  // namespace bix::testing

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Memory from aligned_alloc is released by free as well, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
