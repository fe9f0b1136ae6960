#pragma once

// Components that a world module steps once a frame, in the order they were switched on. Each
// item keeps its slot in the list. A removal during a pass leaves a hole that is closed after the
// pass; what is added during a pass joins from the next one. Warm, nothing allocates.

#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class SwitchedOnList {
public:
    // `slot` lives in the item: -1 while it is not listed.
    void add(T& item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(_entries.size());
        _entries.push_back({&item, &slot});
    }
    void remove(int& slot) {
        if (slot < 0) return;
        _entries[static_cast<std::size_t>(slot)] = {};
        slot = -1;
        _holes = true;
    }
    // Room for that many items listed at once.
    void reserve(std::size_t items) { _entries.reserve(items); }
    int count() const {
        int n = 0;
        for (const Entry& e : _entries) n += e.item != nullptr;
        return n;
    }
    // Calls f on every item listed when the pass began and still listed when its turn comes.
    template <class F>
    void each(F&& f) {
        const std::size_t n = _entries.size();
        for (std::size_t i = 0; i < n; ++i)
            if (T* item = _entries[i].item) f(*item);
        if (!_holes) return;
        std::size_t to = 0;
        for (const Entry& e : _entries)
            if (e.item) {
                *e.slot = static_cast<int>(to);
                _entries[to++] = e;
            }
        _entries.resize(to);
        _holes = false;
    }

private:
    struct Entry {
        T* item = nullptr;
        int* slot = nullptr;
    };
    std::vector<Entry> _entries;
    bool _holes = false;
};

}  // namespace engine
