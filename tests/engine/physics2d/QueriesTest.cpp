/*
 * Checks rays, line probes, circle sweeps and point overlaps against one small scene, which the
 * fixture builds anew for each test. Hits come back through a buffer that the caller supplies, and
 * the returned count says how many entries at its front are valid. The table tests loop over their
 * cases within a single world, so a setting or object that one case leaves behind reaches the next
 * unless it is set again or destroyed. Expected numbers follow from box centres and half sizes, so
 * moving a piece of the scene changes results in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// A fixed little world: ground on layer 9 (top at y 0.5), a wall on layer 10 (left face at
// x 4.5), a trigger around (2, 1.5), a ball at (-3, 1.5), a V of edges, and scenery far below.
class QueriesTest : public testing::EngineTest {
protected:
    // The pieces are placed so that a ray along y 1.5 meets Background, Ball, Trigger and Wall in
    // turn, while the ground ends below it at y 0.5 and the V starts above it at y 2.
    QueriesTest() {
        physics().autoStep = false;
        box("GroundLayer1", {0.0f, 0.0f}, {20.0f, 1.0f}, 9);
        box("Wall", {5.0f, 1.5f}, {1.0f, 2.0f}, 10);
        box("Trigger", {2.0f, 1.5f}, {1.0f, 1.0f}, 0).trigger = true;
        SceneObject& ball = world().create("Ball");
        ball.transform().setPosition({-3.0f, 1.5f, 0.0f});
        ball.add<Body2D>().setType(BodyType2D::Static);
        // The circle keeps its default size. The hit record test expects its top at y 2, which
        // means a radius of 0.5 around y 1.5.
        ball.add<CircleShape2D>();
        SceneObject& vee = world().create("Vee");
        const Vec2 points[] = {{8.0f, 3.0f}, {9.0f, 2.0f}, {10.0f, 3.0f}};
        vee.add<EdgeShape2D>().setPoints(points);
        // The two deep boxes straddle the reach of an unbounded ray. From y 100, the top of Deep
        // at -8999 is 9099 units away, within 10^4, while the top of TooDeep at -19999 is 20099
        // away.
        box("Deep", {20.0f, -9000.0f}, {2.0f, 2.0f}, 0);
        box("TooDeep", {30.0f, -20000.0f}, {2.0f, 2.0f}, 0);
        // box() places objects at z 0, so the second setPosition is what puts this one at z 5,
        // outside the depth range of -1 to 1 used by a ray case.
        box("Background", {-7.0f, 1.5f}, {1.0f, 1.0f}, 0).transform().setPosition({-7.0f, 1.5f, 5.0f});
    }
    PhysicsWorld2D& physics() { return PhysicsWorld2D::of(world()); }
    BoxShape2D& box(const char* name, Vec2 at, Vec2 size, int layer) {
        SceneObject& o = world().create(name);
        o.transform().setPosition({at.x, at.y, 0.0f});
        o.setLayer(layer);
        BoxShape2D& b = o.add<BoxShape2D>();
        b.size = size;
        return b;
    }
    // Joins the hit names in buffer order with single spaces, so one string comparison checks
    // count, order and identity together. No hits give an empty string.
    static std::string names(std::span<const RayHit2D> hits) {
        std::string s;
        for (const RayHit2D& h : hits) s += (s.empty() ? "" : " ") + h.shape->sceneObject().name();
        return s;
    }
};

// One ray and the names it should report. startInside and hitTriggers are settings of the physics
// world, whereas filter travels with the single query and can override the trigger setting.
// capacity is the length of the output buffer.
struct RayCase {
    const char* name;
    Vec2 origin, direction;
    float distance;
    QueryFilter2D filter;
    bool startInside, hitTriggers;
    int capacity;
    const char* expected;
};

// Bit n of the mask admits layer n, so 1u << 10 leaves only the wall and its complement leaves out
// just the wall.
QueryFilter2D mask(std::uint32_t m) {
    QueryFilter2D f;
    f.layerMask = m;
    return f;
}
QueryFilter2D triggers(QueryTriggers t) {
    QueryFilter2D f;
    f.triggers = t;
    return f;
}
// The range is compared with the z of the object and takes effect only with useDepth set.
QueryFilter2D depth(float lo, float hi) {
    QueryFilter2D f;
    f.useDepth = true;
    f.minDepth = lo;
    f.maxDepth = hi;
    return f;
}

TEST_F(QueriesTest, RaysReportOneHitPerShapeNearestFirstThroughTheirFilters) {
    // The rays along the row run from x -8 to 12 and meet faces at -7.5, -3.5, 1.5 and 4.5. The V
    // is crossed at y 2.5 on both arms, at x 8.5 and 9.5, yet must be named once.
    const RayCase cases[] = {
        {"along the row", {-8, 1.5f}, {1, 0}, 20, {}, true, true, 10, "Background Ball Trigger Wall"},
        {"triggers off by setting", {-8, 1.5f}, {1, 0}, 20, {}, true, false, 10, "Background Ball Wall"},
        {"triggers asked for",
         {-8, 1.5f},
         {1, 0},
         20,
         triggers(QueryTriggers::Hit),
         true,
         false,
         10,
         "Background Ball Trigger Wall"},
        {"triggers ignored",
         {-8, 1.5f},
         {1, 0},
         20,
         triggers(QueryTriggers::Ignore),
         true,
         true,
         10,
         "Background Ball Wall"},
        {"wall's layer masked out",
         {-8, 1.5f},
         {1, 0},
         20,
         mask(~(1u << 10)),
         true,
         true,
         10,
         "Background Ball Trigger"},
        {"depth range", {-8, 1.5f}, {1, 0}, 20, depth(-1, 1), true, true, 10, "Ball Trigger Wall"},
        {"a buffer of 2 keeps the 2 nearest", {-8, 1.5f}, {1, 0}, 20, {}, true, true, 2, "Background Ball"},
        {"an edge polyline crossed twice is one hit", {7, 2.5f}, {1, 0}, 4, {}, true, true, 10, "Vee"},
        {"start inside on", {0, 0}, {0, -1}, 3, {}, true, true, 10, "GroundLayer1"},
        {"start inside off", {0, 0}, {0, -1}, 3, {}, false, true, 10, ""},
        {"zero-direction probe inside a trigger", {2, 1.5f}, {0, 0}, 0.001f, {}, true, true, 10, "Trigger"},
        {"zero-direction probe, triggers off", {2, 1.5f}, {0, 0}, 0.001f, {}, true, false, 10, ""},
        {"zero-length probe in the open", {0, 3}, {0, -1}, 0, {}, true, true, 10, ""},
        {"unbounded ray reaches far but not beyond 10^4", {20, 100}, {0, -1}, INFINITY, {}, true, true, 10, "Deep"},
        {"no length limit misses what lies beyond", {30, 100}, {0, -1}, INFINITY, {}, true, true, 10, ""},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written for each case because the world is shared and would otherwise
        // keep those of the case before.
        physics().startInside = c.startInside;
        physics().hitTriggers = c.hitTriggers;
        std::vector<RayHit2D> out(static_cast<std::size_t>(c.capacity));
        const int n = physics().ray(c.origin, c.direction, c.distance, c.filter, out);
        // Only the first n entries are read; the rest of the buffer was not filled by the query.
        EXPECT_EQ(names(std::span<const RayHit2D>(out.data(), static_cast<std::size_t>(n))), c.expected);
    }
}

TEST_F(QueriesTest, HitRecordsCarryPointNormalDistanceAndBody) {
    RayHit2D out[10];
    // The direction has length 2 on purpose. The distance is still expected in world units, 4.5 -
    // (-8) = 12.5, and the fraction is that over the requested 20, so direction length must not
    // scale either.
    ASSERT_EQ(physics().ray({-8, 1.5f}, {2, 0}, 20, mask(1u << 10), out), 1);
    EXPECT_NEAR(out[0].point.x, 4.5f, 1e-4f);
    EXPECT_EQ(out[0].normal, (Vec2{-1, 0}));
    EXPECT_NEAR(out[0].distance, 12.5f, 1e-4f);
    EXPECT_NEAR(out[0].fraction, 12.5f / 20.0f, 1e-5f);
    EXPECT_EQ(out[0].body, nullptr);  // scenery without a body
    // Straight down from y 5 the ray meets the ball first and then the ground, hence two hits.
    ASSERT_EQ(physics().ray({-3, 5}, {0, -1}, 10, {}, out), 2);
    // The ball carries the only body in this scene, so the first one found must be its own.
    EXPECT_EQ(out[0].body, world().findFirst<Body2D>());
    EXPECT_NEAR(out[0].point.y, 2.0f, 1e-4f);
    // Snap-style probe: from just above the ground, straight down, ground layer only.
    ASSERT_EQ(physics().line({1, 1.5f}, {1, -1.5f}, mask(1u << 9), out), 1);
    EXPECT_NEAR(out[0].point.y, 0.5f, 1e-4f);
    // Equal end points are a point probe, not a Box2D ray.
    EXPECT_EQ(physics().line({1, 0}, {1, 0}, {}, out), 1);
}

TEST_F(QueriesTest, CircleSweepsAndPointOverlaps) {
    RayHit2D out[5];
    // Already touching the wall: the wall's point seen from the centre, at distance 0.
    ASSERT_EQ(physics().circleSweep({4.2f, 1.5f}, 0.33f, {0.001f, 0}, 0.01f, mask(1u << 10), out), 1);
    // The circle reaches x 4.2 + 0.33 = 4.53, so it overlaps the wall by 0.03 before it moves.
    EXPECT_NEAR(out[0].point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(out[0].point.y, 1.5f, 1e-4f);
    EXPECT_EQ(out[0].distance, 0.0f);
    EXPECT_NEAR(out[0].normal.x, -1.0f, 1e-4f);
    // Free, then meeting the wall after about one unit.
    ASSERT_EQ(physics().circleSweep({3.0f, 1.5f}, 0.5f, {1, 0}, 2.0f, mask(1u << 10), out), 1);
    // The front of the circle starts at 3.0 + 0.5 = 3.5 and the face is at 4.5, which leaves 1.0
    // to travel. The tolerance is wider than for rays because the sweep may stop slightly off
    // exact contact.
    EXPECT_NEAR(out[0].distance, 1.0f, 0.02f);
    EXPECT_NEAR(out[0].point.x, 4.5f, 0.02f);
    EXPECT_NEAR(out[0].normal.x, -1.0f, 1e-3f);
    // Sweeping away from the wall finds nothing.
    EXPECT_EQ(physics().circleSweep({3.0f, 1.5f}, 0.5f, {-1, 0}, 0.2f, mask(1u << 10), out), 0);
    // A plain ray over the same path would reach the wall at 4.5, so the zero result comes from
    // the radius of 0.
    EXPECT_EQ(physics().circleSweep({3.0f, 1.5f}, 0.0f, {1, 0}, 2.0f, {}, out), 0);  // refused

    Shape2D* shapes[4];
    ASSERT_EQ(physics().pointOverlap({2.0f, 1.5f}, {}, shapes), 1);
    EXPECT_EQ(shapes[0]->sceneObject().name(), "Trigger");
    EXPECT_EQ(physics().pointOverlap({2.0f, 1.5f}, triggers(QueryTriggers::Ignore), shapes), 0);
    // The origin lies inside the ground, but that is on layer 9 and the mask admits only layer 10.
    EXPECT_EQ(physics().pointOverlap({0.0f, 0.0f}, mask(1u << 10), shapes), 0);
}

// Queries between steps see every change since the last query: a moved object or parent, a new
// layer, scale or shape. (Placements are looked at again only after a change.)
TEST_F(QueriesTest, EachChangeBetweenQueriesIsSeenByTheNext) {
    struct Case {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, so the changes reach the
        // physics world through the objects passed in.
        void (*change)(BoxShape2D& mover, SceneObject& holder);
        std::uint32_t layers;
        float face;  // expected x of the hit on the ray along y 10, or NAN for none
    };
    const Case cases[] = {
        {"moved",
         [](BoxShape2D& m, SceneObject&) {
             // The box is 1 wide, so its left face is half a unit left of its centre: 3.0 - 0.5 =
             // 2.5.
             m.transform().setPosition({3.0f, 10.0f, 0.0f});
         },
         1u << 12, 2.5f},
        {"local move",
         [](BoxShape2D& m, SceneObject&) {
             m.transform().setLocalPosition({-2.0f, 10.0f, 0.0f});
         },
         1u << 12, -2.5f},
        {"parent moved",
         [](BoxShape2D& m, SceneObject& h) {
             m.transform().setParent(&h.transform());
             // Only the holder moves here. The child is carried from x 0 to 1, which puts its face
             // at 0.5.
             h.transform().setPosition({1.0f, 0.0f, 0.0f});
         },
         1u << 12, 0.5f},
        {"moved on its body",
         [](BoxShape2D& m, SceneObject& h) {
             h.add<Body2D>().setType(BodyType2D::Static);
             m.transform().setParent(&h.transform());
             // The sync and the ray let the shape settle on the holder's body first. The move
             // after them is then a change of its own, which the next query has to notice without
             // another explicit sync.
             PhysicsWorld2D::of(h.world()).syncTransforms();
             RayHit2D first[2];
             PhysicsWorld2D::of(h.world()).ray({-10, 10}, {1, 0}, 30, mask(1u << 12), first);
             m.transform().setPosition({2.0f, 10.0f, 0.0f});
         },
         1u << 12, 1.5f},
        {"new layer", [](BoxShape2D& m, SceneObject&) { m.sceneObject().setLayer(13); }, 1u << 12, NAN},
        {"scaled",
         [](BoxShape2D& m, SceneObject&) {
             // Three times the width gives a half width of 1.5 around x 0.
             m.transform().setLocalScale({3.0f, 1.0f, 1.0f});
         },
         1u << 12, -1.5f},
        {"rebuilt",
         [](BoxShape2D& m, SceneObject&) {
             m.size = {5.0f, 1.0f};
             // The new size is followed by rebuild(); the face then moves to -2.5, half of 5.
             m.rebuild();
         },
         1u << 12, -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& holder = world().create("Holder");
        BoxShape2D& mover = box("Mover", {0.0f, 10.0f}, {1.0f, 1.0f}, 12);
        RayHit2D out[2];
        // This first query confirms the starting face at -0.5 and makes the world take in the
        // placement, so the change that follows comes after a completed query.
        ASSERT_EQ(physics().ray({-10, 10}, {1, 0}, 30, mask(c.layers), out), 1);
        EXPECT_NEAR(out[0].point.x, -0.5f, 1e-4f);
        c.change(mover, holder);
        const int hits = physics().ray({-10, 10}, {1, 0}, 30, mask(c.layers), out);
        // NAN compares unequal even to itself, so the case without a hit has to be recognised with
        // isnan.
        if (std::isnan(c.face)) {
            EXPECT_EQ(hits, 0);
        } else {
            ASSERT_EQ(hits, 1);
            EXPECT_NEAR(out[0].point.x, c.face, 1e-4f);
        }
        // Leftovers would give the next case a second hit along y 10. The mover goes before the
        // holder because some cases make it the holder's child.
        world().destroyNow(mover.sceneObject());
        world().destroyNow(holder);
    }
}

}  // namespace
}  // namespace engine
