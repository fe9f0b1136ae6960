/*
 * Feeds scripted touch, key and mouse events to a test backend, steps the engine and compares the
 * input state frame by frame. The first argument of a scripted event is its frame, counted from 1,
 * so the script has to be set before the steps that reach it. A press or a lift shows for one
 * frame, which is why events that fall into the same frame are merged or carried over to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

const char* stageName(TouchStage s) {
    switch (s) {
        case TouchStage::Pressed:
            return "pressed";
        case TouchStage::Moved:
            return "moved";
        case TouchStage::Held:
            return "held";
        case TouchStage::Lifted:
            return "lifted";
        case TouchStage::Cancelled:
            return "cancelled";
    }
    return "?";
}

// The frame's touch list as text: "finger:stage@x,y" in finger order.
std::string touches(const InputState& in) {
    std::string out;
    for (int i = 0; i < in.touchCount(); ++i) {
        const TouchPoint t = in.touch(i);
        // The casts cut off fractions, so a difference smaller than one unit would not show in the
        // text.
        out += (out.empty() ? "" : " ") + std::to_string(t.finger) + ":" + stageName(t.stage) + "@" +
               std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
    }
    return out;
}

class InputTest : public testing::EngineTest {};

TEST_F(InputTest, ScriptedTwoFingerSequenceFrameByFrame) {
    // Raw platform ids are large; the touches get small finger ids, the lowest free one reused.
    const std::int64_t a = 9001, b = 9002, c = 9003, d = 9004;
    backend()
        .input()
        .down(1, a, {100, 100})
        .down(2, b, {300, 300})
        .move(3, a, {110, 100})
        .move(4, b, {300, 300})  // a move to the same spot is no movement
        .up(4, a, {120, 100})
        .down(5, c, {50, 60})
        .move(5, b, {320, 310})
        .cancel(6, b)
        .down(7, d, {1, 1})
        .up(7, d, {2, 2});
    // Touch a is still listed in frame 4, as lifted, and its finger 0 is free in frame 5, where c
    // gets it while b keeps 1. After b is cancelled in frame 6, d takes 1 in frame 7. The lift of
    // d waits until frame 8, but its position 2,2 shows already in frame 7.
    const std::vector<std::string> expected = {
        "0:pressed@100,100",
        "0:held@100,100 1:pressed@300,300",
        "0:moved@110,100 1:held@300,300",
        "0:lifted@120,100 1:held@300,300",
        "0:pressed@50,60 1:moved@320,310",
        "0:held@50,60 1:cancelled@320,310",
        "0:held@50,60 1:pressed@2,2",  // pressed and lifted in one frame: seen pressed, then lifted
        "0:held@50,60 1:lifted@2,2",
        "0:held@50,60",
    };
    for (std::size_t f = 0; f < expected.size(); ++f) {
        step();
        EXPECT_EQ(touches(engine().input()), expected[f]) << "frame " << (f + 1);
    }
    const TouchPoint moved = engine().input().touch(0);
    EXPECT_EQ(moved.kind, TouchKind::Direct);
    EXPECT_EQ(engine().input().touch(5).finger, 0);  // out of range: an all-zero record
    // Such a record looks like a fresh press of finger 0, so a caller must check the index against
    // touchCount.
    EXPECT_EQ(engine().input().touch(5).stage, TouchStage::Pressed);
}

TEST_F(InputTest, TouchDeltaIsTheMovementSinceTheLastFrame) {
    backend().input().down(1, 7, {10, 10}).move(2, 7, {13, 14}).move(2, 7, {16, 18});
    step(2);
    const TouchPoint t = engine().input().touch(0);
    EXPECT_EQ(t.stage, TouchStage::Moved);
    // The two moves of frame 2 add up: (10,10) to (16,18) is (6,8), not the (3,4) of the last move
    // alone.
    EXPECT_EQ(t.delta, (Vec2{6, 8}));
    step();
    EXPECT_EQ(engine().input().touch(0).delta, Vec2::zero());
    EXPECT_EQ(engine().input().touch(0).stage, TouchStage::Held);
}

TEST_F(InputTest, KeyDownIsReportedOncePerPress) {
    backend()
        .input()
        .keyDown(2, Key::Escape)
        .keyDown(3, Key::Escape)  // a repeat from the system while held
        .keyUp(4, Key::Escape)
        .keyDown(5, Key::Return)
        .keyUp(5, Key::Return)
        .mouseDown(6, 0, {5, 5})
        .mouseUp(7, 0, {6, 5});
    struct Expect {
        bool escDown, escHeld, escUp, retDown, retUp, mouseDown, mouseUp;
    };
    // Escape is down in row 2 only; the repeat in row 3 leaves it held, and in row 4 it is up and
    // no longer held. Return is pressed and released in frame 5, so row 5 shows the press and row
    // 6 the release, next to the mouse press of frame 6.
    const Expect frames[] = {
        {false, false, false, false, false, false, false}, {true, true, false, false, false, false, false},
        {false, true, false, false, false, false, false},  {false, false, true, false, false, false, false},
        {false, false, false, true, false, false, false},  {false, false, false, false, true, true, false},
        {false, false, false, false, false, false, true},
    };
    int frame = 1;
    for (const Expect& e : frames) {
        step();
        const InputState& in = engine().input();
        EXPECT_EQ(in.keyDown(Key::Escape), e.escDown) << frame;
        EXPECT_EQ(in.keyHeld(Key::Escape), e.escHeld) << frame;
        EXPECT_EQ(in.keyUp(Key::Escape), e.escUp) << frame;
        EXPECT_EQ(in.keyDown(Key::Return), e.retDown) << frame;
        EXPECT_EQ(in.keyUp(Key::Return), e.retUp) << frame;
        EXPECT_EQ(in.mouseDown(0), e.mouseDown) << frame;
        EXPECT_EQ(in.mouseUp(0), e.mouseUp) << frame;
        ++frame;
    }
    EXPECT_EQ(engine().input().mousePosition(), (Vec2{6, 5}));
    // A button that no event has named reads as not pressed.
    EXPECT_FALSE(engine().input().mouseDown(7));
}

}  // namespace
}  // namespace engine
