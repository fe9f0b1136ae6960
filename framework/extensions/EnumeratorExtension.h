#pragma once

#include <functional>

#include "engine/scene/Routine.h"

// Ready-made resumable routines: an action after a delay, a progress action over a duration, and an
// action repeated at a fixed or shrinking interval. Scaled forms run on the frame time under the global
// time scale; unscaled forms on the real frame time. One step runs at the start and one per frame after.
namespace bix::EnumeratorExtension {

// The one shared wait for the end of the frame: co_await EnumeratorExtension::WaitForEndOfFrame.
inline const engine::EndOfFrame WaitForEndOfFrame{};

engine::Routine DelayedActionScaledEnumerator(float delay, std::function<void()> action);
engine::Routine DelayedActionUnscaledEnumerator(float delay, std::function<void()> action);
// action(progress) with progress rising from 0 below 1 once per frame, then action(1) once.
engine::Routine PeriodicActionScaledEnumerator(float delay, std::function<void(float)> action);
engine::Routine PeriodicActionUnscaledEnumerator(float delay, std::function<void(float)> action);
// As the periodic routines, then endAction right after action(1).
engine::Routine PeriodicActionWithCallbackScaledEnumerator(float delay, std::function<void(float)> action,
                                                           std::function<void()> endAction);
engine::Routine PeriodicActionWithCallbackUnscaledEnumerator(float delay, std::function<void(float)> action,
                                                             std::function<void()> endAction);
// action each time more than delay has passed since the last call; a delay of 0 or less ends at once.
engine::Routine RepeatScaledEnumerator(float delay, std::function<void()> action);
engine::Routine RepeatUnscaledEnumerator(float delay, std::function<void()> action);
// As the repeating routine with an interval that starts at startDelay and shrinks by delayDecreasePerCycle
// after every call, never below endDelay; ends when the interval is 0 or less.
engine::Routine PeriodicAcceleratingEnumerator(float startDelay, float endDelay, float delayDecreasePerCycle,
                                               std::function<void()> action);

}  // namespace bix::EnumeratorExtension
