#pragma once

#include <cstddef>

namespace bix::testing {

// Number of global operator new calls since the program started (every form: plain, array, aligned, nothrow).
std::size_t allocationCount() noexcept;
// Bytes asked for by those calls since the program started (what was freed is not taken off).
std::size_t allocatedBytes() noexcept;

// While watching is on, every allocation also calls watchedAllocation(), which does nothing: a
// debugger's breakpoint on it gives the stack of each allocation a test watches, e.g.
//   gdb -ex 'break bix::testing::watchedAllocation' -ex 'commands' -ex 'bt 30' -ex 'c' -ex 'end' -ex run <test>
void watchAllocations(bool on) noexcept;
void watchedAllocation() noexcept;

// While failing is on, every allocation fails as it does when no memory is left (std::bad_alloc,
// or nullptr for the nothrow forms).
void failAllocations(bool on) noexcept;

// Counts the allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() noexcept : _start(allocationCount()) {}
    std::size_t allocations() const noexcept { return allocationCount() - _start; }

private:
    std::size_t _start;
};

// The allocations that `work` makes, counted around it alone.
template <class F>
std::size_t AllocationsOf(F&& work) {
    const AllocationScope scope;
    work();
    return scope.allocations();
}

}  // namespace bix::testing
