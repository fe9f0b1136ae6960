// HerpElement on a canvas: slides move the anchored position, fades the group's alpha, the element
// takes no pointer input while it moves, and up and down slides take the scaled canvas's height.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "framework/extensions/MathfHelper.h"
#include "ui/widgets/CanvasScaling.h"
#include "ui/widgets/HerpElement.h"

namespace bix {
namespace {

using Direction = HerpElement::Direction;

class QuarterClock : public IFrameClock {
public:
    int FrameCount() const override { return 0; }
    float DeltaTime() const override { return 0.0f; }
    float UnscaledDeltaTime() const override { return 0.25f; }
};

// The easing the element is expected to use, with the same fourth argument.
float H(float a, float b, float p) { return MathfHelper::Herp(a, b, p, 0.2f); }

class HerpElementUiTest : public engine::testing::EngineTest {
protected:
    HerpElementUiTest() {
        engine::installUi(engine());
        harness.boot();
        canvasObject = &world().create("Canvas");
        canvasObject->add<engine::Canvas>();
        // Gives the elements a scaled canvas height to read in place of their own
        // ReferenceResolution.y.
        canvasObject->add<OptimizedCanvasScaler>();
    }
    void SetUp() override {
        CallbackManager::ResetForTests();
        CallbackManager::SetClock(&clock);
    }
    void TearDown() override { CallbackManager::ResetForTests(); }

    HerpElement& Element(Direction direction, engine::Vec2 offset = {}) {
        engine::SceneObject& o = world().create("Panel", &canvasObject->transform());
        // Keeps the element asleep until its rect and fields are set.
        o.setActive(false);
        engine::UiRect& rect = o.add<engine::UiRect>();
        rect.anchorOffset = offset;
        HerpElement& herp = o.add<HerpElement>();
        herp.m_Direction = direction;
        herp.m_HerpStateChangeAction = HerpElement::HerpStateChangeActionEnum::None;
        herp.Duration = 1.0f;
        herp.VisiblePosition = {10.0f, 20.0f};
        // The height of 100 differs from the canvas's 768 on purpose, so a test can tell which of
        // the two a slide used.
        herp.ReferenceResolution = {1366.0f, 100.0f};
        o.setActive(true);
        return herp;
    }
    static engine::Vec2 Offset(const HerpElement& herp) {
        // Dereferenced without a check, because Element puts a UiRect on the panels it makes.
        return herp.sceneObject().find<engine::UiRect>()->anchorOffset;
    }

    QuarterClock clock;
    engine::SceneObject* canvasObject = nullptr;
};

TEST_F(HerpElementUiTest, ASlideMovesTheAnchoredPositionAndBlocksInputUntilItEnds) {
    HerpElement& herp = Element(Direction::Right);
    herp.show();
    // Element adds no UiGroup, so one found here was brought in by the HerpElement itself.
    const engine::UiGroup* group = herp.sceneObject().find<engine::UiGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->interactable);
    CallbackManager::Update();
    // At progress 0 x would be 10 + 1366 = 1376; after one pass it has eased a quarter of the way
    // in time towards 10.
    EXPECT_FLOAT_EQ(Offset(herp).x, 10.0f + 1366.0f * H(1, 0, 0.25f));
    EXPECT_FLOAT_EQ(Offset(herp).y, 20.0f);
    for (int i = 0; i < 3; ++i) CallbackManager::Update();
    EXPECT_FLOAT_EQ(Offset(herp).x, 10.0f);
    EXPECT_TRUE(group->interactable);

    herp.hide();
    EXPECT_FALSE(group->interactable);
    for (int i = 0; i < 4; ++i) CallbackManager::Update();
    EXPECT_FLOAT_EQ(Offset(herp).x, 10.0f + 1366.0f);
    // Input is given back at the hidden end too: only the motion blocks it.
    EXPECT_TRUE(group->interactable);
}

TEST_F(HerpElementUiTest, AFadeSetsTheGroupsAlphaToTheProgress) {
    HerpElement& herp = Element(Direction::Fade);
    herp.show();
    CallbackManager::Update();
    CallbackManager::Update();
    // Two quarter passes give 0.5. Alpha follows progress directly, without the easing of the
    // slides.
    EXPECT_FLOAT_EQ(herp.sceneObject().find<engine::UiGroup>()->alpha, 0.5f);
}

TEST_F(HerpElementUiTest, UpAndDownSlideByTheHeightOfTheScaledCanvas) {
    HerpElement& down = Element(Direction::Down);
    // Shown alongside as the contrast: a horizontal slide has no use for the height and leaves it
    // at 100.
    HerpElement& right = Element(Direction::Right);
    down.show();
    right.show();
    // The headless screen of 1366 x 768 at the reference size: scale 1, a canvas 768 high.
    EXPECT_FLOAT_EQ(down.ReferenceResolution.y, 768.0f);
    EXPECT_TRUE(down.isReferenceResolutionValidated);
    EXPECT_FLOAT_EQ(right.ReferenceResolution.y, 100.0f);
    CallbackManager::Update();
    // Had the configured height been kept, the distance here would be 100 and not 768.
    EXPECT_FLOAT_EQ(Offset(down).y, 20.0f - 768.0f * H(1, 0, 0.25f));
}

TEST_F(HerpElementUiTest, TheClosestEdgeIsMeasuredFromTheCanvas) {
    struct Case {
        engine::Vec2 offset;
        int expected;
    };
    // Offsets count from the canvas's centre and the longer one wins: 300 left beats 100 up, and
    // 200 down beats 50 right.
    const Case cases[] = {
        {{0.0f, 0.0f}, HerpElement::MID_RIGHT_WITH_POSITION},
        {{-300.0f, 100.0f}, HerpElement::MID_LEFT_WITH_POSITION},
        {{50.0f, -200.0f}, HerpElement::MID_DOWN_WITH_POSITION},
    };
    for (const Case& c : cases) {
        // A new panel for each case, since an element keeps the edge it has once chosen.
        HerpElement& herp = Element(Direction::Auto_ClosestEdge, c.offset);
        EXPECT_EQ(herp.currentAction(), c.expected) << c.offset.x << ", " << c.offset.y;
    }
}

}  // namespace
}  // namespace bix
