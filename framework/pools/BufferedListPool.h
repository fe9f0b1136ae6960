#pragma once

#include <memory>
#include <vector>

#include "framework/pools/BufferedList.h"
#include "framework/pools/ObjectPool.h"

namespace bix {

// One shared pool of buffered lists per element type; a released list is cleared and keeps its buffer.
template <typename T>
class BufferedListPool {
public:
    // A released list, or a new one without a buffer.
    static BufferedList<T>* Get() { return Pool().Get(); }

    // Get(), then room for at least minLength elements; Length stays 0.
    static BufferedList<T>* Get(int minLength) {
        BufferedList<T>* list = Get();
        list->MakeLargerThan(minLength);
        return list;
    }

    // An absent list is ignored.
    static void Release(BufferedList<T>* toRelease) {
        if (toRelease == nullptr) return;
        Pool().Release(toRelease);
    }

    static ObjectPool<BufferedList<T>>& Pool() {
        static ObjectPool<BufferedList<T>> s_BufferedListPool(nullptr, [](BufferedList<T>& list) { list.Clear(); });
        return s_BufferedListPool;
    }
};

// One shared pool of buffered lists per element type, sorted by capacity, that serves a requested
// length with the best-fitting list. A pooled list's Length equals its capacity and is its sort key.
template <typename T>
class BufferedListPool2 {
public:
    // The largest pooled list with Length 0, or a new one without a buffer.
    static BufferedList<T>* Get() {
        BufferedList<BufferedList<T>*>& pool = Pool();
        BufferedList<T>* list = pool.Length > 0 ? pool.Pop() : Make();
        list->Length = 0;
        return list;
    }

    // The best-fitting pooled list (or a new one), with Length set to minLength; its first minLength
    // slots hold T{}, ready to be written in place.
    static BufferedList<T>* Get(int minLength) {
        BufferedList<BufferedList<T>*>& pool = Pool();
        BufferedList<T>* list;
        if (pool.Length == 0) {
            list = Make();
            list->MakeLargerThan(minLength);
        } else if (pool[0]->Length >= minLength) {
            list = pool[0];
            pool.RemoveAt(0);
        } else if (pool.Last()->Length <= minLength) {
            list = pool.Pop();
            list->Length = 0;
            list->MakeLargerThan(minLength);
        } else {
            int k = 1;
            while (pool[k]->Length < minLength) ++k;
            list = pool[k];
            pool.RemoveAt(k);
        }
        list->Length = minLength;
        return list;
    }

    // Clears the list and files it after the pooled lists of the same or a smaller capacity.
    static void Release(BufferedList<T>* toRelease) {
        if (toRelease == nullptr) return;
        toRelease->Clear();
        toRelease->Length = toRelease->Capacity();
        BufferedList<BufferedList<T>*>& pool = Pool();
        int k = 0;
        while (k < pool.Length && pool[k]->Length <= toRelease->Length) ++k;
        pool.Insert(k, toRelease);
    }

    // The pooled lists, in ascending order of capacity.
    static BufferedList<BufferedList<T>*>& Pool() {
        static BufferedList<BufferedList<T>*> s_BufferedListPool;
        return s_BufferedListPool;
    }

private:
    // Every list this pool made lives until the program ends.
    static BufferedList<T>* Make() {
        static std::vector<std::unique_ptr<BufferedList<T>>> made;
        made.push_back(std::make_unique<BufferedList<T>>());
        return made.back().get();
    }
};

}  // namespace bix
