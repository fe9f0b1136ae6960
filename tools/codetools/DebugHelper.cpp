/*
 * Measures how long actions take and describes call sites for tools and debugging. Each timing
 * path runs its action through TimeMethodTick, which takes the difference of two Now readings.
 * Grouped timings append one value per run to each of two static maps, and the group log averages
 * those lists. The caller helpers work from the CallSite they are given.
 */
#include "tools/codetools/DebugHelper.h"

#include <numeric>

#include "engine/core/Time.h"
#include "framework/core/TarnLogger.h"
#include "framework/extensions/StringExtension.h"

namespace bix {

namespace {
// 25,000 ticks are 2.5 ms.
constexpr std::int64_t TicksPerMillisecond = 10'000;

// A Clock that is set wins on each call. Otherwise the readings count from the first call made
// without one, so only the difference of two readings means anything.
std::int64_t Now() {
    if (DebugHelper::Clock) return DebugHelper::Clock();
    static const engine::Stopwatch since = engine::Stopwatch::startNew();
    return since.elapsedTicks();
}

[[maybe_unused]] float Mean(const std::vector<float>& values) {
    return values.empty() ? 0.0f : std::accumulate(values.begin(), values.end(), 0.0f) / values.size();
}
}  // namespace

int DebugHelper::GetLineNumber(int, CallSite where) {
    return StringExtension::GetStableHashCode(std::string(where.file) + std::to_string(where.line));
}

std::int64_t DebugHelper::TimeMethodTick(const std::function<void()>& action) {
    // When the action throws, no duration comes back, so the group overload of TimeMethod adds
    // nothing to either list.
    const std::int64_t start = Now();
    action();
    return Now() - start;
}

std::string DebugHelper::TimeMethod(const std::function<void()>& action) {
    const std::int64_t ticks = TimeMethodTick(action);
    // Whole-number division drops the fraction: 25,000 ticks print as "Tick: 25000 Ms: 2", while
    // the group overload stores 2.5.
    return "Tick: " + std::to_string(ticks) + " Ms: " + std::to_string(ticks / TicksPerMillisecond);
}

void DebugHelper::TimeMethod(const std::function<void()>& action, const std::string& group) {
    const std::int64_t ticks = TimeMethodTick(action);
    Ticks[group].push_back(static_cast<float>(ticks));
    Milliseconds[group].push_back(static_cast<float>(ticks) / TicksPerMillisecond);
}

std::string DebugHelper::CurrentMethodName(int, CallSite where) { return where.function; }

void DebugHelper::TimeMethodLog([[maybe_unused]] const std::string& group) {
    TARN_LOG(group + ": " + std::to_string(Ticks[group].size()) + " runs, mean ticks " +
             std::to_string(Mean(Ticks[group])) + ", mean ms " + std::to_string(Mean(Milliseconds[group])));
}

void DebugHelper::TimeMethodLog(const std::function<void()>& action, [[maybe_unused]] std::string_view debugMessage) {
    // The action runs outside the macro, so it takes place even where TARN_LOG expands to nothing.
    [[maybe_unused]] const std::string time = TimeMethod(action);
    TARN_LOG(std::string(debugMessage) + " " + time);
}

void DebugHelper::LogMethodName([[maybe_unused]] CallSite where) { TARN_LOG(where.function); }

void DebugHelper::LogMethodName([[maybe_unused]] std::string_view message, [[maybe_unused]] CallSite where) {
    TARN_LOG(std::string(where.function) + " " + std::string(message));
}

// The call site is handed on explicitly; left to its default it would name this overload instead
// of the caller.
void DebugHelper::LogMethodName(int, CallSite where) { LogMethodName(where); }

void DebugHelper::LogMethodName(int, std::string_view message, CallSite where) { LogMethodName(message, where); }

void DebugHelper::LogMethodName([[maybe_unused]] std::string_view message, [[maybe_unused]] std::string_view value,
                                [[maybe_unused]] CallSite where) {
    TARN_LOG(std::string(where.function) + " " + std::string(message) + " " + std::string(value));
}

void DebugHelper::ResetForTests() {
    // Both maps are cleared together, as a run adds to both. The fallback stopwatch in Now is not
    // restarted.
    Ticks.clear();
    Milliseconds.clear();
    Clock = nullptr;
}

}  // namespace bix
