/*
 * Measures elapsed time and converts between UTC ticks and calendar fields, both in 100 ns ticks.
 * The stopwatch adds the current run to the total of earlier runs. The clock reads either an
 * installed source or the system clock, and goes through day counts relative to 1970 to reach
 * year, month and day.
 */
#include "engine/core/Time.h"

namespace engine {

Stopwatch Stopwatch::startNew() {
    Stopwatch w;
    w.start();
    return w;
}

void Stopwatch::start() {
    // A second start keeps the first start time, so the current run is not cut short.
    if (_running) return;
    _started = Clock::now();
    _running = true;
}

void Stopwatch::stop() {
    if (!_running) return;
    // Must come before _running is cleared; afterwards elapsedTicks() would return the old total
    // without this run.
    _accumulated = elapsedTicks();
    _running = false;
}

void Stopwatch::reset() {
    _accumulated = 0;
    _running = false;
}

void Stopwatch::restart() {
    // Without the reset, start() would return at once on a running watch.
    reset();
    start();
}

std::int64_t Stopwatch::elapsedTicks() const {
    if (!_running) return _accumulated;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - _started).count();
    return _accumulated + ns / 100;
}

namespace {

std::function<std::int64_t()>& source() {
    static std::function<std::int64_t()> s;
    return s;
}

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719162;
constexpr std::int64_t kTicksPerDay = 24LL * 3600 * kTicksPerSecond;

// Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months of the previous year, which puts the leap day at the
    // year's end.
    y -= m <= 2;
    // Floors the division for negative years too: -1 belongs to era -1.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of a year that starts on 1 March: 1 April gives (153 * 1 + 2) / 5 + 0 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March: day 31 gives 157 / 153 = 1, April, and the next line yields day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

std::int64_t UtcClock::nowTicks() {
    if (source()) return source()();
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return kUnixEpochDays * kTicksPerDay + ns / 100;
}

UtcDateTime UtcClock::fromTicks(std::int64_t ticks) {
    // Earlier times are clamped to 0001-01-01 00:00:00.
    if (ticks < 0) ticks = 0;
    const std::int64_t days = ticks / kTicksPerDay;
    std::int64_t rest = ticks % kTicksPerDay;
    UtcDateTime t;
    civilFromDays(days - kUnixEpochDays, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    t.minute = static_cast<int>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    t.second = static_cast<int>(rest / kTicksPerSecond);
    t.millisecond = static_cast<int>((rest % kTicksPerSecond) / kTicksPerMillisecond);
    return t;
}

// Fields are not range-checked; 75 seconds simply add a minute and 15 seconds. Ticks below a
// millisecond do not survive a round trip through UtcDateTime.
std::int64_t UtcClock::toTicks(const UtcDateTime& t) {
    const std::int64_t days = daysFromCivil(t.year, t.month, t.day) + kUnixEpochDays;
    return days * kTicksPerDay +
           (static_cast<std::int64_t>(t.hour) * 3600 + t.minute * 60 + t.second) * kTicksPerSecond +
           static_cast<std::int64_t>(t.millisecond) * kTicksPerMillisecond;
}

void UtcClock::setSource(std::function<std::int64_t()> s) { source() = std::move(s); }

}  // namespace engine
