#pragma once

// The touches of a player on the headless screen, scripted frame by frame as the touch road reads
// them: the joystick (a finger held on the left half, moved to an offset from where it went down)
// and taps. Each change takes effect in the next frame, which the given function runs.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/FrameClock.h"
#include "engine/input/Input.h"

namespace bix::testing {

class ScriptedTouches {
public:
    static constexpr engine::Vec2 kStickPivot{250.0f, 220.0f};  // on the left half, clear of every screen
    static constexpr std::int64_t kTapFinger = 5;
    static constexpr std::int64_t kStickFinger = 6;

    ScriptedTouches(engine::InputScript& input, const engine::FrameClock& clock, std::function<void()> frame)
        : _input(input), _clock(clock), _frame(std::move(frame)) {}

    // A finger pressed on the point for one frame and lifted.
    void Tap(engine::Vec2 at) {
        _input.down(Next(), kTapFinger, at);
        _frame();
        _input.up(Next(), kTapFinger, at);
        _frame();
    }
    // The stick held at the offset: the finger goes down first when it is up.
    void Stick(engine::Vec2 offset) {
        if (!_stickDown) {
            _input.down(Next(), kStickFinger, kStickPivot);
            _frame();
            _stickDown = true;
        }
        _input.move(Next(), kStickFinger, kStickPivot + offset);
        _frame();
    }
    void LetGo() {
        if (!_stickDown) return;
        _input.up(Next(), kStickFinger, kStickPivot);
        _frame();
        _stickDown = false;
    }
    bool stickDown() const { return _stickDown; }

private:
    std::uint64_t Next() const { return _clock.frame() + 1; }

    engine::InputScript& _input;
    const engine::FrameClock& _clock;
    std::function<void()> _frame;
    bool _stickDown = false;
};

}  // namespace bix::testing
