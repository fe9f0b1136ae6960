/*
 * Turns a measured frame time into a capped, scaled delta, adds it to the running times, and
 * splits it into fixed steps. Call beginFrame() first, then takeFixedSteps() once, since each call
 * adds the current delta to the accumulator.
 */
#include "engine/core/FrameClock.h"

#include <algorithm>

namespace engine {

namespace {
FrameClock*& currentClock() {
    static FrameClock* clock = nullptr;
    return clock;
}
}  // namespace

void FrameClock::beginFrame(float unscaledDelta, double realSinceBoot) {
    ++_frame;
    _unscaledDelta = unscaledDelta < 0.0f ? 0.0f : unscaledDelta;
    if (_loaded) {
        const float frame = _targetRate > 0 ? 1.0f / static_cast<float>(_targetRate) : _fixedStep;
        _unscaledDelta = std::min(_unscaledDelta, frame);
        _loaded = false;
    }
    // The cap applies before the scale: 1 s with a cap of 0.25 and scale 2 gives 0.5, while
    // unscaled time still advances by 1.
    _delta = std::min(_unscaledDelta, _maxDelta) * _scale;
    _time += _delta;
    _unscaledTime += _unscaledDelta;
    _realSinceBoot = realSinceBoot;
}

int FrameClock::takeFixedSteps() {
    _fixedAccumulator += _delta;
    int steps = 0;
    // At 1/60 s steps, a 0.25 s delta holds about 15 steps; with a limit of 8, the loop stops
    // there.
    while (_fixedAccumulator >= _fixedStep && steps < _maxFixedSteps) {
        _fixedAccumulator -= _fixedStep;
        ++steps;
    }
    // After a frame longer than the step limit covers, the backlog is dropped.
    if (steps == _maxFixedSteps) _fixedAccumulator = std::min<double>(_fixedAccumulator, _fixedStep);
    return steps;
}

void FrameClock::resetTime() {
    _frame = 0;
    _delta = _unscaledDelta = 0.0f;
    _time = _unscaledTime = _realSinceBoot = 0.0;
    _fixedAccumulator = 0.0;
    _inFixedStep = false;
    _loaded = false;
}

FrameClock& FrameClock::current() {
    static FrameClock fallback;
    FrameClock* c = currentClock();
    return c ? *c : fallback;
}

void FrameClock::setCurrent(FrameClock* clock) { currentClock() = clock; }

}  // namespace engine
