/*
 * Exercises a growable list made of an optional vector, Buffer, and a separate public count,
 * Length. The vector's size is the capacity, so slots past Length exist, can be read and are
 * expected to return to default values when elements leave. Tests build a list, change it through
 * its methods or by setting Length directly, then compare either the counted elements or the whole
 * buffer. The last test checks that a list already grown works without allocating.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/pools/BufferedList.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Reads only the first Length slots. The list must have a buffer, as Buffer is dereferenced
// unchecked.
std::vector<std::string> Elements(BufferedList<std::string>& list) {
    return std::vector<std::string>(list.Buffer->begin(), list.Buffer->begin() + list.Length);
}

// Includes the slots past Length, so leftovers of removed elements become visible.
std::vector<std::string> Slots(BufferedList<std::string>& list) {
    return std::vector<std::string>(list.Buffer->begin(), list.Buffer->end());
}

TEST(BufferedList, ConstructionDistinguishesAbsentFromEmptyBuffers) {
    // No argument or a negative capacity means no buffer at all; 0 gives a buffer of size zero.
    EXPECT_FALSE(BufferedList<int>().Buffer.has_value());
    EXPECT_FALSE(BufferedList<int>(-1).Buffer.has_value());
    BufferedList<int> empty(0);
    ASSERT_TRUE(empty.Buffer.has_value());
    EXPECT_EQ(empty.Capacity(), 0);

    const std::vector<int> counted{1, 2, 3, 4, 5};
    BufferedList<int> exact(counted.begin(), counted.end());
    EXPECT_EQ(exact.Capacity(), 5);
    EXPECT_EQ(exact.Length, 5);

    // A sequence that cannot tell its count is added element by element.
    std::istringstream text("1 2 3 4 5");
    // Stream iterators are single pass, so the count is unknown beforehand: capacity goes to 4,
    // then 8 at the fifth element, instead of the exact 5 above.
    BufferedList<int> walked{std::istream_iterator<int>(text), std::istream_iterator<int>()};
    EXPECT_EQ(walked.Length, 5);
    EXPECT_EQ(walked.Capacity(), 8);
    EXPECT_EQ(walked[4], 5);
}

TEST(BufferedList, GrowthByAddDoublesAndByMakeLargerThanGoesToPowersOfTwo) {
    struct Case {
        int initialCapacity;  // -1: no buffer
        int fill;
        int expectedCapacity;
    };
    // The first element gives capacity 4 when there is none; after that a full buffer doubles.
    // Starting at 5, eleven elements lead from 5 to 10 to 20.
    for (const Case& c : {Case{-1, 1, 4}, Case{0, 1, 4}, Case{5, 6, 10}, Case{5, 11, 20}, Case{4, 5, 8}}) {
        BufferedList<int> list(c.initialCapacity);
        for (int i = 0; i < c.fill; ++i) list.Push(i);
        EXPECT_EQ(list.Capacity(), c.expectedCapacity) << c.initialCapacity << " filled with " << c.fill;
        EXPECT_EQ(list.Length, c.fill);
        EXPECT_EQ(list[c.fill - 1], c.fill - 1);
    }

    struct Larger {
        int initialCapacity;
        int request;
        int expectedCapacity;
    };
    // A request equal to the capacity changes nothing, as with 8 and 8. Otherwise the request is
    // rounded up to a power of two of at least 4: 9 gives 16, and 0 without a buffer gives 4.
    for (const Larger& c : {Larger{-1, 0, 4}, Larger{-1, 5, 8}, Larger{8, 8, 8}, Larger{3, 4, 4}, Larger{8, 9, 16}}) {
        BufferedList<int> list(c.initialCapacity);
        list.MakeLargerThan(c.request);
        EXPECT_EQ(list.Capacity(), c.expectedCapacity) << c.initialCapacity << " asked for " << c.request;
        EXPECT_EQ(list.Length, 0);
    }
}

TEST(BufferedList, GrowthKeepsElementsInPlace) {
    BufferedList<std::string> list(2);
    list.Add("a");
    list.Add("b");
    list.Add("c");
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"a", "b", "c", ""}));
}

TEST(BufferedList, ElementAccessChecksTheBufferNotTheLength) {
    BufferedList<int> list(4);
    list.Add(1);
    list[3] = 9;  // past Length, inside the buffer
    EXPECT_EQ(list[3], 9);
    EXPECT_THROW(list[4], std::out_of_range);
    EXPECT_THROW(list[-1], std::out_of_range);
    EXPECT_EQ(list.Last(), 1);

    BufferedList<int> none;
    EXPECT_THROW(none[0], std::logic_error);
    EXPECT_THROW(BufferedList<int>(4).Last(), std::out_of_range);
}

TEST(BufferedList, SearchStopsAtTheLength) {
    BufferedList<std::string> list{"a", "b", "a"};
    EXPECT_EQ(list.IndexOf("a"), 0);
    EXPECT_EQ(list.IndexOf("b"), 1);
    // "b" is still in slot 1, but lowering Length takes it out of the search.
    list.Length = 1;
    EXPECT_EQ(list.IndexOf("b"), -1);
    EXPECT_FALSE(list.Contains("b"));
    EXPECT_EQ(BufferedList<std::string>().IndexOf("a"), -1);

    BufferedList<const int*> pointers(4);
    pointers.Add(nullptr);
    EXPECT_EQ(pointers.IndexOf(nullptr), 0);
}

TEST(BufferedList, InsertMovesTheTailOrAppends) {
    BufferedList<std::string> list{"a", "b", "c"};
    list.Insert(1, "x");
    EXPECT_EQ(Elements(list), (std::vector<std::string>{"a", "x", "b", "c"}));
    // An index past the end appends at Length, here 4, and leaves no gap. The capacity of 6 stems
    // from the earlier insert, which doubled the full 3.
    list.Insert(10, "y");
    EXPECT_EQ(Elements(list), (std::vector<std::string>{"a", "x", "b", "c", "y"}));
    EXPECT_EQ(list.Capacity(), 6);

    // The index is checked before anything changes: the elements stay as they were, and a list
    // without a buffer does not get one.
    EXPECT_THROW(list.Insert(-1, "z"), std::out_of_range);
    EXPECT_EQ(Elements(list), (std::vector<std::string>{"a", "x", "b", "c", "y"}));
    BufferedList<int> none;
    EXPECT_THROW(none.Insert(-1, 1), std::out_of_range);
    EXPECT_FALSE(none.Buffer.has_value());
}

TEST(BufferedList, AddRangeCopiesAndChecksTheCountFirst) {
    BufferedList<int> list;
    const int items[] = {1, 2, 3, 4, 5};
    list.AddRange(items);
    EXPECT_EQ(list.Length, 5);
    EXPECT_EQ(list.Capacity(), 8);
    list.AddRange(std::span<const int>(items), 2);
    EXPECT_EQ(list.Length, 7);
    EXPECT_EQ(list[6], 2);
    // Six elements are asked of a span of five, so the call throws before it adds any and Length
    // stays 7.
    EXPECT_THROW(list.AddRange(std::span<const int>(items), 6), std::out_of_range);
    EXPECT_EQ(list.Length, 7);

    // A list's own elements survive the growth that adding them causes.
    BufferedList<int> self{1, 2, 3, 4};
    // The buffer is full at 4 and must grow to 8 while the span still points into its old storage,
    // so the source has to stay readable until it is copied.
    self.AddRange(std::span<const int>(self.Buffer->data(), 4));
    EXPECT_EQ(std::vector<int>(self.Buffer->begin(), self.Buffer->end()), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(BufferedList, RemovalsResetTheVacatedSlots) {
    BufferedList<std::string> list{"a", "b", "c"};
    // Indices outside the list are ignored here, whereas Insert throws on a negative one.
    list.RemoveAt(-1);
    list.RemoveAt(3);
    EXPECT_EQ(list.Length, 3);
    list.RemoveAt(0);
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"b", "c", ""}));
    EXPECT_TRUE(list.Remove("c"));
    EXPECT_FALSE(list.Remove("c"));
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"b", "", ""}));

    BufferedList<std::string> five{"a", "b", "c", "d", "e"};
    std::vector<std::string> asked;
    // The predicate is asked once per element, in order. The survivors a, c and e move down to
    // slots 0 to 2, and slots 3 and 4 are reset.
    const int removed = five.RemoveAll([&asked](const std::string& s) {
        asked.push_back(s);
        return s == "b" || s == "d";
    });
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Slots(five), (std::vector<std::string>{"a", "c", "e", "", ""}));
    // Calling an empty std::function would throw, so the result 0 shows that it is not called.
    EXPECT_EQ(five.RemoveAll(std::function<bool(const std::string&)>{}), 0);
    EXPECT_EQ(BufferedList<int>().RemoveAll([](int) { return true; }), 0);
}

TEST(BufferedList, PopClearReleaseTrim) {
    BufferedList<std::string> list{"a", "b"};
    EXPECT_EQ(list.Pop(), "b");
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"a", ""}));
    // Popping with nothing to pop returns a default value, with or without a buffer, and does not
    // push Length below 0.
    EXPECT_EQ(BufferedList<std::string>().Pop(), "");
    BufferedList<int> empty(4);
    EXPECT_EQ(empty.Pop(), 0);
    EXPECT_EQ(empty.Length, 0);

    BufferedList<int> eight(8);
    eight.Add(1);
    eight.Add(2);
    eight[6] = 6;  // written past Length: Clear resets the whole capacity
    eight.Clear();
    EXPECT_EQ(eight.Capacity(), 8);
    EXPECT_EQ(eight.Length, 0);
    EXPECT_EQ(*eight.Buffer, std::vector<int>(8, 0));

    BufferedList<int> trimmed(8);
    for (int i = 0; i < 3; ++i) trimmed.Add(i);
    trimmed.Trim();
    EXPECT_EQ(*trimmed.Buffer, (std::vector<int>{0, 1, 2}));
    trimmed.Release();
    EXPECT_FALSE(trimmed.Buffer.has_value());
    EXPECT_EQ(trimmed.Length, 0);
    BufferedList<int> none(4);
    // Trimming to zero elements drops the buffer instead of keeping an empty one.
    none.Trim();
    EXPECT_FALSE(none.Buffer.has_value());
}

TEST(BufferedList, Conversions) {
    BufferedList<int> list(4);
    for (int i = 1; i <= 3; ++i) list.Add(i);
    // ToArray points at the list's own vector, with all 4 slots; ToArrayExact returns a separate
    // vector of the 3 counted elements.
    EXPECT_EQ(list.ToArray(), &*list.Buffer);
    EXPECT_EQ(list.ToArray()->size(), 4u);
    EXPECT_EQ(list.ToArrayExact(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(BufferedList<int>().ToArray(), nullptr);
    EXPECT_EQ(BufferedList<int>().ToArrayExact(), std::vector<int>{});
    BufferedList<int> negative;
    negative.Length = -1;
    EXPECT_FALSE(negative.ToArrayExact().has_value());
}

TEST(BufferedList, ApproximateArraysComeFromAPerSizeCache) {
    struct Case {
        int length;
        std::size_t size;
    };
    BufferedList<int> list;
    // Sizes are powers of two from 2 up: 3 elements get an array of 4, and 5 get one of 8.
    for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{4, 4}, Case{5, 8}, Case{65536, 65536}}) {
        list.Clear();
        for (int i = 0; i < c.length; ++i) list.Add(i + 1);
        std::vector<int>* array = list.ToApproximateArray();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->size(), c.size) << c.length;
        EXPECT_NE(array, &*list.Buffer) << c.length;
        EXPECT_EQ((*array)[static_cast<std::size_t>(c.length) - 1], c.length);
        if (static_cast<std::size_t>(c.length) < c.size) {
            EXPECT_EQ((*array)[static_cast<std::size_t>(c.length)], 0);
        }
    }

    BufferedList<int> small{1, 2, 3, 4, 5};
    // Lengths 5 to 8 share one array of size 8, so a later call in that range overwrites what an
    // earlier caller still points to.
    std::vector<int>* five = small.ToApproximateArray();
    for (int i = 6; i <= 8; ++i) small.Add(i);
    EXPECT_EQ(small.ToApproximateArray(), five);
    small.Length = 6;  // the same array again, its tail reset
    EXPECT_EQ(*small.ToApproximateArray(), (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 0}));

    // The loop left 65,536 elements, the largest cached size. One more makes the call return the
    // list's own buffer.
    list.Add(0);
    EXPECT_EQ(list.ToApproximateArray(), &*list.Buffer);  // 65,537 elements
    EXPECT_EQ(BufferedList<int>(4).ToApproximateArray(), nullptr);
}

struct Item {
    int key;
    std::string name;
    bool operator==(const Item&) const = default;
};

struct ByKey : IComparer<Item> {
    // The sign of the difference gives the order; the keys must be small enough for the
    // subtraction not to overflow.
    int Compare(const Item& x, const Item& y) const override { return x.key - y.key; }
};

TEST(BufferedList, SortingWithAComparisonKeepsEqualElementsInOrder) {
    BufferedList<Item> list{{2, "b1"}, {1, "a"}, {2, "b2"}};
    list.Sort([](const Item& x, const Item& y) { return x.key - y.key; });
    EXPECT_EQ(*list.Buffer, (std::vector<Item>{{1, "a"}, {2, "b1"}, {2, "b2"}}));

    BufferedList<Item> sorted{{3, "c"}, {1, "a"}, {2, "b"}, {0, "past"}};
    // The item with key 0 would sort first, but it lies past Length and must stay where it is.
    sorted.Length = 3;
    sorted.Sort(ByKey{});
    EXPECT_EQ(*sorted.Buffer, (std::vector<Item>{{1, "a"}, {2, "b"}, {3, "c"}, {0, "past"}}));
    BufferedList<Item>().Sort(ByKey{});
}

TEST(BufferedList, EnumerationReadsTheLengthAfresh) {
    BufferedList<int> none;
    EXPECT_FALSE(none.GetEnumerator().MoveNext());
    EXPECT_THROW(none.Slots(), std::logic_error);

    BufferedList<int> list(4);
    list.Add(1);
    list.Add(2);
    EXPECT_EQ(list.Slots().size(), 4u);

    std::vector<int> seen;
    // 1, 2 and 3 add 3, 4 and 5 in turn. The fifth element outgrows the capacity of 4, so the
    // iteration must not hold on to the old storage.
    for (int value : list) {
        seen.push_back(value);
        if (value < 4) list.Add(value + 2);  // seen at the next step, across a growth
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));

    BufferedList<int>::Enumerator e = list.GetEnumerator();
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);
    EXPECT_THROW(e.Reset(), std::logic_error);
    list.Length = 1;
    EXPECT_FALSE(e.MoveNext());
    list.Length = 4;
    EXPECT_FALSE(e.MoveNext());  // finished for good
}

TEST(BufferedList, WarmListAllocatesNothing) {
    BufferedList<int> list;
    for (int i = 0; i < 64; ++i) list.Add(i);
    list.Clear();
    // Counting starts after the warm-up, which grew the buffer to 64; Clear keeps that capacity.
    testing::AllocationScope scope;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 64; ++i) list.Add(i);
        // The removal must precede the insert: it brings 64 elements down to 63, so the insert
        // fits without growing.
        list.RemoveAt(3);
        list.Insert(2, 7);
        list.RemoveAll([](int v) { return v % 2 == 0; });
        while (list.Length > 0) list.Pop();
        list.Clear();
    }
    EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
}  // namespace bix
