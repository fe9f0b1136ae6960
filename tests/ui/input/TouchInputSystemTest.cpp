#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "generated/Contexts.h"
#include "ui/input/TouchInputSystems.h"

namespace bix {
namespace {

// The device reading alone, fed by the engine's touch list.
class TouchInputSystemTest : public ::testing::Test {
protected:
    void SetUp() override { engine::InputState::setCurrent(&device); }
    void TearDown() override { engine::InputState::setCurrent(nullptr); }
    // The device's new frame with its events, then the execute step.
    template <class Events>
    void Frame(Events events) {
        device.beginFrame(1.0f / 60.0f);
        events();
        system.Execute();
    }
    int Touches() { return static_cast<int>(contexts.touch().GetEntities().size()); }

    engine::InputState device;
    Contexts contexts;
    TouchInputSystem system{contexts};
};

TEST_F(TouchInputSystemTest, FingersAreTrackedByIdFromPressToTheEndOfTheirLastFrame) {
    Frame([&] {
        device.fingerDown(100, {10.0f, 20.0f});
        device.fingerDown(200, {30.0f, 40.0f});
    });
    TouchEntity* a = system.QueryByID(0);
    TouchEntity* b = system.QueryByID(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isTouchPressed());
    EXPECT_EQ(a->touchPressedPosition()->Position, (Vector3{10.0f, 20.0f, 0.0f}));
    EXPECT_EQ(b->touchPosition()->Position, (Vector3{30.0f, 40.0f, 0.0f}));
    system.Cleanup();

    // Moving replaces the position only; the press position stays.
    Frame([&] { device.fingerMove(100, {15.0f, 25.0f}); });
    EXPECT_EQ(a->touchPosition()->Position, (Vector3{15.0f, 25.0f, 0.0f}));
    EXPECT_EQ(a->touchPressedPosition()->Position, (Vector3{10.0f, 20.0f, 0.0f}));
    system.Cleanup();

    // Lifted and cancelled alike: released this frame, gone at its cleanup.
    Frame([&] {
        device.fingerUp(100, {16.0f, 26.0f});
        device.fingerCancel(200);
    });
    for (TouchEntity* e : {a, b}) {
        EXPECT_TRUE(e->isTouchReleased());
        EXPECT_FALSE(e->isTouchPressed());
    }
    EXPECT_EQ(a->touchPosition()->Position, (Vector3{16.0f, 26.0f, 0.0f}));
    EXPECT_EQ(Touches(), 2);
    system.Cleanup();
    EXPECT_EQ(Touches(), 0);
    EXPECT_EQ(system.QueryByID(0), nullptr);

    // The same finger id later is a new entity.
    Frame([&] { device.fingerDown(300, {50.0f, 60.0f}); });
    ASSERT_NE(system.QueryByID(0), nullptr);
    EXPECT_EQ(Touches(), 1);
    EXPECT_FALSE(system.QueryByID(0)->isTouchReleased());
}

TEST_F(TouchInputSystemTest, TearDownDestroysEveryTouchAndReleasesOnlyAHeldMainFinger) {
    InputContext& input = contexts.input();
    Frame([&] { device.fingerDown(100, {10.0f, 20.0f}); });
    system.TearDown();
    EXPECT_EQ(Touches(), 0);
    EXPECT_EQ(input.movementEntity(), nullptr);  // no main finger: nothing to let go

    Frame([&] {});  // the held finger comes back as a new entity, not pressed
    ASSERT_NE(system.QueryByID(0), nullptr);
    EXPECT_FALSE(system.QueryByID(0)->isTouchPressed());
    system.QueryByID(0)->isTouchIsMain(true);
    InputEntity* movement = input.getMovementEntity();
    system.TearDown();
    EXPECT_EQ(Touches(), 0);
    EXPECT_TRUE(movement->isMovementReleased());
    EXPECT_FALSE(movement->isPersistent());
}

}  // namespace
}  // namespace bix
