#pragma once

#include <memory>
#include <vector>

#include "framework/pools/ObjectPool.h"

namespace bix {

template <typename T>
class DisposableListPool;

// A growable list that gives itself back to DisposableListPool<T> when it is disposed.
// Disposing it twice counts as giving it back twice, which the pool does not detect.
template <typename T>
class DisposableList : public std::vector<T> {
public:
    virtual ~DisposableList() = default;
    virtual void Dispose() { DisposableListPool<T>::Release(this); }
};

// One shared pool of disposable lists per element type, cleared on release.
template <typename T>
class DisposableListPool {
public:
    // Disposes the list it holds at the end of its scope.
    struct Disposer {
        void operator()(DisposableList<T>* list) const { list->Dispose(); }
    };
    using Scoped = std::unique_ptr<DisposableList<T>, Disposer>;

    // A spare list (empty, with the capacity it had before) or a new empty one.
    static DisposableList<T>* Get() { return Pool().Get(); }

    // A list for one block of code: it goes back to the pool when the block ends.
    static Scoped GetScoped() { return Scoped(Get()); }

    // An absent list is ignored; otherwise the list is cleared and stacked.
    static void Release(DisposableList<T>* toRelease) {
        if (toRelease == nullptr) return;
        Pool().Release(toRelease);
    }

    // Room for `room` elements in each of `lists` lists taken at once, made ahead of use.
    static void Reserve(std::size_t lists, std::size_t room) {
        std::vector<DisposableList<T>*> taken;
        for (std::size_t i = 0; i < lists; ++i) {
            taken.push_back(Get());
            taken.back()->reserve(room);
        }
        for (DisposableList<T>* list : taken) Release(list);
    }

    static ObjectPool<DisposableList<T>>& Pool() {
        static ObjectPool<DisposableList<T>> s_ListPool(nullptr, [](DisposableList<T>& list) { list.clear(); });
        return s_ListPool;
    }
};

}  // namespace bix
