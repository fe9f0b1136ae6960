#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using UiLayoutTest = UiTest;

void expectRect(const Rect& got, const Rect& want, const std::string& where) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << where;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << where;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << where;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << where;
}

TEST_F(UiLayoutTest, AnchorsPivotOffsetAndSizeGiveRectAndWorldPosition) {
    struct Case {
        const char* name;
        Vec2 lo, hi, pivot, offset, size;
        Rect rect;
        Vec2 world;
    };
    // The canvas is the 1366 x 768 screen at scale 1.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {683, 384}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {-673, -379, 1346, 758},
         {683, 384}},
        {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {10, 20}},
        {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {-40, -40, 40, 40}, {1361, 763}},
        {"bottom-pivoted strip", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-100, 30}, {-633, 0, 1266, 30}, {683, 394}},
        {"quarter span, pivot off centre",
         {0.25f, 0.25f},
         {0.75f, 0.75f},
         {0.25f, 0.75f},
         {2, -4},
         {0, 0},
         {-170.75f, -288, 683, 384},
         {512.25f + 2, 480 - 4}},
    };
    for (const Case& c : cases) {
        SceneObject& o = rectObject(c.name, c.lo, c.hi, c.pivot, c.offset, c.size);
        UiRect& r = *o.find<UiRect>();
        r.refresh();
        expectRect(r.rect(), c.rect, c.name);
        EXPECT_TRUE(approxEqual(o.transform().position().xy(), c.world, 1e-3f))
            << c.name << ": " << o.transform().position().x << ", " << o.transform().position().y;
    }
}

TEST_F(UiLayoutTest, ChildLaysOutInItsParentsRectAndFollowsItWhenTheParentMoves) {
    SceneObject& parent = rectObject("Parent", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    SceneObject& child = rectObject("Child", {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10}, &parent);
    UiRect& c = *child.find<UiRect>();
    c.refresh();
    EXPECT_TRUE(approxEqual(child.transform().position().xy(), {110, 70}));
    parent.find<UiRect>()->anchorOffset = {30, 20};
    c.refresh();
    EXPECT_TRUE(approxEqual(child.transform().position().xy(), {130, 70}));
    // A hand-made move of the transform becomes part of the anchor offset.
    child.transform().setLocalPosition({105, 55, 0});
    c.refresh();
    EXPECT_TRUE(approxEqual(c.anchorOffset, {5, 5}));
    EXPECT_TRUE(approxEqual(child.transform().position().xy(), {135, 75}));
}

TEST_F(UiLayoutTest, SetSizeAlongKeepsTheAnchors) {
    SceneObject& o = rectObject("Fill", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    UiRect& r = *o.find<UiRect>();
    r.setSizeAlong(Axis::Horizontal, 300);
    r.setSizeAlong(Axis::Vertical, 100);
    EXPECT_EQ(r.anchorLo, (Vec2{0, 0}));
    EXPECT_EQ(r.anchorHi, (Vec2{0.5f, 1}));
    expectRect(r.rect(), {0, -50, 300, 100}, "resized");
    EXPECT_FLOAT_EQ(r.sizeBeyondAnchors.x, 300 - 683);
}

TEST_F(UiLayoutTest, ScreenToLocalWithScaleFactorTwo) {
    canvas->scale = 2;
    EXPECT_EQ(canvasObject->find<UiRect>()->rect().size(), (Vec2{683, 384}));
    SceneObject& o = rectObject("Item", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50});
    UiRect& r = *o.find<UiRect>();
    Vec2 local;
    ASSERT_TRUE(UiRect::screenToLocal(r, {683 + 20 + 2, 384 + 4}, nullptr, local));
    EXPECT_TRUE(approxEqual(local, {1, 2})) << local.x << ", " << local.y;
    EXPECT_TRUE(approxEqual(o.transform().position().xy(), {703, 384}));
    // Half a width of 50 canvas units is 100 pixels.
    EXPECT_TRUE(UiRect::containsScreenPoint(r, {703 + 99, 384}, nullptr));
    EXPECT_FALSE(UiRect::containsScreenPoint(r, {703 + 101, 384}, nullptr));
    EXPECT_TRUE(UiRect::containsScreenPoint(r, {703, 384 - 49}, nullptr));
    EXPECT_FALSE(UiRect::containsScreenPoint(r, {703, 384 - 51}, nullptr));
    std::array<Vec3, 4> corners;
    r.worldCorners(corners);
    EXPECT_TRUE(approxEqual(corners[0].xy(), {603, 334}));
    EXPECT_TRUE(approxEqual(corners[2].xy(), {803, 434}));
}

TEST_F(UiLayoutTest, ZeroDepthScaleLeavesScreenToLocalWorking) {
    SceneObject& o = rectObject("Pulse", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    o.transform().setLocalScale({2, 2, 0});
    Vec2 local;
    ASSERT_TRUE(UiRect::screenToLocal(*o.find<UiRect>(), {683 + 40, 384 - 20}, nullptr, local));
    EXPECT_TRUE(approxEqual(local, {20, -10}));
    // Scaled to nothing along x: no point maps back.
    o.transform().setLocalScale({0, 1, 1});
    EXPECT_FALSE(UiRect::screenToLocal(*o.find<UiRect>(), {683, 384}, nullptr, local));
}

TEST_F(UiLayoutTest, GroupChainsStopAtAGroupThatIgnoresItsParents) {
    SceneObject& outer = rectObject("Outer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    UiGroup& outerGroup = outer.add<UiGroup>();
    outerGroup.alpha = 0.5f;
    outerGroup.interactable = false;
    outerGroup.blocksHits = false;
    SceneObject& middle = rectObject("Middle", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &outer);
    SceneObject& island = rectObject("Island", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &middle);
    UiGroup& islandGroup = island.add<UiGroup>();
    islandGroup.alpha = 0.5f;
    islandGroup.ignoreParentGroups = true;
    SceneObject& leaf = rectObject("Leaf", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &island);
    UiGroup& leafGroup = leaf.add<UiGroup>();
    leafGroup.alpha = 0.5f;
    SceneObject& muted = rectObject("Muted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &island);
    UiGroup& off = muted.add<UiGroup>();
    off.alpha = 0.0f;
    off.interactable = false;
    off.setEnabled(false);  // a disabled group takes no part

    struct Row {
        SceneObject* object;
        float alpha;
        bool interactable, blocksHits;
    };
    const Row rows[] = {
        {&outer, 0.5f, false, false}, {&middle, 0.5f, false, false}, {&island, 0.5f, true, true},
        {&leaf, 0.25f, true, true},   {&muted, 0.5f, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(UiGroup::chainAlpha(*r.object), r.alpha) << r.object->name();
        EXPECT_EQ(UiGroup::chainInteractable(*r.object), r.interactable) << r.object->name();
        EXPECT_EQ(UiGroup::chainBlocksHits(*r.object), r.blocksHits) << r.object->name();
    }
    UiHitArea& g = leaf.add<UiHitArea>();
    g.color = {1, 1, 1, 0.8f};
    g.rendererAlpha = 0.5f;
    EXPECT_FLOAT_EQ(g.drawnColor().a, 0.8f * 0.5f * 0.25f);
}

TEST_F(UiLayoutTest, DepthNumbersDrawnGraphicsInTreeOrderAndIsMinusOneWhenNotDrawn) {
    SceneObject& a = box("A", {100, 100}, {10, 10});
    SceneObject& b = box("B", {100, 100}, {10, 10});
    SceneObject& inner = box("Inner", {100, 100}, {5, 5}, &a);
    UiGraphic& ga = *a.find<UiGraphic>();
    UiGraphic& gb = *b.find<UiGraphic>();
    UiGraphic& gi = *inner.find<UiGraphic>();
    EXPECT_EQ(ga.depth(), -1);  // not laid out yet
    Canvas::layoutNow();
    EXPECT_EQ(ga.depth(), 0);
    EXPECT_EQ(gi.depth(), 1);
    EXPECT_EQ(gb.depth(), 2);
    a.setActive(false);
    EXPECT_EQ(ga.depth(), -1);
    EXPECT_EQ(gi.depth(), -1);
    Canvas::layoutNow();
    EXPECT_EQ(gb.depth(), 0);
    gb.setEnabled(false);
    EXPECT_EQ(gb.depth(), -1);
}

TEST_F(UiLayoutTest, NearestCanvasAndRootCanvas) {
    SceneObject& panel = rectObject("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    SceneObject& sub = rectObject("Sub", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &panel);
    Canvas& nested = sub.add<Canvas>();
    SceneObject& leaf = rectObject("Leaf", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &sub);
    EXPECT_EQ(Canvas::nearestAbove(panel.transform()), canvas);
    EXPECT_EQ(Canvas::nearestAbove(leaf.transform()), &nested);
    EXPECT_TRUE(canvas->isRoot());
    EXPECT_FALSE(nested.isRoot());
    EXPECT_EQ(&nested.rootCanvas(), canvas);
    nested.setEnabled(false);
    EXPECT_EQ(Canvas::nearestAbove(leaf.transform()), canvas);
}

class HierarchyCounter : public Script, public UiHierarchyListener {
public:
    int canvases = 0;
    int groups = 0;
    void onCanvasChanged() override { ++canvases; }
    void onCanvasGroupsChanged() override { ++groups; }
};

TEST_F(UiLayoutTest, ListenersBelowAreToldWhenCanvasesAndGroupsChange) {
    SceneObject& panel = rectObject("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    SceneObject& leaf = rectObject("Leaf", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &panel);
    HierarchyCounter& below = leaf.add<HierarchyCounter>();
    below.setEnabled(false);  // disabled listeners are told too
    HierarchyCounter& beside = rectObject("Beside", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}).add<HierarchyCounter>();
    UiGroup* group = nullptr;
    Canvas* nested = nullptr;
    struct Step {
        const char* name;
        std::function<void()> act;
        int canvases, groups;
    };
    const Step steps[] = {
        {"group added", [&] { group = &panel.add<UiGroup>(); }, 0, 1},
        {"interactable off", [&] { group->setInteractable(false); }, 0, 2},
        {"interactable off again", [&] { group->setInteractable(false); }, 0, 2},
        {"alpha", [&] { group->setAlpha(0.5f); }, 0, 3},
        {"blocks hits", [&] { group->setBlocksHits(false); }, 0, 4},
        {"group disabled", [&] { group->setEnabled(false); }, 0, 5},
        {"setting a disabled group", [&] { group->setAlpha(1.0f); }, 0, 5},
        {"nested canvas added", [&] { nested = &panel.add<Canvas>(); }, 1, 5},
        {"nested canvas disabled", [&] { nested->setEnabled(false); }, 2, 5},
        {"subtree inactive", [&] { panel.setActive(false); }, 2, 5},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(below.canvases, s.canvases) << s.name;
        EXPECT_EQ(below.groups, s.groups) << s.name;
    }
    EXPECT_EQ(beside.canvases + beside.groups, 0);
}

TEST_F(UiLayoutTest, CameraCanvasCoversItsCamerasPartOfTheScreen) {
    Camera& camera = world().create("Camera").add<Camera>();
    camera.viewportRect = {0.5f, 0.0f, 0.5f, 0.5f};
    canvas->mode = CanvasMode::Camera;
    canvas->camera = &camera;
    canvas->scale = 0.5f;
    expectRect(canvas->pixelRect(), {683, 0, 683, 384}, "pixels");
    EXPECT_EQ(canvasObject->find<UiRect>()->rect().size(), (Vec2{1366, 768}));
    SceneObject& o = rectObject("Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    o.find<UiRect>()->refresh();
    EXPECT_TRUE(approxEqual(o.transform().position().xy(), {1366, 384}));
    EXPECT_TRUE(UiRect::containsScreenPoint(*o.find<UiRect>(), {1366 - 49, 384 - 49}, &camera));
    EXPECT_FALSE(UiRect::containsScreenPoint(*o.find<UiRect>(), {1366 - 51, 384 - 10}, &camera));
}

}  // namespace
}  // namespace engine::testing
