#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace bix::DateHelper {

// A tick is 100 nanoseconds.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

inline constexpr std::string_view TimeStampFormat = "yyyyMMddHHmmss";
inline constexpr std::int64_t SecondToTick = 10000000;
inline constexpr float TickToSecond = 0.0000001f;
// Ticks from the start of the year 1 to the Unix epoch.
inline constexpr std::int64_t EpochTicks = 621355968000000000;

// The current UTC time in ticks since the start of the year 1.
std::int64_t GetCurrentUTCTimeTicks();

// Writes a date and time by a pattern of yyyy, MM, dd, HH, mm and ss; every other character is copied.
std::string FormatDate(std::chrono::sys_time<Ticks> time, std::string_view pattern);

std::string GetTimeStamp();      // the current UTC time as "yyyyMMddHHmmss"
std::string GetPathFormatted();  // the current UTC time as "yyyy_MM_dd_HH_mm_ss"
std::string GetFormattedTime();  // the current UTC time as "yyyy-MM-dd HH:mm:ss"
// time as "yyyy-MM-dd HH:mm:ss", as it stands (no zone conversion).
std::string GetFormattedTime(std::chrono::sys_time<Ticks> time);
std::string GetFormattedTime(std::chrono::local_time<Ticks> time);
std::string GetRealTime();  // the current UTC ticks as decimal text

// Hours (days included), minutes and seconds of a non-negative duration as "H:mm:ss" with at least two hour
// digits, written through the shared FastString. Throws std::invalid_argument for a negative duration.
std::string GetFormattedTime(Ticks ts);
// The minutes and seconds parts as "{0:D2}:{1:D2}"; whole hours are not shown.
std::string GetTimeInMinSec(Ticks ts);

// (timeElapsed / processedCount) * (maxCount - processedCount), truncating; throws std::invalid_argument
// when processedCount is not above 0.
std::int64_t CalculateRemainingTime(std::int64_t timeElapsed, std::int64_t processedCount, std::int64_t maxCount);

}  // namespace bix::DateHelper
