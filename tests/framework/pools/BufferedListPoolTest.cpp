/*
 * Checks which list the shared pools serve and in what state, by taking lists out with Get, giving
 * them back with Release and comparing pointers. BufferedListPool2 keeps its lists in ascending
 * order of capacity, which its tests read through the static Pool(). That pool outlives a single
 * test, so each expectation depends on what was taken or released before for the same element
 * type.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/pools/BufferedListPool.h"

namespace bix {
namespace {

// Each test uses its own element type, so that the shared pools start empty.
template <typename T>
std::vector<int> Capacities() {
    std::vector<int> result;
    BufferedList<BufferedList<T>*>& pool = BufferedListPool2<T>::Pool();
    for (int i = 0; i < pool.Length; ++i) {
        // A list waiting in the pool has Length equal to its capacity, while one served by Get()
        // has Length 0.
        EXPECT_EQ(pool[i]->Length, pool[i]->Capacity());
        result.push_back(pool[i]->Capacity());
    }
    return result;
}

// Takes its list from the pool, so it yields a new one only while the pool is empty. Capacities
// come out exact for powers of two from 4 up, because growth rounds to those. The added element
// puts a non-default value in slot 0, which shows later whether the list was cleared.
template <typename T>
BufferedList<T>* WithCapacity(int capacity) {
    auto* list = BufferedListPool2<T>::Get();
    list->MakeLargerThan(capacity);
    list->Add(T{1});
    return list;
}

struct A {
    int v = 0;
    bool operator==(const A&) const = default;
};
struct B {
    int v = 0;
    bool operator==(const B&) const = default;
};
struct C {
    int v = 0;
    bool operator==(const C&) const = default;
};

TEST(BufferedListPool, GetWithALengthOnAnEmptyPoolMakesRoom) {
    BufferedList<A>* list = BufferedListPool<A>::Get(10);
    // 10 is rounded up to 16 and Length stays 0, whereas Get(length) of BufferedListPool2 sets
    // Length to the requested number.
    EXPECT_EQ(list->Capacity(), 16);
    EXPECT_EQ(list->Length, 0);
    list->Add(A{3});
    BufferedListPool<A>::Release(list);
    BufferedListPool<A>::Release(nullptr);
    BufferedList<A>* again = BufferedListPool<A>::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->Length, 0);
    EXPECT_EQ(again->Capacity(), 16);
    EXPECT_EQ((*again)[0], A{});
}

TEST(BufferedListPool2, ServesTheBestFittingList) {
    BufferedList<B>* four = WithCapacity<B>(4);
    BufferedList<B>* sixteen = WithCapacity<B>(16);
    // The larger list goes back first, so the order 4, 16 can only come from sorting by capacity.
    BufferedListPool2<B>::Release(sixteen);
    BufferedListPool2<B>::Release(four);
    EXPECT_EQ(Capacities<B>(), (std::vector<int>{4, 16}));

    BufferedList<B>* got = BufferedListPool2<B>::Get(8);
    EXPECT_EQ(got, sixteen);
    EXPECT_EQ(got->Length, 8);
    EXPECT_EQ((*got)[0], B{});
    EXPECT_EQ(Capacities<B>(), (std::vector<int>{4}));

    BufferedListPool2<B>::Release(got);
    // The pool holds 4 and 16, neither enough for 32, so the largest is taken and grown.
    BufferedList<B>* grown = BufferedListPool2<B>::Get(32);
    EXPECT_EQ(grown, sixteen);
    EXPECT_EQ(grown->Capacity(), 32);
    EXPECT_EQ(grown->Length, 32);

    EXPECT_EQ(BufferedListPool2<B>::Get(2), four);  // the first list is large enough
    EXPECT_EQ(Capacities<B>(), std::vector<int>{});
}

struct D {
    int v = 0;
};

TEST(BufferedListPool2, AnExactFitIsServedBeforeALargerList) {
    struct Case {
        const char* name;
        std::vector<int> pooled;  // capacities, released in this order
        int length;
        int taken;  // index in `pooled` of the list served
        std::vector<int> left;
    };
    const Case cases[] = {
        {"first of the pool", {8, 16}, 8, 0, {16}},
        {"between a smaller and a larger", {4, 8, 16}, 8, 1, {4, 16}},
        {"last of the pool", {4, 8}, 8, 1, {4}},
        {"the first of two equal ones", {4, 8, 8, 16}, 8, 1, {4, 8, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (BufferedListPool2<D>::Pool().Length > 0) BufferedListPool2<D>::Get();
        std::vector<BufferedList<D>*> lists;
        for (int capacity : c.pooled) lists.push_back(WithCapacity<D>(capacity));
        // Releasing waits until the lists are made, since WithCapacity would otherwise take back
        // one just released.
        for (BufferedList<D>* list : lists) BufferedListPool2<D>::Release(list);

        BufferedList<D>* got = BufferedListPool2<D>::Get(c.length);
        // The pointer is compared because, with two lists of 8, the remaining capacities are the
        // same whichever is taken.
        EXPECT_EQ(got, lists[static_cast<std::size_t>(c.taken)]);
        EXPECT_EQ(got->Capacity(), c.length);
        EXPECT_EQ(got->Length, c.length);
        EXPECT_EQ(Capacities<D>(), c.left);
    }
}

TEST(BufferedListPool2, ReleaseFilesByCapacityAfterEqualOnes) {
    BufferedList<C>* four = WithCapacity<C>(4);
    BufferedList<C>* sixteen = WithCapacity<C>(16);
    BufferedList<C>* sixtyFour = WithCapacity<C>(64);
    BufferedList<C>* secondSixteen = WithCapacity<C>(16);
    BufferedListPool2<C>::Release(sixteen);
    BufferedListPool2<C>::Release(four);
    BufferedListPool2<C>::Release(sixtyFour);
    EXPECT_EQ(Capacities<C>(), (std::vector<int>{4, 16, 64}));
    BufferedListPool2<C>::Release(secondSixteen);
    EXPECT_EQ(Capacities<C>(), (std::vector<int>{4, 16, 16, 64}));
    EXPECT_EQ(BufferedListPool2<C>::Pool()[2], secondSixteen);

    // Released lists were cleared.
    EXPECT_EQ((*sixteen)[0], C{});
    // A middle list: the first one from index 1 on that holds the length.
    EXPECT_EQ(BufferedListPool2<C>::Get(10), sixteen);
    // Get() takes the largest.
    BufferedList<C>* largest = BufferedListPool2<C>::Get();
    EXPECT_EQ(largest, sixtyFour);
    EXPECT_EQ(largest->Length, 0);
}

}  // namespace
}  // namespace bix
