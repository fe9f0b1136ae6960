/*
 * Checks the number helpers and the random helpers built on top of them. The arithmetic cases pin
 * down rounding, clamping and overflow with small tables. The random cases create a
 * ScriptedRandom, which hands out queued ints and floats in order and records the ranges asked for
 * and the number of draws, so that a result can be traced to its draw. The order of calls in those
 * cases matters, because each call uses up values from the queues.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "framework/extensions/MathfHelper.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {
namespace {

TEST(MathfHelperTest, RangesAndModulo) {
    // The limits are crossed on purpose, and the upper one is tested first: 5 is above 3 and gives
    // 3, while 1 is not above 3 but below 10 and gives 10.
    EXPECT_EQ(MathfHelper::MinMax(5, 10, 3), 3);
    EXPECT_EQ(MathfHelper::MinMax(1, 10, 3), 10);
    EXPECT_EQ(MathfHelper::MinMax(2.5f, 0.0f, 3.0f), 2.5f);
    // The float form includes the upper limit, the int form excludes it.
    EXPECT_TRUE(MathfHelper::Between(3.0f, 0.0f, 3.0f));
    EXPECT_FALSE(MathfHelper::Between(3, 0, 3));
    // The result takes the range 0 to 4, where the % operator would give -1.
    EXPECT_EQ(MathfHelper::Modulo(-1, 5), 4);
    EXPECT_EQ(MathfHelper::Modulo(7, 5), 2);
    EXPECT_EQ(MathfHelper::Max({}), 0);
    const std::array<std::int64_t, 2> negatives{-5, -3};
    // The search must not start from 0, or a list of negative numbers would give 0.
    EXPECT_EQ(MathfHelper::Max(negatives), -3);
    EXPECT_FLOAT_EQ(MathfHelper::Percentage(5.0f, 0.0f, 20.0f), 0.25f);
    EXPECT_FLOAT_EQ(MathfHelper::Percentage(std::int64_t{30}, std::int64_t{10}, std::int64_t{50}), 0.5f);
    // The shift count wraps at 32 bits: 33 acts as 1, so the result is 2. A count of 31 reaches
    // the sign bit.
    EXPECT_EQ(MathfHelper::Pow2N(33), 2);
    EXPECT_EQ(MathfHelper::Pow2N(31), INT32_MIN);
    EXPECT_EQ(MathfHelper::Pow(2, -1), 1);
    EXPECT_EQ(MathfHelper::Pow(3, 4), 81);
    // The product wraps at 32 bits, so 2 to the power of 32 leaves 0.
    EXPECT_EQ(MathfHelper::Pow(2, 32), 0);
}

TEST(MathfHelperTest, RoundingHalfToEven) {
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4. The last two
    // rows leave the range 0 to 1, where the clamped form stops at an end.
    const struct {
        int from, to;
        float t;
        int unclamped, clamped;
    } cases[] = {{0, 3, 0.5f, 2, 2},    {0, 5, 0.5f, 2, 2},    {0, 7, 0.5f, 4, 4},
                 {0, -5, 0.5f, -2, -2}, {0, 10, 1.5f, 15, 10}, {10, 0, -1.0f, 20, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(MathfHelper::LerpUnClamped(c.from, c.to, c.t), c.unclamped) << c.to << " " << c.t;
        EXPECT_EQ(MathfHelper::Lerp(c.from, c.to, c.t), c.clamped) << c.to << " " << c.t;
    }
    EXPECT_EQ(MathfHelper::LerpUnClamped(std::int64_t{0}, std::int64_t{5}, 0.5f), 2);  // truncated
    EXPECT_EQ(MathfHelper::Lerp(std::int64_t{0}, std::int64_t{-5}, 2.0f), -5);
    // Scaled by 10 this is 12.5, which goes to the even 12 and so to 1.2; 1.35 becomes 13.5 and
    // goes to 14.
    EXPECT_NEAR(MathfHelper::RoundToPrecision(1.25f, 1), 1.2f, 1e-6f);
    EXPECT_NEAR(MathfHelper::RoundToPrecision(1.35f, 1), 1.4f, 1e-6f);
    EXPECT_EQ(MathfHelper::RoundToPrecision(2.5f, 0), 2.0f);
    // A negative precision acts like 0 decimals.
    EXPECT_EQ(MathfHelper::RoundToPrecision(-2.5f, -3), -2.0f);
    // A difference of 0.0002 vanishes at three decimals; the 0.002 in the next line does not.
    EXPECT_TRUE(MathfHelper::ApproximatelyScale(1.2341f, 1.2339f, 3));
    EXPECT_FALSE(MathfHelper::ApproximatelyScale(1.2341f, 1.2361f, 3));
}

TEST(MathfHelperTest, CurvesAndArrayLerp) {
    // The samples are spread evenly over t from 0 to 1. For t = 0.25 the position is 0.25 * 2 =
    // 0.5, halfway between 0 and 10, so the value is 5. A t outside the range gives the first or
    // last sample.
    const std::array<float, 3> samples{0.0f, 10.0f, 20.0f};
    const struct {
        float t, value;
    } cases[] = {{0.25f, 5.0f}, {1.0f, 20.0f}, {2.0f, 20.0f}, {-1.0f, 0.0f}, {0.75f, 15.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(MathfHelper::Lerp(samples, c.t), c.value) << c.t;
    const std::array<float, 1> one{7.0f};
    EXPECT_EQ(MathfHelper::Lerp(one, 0.5f), 7.0f);
    EXPECT_THROW(MathfHelper::Lerp(std::span<const float>{}, 0.5f), std::invalid_argument);
    EXPECT_FLOAT_EQ(MathfHelper::Herp(0.0f, 1.0f, 0.5f, 0.0f), 0.75f);
    EXPECT_FLOAT_EQ(MathfHelper::Herp(0.0f, 1.0f, 0.5f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(MathfHelper::Berp(0.0f, 1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MathfHelper::Berp(0.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_GT(MathfHelper::Berp(0.0f, 1.0f, 0.6f), 1.0f);  // overshoots before settling
    EXPECT_FLOAT_EQ(MathfHelper::LerpWithoutClamp(2.0f, 4.0f, 2.0f), 6.0f);
}

TEST(MathfHelperTest, RestClampAdd) {
    float value = 8.0f, rest = -1.0f;
    // 8 + 5 = 13 passes the limit by 3: the value stops at 10 and the rest receives the 3.
    EXPECT_TRUE(MathfHelper::RestClampAdd(0.0f, 10.0f, value, rest, 5.0f));
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(rest, 3.0f);
    value = 8.0f;
    // The sum stays inside the limits, so the rest keeps its old 3; it means something just after
    // a true result.
    EXPECT_FALSE(MathfHelper::RestClampAdd(0.0f, 10.0f, value, rest, 1.0f));
    EXPECT_EQ(value, 9.0f);
    EXPECT_EQ(rest, 3.0f);
    EXPECT_TRUE(MathfHelper::RestClampAdd(0.0f, 10.0f, value, rest, -12.0f));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(rest, 3.0f);
}

TEST(MathfArithmeticProgressionTest, SumRateAndTermCount) {
    EXPECT_FLOAT_EQ(MathfArithmeticProgression::Sum(1, 5, 5), 15.0f);
    EXPECT_FLOAT_EQ(MathfArithmeticProgression::CalculateRate(5, 1, 15), 1.0f);
    // 2 * 15 / (1 + 5) makes 5 terms, and the result is one less. A sum of 0 or NaN falls back to
    // the fourth argument, 3, and gives 2 in the same way.
    EXPECT_EQ(MathfArithmeticProgression::ApproximateNFromSum(1, 5, 15, 0), 4);
    EXPECT_EQ(MathfArithmeticProgression::ApproximateNFromSum(1, 5, 0, 3), 2);
    EXPECT_EQ(MathfArithmeticProgression::ApproximateNFromSum(1, 5, NAN, 3), 2);
    // First and last term add up to 0, which would be the divisor.
    EXPECT_THROW(MathfArithmeticProgression::ApproximateNFromSum(-1, 1, 15, 0), std::invalid_argument);
}

TEST(RandomExtensionTest, DrawsAndTheirRanges) {
    testing::ScriptedRandom random;
    // One float per call below. A draw of 0 must not pass a chance of 0, and Boolean needs more
    // than 0.5, so exactly 0.5 is false.
    random.floats = {0.0f, 0.51f, 0.5f, 0.9f, 0.2f};
    EXPECT_FALSE(RandomExtension::Percentage(0.0f));
    EXPECT_TRUE(RandomExtension::Boolean());
    EXPECT_FALSE(RandomExtension::Boolean());
    EXPECT_EQ(RandomExtension::Sign(), 1);
    EXPECT_EQ(RandomExtension::Sign(), -1);

    random.floats = {4.0f};
    EXPECT_EQ(RandomExtension::Union(5, 1, 2, 8), 4.0f);  // only the upper range is in order
    EXPECT_EQ(RandomExtension::Union(5, 1, 9, 8), 0.0f);
    // Five draws above plus one for the valid range; with both ranges out of order nothing is
    // drawn and the result is 0.
    EXPECT_EQ(random.floatDraws, 6);
    // The int picks the range, 49 the first and 50 the second, although the second is twice as
    // wide; the float is then the value inside it.
    random.ints = {49, 50};
    random.floats = {0.5f, 7.0f};
    EXPECT_EQ(RandomExtension::Union(0, 1, 6, 8), 0.5f);
    EXPECT_EQ(RandomExtension::Union(0, 1, 6, 8), 7.0f);

    random.ints = {3, 1, 6};
    // Excluding an end just narrows the range: 0 moves the lower bound to 1, and 4 below moves the
    // upper bound to 4.
    EXPECT_EQ(RandomExtension::Exclude(0, 5, 0), 3);
    EXPECT_EQ(random.intRanges.back().min, 1);
    EXPECT_EQ(RandomExtension::Exclude(0, 5, 4), 1);
    EXPECT_EQ(random.intRanges.back().max, 4);
    // An excluded value in the middle splits the range, and a float chooses the side: 0.2 takes
    // the part above 5, starting at 6.
    random.floats = {0.2f};
    EXPECT_EQ(RandomExtension::Exclude(0, 10, 5), 6);
    EXPECT_EQ(random.intRanges.back().min, 6);

    const std::array<int, 2> excluded{1, 2};
    // With a list, excluded draws are thrown away and repeated: 1 and 2 are refused, then 0 is
    // accepted.
    random.ints = {1, 2, 0};
    EXPECT_EQ(RandomExtension::Exclude(0, 3, excluded), 0);
    EXPECT_THROW(RandomExtension::Exclude(1, 3, excluded), std::invalid_argument);
}

TEST(WeightRandomTest, WeightsAndSkipRule) {
    // The weights add up to 4, so draws 0 to 2 give index 1 and draw 3 gives index 2; index 0 has
    // no share.
    const std::vector<int> weights{0, 3, 1};
    WeightRandom wr(weights);
    testing::ScriptedRandom random;
    random.ints = {3, 0, 1, 3};
    std::vector<std::pair<int, int>> asked;
    const auto noRepeat = [&](int candidate, int last) {
        asked.emplace_back(candidate, last);
        return candidate == last;
    };
    EXPECT_EQ(wr.Next(noRepeat), 2);
    EXPECT_EQ(wr.Next(noRepeat), 1);
    EXPECT_EQ(wr.Next(noRepeat), 2);  // draw 1 gives index 1 again: skipped; draw 3 gives index 2
    // Before the first result there is no last index, and the rule is given -1.
    EXPECT_EQ(asked.front(), std::make_pair(2, -1));
    EXPECT_EQ(random.intRanges.back().max, 4);

    WeightRandom single(std::vector<int>{0, 2, 0});
    random.ints = {0};
    EXPECT_EQ(single.Next([](int, int) { return false; }), 1);
    WeightRandom lone(std::vector<int>{0, 1});
    const int draws = random.intDraws;
    // With a total weight of 1 there is one possible result; it is returned without a draw, even
    // though the rule forbids it.
    EXPECT_EQ(lone.Next([](int, int) { return true; }), 1);
    EXPECT_EQ(random.intDraws, draws);

    WeightRandom none(std::vector<int>{0, -2});
    EXPECT_THROW(none.Next([](int, int) { return false; }), std::out_of_range);
}

TEST(WeightRandomTest, ASkipRuleThatForbidsEverythingIsReported) {
    WeightRandom wr(std::vector<int>{1, 1});
    // The search has to end with an error here instead of drawing for ever.
    EXPECT_THROW(wr.Next([](int, int) { return true; }), std::invalid_argument);
}

TEST(AntiRepeatRandomTest, EveryValueOncePerCycle) {
    AntiRepeatRandom bag(4, 10);
    // A multiset keeps repeats, so a value drawn twice in a cycle shows up in the comparison.
    // These draws happen before the scripted source exists and are really random.
    std::multiset<int> cycle1, cycle2;
    for (int i = 0; i < 4; ++i) cycle1.insert(bag.Next());
    for (int i = 0; i < 4; ++i) cycle2.insert(bag.Next());
    EXPECT_EQ(cycle1, (std::multiset<int>{10, 11, 12, 13}));
    EXPECT_EQ(cycle2, (std::multiset<int>{10, 11, 12, 13}));
    testing::ScriptedRandom random;
    random.ints = {0};
    AntiRepeatRandom one(1, 5);
    EXPECT_EQ(one.Next(), 5);
    EXPECT_EQ(random.intRanges.back().min, 0);
    EXPECT_THROW(AntiRepeatRandom(0, 1), std::invalid_argument);
}

}  // namespace
}  // namespace bix
