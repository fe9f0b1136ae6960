#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/physics2d/Geometry2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

constexpr float kH = 1.0f / 60.0f;

class PhysicsWorldTest : public testing::EngineTest {
protected:
    PhysicsWorldTest() { physics().autoStep = false; }

    PhysicsWorld2D& physics() { return PhysicsWorld2D::of(world()); }

    SceneObject& object(const char* name, Vec2 at, int layer = 0) {
        SceneObject& o = world().create(name);
        o.transform().setPosition({at.x, at.y, 0.0f});
        o.setLayer(layer);
        return o;
    }
    Body2D& ball(const char* name, Vec2 at, BodyType2D type = BodyType2D::Dynamic, float radius = 0.5f) {
        SceneObject& o = object(name, at);
        Body2D& b = o.add<Body2D>();
        b.setType(type);
        o.add<CircleShape2D>().radius = radius;
        return b;
    }
    // Area covered by the shape, by sampling a grid of points.
    float coveredArea(Vec2 lo, Vec2 hi, float cell = 0.02f) {
        int inside = 0;
        Shape2D* found[4];
        for (float x = lo.x + cell / 2; x < hi.x; x += cell)
            for (float y = lo.y + cell / 2; y < hi.y; y += cell)
                if (physics().pointOverlap({x, y}, {}, found) > 0) ++inside;
        return static_cast<float>(inside) * cell * cell;
    }
    bool hits(Vec2 p) {
        Shape2D* found[4];
        return physics().pointOverlap(p, {}, found) > 0;
    }
};

// Box2D integrates semi-implicitly: v += g·s·h, then x += v·h. After n steps
// y = y0 + v0·n·h + g·s·h²·n(n+1)/2.
TEST_F(PhysicsWorldTest, FallingBodyFollowsTheClosedFormForEachGravityScale) {
    for (float scale : {0.0f, 1.0f}) {
        Body2D& body = ball("Ball", {0.0f, 10.0f});
        body.setGravityScale(scale);
        body.setVelocity({1.0f, 2.0f});
        const int n = 30;
        for (int i = 0; i < n; ++i) physics().step(kH);
        const float g = -9.81f * scale;
        const float y = 10.0f + 2.0f * n * kH + g * kH * kH * n * (n + 1) / 2.0f;
        SCOPED_TRACE(scale);
        EXPECT_NEAR(body.position().y, y, 1e-4f);
        EXPECT_NEAR(body.position().x, n * kH, 1e-4f);
        EXPECT_NEAR(body.velocity().y, 2.0f + g * n * kH, 1e-4f);
        // The pose reached the object.
        EXPECT_NEAR(body.transform().position().y, y, 1e-4f);
        world().destroyNow(body.sceneObject());
    }
}

TEST_F(PhysicsWorldTest, LongTicksAreSplitIntoSubStepsOfAThirtiethAtMost) {
    Body2D& a = ball("A", {0.0f, 10.0f});
    Body2D& b = ball("B", {5.0f, 10.0f});
    physics().step(0.1f);  // three sub-steps of 1/30 for both
    const float y = 10.0f - 9.81f * (1.0f / 900.0f) * 6.0f;
    EXPECT_NEAR(a.position().y, y, 1e-4f);
    EXPECT_NEAR(b.position().y, y, 1e-4f);
}

TEST_F(PhysicsWorldTest, AZeroStepMovesNothingAndKeepsTheForce) {
    Body2D& body = ball("Ball", {0.0f, 0.0f});
    body.setGravityScale(0.0f);
    body.addForce({10.0f, 0.0f});
    physics().step(0.0f);
    EXPECT_EQ(body.position(), Vec2::zero());
    EXPECT_EQ(body.velocity(), Vec2::zero());
    physics().step(kH);
    const float mass = 3.14159265f * 0.25f;  // density 1
    EXPECT_NEAR(body.velocity().x, 10.0f / mass * kH, 1e-4f);
    // The force acted for that step only.
    physics().step(kH);
    EXPECT_NEAR(body.velocity().x, 10.0f / mass * kH, 1e-4f);
}

TEST_F(PhysicsWorldTest, BodyTypesKinematicMovesStaticStaysAndTypesChangeAtRunTime) {
    Body2D& kinematic = ball("K", {0.0f, 0.0f}, BodyType2D::Kinematic);
    Body2D& fixed = ball("S", {5.0f, 0.0f}, BodyType2D::Static);
    kinematic.setVelocity({3.0f, 0.0f});
    fixed.setVelocity({3.0f, 0.0f});
    for (int i = 0; i < 10; ++i) physics().step(kH);
    EXPECT_NEAR(kinematic.position().x, 0.5f, 1e-4f);
    EXPECT_EQ(kinematic.position().y, 0.0f);  // no gravity on kinematic bodies
    EXPECT_EQ(fixed.position(), (Vec2{5.0f, 0.0f}));

    kinematic.setType(BodyType2D::Dynamic);
    physics().step(kH);
    EXPECT_LT(kinematic.position().y, 0.0f);
    kinematic.setType(BodyType2D::Static);
    const Vec2 stopped = kinematic.position();
    physics().step(kH);
    EXPECT_EQ(kinematic.position(), stopped);
    EXPECT_EQ(kinematic.velocity(), Vec2::zero());
}

TEST_F(PhysicsWorldTest, UnsimulatedBodiesNeitherMoveNorAnswerQueries) {
    Body2D& body = ball("Ball", {0.0f, 0.0f});
    body.setSimulated(false);
    physics().step(kH);
    EXPECT_EQ(body.position(), Vec2::zero());
    EXPECT_FALSE(hits({0.0f, 0.0f}));
    body.setSimulated(true);
    physics().step(kH);
    EXPECT_LT(body.position().y, 0.0f);
    EXPECT_TRUE(hits(body.position()));
}

TEST_F(PhysicsWorldTest, AReadBackIsNotPushedAgainButAMoveByGameCodeIs) {
    // A body under a turned and scaled parent: the read-back goes through world→local.
    SceneObject& parent = object("Parent", {1.0f, 2.0f});
    parent.transform().setLocalScale({3.0f, 3.0f, 1.0f});
    parent.transform().setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    SceneObject& o = world().create("Ball", &parent.transform());
    o.transform().setLocalPosition({1.0f, 1.0f, 0.0f});
    Body2D& body = o.add<Body2D>();
    o.add<CircleShape2D>();
    for (int i = 0; i < 10; ++i) physics().step(kH);
    EXPECT_EQ(physics().pushes(), 0u);

    o.transform().setPosition({-4.0f, 7.0f, 0.0f});
    physics().step(0.0f);
    EXPECT_EQ(physics().pushes(), 1u);
    EXPECT_NEAR(body.position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(body.position().y, 7.0f, 1e-4f);
    // Setting the body moves the object with it: nothing to push afterwards.
    body.setPosition({2.0f, 2.0f});
    EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-4f);
    physics().step(0.0f);
    EXPECT_EQ(physics().pushes(), 1u);
}

TEST_F(PhysicsWorldTest, AnEdgePolylineStopsBodiesFromAboveAndFromBelow) {
    SceneObject& ground = object("GroundLayer1", {0.0f, 0.0f}, 9);
    const Vec2 line[] = {{-5.0f, 0.0f}, {0.0f, 0.2f}, {0.0f, 0.2f}, {5.0f, 0.0f}};
    ground.add<EdgeShape2D>().setPoints(line);
    Body2D& above = ball("Above", {2.5f, 2.0f});
    Body2D& below = ball("Below", {-2.5f, -2.0f});
    below.setGravityScale(0.0f);
    below.setVelocity({0.0f, 5.0f});
    for (int i = 0; i < 120; ++i) physics().step(kH);
    EXPECT_GT(above.position().y, 0.5f);
    EXPECT_LT(above.position().y, 1.0f);
    EXPECT_LT(below.position().y, -0.35f);  // the line is at 0.1 there; radius 0.5
    // The repeated point was welded: two pieces, each a fixture facing either side.
    EXPECT_EQ(physics().fixtureCount(*ground.find<EdgeShape2D>()), 4);
}

// A body pushed along a line, as a walk pushes it, slides over the joints of its pieces: the end of
// the next piece does not catch it and throw it up; and the line's ends hold what falls onto them.
TEST_F(PhysicsWorldTest, ABodySlidesOverTheLinesJointsAndItsEndsHoldWhatFallsOnThem) {
    SceneObject& ground = object("GroundLayer1", {0.0f, 0.0f}, 9);
    // Flat, a crest, a gentle descent, a dip and a rise, flat again.
    const Vec2 line[] = {{-2.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, -0.08f}, {1.5f, -0.08f}, {2.0f, 0.0f}, {4.0f, 0.0f}};
    ground.add<EdgeShape2D>().setPoints(line);
    auto height = [&](float x) {
        for (std::size_t i = 0; i + 1 < std::size(line); ++i)
            if (x <= line[i + 1].x)
                return line[i].y + (line[i + 1].y - line[i].y) * (x - line[i].x) / (line[i + 1].x - line[i].x);
        return line[std::size(line) - 1].y;
    };
    const float r = 0.05f;
    Body2D& walker = ball("Walker", {-1.0f, r + 0.005f}, BodyType2D::Dynamic, r);
    walker.setGravityScale(0.0f);
    float highest = -1.0f, gap = 0.0f;
    int steps = 0;
    while (walker.position().x < 3.5f && steps++ < 1000) {
        walker.setVelocity({0.5f, -0.1f});
        physics().step(kH);
        const float x = walker.position().x;
        // Away from the rise, nothing but the line's own slope turns the push upwards.
        if (x < 1.4f) highest = std::max(highest, walker.velocity().y);
        gap = std::max(gap, walker.position().y - r - height(x));
    }
    EXPECT_LT(steps, 1000) << "the walker stuck";
    EXPECT_LE(highest, 1e-3f) << "thrown up at a joint";
    EXPECT_LE(gap, 0.011f) << "off the line by more than its skin";

    // The pieces at the line's ends have no neighbour beyond them: what falls onto an end rests there.
    for (float end : {-2.0f, 4.0f}) {
        Body2D& b = ball("OnAnEnd", {end - 0.02f * (end < 0.0f ? -1.0f : 1.0f), 1.0f}, BodyType2D::Dynamic, 0.1f);
        for (int i = 0; i < 120; ++i) physics().step(kH);
        EXPECT_NEAR(b.position().y, 0.1f, 0.02f) << "at the end at x " << end;
    }
}

TEST_F(PhysicsWorldTest, AnEdgeLineIsOneSegmentPerStraightRun) {
    // A ground line sampled at even steps: its flat and sloped runs are one segment each, so a
    // body sliding along them meets no joint; only the bends stay.
    struct Case {
        const char* what;
        std::vector<Vec2> line;
        int segments;
    } cases[] = {
        {"flat", {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.0f}}, 1},
        {"flat, then a slope up", {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.1f}, {1.0f, 0.2f}}, 2},
        {"a rise and back down", {{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 0.0f}}, 2},
        {"turning back on itself", {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}}, 2},
    };
    for (const Case& c : cases) {
        SceneObject& ground = object(c.what, {0.0f, 0.0f}, 9);
        ground.add<EdgeShape2D>().setPoints(c.line);
        physics().step(0.0f);
        // Each segment is a fixture facing either side.
        EXPECT_EQ(physics().fixtureCount(*ground.find<EdgeShape2D>()), 2 * c.segments) << c.what;
        EXPECT_EQ(ground.find<EdgeShape2D>()->points().size(), c.line.size())
            << c.what << ": the shape keeps its points";
    }
}

TEST_F(PhysicsWorldTest, AChildShapeFollowsItsNodeAndAShapeWithNoBodyStandsAlone) {
    SceneObject& root = object("Body", {10.0f, 0.0f});
    Body2D& body = root.add<Body2D>();
    body.setType(BodyType2D::Kinematic);
    SceneObject& child = world().create("Foot", &root.transform());
    child.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    CircleShape2D& foot = child.add<CircleShape2D>();
    foot.radius = 0.25f;
    EXPECT_TRUE(hits({11.0f, 0.0f}));
    EXPECT_EQ(foot.body(), &body);
    child.transform().setLocalPosition({2.0f, 0.0f, 0.0f});
    physics().step(0.0f);
    EXPECT_TRUE(hits({12.0f, 0.0f}));
    EXPECT_FALSE(hits({11.0f, 0.0f}));

    // Scenery without a body: an implicit static body; the collider switches off and on.
    SceneObject& rock = object("Rock", {-10.0f, 0.0f});
    BoxShape2D& box = rock.add<BoxShape2D>();
    EXPECT_EQ(box.body(), nullptr);
    EXPECT_TRUE(hits({-10.4f, 0.4f}));
    box.setEnabled(false);
    EXPECT_FALSE(hits({-10.0f, 0.0f}));
    box.setEnabled(true);
    EXPECT_TRUE(hits({-10.0f, 0.0f}));
    // Removing the body hands its shapes to an implicit static body of their own object.
    world().destroyNow(body);
    EXPECT_TRUE(hits({12.0f, 0.0f}));
    EXPECT_EQ(foot.body(), nullptr);
}

TEST_F(PhysicsWorldTest, LayersThatDoNotCollidePassThrough) {
    PhysicsSettings settings;
    settings.matrix2D.setCollides(8, 9, false);
    physics().useSettings(settings);
    SceneObject& floor = object("Floor", {0.0f, 0.0f}, 9);
    floor.add<BoxShape2D>().size = {20.0f, 1.0f};
    Body2D& player = ball("Player", {0.0f, 2.0f});
    player.sceneObject().setLayer(8);
    Body2D& enemy = ball("Enemy", {3.0f, 2.0f});
    enemy.sceneObject().setLayer(10);
    for (int i = 0; i < 90; ++i) physics().step(kH);
    EXPECT_LT(player.position().y, -1.0f);
    EXPECT_GT(enemy.position().y, 0.9f);
    physics().useSettings(PhysicsSettings::current());
}

struct OutlineCase {
    const char* name;
    std::vector<Vec2> points;
    Vec3 scale;
    float area;  // expected covered area (0: nothing collides)
    bool warns;
};

TEST_F(PhysicsWorldTest, PolygonOutlinesBuildWithoutAbortingAndCoverTheirArea) {
    std::vector<Vec2> twelve;
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 12.0f;
        twelve.push_back({std::cos(a), std::sin(a)});
    }
    const float nan = std::nanf("");
    const OutlineCase cases[] = {
        {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {1, 1, 1}, 3.0f, false},
        {"twelve points", twelve, {1, 1, 1}, 3.0f, false},  // 12-gon of radius 1: area 3
        {"clockwise and mirrored", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, {-1, 1, 1}, 3.0f, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, {1, 1, 1}, 0.0f, true},
        {"too small", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, {1, 1, 1}, 0.0f, true},
        {"not a number", {{0, 0}, {nan, 0}, {0, 1}}, {1, 1, 1}, 0.0f, true},
        {"crossing itself", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {1, 1, 1}, -1.0f, true},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        SceneObject& o = object(c.name, {0.0f, 0.0f});
        o.transform().setLocalScale(c.scale);
        o.add<PolygonShape2D>().setPoints(c.points);
        const float area = coveredArea({-2.5f, -2.5f}, {2.5f, 2.5f});
        if (c.area > 0.0f) {
            EXPECT_NEAR(area, c.area, 0.06f * c.area);
        } else if (c.area == 0.0f) {
            EXPECT_EQ(area, 0.0f);
        }
        EXPECT_EQ(log().count(LogLevel::Warning, c.name) > 0, c.warns);
        world().destroyNow(o);
    }
}

TEST_F(PhysicsWorldTest, BadShapeAndBodyValuesAreRefusedNamingTheObject) {
    SceneObject& o = object("Pebble", {0.0f, 0.0f});
    CircleShape2D& circle = o.add<CircleShape2D>();
    circle.radius = 0.0f;
    physics().step(0.0f);
    EXPECT_TRUE(log().count(LogLevel::Warning, "Pebble") > 0);
    EXPECT_FALSE(hits({0.0f, 0.0f}));
    SceneObject& box = object("Crate", {5.0f, 0.0f});
    box.add<BoxShape2D>().size = {0.0f, 1.0f};
    physics().step(0.0f);
    EXPECT_TRUE(log().count(LogLevel::Warning, "Crate") > 0);

    Body2D& body = ball("Ball", {0.0f, 5.0f});
    body.setVelocity({std::nanf(""), 0.0f});
    body.setPosition({INFINITY, 0.0f});
    body.addForce({0.0f, std::nanf("")});
    physics().step(kH);
    EXPECT_TRUE(std::isfinite(body.position().x));
    EXPECT_EQ(log().count(LogLevel::Warning, "finite number"), 3);
}

// Bodies and shapes come from template files through the catalog; bad data is refused with a
// message naming the object, good data collides. A size outside the range a file may set is
// refused as it is read, and the shape keeps its default size; an outline without area makes no
// collider. (The file reader itself refuses numbers beyond a float's range, so what is not a number
// reaches the bridge only from code, tested above.)
TEST_F(PhysicsWorldTest, ShapesFromFilesAreReadAndBadOnesRefusedByName) {
    writeResource("Templates/Yard.tpl.json", R"({"kind":"template","version":1,"objects":[
      {"id":1,"name":"Yard","components":[{"id":2,"type":"Body2D","fields":{"type":2}}]},
      {"id":3,"name":"Ledge","parent":1,"transform":{"pos":[5,0,0]},"components":[{"id":4,"type":"PolygonShape2D",
         "fields":{"points":[{"x":0,"y":0},{"x":2,"y":0},{"x":2,"y":1},{"x":1,"y":1},{"x":1,"y":2},{"x":0,"y":2}]}}]},
      {"id":5,"name":"Pebble","parent":1,"components":[{"id":6,"type":"CircleShape2D","fields":{"radius":0}}]},
      {"id":7,"name":"Sliver","parent":1,"components":[{"id":8,"type":"PolygonShape2D",
         "fields":{"points":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0}]}}]},
      {"id":9,"name":"Crate","parent":1,"transform":{"pos":[-5,0,0]},"components":[{"id":10,"type":"BoxShape2D",
         "fields":{"size":{"x":0,"y":1}}}]}]})");
    auto yardTemplate = world().assets().load<ObjectTemplate>("Templates/Yard");
    ASSERT_NE(yardTemplate, nullptr) << (log().entries.empty() ? "" : log().entries.back().message);
    SceneObject* yard = world().spawn(*yardTemplate);
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->find<Body2D>()->type(), BodyType2D::Static);
    EXPECT_TRUE(hits({5.5f, 1.5f}));
    EXPECT_FALSE(hits({6.5f, 1.5f}));  // the notch of the L
    EXPECT_EQ(log().count(LogLevel::Warning, "The collider of Sliver"), 1);
    EXPECT_EQ(log().count(LogLevel::Warning,
                          "Templates/Yard.tpl.json: Pebble/CircleShape2D: field 'radius' is 0, outside [0.001, 1000]"),
              1);
    EXPECT_EQ(log().count(LogLevel::Warning, "Templates/Yard.tpl.json: Crate/BoxShape2D: field 'size' holds 0"), 1);
    EXPECT_TRUE(hits({0.4f, 0.0f}));   // the default radius 0.5
    EXPECT_TRUE(hits({-5.4f, 0.4f}));  // the default 1 by 1
}

// A body's numbers from a file outside their ranges (gravity scales within 100 either way, damping
// 0 to 1000) are refused in one line naming the object and the field, and keep their defaults; the
// gravity scale kept is the one the physics falls by.
TEST_F(PhysicsWorldTest, BodyNumbersFromFilesOutsideTheirRangesKeepTheirDefaults) {
    struct Row {
        const char* field;
        const char* value;
        float held;  // what the body holds afterwards
    };
    const Row rows[] = {
        {"gravityScale", "100", 100.0f},     {"gravityScale", "-100", -100.0f}, {"gravityScale", "100.001", 1.0f},
        {"gravityScale", "-100.001", 1.0f},  {"gravityScale", "3e38", 1.0f},    {"linearDamping", "1000", 1000.0f},
        {"linearDamping", "1000.001", 0.0f}, {"linearDamping", "-0.001", 0.0f}, {"angularDamping", "-0.001", 0.05f},
        {"angularDamping", "0", 0.0f},
    };
    int n = 0;
    for (const Row& r : rows) {
        const std::string path = "Templates/Body" + std::to_string(n++);
        writeResource(path + ".tpl.json", std::string(R"({"kind":"template","objects":[{"id":1,"name":"Faller",
            "transform":{"pos":[0,100,0]},"components":[{"id":2,"type":"CircleShape2D"},
            {"id":3,"type":"Body2D","fields":{")") +
                                              r.field + "\":" + r.value + "}}]}]}");
        log().clear();
        auto tpl = world().assets().load<ObjectTemplate>(path);
        ASSERT_NE(tpl, nullptr) << path;
        SceneObject* faller = world().spawn(*tpl);
        ASSERT_NE(faller, nullptr) << path;
        Body2D& body = *faller->find<Body2D>();
        const std::string field = r.field;
        const float held = field == "gravityScale"    ? body.gravityScale()
                           : field == "linearDamping" ? body.linearDamping
                                                      : body.angularDamping;
        EXPECT_EQ(held, r.held) << r.field << " " << r.value;
        const bool refused = r.held != std::stof(r.value);
        EXPECT_EQ(log().count(LogLevel::Warning, path + ".tpl.json: Faller/Body2D: field '" + field + "'"),
                  refused ? 1 : 0)
            << r.field << " " << r.value;
        if (field == "gravityScale") {
            physics().step(kH);
            EXPECT_NEAR(body.velocity().y, -9.81f * r.held * kH, 1e-3f) << "the physics falls by " << r.held;
        }
        world().destroyNow(*faller);
    }
}

// A comb: a base from (0, 0) to (teeth, 0), then `teeth` teeth of height 2 and width 0.5 up
// from it, counter-clockwise; 4 points a tooth and 2 for the base.
std::vector<Vec2> comb(int teeth) {
    std::vector<Vec2> points = {{0.0f, 0.0f}, {static_cast<float>(teeth), 0.0f}};
    for (int t = teeth - 1; t >= 0; --t) {
        const float x = static_cast<float>(t);
        points.push_back({x + 1.0f, 1.0f});
        points.push_back({x + 0.75f, 3.0f});
        points.push_back({x + 0.25f, 3.0f});
        points.push_back({x, 1.0f});
    }
    return points;
}

TEST(Outlines, RepeatedPointsAreDroppedKeepingTheFirstOfEachInOrder) {
    struct Case {
        const char* name;
        std::vector<Vec2> points, kept;
    };
    const Vec2 a{0, 0}, b{1, 0}, c{1, 1}, d{0, 1};
    const Case cases[] = {
        {"none repeated", {a, b, c, d}, {a, b, c, d}},
        {"the square three times", {a, b, c, d, a, b, c, d, a, b, c, d}, {a, b, c, d}},
        {"one point 8000 times", std::vector<Vec2>(8000, c), {c}},
        {"a repeat inside", {a, b, a, c, d, b}, {a, b, c, d}},
        {"nothing", {}, {}},
    };
    std::vector<std::uint32_t> order;
    for (const Case& k : cases) {
        std::vector<Vec2> points = k.points;
        geometry2d::dropRepeated(points, order);
        EXPECT_EQ(points, k.kept) << k.name;
    }
}

// The pieces of concave outlines up to the most points a shape may have: each convex and small
// enough for Box2D, together as large as the outline, and as few as merging neighbours gives.
TEST(Outlines, ConcaveOutlinesSplitIntoConvexPiecesThatCoverThem) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
    };
    std::vector<Vec2> star;
    for (int i = 0; i < 256; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / 256.0;
        const double r = i % 2 == 0 ? 2.0 : 1.0;
        star.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    const Case cases[] = {{"an L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
                          {"a comb of 2 teeth", comb(2)},
                          {"a comb of 63 teeth: 254 points", comb(63)},
                          {"a star of 256 points", star}};
    geometry2d::ConvexPieces pieces;
    for (const Case& c : cases) {
        const char* problem = "";
        ASSERT_TRUE(geometry2d::decompose(c.outline, pieces, problem)) << c.name << ": " << problem;
        double area = 0.0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_TRUE(geometry2d::isConvex(pieces[i])) << c.name << ", piece " << i;
            EXPECT_LE(pieces[i].size(), static_cast<std::size_t>(geometry2d::kMaxPieceVertices)) << c.name;
            area += geometry2d::signedArea(pieces[i]);
        }
        EXPECT_NEAR(area, geometry2d::signedArea(c.outline), 1e-3 * std::fabs(geometry2d::signedArea(c.outline)))
            << c.name;
        // At most one piece per point the outline turns right at, and then some.
        EXPECT_LT(pieces.size(), c.outline.size()) << c.name;
    }
    // An L splits into its two rectangles.
    const char* problem = "";
    ASSERT_TRUE(geometry2d::decompose(cases[0].outline, pieces, problem));
    EXPECT_EQ(pieces.size(), 2u);
}

// Outlines of 256 distinct points collide; a 257th is refused with one line, however often the
// shape is built again; a repeated point is dropped before the points are counted.
TEST_F(PhysicsWorldTest, AnOutlineOfMoreThan256DistinctPointsIsRefusedOnce) {
    struct Case {
        const char* name;
        int distinct;
        bool repeat;
        bool collides;
    };
    const Case cases[] = {
        {"Round256", 256, false, true},
        {"Round257", 257, false, false},
        {"Round256WithARepeat", 256, true, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        std::vector<Vec2> points;
        for (int i = 0; i < c.distinct; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / c.distinct;
            points.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
        }
        if (c.repeat) points.push_back(points[10]);
        SceneObject& o = object(c.name, {x, 0.0f});
        o.add<PolygonShape2D>().setPoints(points);
        for (int frame = 0; frame < 5; ++frame) {
            o.transform().setPosition({x, 0.01f * static_cast<float>(frame), 0.0f});  // built again
            physics().step(kH);
        }
        EXPECT_EQ(hits({x + 0.5f, 0.0f}), c.collides) << c.name;
        EXPECT_EQ(log().count(LogLevel::Warning, std::string("The collider of ") + c.name), c.collides ? 0 : 1)
            << c.name;
        if (!c.collides) {
            EXPECT_EQ(log().count(LogLevel::Warning, "has 257 distinct points (at most 256); no collider made"), 1);
        }
        x += 5.0f;
    }
}

// A box or circle too large for the physics as placed is refused before it reaches it, once.
TEST_F(PhysicsWorldTest, SizesPastTheBoundAfterScalingAreRefusedOnce) {
    struct Case {
        const char* name;
        float scale;
        bool box;
        bool collides;
    };
    const Case cases[] = {
        {"BoxAtTheBound", 1000.0f, true, true},
        {"BoxPastTheBound", 1000.001f, true, false},
        {"CircleAtTheBound", 1000.0f, false, true},
        {"CirclePastTheBound", 1000.001f, false, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SceneObject& o = object(c.name, {x, 0.0f});
        o.transform().setLocalScale({c.scale, c.scale, 1.0f});
        if (c.box)
            o.add<BoxShape2D>().size = {1.0f, 1.0f};  // sides of 1000 at a scale of 1000
        else
            o.add<CircleShape2D>().radius = 1.0f;
        for (int frame = 0; frame < 3; ++frame) {
            o.transform().setPosition({x, 0.01f * static_cast<float>(frame), 0.0f});
            physics().step(kH);
        }
        EXPECT_EQ(hits({x + 0.2f, 0.0f}), c.collides) << c.name;
        EXPECT_EQ(log().count(LogLevel::Warning, std::string("The collider of ") + c.name), c.collides ? 0 : 1)
            << c.name;
        x += 5000.0f;
    }
}

}  // namespace
}  // namespace engine
