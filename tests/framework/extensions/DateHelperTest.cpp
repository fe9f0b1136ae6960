/*
 * Checks the texts and tick counts that the date helper derives from fixed dates, the engine clock
 * and durations. Clock readings are tested twice: first with the source pinned to one instant,
 * where the exact text is known, then with the clock running, where just the shape of the text and
 * a time window can be checked. The source is shared state, so the case that replaces it has to
 * put it back before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "engine/core/Time.h"
#include "framework/extensions/DateHelper.h"

namespace bix {
namespace {

using namespace std::chrono;
using DateHelper::Ticks;

TEST(DateHelperTest, FixedDatesByPattern) {
    const sys_time<Ticks> t = sys_days{year{2024} / 3 / 9} + hours{7} + minutes{5} + seconds{4};
    EXPECT_EQ(DateHelper::FormatDate(t, DateHelper::TimeStampFormat), "20240309070504");
    EXPECT_EQ(DateHelper::GetFormattedTime(t), "2024-03-09 07:05:04");
    EXPECT_EQ(DateHelper::GetFormattedTime(local_days{year{1999} / 12 / 31} + hours{23} + minutes{59} + seconds{58}),
              "1999-12-31 23:59:58");
    EXPECT_EQ(DateHelper::FormatDate(t, "yyyy_MM_dd_HH_mm_ss"), "2024_03_09_07_05_04");
}

TEST(DateHelperTest, CurrentTimeFromTheEngineClock) {
    // 2026-12-18 15:04:05.5 UTC in ticks since the year 1.
    const std::int64_t ticks = engine::UtcClock::toTicks({2026, 12, 18, 15, 4, 5, 500});
    engine::UtcClock::setSource([ticks] { return ticks; });
    EXPECT_EQ(DateHelper::GetTimeStamp(), "20261218150405");
    EXPECT_EQ(DateHelper::GetPathFormatted(), "2026_12_18_15_04_05");
    EXPECT_EQ(DateHelper::GetFormattedTime(), "2026-12-18 15:04:05");
    EXPECT_EQ(DateHelper::GetCurrentUTCTimeTicks(), ticks);
    EXPECT_EQ(DateHelper::GetRealTime(), std::to_string(ticks));
    // An empty source lets the clock run again. CurrentTimeTexts compares it with system_clock and
    // would fail on the pinned ticks.
    engine::UtcClock::setSource({});
}

TEST(DateHelperTest, CurrentTimeTexts) {
    EXPECT_TRUE(std::regex_match(DateHelper::GetTimeStamp(), std::regex("20[0-9]{12}")));
    EXPECT_TRUE(std::regex_match(DateHelper::GetPathFormatted(), std::regex("[0-9]{4}(_[0-9]{2}){5}")));
    EXPECT_TRUE(std::regex_match(DateHelper::GetFormattedTime(),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
    // Ticks count from the year 1: the Unix epoch lies 621355968000000000 ticks in.
    const std::int64_t before =
        duration_cast<Ticks>(system_clock::now().time_since_epoch()).count() + 621355968000000000;
    const std::int64_t ticks = DateHelper::GetCurrentUTCTimeTicks();
    EXPECT_GE(ticks, before);
    // The system clock was read first, so the difference starts at zero or above; ten seconds
    // leave room for a slow run.
    EXPECT_LT(ticks - before, 10 * DateHelper::SecondToTick);
    // A tick is 100 ns, so the count since the year 1 keeps 18 digits until after the year 3100.
    EXPECT_EQ(DateHelper::GetRealTime().size(), 18u);
}

TEST(DateHelperTest, DurationTexts) {
    const struct {
        Ticks ts;
        const char* text;
    } cases[] = {{days{1} + hours{2} + minutes{3} + seconds{4}, "26:03:04"},
                 {hours{123} + minutes{4} + seconds{5}, "123:04:05"},
                 {seconds{0}, "00:00:00"},
                 {hours{1234} + seconds{1}, "1234:00:01"}};
    // Days fold into hours, 24 + 2 = 26, and the hours widen past two digits instead of wrapping.
    for (const auto& c : cases) EXPECT_EQ(DateHelper::GetFormattedTime(c.ts), c.text);
    EXPECT_THROW(DateHelper::GetFormattedTime(Ticks{-1}), std::invalid_argument);
    EXPECT_EQ(DateHelper::GetTimeInMinSec(hours{2} + minutes{3} + seconds{9}), "03:09");
}

TEST(DateHelperTest, RemainingTime) {
    EXPECT_EQ(DateHelper::CalculateRemainingTime(1000, 4, 10), 1500);
    // The division comes first and drops its remainder: 1000 / 3 = 333, times the 7 steps left is
    // 2331, not 2333.
    EXPECT_EQ(DateHelper::CalculateRemainingTime(1000, 3, 10), 2331);
    EXPECT_THROW(DateHelper::CalculateRemainingTime(1000, 0, 10), std::invalid_argument);
}

}  // namespace
}  // namespace bix
