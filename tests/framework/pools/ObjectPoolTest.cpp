/*
 * Checks what callers may rely on when they borrow from the pools: the counts, the order in which
 * spares return, the moment each action runs, and that warm reuse allocates nothing. The
 * ObjectPool tests build a pool of their own, while the list pools are reached through static
 * calls and keep their spares after a test ends. That is why the list tests use different element
 * types (long, short, int), so one test's spare can't upset another's count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/pools/DisposableListPool.h"
#include "framework/pools/ListPool.h"
#include "framework/pools/ObjectPool.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

struct Record {
    int value = 0;
};

TEST(ObjectPool, CreatesOnlyWhenNoSpareIsLeftAndCounts) {
    ObjectPool<Record> pool(nullptr, nullptr);
    Record* first = pool.Get();
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_EQ(pool.countInactive(), 0);

    pool.Release(first);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1);

    EXPECT_EQ(pool.Get(), first);
    EXPECT_EQ(pool.countAll(), 1);

    // The only record is out again, so this call has to make a second one: two in all, both
    // active.
    Record* second = pool.Get();
    EXPECT_NE(second, first);
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);
}

TEST(ObjectPool, LastReleasedComesBackFirst) {
    ObjectPool<Record> pool(nullptr, nullptr);
    Record* a = pool.Get();
    Record* b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
}

TEST(ObjectPool, ActionsRunInOrderOnEveryGetAndRelease) {
    std::vector<std::string> log;
    ObjectPool<Record> pool(
        [&log] {
            log.push_back("create");
            auto made = std::make_unique<Record>();
            // The 7 marks a record fresh from the create action. The release action logs it and
            // then zeroes it, so "get 0" with no second "create" shows that the same record came
            // back.
            made->value = 7;
            return made;
        },
        [&log](Record& r) { log.push_back("get " + std::to_string(r.value)); },
        [&log](Record& r) {
            log.push_back("release " + std::to_string(r.value));
            r.value = 0;
        });

    Record* r = pool.Get();
    pool.Release(r);
    pool.Get();
    // The release action runs before the object is stacked: the next get sees what it left.
    EXPECT_EQ(log, (std::vector<std::string>{"create", "get 7", "release 7", "get 0"}));
}

TEST(ObjectPool, ReuseAllocatesNothing) {
    ObjectPool<Record> pool(nullptr, nullptr);
    // Makes the one record the loop needs and stacks it once, before counting starts.
    pool.Release(pool.Get());
    testing::AllocationScope scope;
    for (int i = 0; i < 100; ++i) pool.Release(pool.Get());
    EXPECT_EQ(scope.allocations(), 0u);
}

TEST(ListPool, ReleasedListComesBackEmptyWithItsCapacity) {
    std::vector<long>* list = ListPool<long>::Get();
    for (long i = 0; i < 10; ++i) list->push_back(i);
    // How far ten pushes grow a vector depends on the library, so the capacity is noted here, not
    // written as a number.
    const std::size_t capacity = list->capacity();
    ListPool<long>::Release(list);
    ListPool<long>::Release(nullptr);  // ignored

    std::vector<long>* again = ListPool<long>::Get();
    EXPECT_EQ(again, list);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), capacity);

    testing::AllocationScope scope;
    for (long i = 0; i < 10; ++i) again->push_back(i);
    ListPool<long>::Release(again);
    ListPool<long>::Get();
    EXPECT_EQ(scope.allocations(), 0u);
}

TEST(DisposableListPool, ListDisposedAtTheEndOfItsBlockReturnsEmpty) {
    // Keeps just the address past the block, to recognise the list when the pool hands it out
    // again.
    DisposableList<short>* seen;
    {
        DisposableListPool<short>::Scoped list = DisposableListPool<short>::GetScoped();
        list->push_back(1);
        list->push_back(2);
        seen = list.get();
    }
    EXPECT_EQ(DisposableListPool<short>::Pool().countInactive(), 1);

    DisposableList<short>* next = DisposableListPool<short>::Get();
    EXPECT_EQ(next, seen);
    EXPECT_TRUE(next->empty());

    next->push_back(3);
    next->Dispose();
    DisposableListPool<short>::Release(nullptr);  // ignored
    // Still 1: Dispose put the list back, and the null release added no spare.
    EXPECT_EQ(DisposableListPool<short>::Pool().countInactive(), 1);
    EXPECT_EQ(DisposableListPool<short>::Get(), seen);
    // Leaves one spare behind, so a repeated run in the same process counts 1 again.
    DisposableListPool<short>::Release(seen);
}

TEST(DisposableListPool, WarmScopedUseAllocatesNothing) {
    {
        auto warm = DisposableListPool<int>::GetScoped();
        // Room for all 16 pushes of a round, so the counted rounds never have to grow the list.
        warm->reserve(16);
    }
    testing::AllocationScope scope;
    for (int round = 0; round < 10; ++round) {
        auto list = DisposableListPool<int>::GetScoped();
        for (int i = 0; i < 16; ++i) list->push_back(i);
    }
    EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
}  // namespace bix
