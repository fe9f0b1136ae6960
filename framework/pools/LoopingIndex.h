#pragma once

#include <string>

namespace bix {

// A cursor over a ring of Capacity positions. Steps wrap by one subtraction or addition of Capacity,
// never by a remainder: a step of more than Capacity positions, or a position already outside the
// ring, leaves a value outside 0..Capacity-1. Callers keep their steps within one ring length.
struct LoopingIndex {
    int current = 0;
    int Capacity = 0;

    LoopingIndex() = default;
    explicit LoopingIndex(int capacity) noexcept : Capacity(capacity) {}

    // The position without wrapping: it follows every step and every Set.
    int currentUnclampedIndex() const noexcept { return _unclamped; }

    void Set(int index) noexcept {
        _unclamped = index;
        current = index >= Capacity ? index - Capacity : index;
    }

    void Next(int i) noexcept {
        _unclamped += i;
        current += i;
        if (current >= Capacity) current -= Capacity;
    }

    void Previous() noexcept {
        current = (current <= 0 ? Capacity : current) - 1;
        --_unclamped;
    }

    int NextIndex(int i) const noexcept {
        const int n = current + i;
        return n >= Capacity ? n - Capacity : n;
    }

    int PreviousIndex(int i) const noexcept {
        const int p = current - i;
        return p < 0 ? p + Capacity : p;
    }

    // A new index of the same capacity at the next or previous position; this one does not move.
    LoopingIndex next() const noexcept { return At(NextIndex(1)); }
    LoopingIndex previous() const noexcept { return At(PreviousIndex(1)); }

    operator int() const noexcept { return current; }

    // "[current, (Capacity)]"
    std::string ToString() const;

private:
    LoopingIndex At(int position) const noexcept {
        LoopingIndex result(Capacity);
        result.Set(position);
        return result;
    }

    int _unclamped = 0;
};

// li + i: the position i steps further on; li + 0 is the position itself. A negative i steps back.
inline int operator+(const LoopingIndex& li, int i) noexcept {
    if (i == 0) return li.current;
    return i > 0 ? li.NextIndex(i) : li.PreviousIndex(-i);
}

// li - i: the position i steps back (i >= 0). A negative i steps on instead.
inline int operator-(const LoopingIndex& li, int i) noexcept { return i >= 0 ? li.PreviousIndex(i) : li.NextIndex(-i); }

// A record of two integers.
class IntIntPair {
public:
    int Key = 0;
    int Value = 0;
};

}  // namespace bix
