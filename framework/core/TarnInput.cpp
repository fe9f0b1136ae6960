/*
 * Mixes synthetic clicks and taps into the engine's input by comparing stored frame numbers with
 * the current frame. The queries also change that state: GetMouseButtonDown uses up a click, and
 * GetTouch moves a tap from press to lift, so a tap needs a GetTouch call in its press frame to
 * get its lift.
 */
#include "framework/core/TarnInput.h"

#include "engine/core/FrameClock.h"
#include "engine/core/Random.h"
#include "engine/platform/App.h"

namespace bix {

namespace {
// TarnInput is a static class read from anywhere (the UI input module among others): it asks the
// running engine for the frame number, the input and the screen size.
int CurrentFrame() { return static_cast<int>(engine::FrameClock::current().frame()); }

// Press and lift share finger 0 and the stored point, so they read as one tap without movement.
engine::TouchPoint SyntheticTouch(engine::TouchStage stage) {
    engine::TouchPoint touch;
    touch.finger = 0;
    touch.position = TarnInput::simulatedTouchPoint;
    touch.stage = stage;
    return touch;
}
}  // namespace

void TarnInput::SimulateMouseButtonDown() { simulateNextMouseButtonDownFrame = CurrentFrame() + 1; }

bool TarnInput::GetMouseButtonDown(int index) {
    // A click simulated in frame 10 stores 11, so a query in frame 10 or 11 takes it, whatever the
    // button index; from frame 12 on it has lapsed.
    if (simulateNextMouseButtonDownFrame >= CurrentFrame()) {
        simulateNextMouseButtonDownFrame = 0;
        return true;
    }
    return engine::InputState::current().mouseDown(index);
}

void TarnInput::SimulateTouchClick() {
    simulateNextTouchPressFrame = CurrentFrame() + 1;
    simulatedTouchPoint = engine::Vec2(static_cast<float>(engine::Random::range(0, engine::App::screenWidth())),
                                       static_cast<float>(engine::Random::range(0, engine::App::screenHeight())));
}

int TarnInput::touchCount() {
    const int frame = CurrentFrame();
    if (simulateNextTouchPressFrame >= frame || simulateNextTouchReleaseFrame >= frame) return 1;
    return engine::InputState::current().touchCount();
}

engine::TouchPoint TarnInput::GetTouch(int index) {
    const int frame = CurrentFrame();
    // A tap simulated in frame 10 is pressed in frame 11, which sets the lift for 12. Neither mark
    // is cleared in its own frame, so several readers in one frame see the same touch.
    if (simulateNextTouchPressFrame == frame) {
        simulateNextTouchReleaseFrame = frame + 1;
        return SyntheticTouch(engine::TouchStage::Pressed);
    }
    if (simulateNextTouchReleaseFrame == frame) {
        simulateNextTouchPressFrame = 0;
        return SyntheticTouch(engine::TouchStage::Lifted);
    }
    simulateNextTouchReleaseFrame = 0;
    return engine::InputState::current().touch(index);
}

void TarnInput::ResetForTests() {
    simulateNextMouseButtonDownFrame = 0;
    simulateNextTouchPressFrame = 0;
    simulateNextTouchReleaseFrame = 0;
    simulatedTouchPoint = engine::Vec2();
}

}  // namespace bix
