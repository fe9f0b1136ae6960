#pragma once

#include <cstddef>

namespace bix::testing {

// Number of global operator new calls since the program started (every form: plain, array, aligned, nothrow).
std::size_t allocationCount() noexcept;

// Counts the allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() noexcept : _start(allocationCount()) {}
    std::size_t allocations() const noexcept { return allocationCount() - _start; }

private:
    std::size_t _start;
};

}  // namespace bix::testing
