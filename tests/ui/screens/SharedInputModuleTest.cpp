// The game's input module: touches come through the framework's input wrapper, synthetic taps
// included, and a finger held when the module goes off gives no click.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "framework/core/TarnInput.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix {
namespace {

class ClickCounter final : public engine::Script, public engine::PointerClickHandler {
public:
    int clicks = 0;
    void handlePointerClick(engine::PointerData& /*pointer*/) override { ++clicks; }
};

// Sets up the whole path from a touch to a click: the hub with the module under test, a canvas
// with its raycaster, and one registered button that counts.
class SharedInputModuleTest : public engine::testing::EngineTest {
protected:
    SharedInputModuleTest() {
        engine::installUi(engine());
        harness.boot();
        engine::SceneObject& canvas = world().create("Canvas");
        canvas.add<engine::Canvas>();
        canvas.add<UIGraphicRaycaster>();
        engine::SceneObject& button = world().create("Button", &canvas.transform());
        // Centred on a 1366 x 768 screen, the button covers x 583..783 and y 334..434, so a tap at
        // 683, 384 hits it and one at 20, 20 misses.
        button.add<engine::UiRect>().sizeBeyondAnchors = {200.0f, 100.0f};
        button.add<engine::UiHitArea>();
        button.add<UIRaycastReceiver>();
        counter = &button.add<ClickCounter>();
        engine::SceneObject& hub = world().create("EventSystem");
        hub.add<engine::UiEventHub>();
        module = &hub.add<SharedInputModule>();
        // The wrapper's state is static; it is reset here and in the destructor so that no
        // simulated tap passes from one test to another.
        TarnInput::ResetForTests();
        step();  // the first layout numbers the graphics
    }
    ~SharedInputModuleTest() override { TarnInput::ResetForTests(); }

    // The number of the coming frame, so an event queued now belongs to the step() that follows.
    std::uint64_t next() { return clock().frame() + 1; }

    ClickCounter* counter = nullptr;
    SharedInputModule* module = nullptr;
};

TEST_F(SharedInputModuleTest, ASyntheticTapOnTheButtonClicksItOnce) {
    TarnInput::SimulateTouchClick();
    TarnInput::simulatedTouchPoint = {683.0f, 384.0f};
    step(4);
    EXPECT_EQ(counter->clicks, 1);
    TarnInput::SimulateTouchClick();
    TarnInput::simulatedTouchPoint = {20.0f, 20.0f};
    step(4);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(SharedInputModuleTest, AFingerHeldWhileTheModuleIsOffGivesNoClick) {
    backend().input().down(next(), 0, {683.0f, 384.0f});
    step();
    // The finger goes down before the module is off and lifts on the same spot after it is on
    // again, so only the dropped press keeps this from being a click.
    module->setEnabled(false);
    step();
    module->setEnabled(true);
    backend().input().up(next(), 0, {683.0f, 384.0f});
    step(2);
    EXPECT_EQ(counter->clicks, 0);
    // The next whole tap clicks again.
    backend().input().down(next(), 0, {683.0f, 384.0f});
    step();
    backend().input().up(next(), 0, {683.0f, 384.0f});
    step();
    EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
}  // namespace bix
