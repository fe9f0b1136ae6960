#pragma once

// The engine's one global uniform generator. The game never seeds it; tests can put a
// deterministic source in its place with Random::setSource().

#include <cstdint>

namespace engine {

// A source of uniformly distributed 32-bit words.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t nextWord() = 0;
};

// xorshift128+ generator; the same seed gives the same sequence on every platform.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    std::uint32_t nextWord() override;

private:
    std::uint64_t _s0;
    std::uint64_t _s1;
};

// Words given by a test, repeated from the start when they run out.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom(const std::uint32_t* words, std::uint32_t count) : _words(words), _count(count) {}
    std::uint32_t nextWord() override;

private:
    const std::uint32_t* _words;
    std::uint32_t _count;
    std::uint32_t _next = 0;
};

class Random {
public:
    // A float in [min, max]: both bounds can be drawn.
    static float range(float min, float max);
    // An integer in [min, max): max is never drawn; min when the range is empty (max <= min).
    static int range(int min, int max);
    // A float in [0, 1], both ends included.
    static float value();

    // The source every draw uses; the default one is seeded from the system once.
    static RandomSource& source();
    // Replaces the source (nullptr restores the default). The caller keeps ownership.
    static void setSource(RandomSource* source);

    // The same draws on a given source, for code that holds its own generator.
    static float value(RandomSource& source);
    static float range(RandomSource& source, float min, float max);
    static int range(RandomSource& source, int min, int max);
};

// Puts a source in place for a scope (tests) and restores the previous one after.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(RandomSource& source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    RandomSource* _previous;
};

}  // namespace engine
