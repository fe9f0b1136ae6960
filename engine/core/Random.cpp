/*
 * Random's draws scale a 32-bit word from a RandomSource to the wanted bounds. One shared pointer
 * picks the source for calls that name none; while it is null, a SeededRandom built on first need
 * serves them. Pointer and generator state have no locks, so draws and source changes must not
 * overlap across threads.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {

namespace {

// Advances the caller's state, so two calls in a row on one seed give different words.
std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t systemSeed() {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ now;
}

RandomSource*& current() {
    static RandomSource* source = nullptr;
    return source;
}

RandomSource& fallback() {
    static SeededRandom source(systemSeed());
    return source;
}

constexpr std::uint32_t kFloatSteps = (1u << 24) - 1;  // 24 bits: every step is an exact float

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
    _s0 = splitMix(seed);
    _s1 = splitMix(seed);
    // From an all-zero state nextWord() would return 0 for ever, since shifts and xors of 0 stay
    // 0.
    if (_s0 == 0 && _s1 == 0) _s1 = 1;
}

std::uint32_t SeededRandom::nextWord() {
    std::uint64_t x = _s0;
    const std::uint64_t y = _s1;
    _s0 = y;
    x ^= x << 23;
    _s1 = x ^ y ^ (x >> 17) ^ (y >> 26);
    return static_cast<std::uint32_t>((_s1 + y) >> 32);
}

std::uint32_t ScriptedRandom::nextWord() {
    // Also keeps the modulo below from dividing by zero.
    if (_count == 0) return 0;
    const std::uint32_t word = _words[_next];
    _next = (_next + 1) % _count;
    return word;
}

RandomSource& Random::source() {
    RandomSource* s = current();
    return s ? *s : fallback();
}

void Random::setSource(RandomSource* source) { current() = source; }

float Random::value(RandomSource& source) {
    // Keeps the low 24 bits: word 0xFFFFFF gives exactly 1, and 0x1000000 wraps to 0.
    return static_cast<float>(source.nextWord() % (kFloatSteps + 1)) / static_cast<float>(kFloatSteps);
}

float Random::range(RandomSource& source, float min, float max) {
    const float u = value(source);
    // Returns max itself, as the rounded sum could miss it slightly.
    return u >= 1.0f ? max : min + (max - min) * u;
}

int Random::range(RandomSource& source, int min, int max) {
    // An empty range returns before drawing, so it uses up no word of the source.
    if (max <= min) return min;
    // The difference is taken in 64 bits because it can overflow int. For [-2, 3) the span is 5,
    // and word 7 gives -2 + 2 = 0.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(source.nextWord() % span));
}

float Random::value() { return value(source()); }
float Random::range(float min, float max) { return range(source(), min, max); }
int Random::range(int min, int max) { return range(source(), min, max); }

// Saves the pointer before replacing it; a saved null brings the default back. Nested scopes must
// end in reverse order.
ScopedRandomSource::ScopedRandomSource(RandomSource& source) : _previous(current()) { Random::setSource(&source); }
ScopedRandomSource::~ScopedRandomSource() { Random::setSource(_previous); }

}  // namespace engine
