#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// Scalar maths helpers: range tests, modulo, percentages, lerps, easing curves, rounding and powers.
// "round" is always to the nearest whole number with a half going to the even neighbour.
namespace bix::MathfHelper {

std::int64_t Max(std::span<const std::int64_t> values);  // 0 for an empty array
inline bool Between(float value, float min, float max) { return min <= value && value <= max; }
inline bool Between(int value, int min, int max) { return min <= value && value < max; }
// The upper bound is tested first.
inline int MinMax(int value, int min, int max) { return value > max ? max : value < min ? min : value; }
inline float MinMax(float value, float min, float max) { return value > max ? max : value < min ? min : value; }
int Modulo(int k, int n);
inline float Percentage(float value, float min, float max) { return (value - min) / (max - min); }
inline float Percentage(std::int64_t value, std::int64_t min, std::int64_t max) {
    return static_cast<float>(value - min) / static_cast<float>(max - min);
}
inline float LerpWithoutClamp(float from, float to, float t) { return (to - from) * t + from; }
int LerpUnClamped(int from, int to, float t);
std::int64_t LerpUnClamped(std::int64_t from, std::int64_t to, float t);
int Lerp(int from, int to, float t);
std::int64_t Lerp(std::int64_t from, std::int64_t to, float t);
// Linear between neighbouring samples, over evenly spaced samples; one sample gives itself, none throws
// std::invalid_argument.
float Lerp(std::span<const float> array, float t);
float Herp(float value, float amplitude);
float Herp(float start, float end, float value, float amplitude);
float Berp(float start, float end, float value);
float RoundToPrecision(float a, int precision);
bool ApproximatelyScale(float a, float b, int precision);
// Adds addvalue to value and clamps it into [min, max]; when it clamps, rest receives the positive part cut off.
bool RestClampAdd(float min, float max, float& value, float& rest, float addvalue);
inline int Pow2N(int exponentValue) { return static_cast<int>(1u << (exponentValue & 31)); }
int Pow(int baseValue, int exponentValue);

}  // namespace bix::MathfHelper

// Sum, term count and common difference of an arithmetic progression.
namespace bix::MathfArithmeticProgression {
inline float Sum(float a1, float an, int n) { return (a1 + an) * static_cast<float>(n) * 0.5f; }
float CalculateRate(int n, float a1, float sum);
// The term count near which a progression with mean (a1 + an) / 2 reaches sum. Throws std::invalid_argument
// when sum is positive and the mean is not, where no count would ever reach it.
int ApproximateNFromSum(float a1, float an, float sum, int startN);
}  // namespace bix::MathfArithmeticProgression

namespace bix::RandomExtension {
bool Percentage(float percentage);
bool Boolean();
int Sign();
float Union(float min, float minceil, float maxfloor, float max);
int Exclude(int min, int max, int excludedNumber);
// Redraws while the list holds the draw; throws std::invalid_argument when no value of [min, max) is allowed.
int Exclude(int min, int max, std::span<const int> excludedNumbers);
int Range(int min, int max);
float Range(float min, float max);
}  // namespace bix::RandomExtension

// The game's random wrapper.
namespace bix::BixRandom {
float Range(float min, float max);
int Range(int min, int max);
}  // namespace bix::BixRandom

namespace bix {

// Draws indices with given weights; skip(candidate, last) forbids a draw given the previous result.
class WeightRandom {
public:
    explicit WeightRandom(std::span<const int> weights);
    explicit WeightRandom(const std::vector<int>& weights) : WeightRandom(std::span<const int>(weights)) {}

    // Throws std::out_of_range without entries and std::invalid_argument when skip forbids every value.
    template <typename Skip>
    int Next(Skip skip) {
        if (_values.empty()) throw std::out_of_range("WeightRandom::Next: there are no weighted values");
        if (_values.size() > 1) {
            int attempts = 0;
            while (true) {
                _index = drawIndex();
                if (!skip(_values[static_cast<std::size_t>(_index)], _last)) break;
                if (++attempts == kAttemptsBeforeCheck) ensureSomethingAllowed(skip);
            }
        }
        _last = _values[static_cast<std::size_t>(_index)];
        return _last;
    }

private:
    static constexpr int kAttemptsBeforeCheck = 1000;
    int drawIndex() const;
    template <typename Skip>
    void ensureSomethingAllowed(Skip& skip) const {
        for (int v : _values) {
            if (!skip(v, _last)) return;
        }
        throw std::invalid_argument("WeightRandom::Next: the skip rule forbids every value");
    }

    std::vector<int> _values;
    int _index = 0;
    int _last = -1;
};

// A shuffle bag that hands out each of offset .. offset + seed - 1 once per cycle.
class AntiRepeatRandom {
public:
    // Throws std::invalid_argument when seed is not above 0.
    AntiRepeatRandom(int seed, int offset);
    int Next();

private:
    std::vector<int> _values;
    int _index = 0;
};

}  // namespace bix
