/*
 * Checks how a list lends its own buffer as a span, either to an action or between a call to
 * AsArrayOfLength and one to ResetLength, and when it gives out a raw pointer. Most cases fill a
 * list with fewer elements than it has slots, so that the length shown and the capacity can be
 * told apart. Lending must neither copy the elements nor change the capacity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/pools/VaryingList.h"
#include "framework/pools/VaryingVectorLists.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Makes room first and then adds 1, 2, 3 and so on up to count, so a later Capacity() still gives
// the number asked for. List has to name its value_type, which the cast needs.
template <typename List>
void Fill(List& list, int capacity, int count) {
    list.MakeLargerThan(capacity);
    for (int i = 0; i < count; ++i) list.Add(static_cast<typename List::value_type>(i + 1));
}

struct Ints : VaryingIntList {
    using value_type = int;
};

TEST(VaryingList, LendsTheLiveBufferShowingAtMostTheListsElements) {
    struct Case {
        int request;
        std::size_t shown;
    };
    Ints list;
    Fill(list, 8, 5);
    // The view is the smaller of the request and the five elements: 10 shows 5, not the 8 slots,
    // and 3 shows 3.
    for (const Case& c : {Case{5, 5}, Case{10, 5}, Case{3, 3}}) {
        std::size_t seen = 0;
        const int* data = nullptr;
        list.AsArrayOfLength(c.request, [&](std::span<int> view) {
            seen = view.size();
            data = view.data();
            view[0] = 100;  // the live buffer, not a copy
        });
        EXPECT_EQ(seen, c.shown) << c.request;
        EXPECT_EQ(data, list.Buffer->data());
        EXPECT_EQ(list.Capacity(), 8);
        EXPECT_EQ(list[0], 100);
    }

    // With nothing requested the action isn't called at all, not even with an empty view.
    for (int request : {0, -1}) {
        bool called = false;
        list.AsArrayOfLength(request, [&](std::span<int>) { called = true; });
        EXPECT_FALSE(called) << request;
    }
    list.AsArrayOfLength(5, VaryingList<int>::ArrayAction{});
}

TEST(VaryingList, TrimBufferShowsExactlyTheElements) {
    Ints list;
    Fill(list, 16, 7);
    std::vector<int> seen;
    list.TrimBuffer([&](std::span<int> view) { seen.assign(view.begin(), view.end()); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(list.Capacity(), 16);

    testing::AllocationScope scope;
    std::size_t shown = 0;
    list.TrimBuffer([&shown](std::span<int> view) { shown = view.size(); });
    EXPECT_EQ(shown, 7u);
    EXPECT_EQ(scope.allocations(), 0u);
}

TEST(VaryingList, BracketFormReportsAndRestoresTheShownLength) {
    Ints list;
    Fill(list, 8, 5);
    // A value that neither call below reports, so a result left unwritten would show.
    std::uintptr_t original = 99;
    ArrayHeader* header = nullptr;
    std::span<int> view = list.AsArrayOfLength(list.Length, original, header);
    EXPECT_EQ(view.size(), 5u);
    EXPECT_EQ(view.data(), list.Buffer->data());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->length, 5u);
    EXPECT_EQ(original, 8u);
    // While lent, the header says 5; the 8 saved in original is written back here.
    VaryingList<int>::ResetLength(original, header);
    EXPECT_EQ(header->length, 8u);
    VaryingList<int>::ResetLength(original, nullptr);

    // An empty request also overwrites both outputs. The null header it leaves is one that
    // ResetLength accepts, as the call above shows.
    view = list.AsArrayOfLength(0, original, header);
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(original, 0u);
    EXPECT_EQ(header, nullptr);
}

TEST(VaryingList, BufferPointerOnlyForATypedListWithSlots) {
    VaryingByteList bytes;
    EXPECT_EQ(bytes.GetBufferPointer(), nullptr);
    bytes.Buffer.emplace();
    EXPECT_EQ(bytes.GetBufferPointer(), nullptr);  // zero slots
    bytes.Add(7);
    EXPECT_EQ(bytes.GetBufferPointer(), bytes.Buffer->data());

    VaryingList<int> untyped;
    untyped.Add(1);
    EXPECT_EQ(untyped.GetBufferPointer(), nullptr);

    VaryingVector3List positions;
    positions.Add(engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(positions.GetBufferPointer(), positions.Buffer->data());
    EXPECT_EQ(positions.Pop(), engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ((*positions.Buffer)[0], engine::Vec3());  // the vacated slot holds the zero vector

    VaryingUInt16List none;
    // Starts at 1, so the 0 below proves that the action did run, with an empty view, even though
    // the list never got an element.
    std::size_t shown = 1;
    none.AsArrayOfLength(3, [&shown](std::span<std::uint16_t> view) { shown = view.size(); });
    EXPECT_EQ(shown, 0u);
}

}  // namespace
}  // namespace bix
