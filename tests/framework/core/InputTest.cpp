/*
 * Follows input from the backend, or from simulated taps and clicks, through TarnInput to the code
 * that reads it. Backend events are scheduled by frame number, so each test counts its steps to
 * know which frame it stands in. The watcher for the back key runs as a CallbackManager job, and
 * waiting for a click runs on CoroutineHandler, so the fixture clears the static state of all of
 * them around each test and starts the callback driver after the boot.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/Harness.h"
#include "framework/core/AndroidInput.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/TarnInput.h"

namespace bix {
namespace {

using engine::TouchStage;

class InputTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        TarnInput::ResetForTests();
        CallbackManager::ResetForTests();
        CallbackManagerBehaviour::DestroyInstance();
        AndroidInputChecker::OnBackButtonPressed.Clear();
        CoroutineHandler::ResetForTests();
        harness.boot();
        CallbackManagerBehaviour::Initialize();
    }
    void TearDown() override {
        CallbackManagerBehaviour::DestroyInstance();
        CallbackManager::ResetForTests();
        AndroidInputChecker::OnBackButtonPressed.Clear();
        CoroutineHandler::ResetForTests();
    }
};

// A reader of touches that, like the UI input module, asks for the count and the first touch.
class TouchReader : public engine::Script {
public:
    struct Seen {
        int count;
        TouchStage stage;
        engine::Vec2 position;
    };
    std::vector<Seen> frames;

protected:
    // Adds one entry per frame, even without a touch, so entry i belongs to frame i + 1 when the
    // reader exists before the first step.
    void onFrame() override {
        const int count = TarnInput::touchCount();
        const engine::TouchPoint touch = TarnInput::GetTouch(0);
        frames.push_back({count, touch.stage, touch.position});
    }
};

TEST_F(InputTest, ASyntheticTapReachesATouchReader) {
    TouchReader& reader = world().create("Reader").add<TouchReader>();
    step(1);                          // frame 1
    TarnInput::SimulateTouchClick();  // in frame 1
    // The simulation picks the point itself. The test bounds it by the screen and then expects the
    // same point for the press and for the lift.
    const engine::Vec2 at = TarnInput::simulatedTouchPoint;
    EXPECT_GE(at.x, 0.0f);
    EXPECT_LT(at.x, static_cast<float>(backend().screenWidth()));
    EXPECT_LT(at.y, static_cast<float>(backend().screenHeight()));
    step(3);  // frames 2 to 4

    ASSERT_EQ(reader.frames.size(), 4u);
    // Simulated in frame 1, the tap is seen as a press in frame 2 and as a lift in frame 3, one
    // frame each.
    EXPECT_EQ(reader.frames[1].count, 1);
    EXPECT_EQ(reader.frames[1].stage, TouchStage::Pressed);
    EXPECT_EQ(reader.frames[1].position, at);
    EXPECT_EQ(reader.frames[2].count, 1);
    EXPECT_EQ(reader.frames[2].stage, TouchStage::Lifted);
    EXPECT_EQ(reader.frames[2].position, at);
    EXPECT_EQ(reader.frames[3].count, 0);  // the engine's own touches again
}

TEST_F(InputTest, WithNothingPendingTheEnginesTouchesAndButtonsShowThrough) {
    // The touch is due in frame 2 and the mouse press in frame 3, so each can be checked while the
    // other is absent.
    backend().input().down(2, 7, engine::Vec2(10.0f, 20.0f)).mouseDown(3, 0, engine::Vec2(1.0f, 1.0f));
    TouchReader& reader = world().create("Reader").add<TouchReader>();
    step(2);
    ASSERT_EQ(reader.frames.size(), 2u);
    EXPECT_EQ(reader.frames[0].count, 0);
    EXPECT_EQ(reader.frames[1].count, 1);
    EXPECT_EQ(reader.frames[1].stage, TouchStage::Pressed);
    EXPECT_EQ(reader.frames[1].position, engine::Vec2(10.0f, 20.0f));
    EXPECT_FALSE(TarnInput::GetMouseButtonDown(0));
    step(1);
    EXPECT_TRUE(TarnInput::GetMouseButtonDown(0));
    EXPECT_TRUE(TarnInput::mousePresent());
}

TEST_F(InputTest, ASyntheticClickIsReportedOnceInTheNextFrame) {
    step(1);
    TarnInput::SimulateMouseButtonDown();
    step(1);
    // Reading consumes the click: the first question in the frame gets true, the second gets
    // false. The simulation names no button, and button 2 receives it.
    EXPECT_TRUE(TarnInput::GetMouseButtonDown(2));
    EXPECT_FALSE(TarnInput::GetMouseButtonDown(2));
}

TEST_F(InputTest, TheBackKeyRaisesTheEventOncePerPressAndSurvivesCancelJobs) {
    AndroidInputProxy::InitializePlugin();
    // The key goes down in frames 2 and 5 and up in frame 3, which makes two separate presses;
    // holding it must not count again.
    backend().input().keyDown(2, engine::Key::Escape).keyUp(3, engine::Key::Escape);
    backend().input().keyDown(5, engine::Key::Escape);
    step(1);  // a press while nobody listens: frame 2 comes later
    int pressed = 0;
    AndroidInputChecker::OnBackButtonPressed.Add([&pressed] { ++pressed; });
    // The watcher's own job is among those running, and it must still report the presses that
    // follow.
    CallbackManager::CancelJobs();
    // Runs frames 2 to 6, which include both presses.
    step(5);
    EXPECT_EQ(pressed, 2);

    engine::SceneObject* watcher = nullptr;
    std::vector<AndroidInputChecker*> found;
    world().findAll<AndroidInputChecker>(found);
    ASSERT_EQ(found.size(), 1u);
    watcher = &found[0]->sceneObject();
    EXPECT_EQ(watcher->name(), "AndroidInputChecker");
    EXPECT_EQ(&watcher->scene(), &world().persistentScene());

    // Switched off, the watcher's job ends.
    found[0]->setEnabled(false);
    // The token stops at once, without waiting for a frame.
    EXPECT_FALSE(found[0]->OnUpdateToken.IsRunning());
    backend().input().keyDown(8, engine::Key::Escape);
    step(3);
    EXPECT_EQ(pressed, 2);
}

TEST_F(InputTest, WaitForClickEndsAtAClick) {
    // The Return key counts as a click here. It is due in frame 3, so the wait is still running
    // after two steps and over after the third.
    backend().input().keyDown(3, engine::Key::Return);
    CoroutineHandler::Initialize();
    engine::RoutineHandle wait = CoroutineHandler::WaitForClick();
    step(2);
    EXPECT_TRUE(wait.running());
    step(1);
    EXPECT_FALSE(wait.running());
}

}  // namespace
}  // namespace bix
