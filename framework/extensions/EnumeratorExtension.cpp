/*
 * Runs callbacks over time as coroutines that add up the frame delta and suspend until the next
 * frame. The scaled and unscaled factories only pick which delta is read and hand over to three
 * shared loops: one delayed call, a progress run and a fixed repeat. The accelerating routine has
 * its own loop on scaled time. Each loop adds time before it waits, so the delta of the frame a
 * routine starts in already counts.
 */
#include "framework/extensions/EnumeratorExtension.h"

#include "engine/core/FrameClock.h"

namespace bix::EnumeratorExtension {
namespace {

// The routine factories are static and know no host or world: they read the running engine's clock.
float frameDelta(bool scaled) {
    const engine::FrameClock& clock = engine::FrameClock::current();
    return scaled ? clock.delta() : clock.unscaledDelta();
}

// The callback is taken by value so that it lives in the coroutine's own frame across the waits.
// With a delay of 1 and deltas of 0.4, t goes 0.4, 0.8, 1.2 and the action runs in the fourth
// step; a delay of 0 or less runs it in the first.
engine::Routine delayed(bool scaled, float delay, std::function<void()> action) {
    float t = 0.0f;
    while (t < delay) {
        t += frameDelta(scaled);
        co_await engine::NextFrame{};
    }
    action();
}

engine::Routine periodic(bool scaled, float delay, std::function<void(float)> action, std::function<void()> endAction) {
    const float r = 1.0f / delay;
    float t = 0.0f;
    while (t < delay) {
        action(t * r);
        t += frameDelta(scaled);
        co_await engine::NextFrame{};
    }
    // The loop stops short of full progress, so the final 1 is sent here. A delay of 0 or less
    // skips the loop and sends only this call.
    action(1.0f);
    if (endAction) endAction();
}

// An accumulated time equal to the interval calls nothing and keeps the routine going: the call comes at
// the next step, when the time is above it.
engine::Routine repeat(bool scaled, float delay, std::function<void()> action) {
    if (delay <= 0.0f) co_return;
    float t = 0.0f;
    while (true) {
        t += frameDelta(scaled);
        if (t > delay) {
            action();
            // The overshoot is dropped, not carried over: an interval of 1 with deltas of 0.4
            // fires at 1.2 and counts from 0 again, so every third step.
            t = 0.0f;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace

engine::Routine DelayedActionScaledEnumerator(float delay, std::function<void()> action) {
    return delayed(true, delay, std::move(action));
}
engine::Routine DelayedActionUnscaledEnumerator(float delay, std::function<void()> action) {
    return delayed(false, delay, std::move(action));
}
engine::Routine PeriodicActionScaledEnumerator(float delay, std::function<void(float)> action) {
    return periodic(true, delay, std::move(action), {});
}
engine::Routine PeriodicActionUnscaledEnumerator(float delay, std::function<void(float)> action) {
    return periodic(false, delay, std::move(action), {});
}
engine::Routine PeriodicActionWithCallbackScaledEnumerator(float delay, std::function<void(float)> action,
                                                           std::function<void()> endAction) {
    return periodic(true, delay, std::move(action), std::move(endAction));
}
engine::Routine PeriodicActionWithCallbackUnscaledEnumerator(float delay, std::function<void(float)> action,
                                                             std::function<void()> endAction) {
    return periodic(false, delay, std::move(action), std::move(endAction));
}
engine::Routine RepeatScaledEnumerator(float delay, std::function<void()> action) {
    return repeat(true, delay, std::move(action));
}
engine::Routine RepeatUnscaledEnumerator(float delay, std::function<void()> action) {
    return repeat(false, delay, std::move(action));
}

engine::Routine PeriodicAcceleratingEnumerator(float startDelay, float endDelay, float delayDecreasePerCycle,
                                               std::function<void()> action) {
    float t = 0.0f;
    float d = startDelay;
    while (d > 0.0f) {
        t += frameDelta(true);
        if (t > d) {
            action();
            d -= delayDecreasePerCycle;
            // Intervals for 1, 0.25 and a decrease of 0.5 are 1, 0.5, 0.25, 0.25 and so on. The
            // upper clamp comes last, so startDelay wins over a larger endDelay, and a negative
            // decrease cannot lengthen the interval.
            if (d < endDelay) d = endDelay;
            if (d > startDelay) d = startDelay;
            t = 0.0f;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace bix::EnumeratorExtension
