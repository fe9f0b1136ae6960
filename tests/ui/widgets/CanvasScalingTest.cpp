/*
 * Checks how a canvas gets its scale from the screen size, and which targets a pointer hits on it.
 * A receiver registers with the nearest enabled canvas above it, and the raycaster picks its hits
 * from that canvas's list, leaving out those that are culled, masked, turned away or outside the
 * camera's view. A target has no depth before a layout, so the tests call layoutNow() between
 * building targets and asking for hits. The display size is shared by all tests and is put back
 * after each fixture test.
 */
#include "ui/widgets/CanvasScaling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiWorld.h"

namespace bix {
namespace {

TEST(OptimizedCanvasScaler, TheScaleFollowsTheMatchWeightedLogarithmOfTheScreenOverTheReference) {
    struct Case {
        engine::Vec2 screen;
        float match;
        float expected;
    };
    const engine::Vec2 reference{1366.0f, 768.0f};
    // On the doubled screen both ratios are 2, so the match makes no difference. On 1366 x 1024
    // the width ratio is 1 and the height ratio 4/3: match 0 takes the first and match 1 the
    // second.
    const Case cases[] = {
        {{2732.0f, 1536.0f}, 0.0f, 2.0f},
        {{2732.0f, 1536.0f}, 0.5f, 2.0f},
        {{2732.0f, 1536.0f}, 1.0f, 2.0f},
        {{1366.0f, 1024.0f}, 0.0f, 1.0f},
        {{1366.0f, 1024.0f}, 1.0f, 1024.0f / 768.0f},
        // The weight is clamped to 0..1.
        {{1366.0f, 1024.0f}, 3.0f, 1024.0f / 768.0f},
        {{1366.0f, 1024.0f}, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(OptimizedCanvasScaler::ScaleFactorFor(c.screen, reference, c.match), c.expected, 1e-5f)
            << c.screen.x << " x " << c.screen.y << " at " << c.match;
    }
}

TEST(OptimizedCanvasScaler, AReferenceComponentNearZeroIsKeptAwayFromZeroWithItsSign) {
    OptimizedCanvasScaler scaler;
    scaler.referenceResolution({0.0f, 768.0f});
    // The screen is divided by the reference, so a component must not be 0. Zero counts as
    // positive and becomes 0.00001.
    EXPECT_EQ(scaler.referenceResolution().x, 0.00001f);
    EXPECT_EQ(scaler.referenceResolution().y, 768.0f);
    // The first value is nearer to zero than 0.00001 and is moved out to -0.00001; the second is
    // already far enough away and stays.
    scaler.referenceResolution({-0.000001f, 0.00002f});
    EXPECT_EQ(scaler.referenceResolution().x, -0.00001f);
    EXPECT_EQ(scaler.referenceResolution().y, 0.00002f);
}

class CanvasScalingTest : public engine::testing::EngineTest {
protected:
    CanvasScalingTest() {
        engine::installUi(engine());
        harness.boot();
        canvasObject = &world().create("Canvas");
        canvas = &canvasObject->add<engine::Canvas>();
        raycaster = &canvasObject->add<UIGraphicRaycaster>();
    }
    // Target() relies on 683, 384 being the middle of the screen, so a test that resizes the
    // display must not leave its size behind.
    ~CanvasScalingTest() override { engine::Display::setSize(1366, 768); }

    // A hit target centred on a screen point (canvas scale 1).
    engine::SceneObject& Target(const std::string& name, engine::Vec2 centre, engine::Vec2 size, bool receiver = true) {
        engine::SceneObject& o = world().create(name, &canvasObject->transform());
        engine::UiRect& r = o.add<engine::UiRect>();
        // The offset counts from the middle of the canvas: a centre of 300, 300 gives -383, -84.
        r.anchorOffset = centre - engine::Vec2{683.0f, 384.0f};
        r.sizeBeyondAnchors = size;
        o.add<engine::UiHitArea>();
        if (receiver) o.add<UIRaycastReceiver>();
        return o;
    }
    // Asks the raycaster directly, without a hub or an input module, and returns the names in its
    // order, the frontmost first.
    std::vector<std::string> HitsAt(engine::Vec2 at) {
        engine::PointerData pointer;
        pointer.at = at;
        std::vector<engine::UiHit> hits;
        raycaster->hitTest(pointer, hits);
        std::vector<std::string> names;
        for (const engine::UiHit& h : hits) names.push_back(h.object->name());
        return names;
    }

    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    UIGraphicRaycaster* raycaster = nullptr;
};

TEST_F(CanvasScalingTest, TheScalerWritesItsRootCanvasWhenEnabledOnly) {
    engine::Display::setSize(2732, 1536);
    auto& scaler = canvasObject->add<OptimizedCanvasScaler>();
    // 2732 / 1366 and 1536 / 768 are both 2.
    EXPECT_FLOAT_EQ(canvas->scale, 2.0f);
    // A new setting waits for the next enable.
    scaler.referenceResolution({683.0f, 384.0f});
    scaler.referencePixelsPerUnit(50.0f);
    EXPECT_FLOAT_EQ(canvas->scale, 2.0f);
    // Switching the scaler off and on makes it read the new reference: 2732 / 683 = 4.
    scaler.setEnabled(false);
    scaler.setEnabled(true);
    EXPECT_FLOAT_EQ(canvas->scale, 4.0f);
    EXPECT_FLOAT_EQ(canvas->refPixelsPerUnit, 50.0f);

    // A nested canvas is left to its root.
    engine::SceneObject& inner = world().create("Inner", &canvasObject->transform());
    auto& nested = inner.add<engine::Canvas>();
    // A value the scaler would not arrive at by itself, so any write to the nested canvas would
    // show.
    nested.scale = 1.5f;
    inner.add<OptimizedCanvasScaler>();
    EXPECT_FLOAT_EQ(nested.scale, 1.5f);
}

TEST_F(CanvasScalingTest, OnlyRegisteredDrawnUnculledTargetsAreHitDeepestFirst) {
    Target("Back", {300, 300}, {100, 100});
    Target("Front", {320, 300}, {100, 100});
    Target("Unregistered", {300, 300}, {100, 100}, false);
    engine::SceneObject& culled = Target("Culled", {300, 300}, {100, 100});
    // Set by hand, and it holds through both layouts: the target is missing from each result
    // below.
    culled.find<engine::UiGraphic>()->culled = true;
    engine::Canvas::layoutNow();
    // Made after the last layout: not drawn yet, depth -1.
    Target("Late", {300, 300}, {100, 100});
    EXPECT_EQ(HitsAt({300, 300}), (std::vector<std::string>{"Front", "Back"}));
    // Back covers x 250..350 and Front 270..370, so at 265 only Back is left.
    EXPECT_EQ(HitsAt({265, 300}), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(HitsAt({600, 600}).empty());
    // Off the screen: no hits at all.
    EXPECT_TRUE(HitsAt({-5, 300}).empty());
    engine::Canvas::layoutNow();
    // The new layout has given Late its depth. As the last child it is drawn on top and comes
    // first.
    EXPECT_EQ(HitsAt({300, 300}), (std::vector<std::string>{"Late", "Front", "Back"}));
}

// A panel with a mask over x 300..500, y 200..400 of the screen holds a card over x 450..550.
TEST_F(CanvasScalingTest, ATargetBelowAMaskIsHitOnlyInsideTheMask) {
    // Covers the whole screen, so a point the mask refuses still reports this target instead of
    // nothing.
    Target("Back", {683, 384}, {1366, 768});
    engine::SceneObject& panel = world().create("Panel", &canvasObject->transform());
    engine::UiRect& area = panel.add<engine::UiRect>();
    area.anchorOffset = engine::Vec2{400.0f, 300.0f} - engine::Vec2{683.0f, 384.0f};
    area.sizeBeyondAnchors = {200.0f, 200.0f};
    panel.add<engine::UiRectMask>();
    engine::SceneObject& card = world().create("Card", &panel.transform());
    engine::UiRect& cardArea = card.add<engine::UiRect>();
    cardArea.anchorOffset = {100.0f, 0.0f};
    cardArea.sizeBeyondAnchors = {100.0f, 100.0f};
    card.add<engine::UiHitArea>();
    card.add<UIRaycastReceiver>();
    engine::Canvas::layoutNow();
    EXPECT_EQ(HitsAt({470, 300}), (std::vector<std::string>{"Card", "Back"}));
    EXPECT_EQ(HitsAt({499.5f, 300}), (std::vector<std::string>{"Card", "Back"}));
    EXPECT_EQ(HitsAt({500, 300}), (std::vector<std::string>{"Back"})) << "the mask's right edge is outside it";
    // 530 is inside the card, which ends at 550, but beyond the mask, which ends at 500.
    EXPECT_EQ(HitsAt({530, 300}), (std::vector<std::string>{"Back"}));
    panel.find<engine::UiRectMask>()->setEnabled(false);
    // No layout runs after the mask is switched off, so masks are looked up at the time of the hit
    // test.
    EXPECT_EQ(HitsAt({530, 300}), (std::vector<std::string>{"Card", "Back"}));
}

TEST_F(CanvasScalingTest, AFlattenedTargetIsStillHitAndAReversedOneOnlyWhenAllowed) {
    engine::SceneObject& flat = Target("Flat", {300, 300}, {100, 100});
    flat.transform().setLocalScale({1.0f, 1.0f, 0.0f});  // a pulse's rest pose
    engine::SceneObject& reversed = Target("Reversed", {600, 300}, {100, 100});
    // Half a turn around y, which leaves the target's back to the viewer.
    reversed.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    engine::Canvas::layoutNow();
    EXPECT_EQ(HitsAt({300, 300}), (std::vector<std::string>{"Flat"}));
    EXPECT_TRUE(HitsAt({600, 300}).empty());
    raycaster->ignoreReversedGraphics(false);
    // The setting is read by each hit test, so the same layout now gives the hit.
    EXPECT_EQ(HitsAt({600, 300}), (std::vector<std::string>{"Reversed"}));
}

TEST_F(CanvasScalingTest, TheMainCameraFoundOnceStopsCountingWhenItIsDestroyed) {
    // A camera canvas without a camera of its own takes the main camera, here one that sees the
    // left half of the screen only.
    canvas->mode = engine::CanvasMode::Camera;
    engine::SceneObject& eye = world().create("Camera");
    engine::Camera& camera = eye.add<engine::Camera>();
    camera.isMain = true;
    camera.viewportRect = {0.0f, 0.0f, 0.5f, 1.0f};
    Target("Right", {900, 300}, {100, 100});
    engine::Canvas::layoutNow();
    // The camera sees x up to 683, half of 1366, so a target at 900 is outside its view.
    EXPECT_TRUE(HitsAt({900, 300}).empty());
    EXPECT_EQ(raycaster->eventCamera(), &camera);
    // The canvas outlives the camera's scene: no camera now, and no other one is looked up.
    world().destroyNow(eye);
    engine::SceneObject& next = world().create("NextCamera");
    next.add<engine::Camera>().isMain = true;
    // The lookup is done once. After the camera is destroyed the answer stays null, although
    // another main camera exists.
    EXPECT_EQ(raycaster->eventCamera(), nullptr);
    // Without a camera its viewport no longer limits the hits, and the whole screen counts again.
    EXPECT_EQ(HitsAt({900, 300}), (std::vector<std::string>{"Right"}));
}

TEST_F(CanvasScalingTest, AReceiverFollowsItsCanvasRegistration) {
    engine::SceneObject& o = Target("Button", {300, 300}, {100, 100});
    auto* receiver = o.find<UIRaycastReceiver>();
    EXPECT_EQ(receiver->canvas(), canvas);
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(canvas).Length, 1);
    o.setActive(false);
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(canvas).Length, 0);
    o.setActive(true);
    // Back in the list exactly once: switching off removed the old entry, so none is doubled.
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(canvas).Length, 1);
    // No canvas: ignored; an unknown canvas has the shared empty list.
    UIGraphicRegistry::RegisterGraphicForCanvas(nullptr, receiver);
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(nullptr).Length, 0);
    // A nested canvas switched on above it takes the registration over, and gives it back.
    engine::SceneObject& panel = world().create("Panel", &canvasObject->transform());
    engine::Canvas& nested = panel.add<engine::Canvas>();
    o.transform().setParent(&panel.transform(), false);
    // Switched off and on so that the takeover comes from the canvas being enabled and not from
    // the change of parent.
    nested.setEnabled(false);
    nested.setEnabled(true);
    EXPECT_EQ(receiver->canvas(), &nested);
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(&nested).Length, 1);
    // The outer canvas gives the target up; listed in both, it could be hit twice.
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(canvas).Length, 0);
    nested.setEnabled(false);
    EXPECT_EQ(receiver->canvas(), canvas);
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(canvas).Length, 1);
    // Moved under another root canvas: registered there only.
    engine::SceneObject& otherRoot = world().create("Other");
    engine::Canvas& other = otherRoot.add<engine::Canvas>();
    o.transform().setParent(&otherRoot.transform(), false);
    EXPECT_EQ(receiver->canvas(), &other);
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(&other).Length, 1);
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(canvas).Length, 0);
    world().destroyNow(o);
    // Destroying the object clears its entry, so the list does not keep a receiver that is gone.
    EXPECT_EQ(UIGraphicRegistry::GetGraphicsForCanvas(&other).Length, 0);
}

}  // namespace
}  // namespace bix
