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
    ++frame_;
    unscaledDelta_ = unscaledDelta < 0.0f ? 0.0f : unscaledDelta;
    delta_ = std::min(unscaledDelta_, maxDelta_) * scale_;
    time_ += delta_;
    unscaledTime_ += unscaledDelta_;
    realSinceBoot_ = realSinceBoot;
}

int FrameClock::takeFixedSteps() {
    fixedAccumulator_ += delta_;
    int steps = 0;
    while (fixedAccumulator_ >= fixedStep_ && steps < maxFixedSteps_) {
        fixedAccumulator_ -= fixedStep_;
        ++steps;
    }
    // After a frame longer than the step limit covers, the backlog is dropped.
    if (steps == maxFixedSteps_) fixedAccumulator_ = std::min<double>(fixedAccumulator_, fixedStep_);
    return steps;
}

void FrameClock::resetTime() {
    frame_ = 0;
    delta_ = unscaledDelta_ = 0.0f;
    time_ = unscaledTime_ = realSinceBoot_ = 0.0;
    fixedAccumulator_ = 0.0;
    inFixedStep_ = false;
}

FrameClock& FrameClock::current() {
    static FrameClock fallback;
    FrameClock* c = currentClock();
    return c ? *c : fallback;
}

void FrameClock::setCurrent(FrameClock* clock) { currentClock() = clock; }

}  // namespace engine
