#pragma once
// The list of a listener component: ordered by registration, duplicates allowed, and shared by
// every instance of the component that an entity holds (a Replace hands the same list on).

#include <algorithm>
#include <memory>
#include <vector>

namespace bix {

template <class Listener>
using ListenerList = std::shared_ptr<std::vector<Listener*>>;

// Removes the first occurrence of value; true when one was found.
template <class T>
bool RemoveFirst(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace bix
