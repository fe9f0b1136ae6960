#pragma once

// Wall-clock services: a high-resolution stopwatch and the UTC clock.

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// Ticks are 100 ns.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMillisecond = 10'000;

class Stopwatch {
public:
    static Stopwatch startNew();
    void start();
    void stop();
    void reset();
    void restart();
    bool running() const { return _running; }
    std::int64_t elapsedTicks() const;
    std::int64_t elapsedMilliseconds() const { return elapsedTicks() / kTicksPerMillisecond; }
    double elapsedSeconds() const { return static_cast<double>(elapsedTicks()) / kTicksPerSecond; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _started{};
    std::int64_t _accumulated = 0;
    bool _running = false;
};

struct UtcDateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    friend bool operator==(const UtcDateTime&, const UtcDateTime&) = default;
};

class UtcClock {
public:
    // 100 ns ticks since 0001-01-01 00:00:00 UTC (proleptic Gregorian calendar).
    static std::int64_t nowTicks();
    static UtcDateTime now() { return fromTicks(nowTicks()); }
    static UtcDateTime fromTicks(std::int64_t ticks);
    static std::int64_t toTicks(const UtcDateTime& time);
    // Replaces the time source (tests); an empty function restores the system clock.
    static void setSource(std::function<std::int64_t()> source);
};

}  // namespace engine
