/*
 * Pins down the search, aggregate, random, in-place and conversion helpers for lists and arrays on
 * small inputs that can be worked by hand. A miss or an empty input may give a default value, a
 * caller's fallback, -1 or an exception, and the tests fix which helper does which. A null pointer
 * to a container stands for an absent one. Random tests create a ScriptedRandom first; the helpers
 * then draw from its queued ints, and it records the requested ranges, so picks and bounds can
 * both be checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/extensions/ArrayExtension.h"
#include "framework/extensions/ListExtension.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {

enum class Tint { Red, Green, Blue };
// Lists the enumerators for RandomEnum, which draws an index below the list's length. It stands
// outside the unnamed namespace because a specialisation must be declared in a namespace enclosing
// its template.
template <>
struct EnumValues<Tint> {
    static constexpr std::array values{Tint::Red, Tint::Green, Tint::Blue};
};

namespace {

using Strings = std::vector<std::string>;
const auto isEven = [](int v) { return v % 2 == 0; };

TEST(ListExtensionTest, SearchesFromTheFrontAndTheBack) {
    const std::vector<int> list{1, 2, 3, 4, 5};
    EXPECT_EQ(ListExtension::Find(list, isEven), 2);
    // The search starts at index 2, so it passes over the 2 at index 1 and finds 4.
    EXPECT_EQ(ListExtension::Find(list, isEven, 2), 4);
    // A miss gives the default value, which for int cannot be told from a real 0. FindOr lets the
    // caller choose a distinct one.
    EXPECT_EQ(ListExtension::Find(list, [](int v) { return v > 9; }), 0);
    EXPECT_THROW(ListExtension::Find(list, isEven, 6), std::out_of_range);
    EXPECT_EQ(ListExtension::FindOr(
                  list, [](int v) { return v > 9; }, 42),
              42);
    EXPECT_EQ(ListExtension::LastOrDefault(list, isEven), 4);
    // Returns the last element the predicate rejects: 5 and 4 are above 3, so the answer is 3.
    EXPECT_EQ(ListExtension::LastExcept(list, [](int v) { return v > 3; }), 3);
    EXPECT_EQ(ListExtension::LastOrDefault(std::vector<int>{}), 0);
    EXPECT_EQ(ListExtension::LastOr(std::vector<int>{}, 7), 7);
    EXPECT_EQ(ListExtension::LastOrDefault(list), 5);
    EXPECT_EQ(ListExtension::FindIndexOr(
                  list, [](int v) { return v == 9; }, -3),
              -3);
    EXPECT_EQ(ListExtension::FindIndexOr(list, [](int v) { return v == 3; }), 2);
    struct Limit {
        int above;
    } limit{3};
    // The limit is passed as an argument of its own, so the lambda needs no capture. The first
    // value above 3 is 4, at index 3.
    EXPECT_EQ(ListExtension::FindIndexNonAlloc(
                  list, [](const Limit& l, int v) { return v > l.above; }, limit),
              3);
    EXPECT_FALSE(ListExtension::ExistsNonAlloc(
        list, [](const Limit& l, int v) { return v > l.above + 5; }, limit));
    // From index 3 the 4 is still ahead; from index 4 only 5 is left.
    EXPECT_TRUE(ListExtension::Contains(list, isEven, 3));
    EXPECT_FALSE(ListExtension::Contains(list, isEven, 4));
    EXPECT_FALSE(ListExtension::Any(std::vector<int>{}, isEven));
    EXPECT_TRUE(ListExtension::All(std::vector<int>{}, isEven));
    EXPECT_FALSE(ListExtension::All(list, isEven));
    EXPECT_EQ(ListExtension::Count(list, isEven), 2);
    EXPECT_EQ(ListExtension::FindAllIndex(list, isEven), (std::vector<int>{1, 3}));
    int found = -1;
    EXPECT_TRUE(ListExtension::TryGetValue(
        list, [](int v) { return v > 3; }, found));
    EXPECT_EQ(found, 4);
    EXPECT_FALSE(ListExtension::TryGetValue(
        list, [](int v) { return v > 9; }, found));
    // A failed lookup overwrites the output with the default, so the 4 from the earlier call does
    // not survive.
    EXPECT_EQ(found, 0);
    try {
        ListExtension::First(list, [](int v) { return v > 9; });
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No element!");
    }
}

TEST(ListExtensionTest, AggregatesOverAbsentEmptyAndFilledLists) {
    const std::vector<int> converted{2, 5, 5};
    const auto id = [](int v) { return v; };
    const std::vector<int>* absent = nullptr;
    // An absent list and an empty one both give -1, in the type the selector returns.
    EXPECT_EQ(ListExtension::Max(absent, id), -1);
    EXPECT_EQ(ListExtension::Max(std::vector<int>{}, [](int v) { return static_cast<float>(v); }), -1.0f);
    // The result is 5000000000, beyond 32 bits, so the maximum must be held in the selector's own
    // type.
    EXPECT_EQ(ListExtension::Max(converted, [](int v) { return std::int64_t{v} * 1000000000; }), 5000000000);
    EXPECT_EQ(ListExtension::MaxValue(absent, id), 0);
    // The element at index 1: later equal values do not replace it.
    const std::vector<std::pair<int, char>> tagged{{2, 'a'}, {5, 'b'}, {5, 'c'}};
    EXPECT_EQ(ListExtension::MaxValue(tagged, [](const auto& p) { return p.first; }).second, 'b');
    int calls = 0;
    EXPECT_EQ(ListExtension::MaxValue(std::vector<int>{9},
                                      [&](int v) {
                                          ++calls;
                                          return v;
                                      }),
              9);
    // With a single element there is nothing to compare, so the selector is not called. Callers
    // must not rely on its side effects.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ListExtension::Sum(converted), 12);
    EXPECT_FLOAT_EQ(ListExtension::Sum(converted, [](int v) { return v * 0.5f; }), 6.0f);
    // The sum takes the selector's type, so anything that can be added and default-constructed,
    // such as a duration, will do.
    EXPECT_EQ(ListExtension::Sum(converted, [](int v) { return std::chrono::seconds{v}; }), std::chrono::seconds{12});
    EXPECT_EQ(ListExtension::Sum(std::vector<int>{}), 0);
    // As with Max, -1 marks an empty list, so a true average of -1 looks the same.
    EXPECT_EQ(ListExtension::Average(std::vector<int>{}, id), -1.0f);
    EXPECT_EQ(ListExtension::Average(std::vector<int>{4}, id), 4.0f);
    EXPECT_FLOAT_EQ(ListExtension::Average(converted, id), 4.0f);
}

// A draw is taken below the total weight and falls into one of the consecutive spans. For weights
// 3 and 1, draws 0 to 2 give index 0 and draw 3 gives index 1. Zero weights have no span, so for 0
// and 5 even draw 0 gives index 1, and when all are zero or the list is empty the result is -1.
TEST(ListExtensionTest, WeightedPickTable) {
    const struct {
        std::vector<int> weights;
        int draw;
        int index;
    } cases[] = {{{0, 0}, 0, -1}, {{0, 5}, 0, 1}, {{0, 5}, 4, 1}, {{3, 1}, 0, 0},
                 {{3, 1}, 1, 0},  {{3, 1}, 2, 0}, {{3, 1}, 3, 1}, {{}, 0, -1}};
    for (const auto& c : cases) {
        testing::ScriptedRandom random;
        random.ints = {c.draw};
        EXPECT_EQ(ListExtension::RandomIndexByWeight(c.weights), c.index) << c.draw;
        int total = 0;
        for (int w : c.weights) total += w;
        // The exclusive upper bound equals the total; a larger one could produce draws that select
        // nothing.
        EXPECT_EQ(random.intRanges.back().max, total);
        random.ints = {c.draw};
        EXPECT_EQ(ArrayExtension::RandomIndexByWeight(c.weights), c.index);
    }
    testing::ScriptedRandom random;
    random.ints = {3, 7};
    const Strings names{"a", "b"};
    // The weights are 3 and 1, so the queued draw 3 lies just past the span of "a".
    EXPECT_EQ(ListExtension::RandomElementByWeight(names, [](const std::string& s) { return s == "a" ? 3 : 1; }), "b");
    // Against a caller's sum above the weights' total, a high draw picks nothing.
    EXPECT_EQ(ArrayExtension::RandomIndexByWeight(std::vector<int>{3, 1}, 10), -1);
    EXPECT_EQ(random.intRanges.back().max, 10);
}

TEST(ListExtensionTest, RandomPicks) {
    testing::ScriptedRandom random;
    const std::vector<int> empty;
    EXPECT_EQ(ListExtension::RandomIndex(empty), -1);
    EXPECT_EQ(ListExtension::Random(empty), 0);
    // An empty list is answered without drawing, so it does not disturb the random sequence.
    EXPECT_EQ(random.intDraws, 0);
    random.ints = {2, 1, 0};
    const std::vector<int> list{10, 20, 30};
    // The second argument is the lowest index allowed and becomes the lower bound of the draw.
    EXPECT_EQ(ListExtension::RandomIndex(list, 1), 2);
    EXPECT_EQ(random.intRanges.back().min, 1);
    EXPECT_EQ(ListExtension::Random(list), 20);
    // Highest priority [1, 3, 3]: a uniform pick among the last two.
    EXPECT_EQ(ListExtension::RandomByMaxPriority(list, [](int v) { return v == 10 ? 1 : 3; }), 20);
    // The draw is made among the two elements sharing the top priority, not among all three.
    EXPECT_EQ(random.intRanges.back().max, 2);
    random.ints = {0, 0, 2};
    EXPECT_EQ(ListExtension::RandomExcept(list, [](int v) { return v < 30; }), 30);
    // When every element is excluded there is nothing to pick, and the call must throw instead of
    // searching on.
    EXPECT_THROW(ListExtension::RandomExcept(list, [](int) { return true; }), std::invalid_argument);
    random.ints = {1};
    EXPECT_EQ(EnumExtension::RandomEnum<Tint>(), Tint::Green);
    EXPECT_EQ(random.intRanges.back().max, 3);
}

TEST(ListExtensionTest, InPlaceChanges) {
    std::vector<char> list{'a', 'b', 'c', 'd'};
    ListExtension::RemoveLast(list);
    EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'c'}));
    list = {'a', 'b', 'c', 'd'};
    ListExtension::RemoveLast(list, 2);
    EXPECT_EQ(list, (std::vector<char>{'a', 'b'}));
    // Asking for more than the two elements left empties the list instead of failing.
    ListExtension::RemoveLast(list, 4);
    EXPECT_TRUE(list.empty());

    std::vector<int> numbers{1, 2};
    EXPECT_FALSE(ListExtension::TryAdd(numbers, 2));
    EXPECT_TRUE(ListExtension::TryAdd(numbers, 3));
    // With a predicate, the test for presence is whether any element matches it. The 1 does, so 9
    // is refused although it is not in the list.
    EXPECT_FALSE(ListExtension::TryAdd(numbers, 9, [](int v) { return v == 1; }));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(ListExtension::Swap(numbers, 0, 3), std::out_of_range);
    // Gives 3, 2, 1 from 1, 2, 3, which also shows that the rejected swap before it changed
    // nothing.
    ListExtension::Swap(numbers, 0, 2);
    EXPECT_EQ(numbers, (std::vector<int>{3, 2, 1}));

    std::vector<int> seen;
    numbers = {1, 2, 3, 4};
    ListExtension::InvokeAndRemoveAll(numbers, isEven, [&](int v) { seen.push_back(v); });
    // The action sees the removed elements in list order.
    EXPECT_EQ(seen, (std::vector<int>{2, 4}));
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));

    testing::ScriptedRandom random;
    std::vector<int> shuffled{1, 2, 3, 4};
    random.ints = {1, 3, 2, 2};
    // Two exchanges from index 1 on: the draws 1 and 3 swap 2 with 4, and the draws 2 and 2 swap
    // an element with itself. Index 0 is never touched.
    ListExtension::Randomize(shuffled, 2, 1);
    EXPECT_EQ(shuffled, (std::vector<int>{1, 4, 3, 2}));
    EXPECT_EQ(random.intRanges.front().min, 1);
    EXPECT_EQ(random.intRanges.front().max, 4);
}

TEST(ListExtensionTest, ParallelSortIsStable) {
    std::vector<int> keys{3, 1, 2};
    Strings values{"c", "a", "b"};
    const auto cmp = [](int a, int b) { return a - b; };
    ListExtension::Sort(keys, values, cmp);
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(values, (Strings{"a", "b", "c"}));
    keys = {2, 1, 2, 1};
    values = {"x", "y", "z", "w"};
    ListExtension::Sort(keys, values, cmp);
    // Equal keys keep their original order: y comes before w under key 1, and x before z under key
    // 2. An unstable sort could exchange either pair.
    EXPECT_EQ(values, (Strings{"y", "w", "x", "z"}));
    Strings shortValues{"a"};
    // Each key needs a value at the same index, so four keys with one value are rejected.
    EXPECT_THROW(ListExtension::Sort(keys, shortValues, cmp), std::out_of_range);
}

TEST(ListExtensionTest, BuildingAndConverting) {
    const std::vector<int> list{1, 2, 2, 3};
    EXPECT_EQ(ListExtension::Select(list, [](int v) { return v * 10; }), (std::vector<int>{10, 20, 20, 30}));
    // The remainders are 1, 0, 0, 1; each is kept at its first appearance, giving 1, 0.
    EXPECT_EQ(ListExtension::SelectDistinct(list, [](int v) { return v % 2; }), (std::vector<int>{1, 0}));
    const std::vector<int> abc{1, 2, 3};
    EXPECT_EQ(ListExtension::WithoutLast(abc), (std::vector<int>{1, 2}));
    EXPECT_TRUE(ListExtension::WithoutLast(abc, 3).empty());
    EXPECT_EQ(abc.size(), 3u);
    const auto dict = ListExtension::ToDictionary(abc, [](int v) { return std::to_string(v); });
    EXPECT_EQ(dict.at("2"), 2);
    // The list holds 2 twice, and a repeated key throws instead of overwriting the earlier entry.
    EXPECT_THROW(ListExtension::ToDictionary(list, [](int v) { return v; }), std::invalid_argument);

    int x = 1, y = 2;
    const std::vector<int*> pointers{&x, nullptr, &y};
    std::vector<int*> buffer{&y, &y, &y};
    // The buffer is emptied before it is filled, so its three old pointers vanish and two remain.
    // The same buffer is returned by reference, which lets a caller reuse its storage.
    auto& out = ListExtension::SelectNotNull(
        pointers, [](int* p) { return p; }, buffer);
    EXPECT_EQ(&out, &buffer);
    EXPECT_EQ(buffer, (std::vector<int*>{&x, &y}));
    EXPECT_EQ(ListExtension::SelectNotNull(pointers, [](int* p) { return p; }).size(), 2u);

    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(ListExtension::ToStringFull(abc), "1, 2, 3");
    // Empty and absent lists print differently, as [] and null, so the two can be told apart in a
    // log.
    EXPECT_EQ(ListExtension::ToStringFull(std::vector<int>{}), "[]");
    EXPECT_EQ(ListExtension::ToStringFull(absent), "null");
    EXPECT_EQ(ListExtension::ToStringFull(std::vector<float>{1.5f, 2.0f}, "|"), "1.5|2");
    EXPECT_EQ(ListExtension::ToStringFull(std::vector<char>{'a', 'b'}), "a, b");
    EXPECT_EQ(ListExtension::ToStringFull(Strings{"x", "y"}, ""), "xy");
    EXPECT_EQ(ListExtension::ToStringFull(std::vector<bool>{true, false}), "True, False");
}

TEST(ArrayExtensionTest, Searches) {
    const std::array<char, 5> letters{'a', 'b', 'c', 'd', 'e'};
    // Returns the element after the first match, not the match itself: c matches first, so d comes
    // back, whether or not d matches too.
    EXPECT_EQ(ArrayExtension::FindNext(letters, [](char c) { return c == 'c' || c == 'd'; }), 'd');
    // The match is the last element and the search does not wrap round, so the default is
    // returned.
    EXPECT_EQ(ArrayExtension::FindNext(letters, [](char c) { return c == 'e'; }), '\0');
    EXPECT_EQ(ArrayExtension::LastOrDefault(letters, [](char c) { return c == 'a'; }), 'a');
    EXPECT_EQ(ArrayExtension::LastOrDefault(std::array<char, 1>{'z'}, [](char c) { return c == 'z'; }), 'z');
    EXPECT_EQ(ArrayExtension::LastOrDefault(std::vector<int>{}), 0);
    EXPECT_EQ(ArrayExtension::FirstOrDefault(letters), 'a');
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(ArrayExtension::FirstOrDefault(absent), 0);
    // The search starts at index 3, so c at index 2 is passed over although it matches.
    EXPECT_EQ(ArrayExtension::FirstOrDefault(
                  letters, [](char c) { return c > 'b'; }, 3),
              'd');
    EXPECT_EQ(ArrayExtension::Find(letters, [](char c) { return c > 'x'; }), '\0');
    EXPECT_EQ(ArrayExtension::FindIndex(letters, [](char c) { return c == 'b'; }), 1);
    EXPECT_EQ(ArrayExtension::FindIndex(
                  letters, [](char c) { return c == 'b'; }, 2),
              -1);
    EXPECT_TRUE(ArrayExtension::Contains(letters, 'e'));
    EXPECT_FALSE(ArrayExtension::Any(std::vector<int>{}, isEven));
    EXPECT_TRUE(ArrayExtension::All(std::vector<int>{}, isEven));
    EXPECT_EQ(ArrayExtension::Count(std::vector<int>{1, 2, 4}, isEven), 2);
    // Starting at index 2 leaves 3 and 4, so the even 2 before it is not collected.
    EXPECT_EQ(ArrayExtension::FindAll(std::vector<int>{1, 2, 3, 4}, isEven, 2), (std::vector<int>{4}));
}

TEST(ArrayExtensionTest, Aggregates) {
    const std::vector<float> floats{2.0f, 5.0f, 5.0f};
    const std::vector<float>* absent = nullptr;
    // The first of two equal maxima wins, as with MaxValue.
    EXPECT_EQ(ArrayExtension::MaxIndex(floats), 1);
    EXPECT_EQ(ArrayExtension::MaxIndex(std::vector<float>{3.0f}), 0);
    EXPECT_EQ(ArrayExtension::MaxIndex(std::vector<float>{}), -1);
    EXPECT_EQ(ArrayExtension::MaxIndex(absent), -1);
    EXPECT_EQ(ArrayExtension::Max(floats), 5.0f);
    EXPECT_EQ(ArrayExtension::Max(std::vector<int>{}), -1);
    // Here -3 is lower than the -1 used for empty input, so that -1 must not serve as the starting
    // maximum.
    EXPECT_EQ(ArrayExtension::Max(std::vector<int>{-5, -3}), -3);
    EXPECT_EQ(ArrayExtension::Max(floats, [](float f) { return static_cast<int>(f) * 2; }), 10);
    const std::vector<std::pair<float, char>> tagged{{2.0f, 'a'}, {5.0f, 'b'}, {5.0f, 'c'}};
    EXPECT_EQ(ArrayExtension::MaxValue(tagged, [](const auto& p) { return p.first; }).second, 'b');
    EXPECT_EQ(ArrayExtension::Sum(std::vector<int>{1, 2, 3}), 6);
    EXPECT_EQ(ArrayExtension::Sum(std::vector<int>{}), 0);
    EXPECT_EQ(ArrayExtension::Sum(floats, [](float f) { return static_cast<int>(f); }), 12);
}

TEST(ArrayExtensionTest, RandomPicksAndShuffles) {
    testing::ScriptedRandom random;
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(ArrayExtension::RandomIndex(absent), -1);
    random.ints = {0, 0};
    // An empty array gives 0 where the list helper gives -1. The index is not valid for an empty
    // array, so callers must check the length first; Random throws in that case.
    EXPECT_EQ(ArrayExtension::RandomIndex(std::vector<int>{}), 0);
    EXPECT_THROW(ArrayExtension::Random(std::vector<int>{}), std::out_of_range);

    std::vector<int> empty;
    const int draws = random.intDraws;
    EXPECT_EQ(&ArrayExtension::Randomize(empty), &empty);
    // Nothing to shuffle means no draws, and the array itself is returned so calls can be chained.
    EXPECT_EQ(random.intDraws, draws);

    std::vector<int> values{1, 2, 3};
    random.ints = {0, 2, 1, 1, 2, 0};  // three exchanges by default: (0,2), (1,1), (2,0)
    ArrayExtension::Randomize(values);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    random.ints = {0, 1};
    // One exchange with indexes from 0 up to but not including 2, so the 3 at the end stays where
    // it is.
    ArrayExtension::Randomize(values, 1, 0, 2);
    EXPECT_EQ(values, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(random.intRanges.back().max, 2);
}

TEST(ArrayExtensionTest, RemovingCopyingAndBuilding) {
    std::vector<int> numbers{1, 2, 3, 4};
    ArrayExtension::RemoveAll(numbers, isEven);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));

    std::vector<int> source(40);
    for (int i = 0; i < 40; ++i) source[static_cast<std::size_t>(i)] = i * 3;
    // Both an odd and an even length are copied in full. Source index i + 2 goes to destination
    // index i + 1, and the -1 at index 0 shows that nothing is written before the start.
    for (int length : {35, 36}) {
        std::vector<int> destination(40, -1);
        ArrayExtension::Copy(source, 2, destination, 1, length);
        for (int i = 0; i < length; ++i) EXPECT_EQ(destination[static_cast<std::size_t>(i + 1)], (i + 2) * 3);
        EXPECT_EQ(destination[0], -1);
    }
    std::vector<int> destination(3, -1);
    // A length of 0 is valid and copies nothing.
    ArrayExtension::Copy(source, destination, 0);
    EXPECT_EQ(destination, (std::vector<int>{-1, -1, -1}));
    EXPECT_THROW(ArrayExtension::Copy(source, destination, 4), std::out_of_range);
    std::vector<int> overlap{1, 2, 3, 4, 5};
    // Source and destination overlap. Copying forwards one by one would spread the first element
    // and give 1, 1, 1, 1, 1, so the values must be read before they are overwritten.
    ArrayExtension::Copy(overlap, 0, overlap, 1, 4);
    EXPECT_EQ(overlap, (std::vector<int>{1, 1, 2, 3, 4}));

    const std::array<int, 2> fixed{7, 8};
    const auto list = ArrayExtension::ToList(fixed);
    EXPECT_EQ(list, (std::vector<int>{7, 8}));
    EXPECT_EQ(ArrayExtension::Add(fixed, 9), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(ArrayExtension::CreateNewWithDefault(3, 5), (std::vector<int>{5, 5, 5}));
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(ArrayExtension::LengthSafe(absent), 0);
    EXPECT_EQ(ArrayExtension::LengthSafe(&list), 2);
    int total = 0;
    // The callback gets a reference, so it can change the array in place: it adds up 1 and 3, then
    // leaves zeros behind.
    ArrayExtension::ForEach(numbers, [&](int& v) {
        total += v;
        v = 0;
    });
    EXPECT_EQ(total, 4);
    EXPECT_EQ(numbers, (std::vector<int>{0, 0}));
    EXPECT_EQ(ArrayExtension::ToStringFull(fixed), "7, 8");
    EXPECT_EQ(ArrayExtension::ToStringFull(absent), "null");
    ArrayExtension::Swap(numbers, 0, 1);
    EXPECT_THROW(ArrayExtension::Swap(numbers, 0, 2), std::out_of_range);
}

}  // namespace
}  // namespace bix
