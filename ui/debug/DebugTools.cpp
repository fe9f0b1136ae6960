/*
 * Looks up named debug switches and times calls with a stopwatch. Start notes a tick count, Stop
 * takes the difference and passes it to Record, which folds it into the running figures that
 * ToString prints. Measure wraps the pair around one action.
 */
#include "ui/debug/DebugTools.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "framework/core/CompositeFormat.h"

namespace bix {

bool DebugConfiguration::IsEntryOn(std::string_view name) const {
    // A linear search, so of two entries with the same name the earlier one decides.
    for (const ToggleDebugEntry& entry : ToggleEntry)
        if (entry.Name == name) return entry.IsEnabled;
    return false;
}

namespace {
std::int64_t SteadyTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SWProfiler::SWProfiler(TickSource ticks) : _ticks(ticks != nullptr ? ticks : &SteadyTicks) {}

void SWProfiler::Start() {
    _elapsed = 0;
    _startedAt = _ticks();
    _running = true;
}

void SWProfiler::Stop() {
    if (_running) _elapsed += _ticks() - _startedAt;
    _running = false;
    Record(_elapsed);
}

void SWProfiler::Measure(const std::function<void()>& action) {
    Start();
    if (action) action();
    Stop();
}

void SWProfiler::ResetStatistics() {
    // Min and Max begin at the opposite ends of the range, so the first measurement replaces both:
    // after one of 40 ticks, Min and Max are both 40.
    Min = std::numeric_limits<std::int64_t>::max();
    Max = std::numeric_limits<std::int64_t>::min();
    Avg = 0.0f;
    Last = 0;
    Total = 0;
    TotalFrames = 0;
}

void SWProfiler::Record(std::int64_t elapsed) {
    Max = std::max(Max, elapsed);
    Min = std::min(Min, elapsed);
    Total += elapsed;
    TotalFrames += 1;
    Last = elapsed;
    // After measurements of 10 and 20 ticks, Total is 30, TotalFrames 2 and Avg 15.
    Avg = static_cast<float>(Total) / static_cast<float>(TotalFrames);
}

std::string SWProfiler::ToString() const {
    return "Last: " + std::to_string(Last) + " | Min: " + std::to_string(Min) + " | Max: " + std::to_string(Max) +
           " | AVG: " + CompositeFormat("{0}", {Avg}) + " | Total: " + std::to_string(Total) +
           " | Frames: " + std::to_string(TotalFrames);
}

}  // namespace bix
