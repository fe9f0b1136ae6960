#include <gtest/gtest.h>

#include "engine/ui/UiRectMask.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/AllocationCounter.h"

namespace engine::testing {
namespace {

using UiAllocation = UiTest;

// A drawn screen of buttons with labels in a masked row (each button masking its label too), a
// scroll bar, a row layout, and a finger held on a button: once warm, input, layout and drawing
// allocate nothing.
TEST_F(UiAllocation, WarmFramesWithAFingerDownAllocateNothing) {
    backend().drawPixels();
    SceneObject& row = rectObject("Row", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 100});
    row.add<UiRowLayout>().spacing = 10;
    row.add<UiRectMask>();
    for (int i = 0; i < 8; ++i) {
        SceneObject& b = rectObject("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {120, 60}, &row);
        b.add<UiImage>().color = Color::grey();
        b.add<UiButton>();
        b.add<UiRectMask>();
        SceneObject& label = rectObject("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &b);
        UiText& t = label.add<UiText>();
        t.text = "Level " + std::to_string(i);
        t.alignment = TextAnchor::MiddleCenter;
    }
    SceneObject& bar = rectObject("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 20});
    bar.add<UiImage>();
    UiScrollbar& scroll = bar.add<UiScrollbar>();
    SceneObject& handle = rectObject("Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {0, 0}, &bar);
    handle.add<UiImage>();
    scroll.handle = handle.find<UiRect>();
    step(2);
    std::array<Vec3, 4> corners;
    row.transform().child(0)->sceneObject().find<UiRect>()->worldCorners(corners);
    const Vec2 onButton = (corners[0].xy() + corners[2].xy()) * 0.5f;
    press(0, onButton);
    step(3);
    ASSERT_TRUE(hub->pointerOverUi(0));
    bix::testing::AllocationScope scope;
    step(5);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_GT(world().module<UiWorld>().lastQuadCount(), 8 * 4);
}

// A screen of 40 labelled buttons in a grid, shown for the first time after the world's reservation:
// its first layout allocates nothing.
TEST_F(UiAllocation, AScreenShownFirstAfterTheReservationIsLaidOutWithoutAllocating) {
    SceneObject& screen = rectObject("Screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    screen.setActive(false);
    screen.add<UiGridLayout>().cellSize = {60, 30};
    for (int i = 0; i < 40; ++i) {
        SceneObject& b = rectObject("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {60, 30}, &screen);
        b.add<UiImage>();
        b.add<UiButton>();
        rectObject("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &b).add<UiText>().text = "Level";
    }
    step(2);
    world().reserve();
    screen.setActive(true);
    bix::testing::AllocationScope scope;
    Canvas::layoutNow();
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_GE(screen.transform().child(39)->sceneObject().find<UiGraphic>()->depth(), 0);
}

// Taps on a button six objects deep, each a new pointer: after the world's reservation each pointer
// takes a hover stack made ahead, so a tap allocates nothing.
TEST_F(UiAllocation, TapsAfterTheReservationAllocateNothing) {
    SceneObject* parent = nullptr;
    for (int depth = 0; depth < 6; ++depth) parent = &rectObject("Level", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, parent);
    parent->add<UiImage>();
    parent->add<UiButton>();
    step(2);
    world().reserve();
    const Vec2 at{200, 200};
    // Each tap is down for a frame and up for two, all scripted before the count starts.
    constexpr int kTaps = 4;
    const std::uint64_t first = next();
    for (int tap = 0; tap < kTaps; ++tap) {
        backend().input().down(first + 3 * tap, 0, at);
        backend().input().up(first + 3 * tap + 1, 0, at);
    }
    bix::testing::AllocationScope scope;
    for (int tap = 0; tap < kTaps; ++tap) {
        step(1);
        EXPECT_TRUE(hub->pointerOverUi(0)) << tap;
        step(2);
    }
    EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
}  // namespace engine::testing
