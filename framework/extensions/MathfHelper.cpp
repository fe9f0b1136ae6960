/*
 * Implements the scalar maths, progression formulas and random draws. The maths and progression
 * functions keep no state, so their results depend on their arguments alone. All randomness comes
 * through ExtensionRandom, so a source installed there steers every draw made here. The two bag
 * classes turn their constructor input into a list of ints and later draw positions in that list,
 * so construction fixes what can come out and a draw only chooses among it.
 */
#include "framework/extensions/MathfHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/extensions/ArrayExtension.h"
#include "framework/extensions/RandomSource.h"

namespace bix {
namespace {

constexpr float kPi = 3.1415927f;

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// 10 to the power precision, built by repeated multiplication; 1 for a precision of 0 or less.
float scaleOf(int precision) {
    float s = 1.0f;
    for (int i = 0; i < precision; ++i) s *= 10.0f;
    return s;
}

// The tolerance is a millionth of the larger magnitude, so about 0.001 for values near 1000. The
// tiny denormal floor keeps it above zero, without which the strict comparison would call 0 and 0
// different.
bool approximately(float a, float b) {
    const float larger = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(0.000001f * larger, std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

namespace MathfHelper {

std::int64_t Max(std::span<const std::int64_t> values) {
    if (values.empty()) return 0;
    return *std::max_element(values.begin(), values.end());
}

// The % operator takes the sign of k, so a negative remainder is moved up by n: -1 and 5 give -1,
// then 4. For a positive n the result lies in [0, n); n must not be 0.
int Modulo(int k, int n) {
    const int r = k % n;
    return r < 0 ? r + n : r;
}

// Only the offset is rounded, not the sum: from 1 to 6 at 0.5 the offset 2.5 goes to the even 2,
// which gives 3.
int LerpUnClamped(int from, int to, float t) {
    return from + static_cast<int>(std::nearbyint(static_cast<float>(to - from) * t));
}

std::int64_t LerpUnClamped(std::int64_t from, std::int64_t to, float t) {
    return from + static_cast<std::int64_t>(static_cast<float>(to - from) * t);
}

int Lerp(int from, int to, float t) {
    return from + static_cast<int>(std::nearbyint(clamp01(t) * static_cast<float>(to - from)));
}

std::int64_t Lerp(std::int64_t from, std::int64_t to, float t) {
    return from + static_cast<std::int64_t>(clamp01(t) * static_cast<float>(to - from));
}

float Lerp(std::span<const float> array, float t) {
    const int n = static_cast<int>(array.size());
    if (n == 0) throw std::invalid_argument("MathfHelper::Lerp: the array has no samples");
    if (n == 1) return array[0];
    const float tc = clamp01(t);
    int i = static_cast<int>(std::floor(tc * static_cast<float>(n - 1)));
    // At t = 1 the floor is the last index, which has no right neighbour. Stepping back one
    // segment makes f equal 1: with 4 samples i goes from 3 to 2, and the last sample comes out.
    i = std::min(i, n - 2);
    const float f = tc * static_cast<float>(n - 1) - static_cast<float>(i);
    const auto at = static_cast<std::size_t>(i);
    return array[at] + f * (array[at + 1] - array[at]);
}

// An ease-out curve plus a bump. The bump is zero at both ends, so amplitude never moves the end
// values; at 0.5 with amplitude 1 the result is 0.75 + 0.25 = 1.
float Herp(float value, float amplitude) {
    const float v = clamp01(value);
    return v * (2.0f - v) + v * (1.0f - v) * amplitude;
}

float Herp(float start, float end, float value, float amplitude) {
    return start + (end - start) * Herp(value, amplitude);
}

// The curve starts at start and finishes at end but swings past end on the way: at 0.6 the factor
// is about 1.05. The clamp also keeps 1 - v from going negative, where the fractional power would
// be not a number.
float Berp(float start, float end, float value) {
    const float v = clamp01(value);
    const float s = std::sin(v * kPi * (0.2f + 2.5f * v * v * v));
    const float e = (1.0f + 1.1f * (1.0f - v)) * (v + s * std::pow(1.0f - v, 2.2f));
    return start + (end - start) * e;
}

// Scales up, rounds and scales back: 1.2345 with precision 2 becomes 123.45, 123 and then 1.23. A
// precision of 0 or less rounds to whole numbers.
float RoundToPrecision(float a, int precision) {
    const float s = scaleOf(precision);
    return std::nearbyint(a * s) / s;
}

bool ApproximatelyScale(float a, float b, int precision) {
    return approximately(RoundToPrecision(a, precision), RoundToPrecision(b, precision));
}

// A sum exactly on a bound is not a clamp. With bounds 0 and 10, adding 5 to 8 sets value to 10
// and rest to 3. Without a clamp rest keeps the caller's old content, so read it only after true.
bool RestClampAdd(float min, float max, float& value, float& rest, float addvalue) {
    const float sum = value + addvalue;
    if (sum > max) {
        rest = sum - max;
        value = max;
        return true;
    }
    if (sum < min) {
        rest = min - sum;
        value = min;
        return true;
    }
    value = sum;
    return false;
}

// Multiplies as unsigned so that an overflow wraps modulo 2^32, where signed overflow would be
// undefined. An exponent of 0 or less gives 1.
int Pow(int baseValue, int exponentValue) {
    std::uint32_t result = 1;
    for (int i = 0; i < exponentValue; ++i) result *= static_cast<std::uint32_t>(baseValue);
    return static_cast<int>(result);
}

}  // namespace MathfHelper

namespace MathfArithmeticProgression {

// Solves sum = n * a1 + n * (n - 1) / 2 * rate for the rate: 5 terms from 1 with sum 15 give 1.5 -
// 0.5 = 1. n must be at least 2, since n - 1 is a divisor.
float CalculateRate(int n, float a1, float sum) {
    return 2.0f * sum / static_cast<float>(n * (n - 1)) - 2.0f * a1 / static_cast<float>(n - 1);
}

// Counts up from startN + 1 to the first n whose mean * n reaches sum, then returns one less. With
// terms 1 and 5, sum 10 and startN 0, the products 3, 6, 9, 12 stop at n = 4 and give 3.
int ApproximateNFromSum(float a1, float an, float sum, int startN) {
    if (!(sum > 0.0f)) return startN - 1;
    const float mean = (a1 + an) * 0.5f;
    if (!(mean > 0.0f)) throw std::invalid_argument("ApproximateNFromSum: a positive sum needs a positive mean");
    int n = startN + 1;
    while (mean * static_cast<float>(n) < sum) ++n;
    return n - 1;
}

}  // namespace MathfArithmeticProgression

namespace RandomExtension {

bool Percentage(float percentage) { return ExtensionRandom::Range(0.0f, 100.0f) < percentage; }
bool Boolean() { return ExtensionRandom::Range(0.0f, 1.0f) > 0.5f; }
int Sign() { return ExtensionRandom::Range(0.0f, 1.0f) > 0.5f ? 1 : -1; }

// A reversed range counts as absent. When both are present, an even toss picks one whatever their
// widths, so a narrow range gets as many draws as a wide one.
float Union(float min, float minceil, float maxfloor, float max) {
    const bool lowerReversed = min > minceil;
    const bool upperReversed = maxfloor > max;
    if (lowerReversed && upperReversed) return 0.0f;
    if (upperReversed) return ExtensionRandom::Range(min, minceil);
    if (lowerReversed) return ExtensionRandom::Range(maxfloor, max);
    return ExtensionRandom::Range(0, 100) < 50 ? ExtensionRandom::Range(min, minceil)
                                               : ExtensionRandom::Range(maxfloor, max);
}

// Splits the range around excludedNumber, which must lie inside [min, max), and tosses for a side.
// The first two tests keep an empty side from being drawn. Values on a short side come up more
// often: in 0 to 9 without 1, about half the draws give 0.
int Exclude(int min, int max, int excludedNumber) {
    if (excludedNumber == min) return ExtensionRandom::Range(excludedNumber + 1, max);
    if (excludedNumber + 1 == max) return ExtensionRandom::Range(min, excludedNumber);
    return ExtensionRandom::Range(0.0f, 1.0f) > 0.5f ? ExtensionRandom::Range(min, excludedNumber)
                                                     : ExtensionRandom::Range(excludedNumber + 1, max);
}

int Exclude(int min, int max, std::span<const int> excludedNumbers) {
    bool allowed = false;
    // Looks for one allowed value first, because the redraw loop below would otherwise never end.
    for (int v = min; v < max && !allowed; ++v) allowed = !ArrayExtension::Contains(excludedNumbers, v);
    if (!allowed) throw std::invalid_argument("RandomExtension::Exclude: every value of the range is excluded");
    while (true) {
        const int v = ExtensionRandom::Range(min, max);
        if (!ArrayExtension::Contains(excludedNumbers, v)) return v;
    }
}

int Range(int min, int max) { return ExtensionRandom::Range(min, max); }
float Range(float min, float max) { return ExtensionRandom::Range(min, max); }

}  // namespace RandomExtension

namespace BixRandom {
float Range(float min, float max) { return ExtensionRandom::Range(min, max); }
int Range(int min, int max) { return ExtensionRandom::Range(min, max); }
}  // namespace BixRandom

// Stores each index as many times as its weight, so a plain uniform draw is weighted: {2, 0, 1}
// becomes 0, 0, 2. A weight of 0 or less leaves its index out.
WeightRandom::WeightRandom(std::span<const int> weights) {
    for (std::size_t i = 0; i < weights.size(); ++i) {
        for (int k = 0; k < weights[i]; ++k) _values.push_back(static_cast<int>(i));
    }
}

int WeightRandom::drawIndex() const { return ExtensionRandom::Range(0, static_cast<int>(_values.size())); }

// Here seed is the number of values in the bag, not a generator seed: 3 with offset 10 fills it
// with 10, 11, 12.
AntiRepeatRandom::AntiRepeatRandom(int seed, int offset) {
    if (seed <= 0) throw std::invalid_argument("AntiRepeatRandom: the bag needs at least one value");
    _values.reserve(static_cast<std::size_t>(seed));
    for (int i = 0; i < seed; ++i) _values.push_back(offset + i);
}

// One step of a shuffle in place. Slots before _index were handed out in this cycle, and the draw
// takes one of the rest. The item is read before the swap, which puts another value in slot j.
// After the last slot _index returns to 0 and the whole bag is available again.
int AntiRepeatRandom::Next() {
    const int count = static_cast<int>(_values.size());
    const int j = ExtensionRandom::Range(_index, count);
    const int item = _values[static_cast<std::size_t>(j)];
    ArrayExtension::Swap(_values, _index, j);
    _index = _index + 1 == count ? 0 : _index + 1;
    return item;
}

}  // namespace bix
