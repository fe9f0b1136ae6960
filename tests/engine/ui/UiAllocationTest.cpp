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

}  // namespace
}  // namespace engine::testing
