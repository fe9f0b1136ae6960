#pragma once

#include <vector>

#include "framework/pools/ObjectPool.h"

namespace bix {

// One shared pool of growable lists per element type. A released list is cleared and keeps its
// capacity, so the next Get hands it out again without allocating.
template <typename T>
class ListPool {
public:
    static std::vector<T>* Get() { return Pool().Get(); }

    // An absent list is ignored.
    static void Release(std::vector<T>* toRelease) {
        if (toRelease == nullptr) return;
        Pool().Release(toRelease);
    }

    static ObjectPool<std::vector<T>>& Pool() {
        static ObjectPool<std::vector<T>> s_ListPool(nullptr, [](std::vector<T>& list) { list.clear(); });
        return s_ListPool;
    }
};

}  // namespace bix
