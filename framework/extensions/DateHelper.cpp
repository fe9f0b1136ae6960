/*
 * Turns clock readings, dates and durations into text and estimates remaining time from progress
 * so far. Current-time functions read engine::UtcClock, whose ticks nowUtc shifts to the Unix
 * epoch, and formatFields then writes the calendar fields by a pattern. Durations take a separate
 * path that splits whole seconds arithmetically, without a calendar.
 */
#include "framework/extensions/DateHelper.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "framework/core/CompositeFormat.h"
#include "framework/extensions/FastString.h"
#include "framework/extensions/IntExtension.h"

namespace bix::DateHelper {
namespace {

// Pads on the left with zeros and never cuts: 7 at width 2 gives "07", while 12345 at width 4
// stays whole.
void appendPadded(std::string& out, long long value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

std::string formatFields(std::chrono::sys_time<Ticks> time, std::string_view pattern) {
    using namespace std::chrono;
    // floor rounds towards earlier days, unlike a truncating cast, so the time of day is never
    // negative: one tick before the epoch reads as 1969-12-31 23:59:59.
    const auto day = floor<days>(time);
    const year_month_day ymd{day};
    const hh_mm_ss<Ticks> hms{time - day};
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::string_view rest = pattern.substr(i);
        // Case decides between month (MM) and minute (mm). A run shorter than its field falls to
        // the last branch and is copied letter by letter.
        if (rest.starts_with("yyyy")) {
            appendPadded(out, static_cast<int>(ymd.year()), 4);
            i += 4;
        } else if (rest.starts_with("MM")) {
            appendPadded(out, static_cast<unsigned>(ymd.month()), 2);
            i += 2;
        } else if (rest.starts_with("dd")) {
            appendPadded(out, static_cast<unsigned>(ymd.day()), 2);
            i += 2;
        } else if (rest.starts_with("HH")) {
            appendPadded(out, hms.hours().count(), 2);
            i += 2;
        } else if (rest.starts_with("mm")) {
            appendPadded(out, hms.minutes().count(), 2);
            i += 2;
        } else if (rest.starts_with("ss")) {
            appendPadded(out, hms.seconds().count(), 2);
            i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::chrono::sys_time<Ticks> nowUtc() {
    // sys_time counts from the Unix epoch, so a reading equal to EpochTicks becomes 1970-01-01
    // 00:00:00.
    return std::chrono::sys_time<Ticks>{Ticks{engine::UtcClock::nowTicks() - EpochTicks}};
}

}  // namespace

std::int64_t GetCurrentUTCTimeTicks() { return engine::UtcClock::nowTicks(); }

std::string FormatDate(std::chrono::sys_time<Ticks> time, std::string_view pattern) {
    return formatFields(time, pattern);
}

std::string GetTimeStamp() { return formatFields(nowUtc(), TimeStampFormat); }
std::string GetPathFormatted() { return formatFields(nowUtc(), "yyyy_MM_dd_HH_mm_ss"); }
std::string GetFormattedTime() { return formatFields(nowUtc(), "yyyy-MM-dd HH:mm:ss"); }
std::string GetFormattedTime(std::chrono::sys_time<Ticks> time) { return formatFields(time, "yyyy-MM-dd HH:mm:ss"); }
std::string GetFormattedTime(std::chrono::local_time<Ticks> time) {
    // Only relabels the count since the epoch so that formatFields accepts it; the local clock
    // fields come out unchanged.
    return formatFields(std::chrono::sys_time<Ticks>{time.time_since_epoch()}, "yyyy-MM-dd HH:mm:ss");
}
std::string GetRealTime() { return std::to_string(GetCurrentUTCTimeTicks()); }

std::string GetFormattedTime(Ticks ts) {
    if (ts.count() < 0) throw std::invalid_argument("GetFormattedTime: the duration is negative");
    using namespace std::chrono;
    // Drops the fraction of a second, so 59.9 seconds reads as 00:00:59.
    const auto totalSeconds = duration_cast<seconds>(ts).count();
    long long hours = totalSeconds / 3600;
    const int minutes = static_cast<int>(totalSeconds / 60 % 60);
    const int secs = static_cast<int>(totalSeconds % 60);
    FastString& fs = FastString::Get();
    if (hours >= 100) {
        // Every digit above the last two, so that durations of 1000 hours and more stay readable.
        fs.Append(static_cast<int>(hours / 100));
        hours %= 100;
    }
    // Valid only for 0 to 99, which the reduction of hours and the remainders by 60 guarantee.
    const auto two = [&fs](long long v) {
        fs.Append(static_cast<char>('0' + v / 10)).Append(static_cast<char>('0' + v % 10));
    };
    two(hours);
    fs.Append(':');
    two(minutes);
    fs.Append(':');
    two(secs);
    return fs.ToString();
}

std::string GetTimeInMinSec(Ticks ts) {
    using namespace std::chrono;
    const auto totalSeconds = duration_cast<seconds>(ts).count();
    // The remainder by 60 discards whole hours, so 3725 seconds gives "02:05".
    const auto minutes = static_cast<int>(totalSeconds / 60 % 60);
    const auto secs = static_cast<int>(totalSeconds % 60);
    return CompositeFormat("{0:D2}:{1:D2}", {minutes, secs});
}

std::int64_t CalculateRemainingTime(std::int64_t timeElapsed, std::int64_t processedCount, std::int64_t maxCount) {
    if (processedCount <= 0) throw std::invalid_argument("CalculateRemainingTime: processedCount must be above 0");
    // Dividing first gives a whole time per item, whose lost fraction is multiplied too: 100
    // elapsed for 3 of 10 items gives 33 * 7 = 231. The result is negative once processedCount
    // exceeds maxCount and at least one whole unit was spent per item.
    return timeElapsed / processedCount * (maxCount - processedCount);
}

}  // namespace bix::DateHelper
