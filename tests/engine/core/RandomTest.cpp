/*
 * Checks the random functions with scripted words for exact results and seeded sources for
 * repeatable ones. A scope object puts its source behind the global calls and brings back the
 * earlier one when it ends.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/core/Random.h"

namespace engine {
namespace {

TEST(Random, ScriptedWordsGiveBothEndsOfFloatRanges) {
    // The word 0 gives the low end and 2^24 - 1 the high end, so float ranges include both; 2^23
    // gives about 0.5.
    const std::uint32_t words[] = {0u, (1u << 24) - 1, (1u << 23)};
    ScriptedRandom scripted(words, 3);
    ScopedRandomSource scope(scripted);
    EXPECT_EQ(Random::range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(Random::range(2.0f, 5.0f), 5.0f);
    EXPECT_NEAR(Random::value(), 0.5f, 1e-6f);
}

TEST(Random, IntegerRangeExcludesMaxAndEmptyGivesMin) {
    SeededRandom seeded(42);
    std::array<int, 3> seen{};
    for (int i = 0; i < 300; ++i) {
        const int v = Random::range(seeded, 4, 7);
        ASSERT_GE(v, 4);
        ASSERT_LT(v, 7);
        ++seen[static_cast<std::size_t>(v - 4)];
    }
    // 300 draws over three values average 100 each, and the fixed seed keeps the counts the same.
    for (int count : seen) EXPECT_GT(count, 50);
    EXPECT_EQ(Random::range(seeded, 5, 5), 5);
    EXPECT_EQ(Random::range(seeded, 9, 3), 9);
    // This span is 2^32 - 1, too large for an int.
    EXPECT_LT(Random::range(seeded, -2147483647 - 1, 2147483647), 2147483647);
}

TEST(Random, SeededSourcesRepeatAndScopesRestore) {
    SeededRandom a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.nextWord(), b.nextWord());
    RandomSource* before = &Random::source();
    {
        ScopedRandomSource scope(a);
        EXPECT_EQ(&Random::source(), &a);
    }
    EXPECT_EQ(&Random::source(), before);
    for (int i = 0; i < 100; ++i) {
        const float f = Random::value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

}  // namespace
}  // namespace engine
