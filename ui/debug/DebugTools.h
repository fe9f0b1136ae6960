#pragma once

// Development aids that take no part in play: a record of named switches and a stopwatch profiler.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ScriptableObjectBase.h"

namespace bix {

// One named switch of the debug record.
struct ToggleDebugEntry {
    bool IsEnabled = false;
    std::string Name;
    std::string Description;

    template <class V>
    void fields(V& v) {
        v("IsEnabled", IsEnabled);
        v("Name", Name);
        v("Description", Description);
    }
};

// The debug switches, one settings record loaded from the resource "DebugConfiguration".
class DebugConfiguration final : public ScriptableObjectBase<DebugConfiguration> {
public:
    std::vector<ToggleDebugEntry> ToggleEntry;

    template <class V>
    void fields(V& v) {
        v("ToggleEntry", ToggleEntry);
    }

    // Whether the first entry of that name is on; false when there is none.
    bool IsEntryOn(std::string_view name) const;
};

// Times calls in ticks of a steady clock and keeps their statistics. Until the first
// ResetStatistics Min and Max are 0, so the first measurements cannot lower Min below 0.
class SWProfiler {
public:
    // The tick source; a steady clock in nanoseconds unless a test sets another.
    using TickSource = std::int64_t (*)();
    explicit SWProfiler(TickSource ticks = nullptr);

    std::int64_t Min = 0;
    std::int64_t Max = 0;
    std::int64_t Last = 0;
    std::int64_t Total = 0;
    std::int64_t TotalFrames = 0;
    float Avg = 0.0f;

    // Resets and starts the stopwatch.
    void Start();
    // Stops the stopwatch and records what it measured.
    void Stop();
    // Times one call of the action from zero and records it.
    void Measure(const std::function<void()>& action);
    void ResetStatistics();
    // "Last: L | Min: m | Max: M | AVG: A | Total: T | Frames: F".
    std::string ToString() const;

private:
    void Record(std::int64_t elapsed);

    TickSource _ticks;
    std::int64_t _startedAt = 0;
    std::int64_t _elapsed = 0;
    bool _running = false;
};

}  // namespace bix
