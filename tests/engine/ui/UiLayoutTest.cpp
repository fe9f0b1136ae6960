/*
 * Checks how anchors, pivots, offsets and sizes become rectangles and transform positions, how
 * screen points map back, how groups and canvases act on what lies below them, and that a layout
 * after a change equals a fresh one. Most tests build a few rectangles and call refresh() or
 * Canvas::layoutNow() without running a frame. The last one steps a frame per change and compares
 * text dumps made by laidOut(). Many of the numbers rest on the 1366 x 768 screen, whose centre is
 * (683, 384).
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/scene/TreeRevision.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using UiLayoutTest = UiTest;

// Compares each side within a thousandth of a unit, since the sizes come from fractions of the
// parent.
void expectRect(const Rect& got, const Rect& want, const std::string& where) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << where;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << where;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << where;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << where;
}

// Writes one named pair, such as " at (10, 20)", so that a failing comparison of two dumps can be
// read.
void put(std::ostream& out, const char* what, Vec2 v) { out << ' ' << what << " (" << v.x << ", " << v.y << ')'; }

// What the layout decides, exactly, line by line in tree order: every rectangle's pose and fields
// (layout groups set them), its graphics' depths and its canvas's draw rank.
std::string laidOut(World& world) {
    std::vector<UiRect*> rects;
    world.findAll<UiRect>(rects, true);
    std::ostringstream out;
    // Nine significant digits tell any two different floats apart, so comparing the text compares
    // the values exactly.
    out.precision(9);
    for (const UiRect* r : rects) {
        const SceneObject& o = r->sceneObject();
        out << o.name();
        put(out, "at", o.transform().position().xy());
        put(out, "scale", o.transform().localScale().xy());
        put(out, "anchors", r->anchorLo);
        put(out, "to", r->anchorHi);
        put(out, "offset", r->anchorOffset);
        put(out, "size", r->sizeBeyondAnchors);
        // Goes through the components one by one because an object may carry more than one
        // graphic, each with its own depth.
        for (int i = 0; i < o.componentCount(); ++i)
            if (const auto* g = dynamic_cast<const UiGraphic*>(&o.component(i))) out << " depth " << g->depth();
        // Depths count within a canvas; the rank adds the order between canvases.
        if (const Canvas* c = o.find<Canvas>()) out << " rank " << c->drawRank();
        out << '\n';
    }
    return out.str();
}

TEST_F(UiLayoutTest, AnchorsPivotOffsetAndSizeGiveRectAndWorldPosition) {
    // rect is measured from the pivot, so its corner is minus pivot times size; world is where the
    // pivot lands. In the quarter span the size is 683 x 384, so the corner is (-0.25 * 683, -0.75
    // * 384) = (-170.75, -288). The pivot lies at 341.5 + 170.75 = 512.25 across and 192 + 288 =
    // 480 up, and then the offset (2, -4) is added.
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
        // Lays out this one rectangle at once; no frame has to run.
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
    // The refresh is asked of the child alone, here and below, and still has to bring the parent's
    // rectangle up to date first.
    c.refresh();
    // The parent's upper right corner: (10, 20) plus its size (100, 50).
    EXPECT_TRUE(approxEqual(child.transform().position().xy(), {110, 70}));
    parent.find<UiRect>()->anchorOffset = {30, 20};
    c.refresh();
    EXPECT_TRUE(approxEqual(child.transform().position().xy(), {130, 70}));
    // A hand-made move of the transform becomes part of the anchor offset.
    child.transform().setLocalPosition({105, 55, 0});
    c.refresh();
    // The child's anchor is at (100, 50) measured from the parent's pivot, so a local position of
    // (105, 55) leaves an offset of (5, 5). Without taking the move over, the refresh would put
    // the child back.
    EXPECT_TRUE(approxEqual(c.anchorOffset, {5, 5}));
    EXPECT_TRUE(approxEqual(child.transform().position().xy(), {135, 75}));
}

// The anchors already span half the width, 683, so a width of 300 needs a size of 300 - 683 = -383
// beyond them. The pivot at mid-height then puts the rectangle from -50 to 50.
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
    // The 1366 x 768 pixels become 683 x 384 canvas units.
    canvas->scale = 2;
    EXPECT_EQ(canvasObject->find<UiRect>()->rect().size(), (Vec2{683, 384}));
    SceneObject& o = rectObject("Item", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50});
    UiRect& r = *o.find<UiRect>();
    Vec2 local;
    // The offset of 10 units puts the pivot 20 pixels right of the centre, at x = 703. The point
    // is 2 pixels right of the pivot and 4 above it, which is (1, 2) in units.
    ASSERT_TRUE(UiRect::screenToLocal(r, {683 + 20 + 2, 384 + 4}, nullptr, local));
    EXPECT_TRUE(approxEqual(local, {1, 2})) << local.x << ", " << local.y;
    EXPECT_TRUE(approxEqual(o.transform().position().xy(), {703, 384}));
    // Half a width of 50 canvas units is 100 pixels.
    EXPECT_TRUE(UiRect::containsScreenPoint(r, {703 + 99, 384}, nullptr));
    EXPECT_FALSE(UiRect::containsScreenPoint(r, {703 + 101, 384}, nullptr));
    // The height of 50 units is 100 pixels, so the edge lies 50 pixels below the centre, between
    // 49 and 51.
    EXPECT_TRUE(UiRect::containsScreenPoint(r, {703, 384 - 49}, nullptr));
    EXPECT_FALSE(UiRect::containsScreenPoint(r, {703, 384 - 51}, nullptr));
    std::array<Vec3, 4> corners;
    r.worldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right, both in screen pixels.
    EXPECT_TRUE(approxEqual(corners[0].xy(), {603, 334}));
    EXPECT_TRUE(approxEqual(corners[2].xy(), {803, 434}));
}

// A scale of 0 along z gives a transform that cannot be inverted in three dimensions, yet a flat
// rectangle needs just x and y. Offsets of 40 and -20 pixels at scale 2 come back as 20 and -10.
TEST_F(UiLayoutTest, ZeroDepthScaleLeavesScreenToLocalWorking) {
    SceneObject& o = rectObject("Pulse", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    o.transform().setLocalScale({2, 2, 0});
    Vec2 local;
    ASSERT_TRUE(UiRect::screenToLocal(*o.find<UiRect>(), {683 + 40, 384 - 20}, nullptr, local));
    EXPECT_TRUE(approxEqual(local, {20, -10}));
    // Scaled to nothing along x: no point maps back.
    o.transform().setLocalScale({0, 1, 1});
    // The call has to report failure instead of dividing by the zero scale.
    EXPECT_FALSE(UiRect::screenToLocal(*o.find<UiRect>(), {683, 384}, nullptr, local));
}

// Alpha multiplies up the chain of groups, while the two flags hold if no group on the way
// switches them off. A group that ignores its parents is the last one counted.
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
    // Middle has no group and takes over Outer's values. Island starts afresh, so it keeps its own
    // 0.5 and both flags. Leaf gives 0.5 * 0.5 = 0.25. Muted would be 0 if its disabled group
    // counted; it gets Island's 0.5 instead.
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
    // The graphic's own alpha, the renderer's and the chain's are multiplied: 0.8 * 0.5 * 0.25 =
    // 0.1.
    EXPECT_FLOAT_EQ(g.drawnColor().a, 0.8f * 0.5f * 0.25f);
}

TEST_F(UiLayoutTest, DepthNumbersDrawnGraphicsInTreeOrderAndIsMinusOneWhenNotDrawn) {
    SceneObject& a = box("A", {100, 100}, {10, 10});
    SceneObject& b = box("B", {100, 100}, {10, 10});
    // Made after B but placed under A, so tree order gives it depth 1 and B depth 2; order of
    // creation would give the reverse.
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
    // Reads -1 straight away, before another layout, for the object and for what lies below it.
    EXPECT_EQ(ga.depth(), -1);
    EXPECT_EQ(gi.depth(), -1);
    Canvas::layoutNow();
    // The numbers close up once A's subtree is no longer drawn.
    EXPECT_EQ(gb.depth(), 0);
    gb.setEnabled(false);
    EXPECT_EQ(gb.depth(), -1);
}

// Looks up the canvas that an object belongs to, with a second canvas nested below the first.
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
    // A disabled canvas is passed over, so the leaf belongs to the outer one from this moment,
    // without a layout.
    nested.setEnabled(false);
    EXPECT_EQ(Canvas::nearestAbove(leaf.transform()), canvas);
}

// Counts each kind of notice separately, so a canvas change reported as a group change shows up as
// well.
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
    // Filled in by the steps that add the components. The later steps capture these variables by
    // reference and so see the new values.
    UiGroup* group = nullptr;
    Canvas* nested = nullptr;
    // The counts are running totals since the start, not the increase of one step, so the rows
    // hold in this order alone.
    struct Step {
        const char* name;
        std::function<void()> act;
        int canvases, groups;
    };
    // Three rows must leave the totals as they are: setting a value the group already has, setting
    // a value on a disabled group, and making the whole subtree inactive.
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
    // Beside is a sibling of the panel, not below it, so none of the changes may reach it.
    EXPECT_EQ(beside.canvases + beside.groups, 0);
}

// The camera shows the lower right quarter of the screen, so the canvas starts at x = 683 and is
// 683 x 384 pixels. At scale 0.5 that is 1366 x 768 units.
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
    // The upper right corner of the camera's part, not of the screen, which would be at y = 768.
    EXPECT_TRUE(approxEqual(o.transform().position().xy(), {1366, 384}));
    // 100 units are 50 pixels at this scale, so a point 49 pixels in from the corner is inside and
    // one 51 pixels in is outside.
    EXPECT_TRUE(UiRect::containsScreenPoint(*o.find<UiRect>(), {1366 - 49, 384 - 49}, &camera));
    EXPECT_FALSE(UiRect::containsScreenPoint(*o.find<UiRect>(), {1366 - 51, 384 - 10}, &camera));
}

// Each change that moves a rectangle or its drawing order, laid out by the next frame, gives what a
// layout of the trees found afresh gives (the same poses, fields, depths and draw ranks), and a
// layout right after it writes no transform. The rows run in order on one set of trees: a panel
// with a row layout of three labelled cells, a corner image and a nested canvas; a plain object
// (no rectangle) with two rectangles below it; and a second root canvas with a badge.
TEST_F(UiLayoutTest, EachChangeIsLaidOutAsAFreshLayoutAndTheNextLayoutWritesNothing) {
    // The screen's size is the backend's, read each frame.
    struct ScreenSize {
        // Put in a destructor so that the size is restored however the test ends; a later row
        // changes the screen to 1000 x 600.
        ~ScreenSize() { Display::setSize(1366, 768); }
    } restore;
    const Vec2 half{0.5f, 0.5f};
    SceneObject& panel = rectObject("Panel", {0, 0}, {1, 1}, half, {}, {-100, -100});
    panel.add<UiImage>();
    UiRect& panelRect = *panel.find<UiRect>();
    SceneObject& row = rectObject("Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 80}, &panel);
    UiRowLayout& layout = row.add<UiRowLayout>();
    layout.spacing = 10;
    layout.controlWidth = true;
    // Kept so that later rows can reorder and deactivate single cells.
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 3; ++i) {
        SceneObject& cell = rectObject("Cell" + std::to_string(i), half, half, half, {}, {50, 50}, &row);
        cell.add<UiImage>();
        rectObject("Label" + std::to_string(i), {0, 0}, {1, 1}, half, {}, {-4, -4}, &cell).add<UiText>().text = "x";
        cells.push_back(&cell);
    }
    SceneObject& corner = rectObject("Corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {60, 30}, &panel);
    UiImage& cornerImage = corner.add<UiImage>();
    UiRect& cornerRect = *corner.find<UiRect>();
    SceneObject& sub = rectObject("Sub", {0.5f, 0}, {1, 0.5f}, {0, 0}, {}, {}, &panel);
    Canvas& nested = sub.add<Canvas>();
    rectObject("SubLeaf", {0, 0}, {1, 1}, half, {}, {-10, -10}, &sub).add<UiImage>();
    // Has no rectangle of its own at first. Later rows add one and take it away again, which
    // changes what the two rectangles below are laid out in.
    SceneObject& plain = world().create("Plain", &canvasObject->transform());
    SceneObject& loose = rectObject("Loose", {0, 0}, {1, 1}, half, {5, 5}, {10, 10}, &plain);
    loose.add<UiImage>();
    rectObject("Stray", {1, 1}, {1, 1}, half, {-5, -5}, {10, 10}, &plain).add<UiImage>();
    SceneObject& overlayObject = world().create("Overlay");
    Canvas& overlay = overlayObject.add<Canvas>();
    overlay.sortOrder = 1;
    rectObject("Badge", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {40, 40}, &overlayObject).add<UiImage>();
    // Set by the row that makes the object and used by the next one, which destroys it.
    SceneObject* made = nullptr;

    struct Change {
        const char* name;
        std::function<void()> act;
        // Whether the dump must differ from the one before. It is false for doing nothing and for
        // disabling the nested canvas, after which poses, depths and ranks all read as they did.
        bool changesThePicture;
    };
    // Rows build on the state left by earlier ones, and some undo the row before: activation, the
    // layout group, the outer canvas. A row inserted or moved can change what the later ones start
    // from.
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"anchors",
         [&] {
             // Both anchors were at x = 1. Now they span half of the panel's 1266 units, so the
             // corner's width grows from 60 to 633 + 60 = 693.
             cornerRect.anchorLo = {0.5f, 0};
         },
         true},
        {"pivot",
         [&] {
             // The anchors and offset stay, but they now place the other end of the rectangle: it
             // moves 60 units right and 30 down, by its size beyond the anchors.
             cornerRect.pivot = {0, 1};
         },
         true},
        {"a parent's offset",
         [&] {
             // The rectangles below keep their own fields and must still follow the panel.
             panelRect.anchorOffset = {30, -20};
         },
         true},
        {"a parent's size",
         [&] {
             // Row, Corner and Sub are all anchored to the panel's edges or middle, so its size
             // reaches each of them.
             panelRect.sizeBeyondAnchors = {-300, -200};
         },
         true},
        {"a hand-made move",
         [&] {
             // Starts from the position of the last layout, so the extra (7, 3) has to end up in
             // the anchor offset.
             corner.transform().setLocalPosition(corner.transform().localPosition() + Vec3{7, 3, 0});
         },
         true},
        {"scale and rotation",
         [&] {
             // The dump prints no rotation; the turn shows through the positions of what lies
             // below the panel.
             panel.transform().setLocalScale({2, 2, 1});
             panel.transform().setLocalEulerAngles({0, 0, 30});
         },
         true},
        {"parenting", [&] { loose.transform().setParent(&panel.transform(), false); }, true},
        {"sibling order", [&] { cells[2]->transform().setAsFirstSibling(); }, true},
        {"deactivation", [&] { cells[0]->setActive(false); }, true},
        {"activation", [&] { cells[0]->setActive(true); }, true},
        {"an object made",
         [&] {
             // Put under the row, so the layout group has to make room for a fourth cell.
             made = &rectObject("Made", half, half, half, {}, {50, 50}, &row);
             made->add<UiImage>();
         },
         true},
        {"an object destroyed", [&] { world().destroyNow(*made); }, true},
        {"a rectangle added above others", [&] { plain.add<UiRect>(); }, true},
        {"a rectangle removed", [&] { world().destroyNow(*plain.find<UiRect>()); }, true},
        {"a graphic disabled", [&] { cornerImage.setEnabled(false); }, true},
        {"a graphic added", [&] { row.add<UiImage>(); }, true},
        {"a layout group's setting", [&] { layout.spacing = 30; }, true},
        {"a parent resized under a disabled layout group",
         [&] {
             // The panel changes width while the group is off, so enabling the group in the next
             // row has to place the cells for a width it has not seen.
             layout.setEnabled(false);
             panelRect.sizeBeyondAnchors = {-200, -100};
         },
         true},
        {"a layout group enabled", [&] { layout.setEnabled(true); }, true},
        {"the outer canvas disabled: the nested one is a root", [&] { canvas->setEnabled(false); }, true},
        {"the outer canvas enabled", [&] { canvas->setEnabled(true); }, true},
        {"a nested canvas disabled", [&] { nested.setEnabled(false); }, false},
        {"the canvas scale", [&] { canvas->scale = 2; }, true},
        {"the screen size", [&] { backend().setScreen(1000, 600); }, true},
        {"the sort order", [&] { overlay.sortOrder = -1; }, true},
        {"a root canvas put under another", [&] { overlayObject.transform().setParent(&panel.transform(), false); },
         true},
    };
    // A first frame, so that the starting dump is of a finished layout.
    step(1);
    std::string before = laidOut(world());
    for (const Change& c : changes) {
        c.act();
        // The change is laid out by an ordinary frame, with no request for a layout.
        step(1);
        const std::string laid = laidOut(world());
        // Catches both ways of going wrong: a change that was not picked up, and a picture that
        // moved without cause.
        EXPECT_EQ(laid != before, c.changesThePicture) << c.name;
        // Transform::changes() counts transform writes, so an equal count after another layout
        // shows that it wrote none, not even a value that was already there.
        const std::uint64_t writes = Transform::changes();
        Canvas::layoutNow();
        EXPECT_EQ(Transform::changes(), writes) << c.name << ": a layout with nothing changed wrote a transform";
        // Whatever the layout keeps of the trees is found again.
        TreeRevision::note();
        Canvas::layoutNow();
        // After the noted revision the trees are read again. Anything stale in the step's layout
        // would make the two dumps differ.
        EXPECT_EQ(laidOut(world()), laid) << c.name;
        // The next row is measured against this state, not against the start.
        before = laid;
    }
}

}  // namespace
}  // namespace engine::testing
