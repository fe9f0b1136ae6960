/*
 * Builds vision fields in a small physics world and examines the fan mesh they produce. Field()
 * puts the generator on an "Eye" below an "Owner" that counts reports, and Generate() then casts
 * the rays, fills vertices, uvs and triangles, and tells the owner about rays that reach the
 * player. Vertex 0 is the centre and the others are ray ends in angle order; the y of a uv is the
 * share of the full length a ray covered. Layers and limits are read when the field wakes, so they
 * are set inside the wake batch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "presentation/StaticContainer.h"
#include "presentation/sight/CircleShapeGenerator.h"

namespace bix {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr std::int32_t kWalls = 1 << 9;
constexpr std::int32_t kPlayer = 1 << 8;

// The owner of a field, on the field's parent: counts the rays that reach the player.
class CountingOwner final : public engine::Script, public ICircleVisionFieldListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    void InsideVisionField(const engine::RayHit2D& hit) override {
        // One count for each reported ray, not for each build, so 15 rays on the player add 15.
        ++reports;
        lastPoint = hit.point;
    }
    int reports = 0;
    Vec2 lastPoint;
};

// Fields in a small physics world, built by hand with Generate() (the late pass is not run).
class CircleShapeGeneratorTest : public engine::testing::EngineTest {
protected:
    // A field at the origin facing +y, its owner on the parent; `setup` sets its fields before it wakes.
    CircleShapeGenerator& Field(const std::function<void(CircleShapeGenerator&)>& setup = {}, Vec3 at = {}) {
        world().beginWakeBatch();
        engine::SceneObject& owner = world().create("Owner");
        owner.transform().setPosition(at);
        owner.add<CountingOwner>();
        engine::SceneObject& eye = world().create("Eye", &owner.transform());
        auto& field = eye.add<CircleShapeGenerator>();
        field.CollisionLayer = kWalls;
        field.EventLayer = kPlayer;
        if (setup) setup(field);
        world().endWakeBatch();
        return field;
    }
    static CountingOwner& OwnerOf(const CircleShapeGenerator& field) {
        return *field.transform().parent()->sceneObject().find<CountingOwner>();
    }
    // A box collider: a static body unless `bodyless`, at `at`, `size` wide and high.
    engine::SceneObject& Box(Vec3 at, Vec2 size, int layer, bool bodyless = false) {
        engine::SceneObject& o = world().create("Box");
        o.setLayer(layer);
        o.transform().setPosition(at);
        if (!bodyless) o.add<engine::Body2D>().setType(engine::BodyType2D::Static);
        o.add<engine::BoxShape2D>().size = size;
        return o;
    }
    // The player's body: a kinematic circle on layer 8.
    engine::SceneObject& PlayerBody(Vec3 at, float radius) {
        engine::SceneObject& o = world().create("Player");
        o.setLayer(8);
        o.transform().setPosition(at);
        o.add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
        o.add<engine::CircleShape2D>().radius = radius;
        return o;
    }
    // Passing x first measures from +y instead of +x: an offset of (1, 1) gives 45 degrees and
    // (-1, 1) gives -45.
    static float AngleOf(const CircleShapeGenerator& field, int vertex) {
        const Vec3 v = field.vertices[static_cast<std::size_t>(vertex)] - field.vertices[0];
        return std::atan2(v.x, v.y);  // from +y towards +x, as the rays grow
    }
};

TEST_F(CircleShapeGeneratorTest, AnOpenFieldIsAFanOf51RayEndsWithOneTriangleWithoutArea) {
    CircleShapeGenerator& field = Field({}, {1.0f, 2.0f, 0.0f});
    field.Generate();
    const engine::Mesh& mesh = *field.Mesh;
    EXPECT_EQ(mesh.assetPath(), "SightMesh");
    // Asking rfind for position 0 tests for a prefix; the rest of the name is left open.
    EXPECT_EQ(field.refObject->name().rfind("CircleShapeGenerator_holder_", 0), 0u);
    // The holder stays near the origin although the owner is at (1, 2): the vertices are world
    // positions, so a moved holder would shift the mesh twice.
    EXPECT_EQ(field.refObject->transform().position(), (Vec3{0.0f, 0.0f, 0.1f}));
    EXPECT_EQ(field.meshFilter->mesh, field.Mesh);
    EXPECT_TRUE(mesh.dynamic());
    // 50 segments need 51 rays, plus the centre. Ray i ends in vertex i at -30 + 1.2 * (i - 1)
    // degrees, so vertex 26 looks straight ahead and vertex 51 lies at 30.
    ASSERT_EQ(mesh.vertexCount(), 52);
    EXPECT_EQ(mesh.vertices[0], (Vec3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(mesh.uv0[0], (Vec2{0.0f, 0.0f}));
    for (int i = 1; i < 52; ++i) {
        EXPECT_EQ(mesh.uv0[static_cast<std::size_t>(i)], (Vec2{1.0f, 1.0f})) << i;
        EXPECT_NEAR(engine::distance(mesh.vertices[static_cast<std::size_t>(i)], mesh.vertices[0]), 4.0f, 1e-4f);
    }
    EXPECT_NEAR(AngleOf(field, 1), -30.0f * engine::kDeg2Rad, 1e-5f);
    EXPECT_NEAR(AngleOf(field, 26), 0.0f, 1e-5f);
    EXPECT_NEAR(AngleOf(field, 51), 30.0f * engine::kDeg2Rad, 1e-5f);
    const std::span<const int> t = mesh.triangles();
    ASSERT_EQ(t.size(), 3u * 51u);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ((std::vector<int>{t[147], t[148], t[149]}), (std::vector<int>{0, 50, 51}));
    // Each ray starts a triangle with the next one. The last ray of an open field has no next, so
    // its triangle returns to the centre and covers nothing.
    EXPECT_EQ((std::vector<int>{t[150], t[151], t[152]}), (std::vector<int>{0, 51, 0}));
}

TEST_F(CircleShapeGeneratorTest, A360FieldClosesOnItsFirstRayEnd) {
    CircleShapeGenerator& field = Field([](CircleShapeGenerator& f) { f.Angle = 360.0f; });
    field.Generate();
    const std::span<const int> t = field.Mesh->triangles();
    ASSERT_EQ(t.size(), 3u * 51u);
    // The first and last rays lie at -180 and 180 degrees, the same direction, so the last
    // triangle goes on to vertex 1 instead of the centre.
    EXPECT_EQ((std::vector<int>{t[150], t[151], t[152]}), (std::vector<int>{0, 51, 1}));
}

TEST_F(CircleShapeGeneratorTest, AWallHalfwayShortensTheRaysToItsFaceInFrontOfIt) {
    Box({0.0f, 2.5f, 0.7f}, {20.0f, 1.0f}, 9);  // its face at y 2
    CircleShapeGenerator& field = Field();
    field.Generate();
    // The length shares differ most at the rim, where 28.8 and 30 degrees give about 0.571 and
    // 0.577; a step of 0.007 does not call for extra rays.
    ASSERT_EQ(field.vertices.size(), 52u) << "neighbours differ too little to be refined";
    EXPECT_NEAR(field.uvs[26].y, 0.5f, 1e-5f);  // the centre ray
    EXPECT_NEAR(field.vertices[26].y, 2.0f, 1e-4f);
    // The end takes the depth of the wall it hit, moved 0.06 towards the viewer.
    EXPECT_NEAR(field.vertices[26].z, 0.7f - 0.06f, 1e-6f);
    // A slanted ray travels farther to the same face: 2 / cos 30 is 2.31 of 4 units, a share of
    // 0.577.
    EXPECT_NEAR(field.uvs[1].y, 0.5f / std::cos(30.0f * engine::kDeg2Rad), 1e-4f);
    EXPECT_EQ(field.Mesh->uv0, field.uvs);
}

// 15 rays of 1.2 degrees (-8.4 .. 8.4) meet a circle of 0.3 at 2 units, 8.6 degrees each way.
TEST_F(CircleShapeGeneratorTest, EachRayOnThePlayerIsReportedOnceAndNoneThroughAWall) {
    PlayerBody({0.0f, 2.0f, 0.0f}, 0.3f);
    CircleShapeGenerator& field = Field();
    field.Generate();
    EXPECT_EQ(OwnerOf(field).reports, 15);
    EXPECT_NEAR(engine::distance(OwnerOf(field).lastPoint, Vec2{0.0f, 2.0f}), 0.3f, 1e-3f) << "on the player";
    EXPECT_EQ(field.uvs[26].y, 1.0f) << "the player blocks nothing";
    field.Generate();
    EXPECT_EQ(OwnerOf(field).reports, 30) << "again in every build";

    // This wall spans y 0.9 to 1.1, nearer than the player's front at 1.7.
    Box({0.0f, 1.0f, 0.0f}, {20.0f, 0.2f}, 9);
    OwnerOf(field).reports = 0;
    field.Generate();
    EXPECT_EQ(OwnerOf(field).reports, 0);
}

TEST_F(CircleShapeGeneratorTest, ABodilessColliderOnThePlayersLayerBlocksAndIsNotSeen) {
    // On the player's layer but without a body. The field treats it as an obstacle, and the centre
    // ray stops at its face at y 2, half of the length.
    Box({0.0f, 2.5f, 0.0f}, {20.0f, 1.0f}, 8, true);
    CircleShapeGenerator& field = Field();
    field.Generate();
    EXPECT_EQ(OwnerOf(field).reports, 0);
    EXPECT_NEAR(field.uvs[26].y, 0.5f, 1e-5f);
}

TEST_F(CircleShapeGeneratorTest, ACollderAroundThePivotIsIgnoredAndTheProbeStillHitsAfterwards) {
    Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, 9);
    CircleShapeGenerator& field = Field();
    engine::PhysicsWorld2D& physics = engine::PhysicsWorld2D::of(world());
    field.Generate();
    for (std::size_t i = 1; i < field.uvs.size(); ++i) EXPECT_EQ(field.uvs[i].y, 1.0f) << i;
    // The field ignores colliders around its pivot while it casts. That setting belongs to the
    // whole physics world, so it has to be back in place for other queries after the build.
    EXPECT_TRUE(physics.startInside);
    engine::QueryFilter2D probe;
    probe.layerMask = static_cast<std::uint32_t>(kWalls);
    // A probe that goes nowhere can find only the collider it starts in, which shows that the
    // setting works again and not just that the flag reads true.
    EXPECT_EQ(physics.ray({0.0f, 0.0f}, {0.0f, 0.0f}, 0.001f, probe, StaticContainer::RaycastHits), 1);
}

TEST_F(CircleShapeGeneratorTest, ANegativeScaleMirrorsTheFacing) {
    struct Case {
        const char* name;
        float scaleX;
        float centreX;  // of the centre ray's end, turned 30 degrees
    };
    // A turn of 30 degrees takes +y to (-0.5, 0.866), so the centre ray of 4 units ends at x -2. A
    // negative x scale puts it at +2 with the same height.
    const float side = 4.0f * std::sin(30.0f * engine::kDeg2Rad);
    for (const Case& c : {Case{"plain", 1.0f, -side}, Case{"mirrored", -1.0f, side}}) {
        SCOPED_TRACE(c.name);
        CircleShapeGenerator& field = Field();
        field.transform().setLocalEulerAngles({0.0f, 0.0f, 30.0f});
        field.transform().setLocalScale({c.scaleX, 1.0f, 1.0f});
        field.Generate();
        EXPECT_EQ(field.needRotate, c.scaleX < 0.0f);
        EXPECT_NEAR(field.vertices[26].x, c.centreX, 1e-4f);
        EXPECT_NEAR(field.vertices[26].y, 4.0f * std::cos(30.0f * engine::kDeg2Rad), 1e-4f);
    }
}

// A wall from y 2 to 2.2 whose far left corner is seen at 10.5 degrees, between the rays at 9.6 and
// 10.8: extra rays close in on its edge in angle order until the two rays around it are less than
// two steps apart.
constexpr float kEdge = 10.5f * engine::kDeg2Rad;
const Vec3 kEdgeWallCentre{2.2f * std::tan(kEdge) + 5.0f, 2.1f, 0.0f};
constexpr Vec2 kEdgeWallSize{10.0f, 0.2f};

TEST_F(CircleShapeGeneratorTest, AWallEdgeIsBracketedByRefinedRaysInAngleOrder) {
    const float edge = kEdge;
    Box(kEdgeWallCentre, kEdgeWallSize, 9);
    CircleShapeGenerator& field = Field();
    field.Generate();
    const int n = static_cast<int>(field.vertices.size());
    EXPECT_GT(n, 52);
    int jumps = 0;
    // Starts at 2 because each step compares two neighbouring ray ends, and vertex 0 is the
    // centre.
    for (int i = 2; i < n; ++i) {
        EXPECT_GT(AngleOf(field, i), AngleOf(field, i - 1)) << i;
        const float du =
            std::fabs(field.uvs[static_cast<std::size_t>(i)].y - field.uvs[static_cast<std::size_t>(i) - 1].y);
        // Small differences are the slope of a surface. What remains is the jump from a full
        // length of 1 to about 0.56 at the corner.
        if (du <= field.UVErrorDiff) continue;
        ++jumps;
        EXPECT_LT(AngleOf(field, i - 1), edge);
        EXPECT_GT(AngleOf(field, i), edge);
        EXPECT_LT(AngleOf(field, i) - AngleOf(field, i - 1), 2.0f * field.MinAngleDiff);
        // The corner lies between the two rays, and at least one of them is closer to it than the
        // smallest step.
        EXPECT_LT(std::fmin(edge - AngleOf(field, i - 1), AngleOf(field, i) - edge), field.MinAngleDiff);
    }
    EXPECT_EQ(jumps, 1);
    // n vertices are n - 1 rays, and each gives one triangle, the one without area included.
    EXPECT_EQ(field.Mesh->triangles().size(), 3u * static_cast<std::size_t>(n - 1));
}

// The masks share the player's layer: their union, not their sum, is cast against.
TEST_F(CircleShapeGeneratorTest, TheCombinedLayerIsTheUnionOfTheMasks) {
    PlayerBody({0.0f, 2.0f, 0.0f}, 0.3f);
    Box({0.0f, 3.0f, 0.0f}, {20.0f, 0.2f}, 10);  // an enemy-layer wall beyond the player
    // Added up, the masks would be 512 + 256 + 256 = 1024, which is the bit of layer 10. Such a
    // field would miss the player and stop at the far wall.
    CircleShapeGenerator& field = Field([](CircleShapeGenerator& f) { f.CollisionLayer = kWalls | kPlayer; });
    EXPECT_EQ(field.CombinedLayer, static_cast<std::uint32_t>(kWalls | kPlayer));
    field.Generate();
    EXPECT_EQ(OwnerOf(field).reports, 15);
    // The outermost ray reaches y 3.46 and would be cut at 2.9 if layer 10 were included.
    EXPECT_EQ(field.uvs[1].y, 1.0f) << "the enemy layer is not cast against";
}

TEST_F(CircleShapeGeneratorTest, SettingsThatCannotBeCastAreReadAsTheNearestSoundOnesAndReportedOnce) {
    struct Case {
        const char* name;
        int segments;
        float minAngle;
    };
    const Case cases[] = {
        {"no segments", 0, 0.001f},
        {"no smallest step", 50, 0.0f},
        {"a negative smallest step", 50, -1.0f},
    };
    Box(kEdgeWallCentre, kEdgeWallSize, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        CircleShapeGenerator& field = Field([&](CircleShapeGenerator& f) {
            f.SegmentCount = c.segments;
            f.MinAngleDiff = c.minAngle;
        });
        // Built twice to show that the warning is not repeated with every build.
        field.Generate();
        field.Generate();
        EXPECT_EQ(log().count(engine::LogLevel::Warning, "CircleShapeGenerator on Eye"), 1);
        EXPECT_GE(field.SegmentCount, 1);
        // A usable step is kept as it was set; zero and negative ones become 0.001.
        EXPECT_EQ(field.MinAngleDiff, c.minAngle > 0.0f ? c.minAngle : 0.001f);
        // The centre and SegmentCount + 1 rays are the least a field can have. The upper bound
        // shows that refining at the wall edge stays limited even with a step that was unusable as
        // set.
        EXPECT_GE(field.vertices.size(), static_cast<std::size_t>(field.SegmentCount + 2));
        EXPECT_LT(field.vertices.size(), 200u);
        for (const Vec3& v : field.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.name;
    }
}

// Set from code past what a file may set, an opening so wide that neighbouring rays' angles have
// no float between them: the refinement stops at the midpoint that equals an end (it recursed
// without end).
TEST_F(CircleShapeGeneratorTest, AnOpeningWithoutMidpointsEndsItsRefinement) {
    Box(kEdgeWallCentre, kEdgeWallSize, 9);
    // Near 5e7, half of the first opening, neighbouring floats are 4 apart, so halving runs out of
    // values while the gap is still wide.
    for (float angle : {1e8f, 3e38f}) {
        SCOPED_TRACE(angle);
        CircleShapeGenerator& field = Field([&](CircleShapeGenerator& f) {
            f.Angle = angle;
            f.UVErrorDiff = 0.0f;  // every length jump asks for a refinement
        });
        field.Generate();
        EXPECT_GE(field.vertices.size(), static_cast<std::size_t>(field.SegmentCount + 2));
        EXPECT_LT(field.vertices.size(), 100000u);
    }
}

TEST_F(CircleShapeGeneratorTest, WithoutAListenerRaysOnThePlayerReportNothing) {
    PlayerBody({0.0f, 2.0f, 0.0f}, 0.3f);
    CircleShapeGenerator& field = Field();
    // Null is a valid listener. The change takes effect in the next build, without waking the
    // field again.
    field.SetEventListener(nullptr);
    field.Generate();
    EXPECT_EQ(OwnerOf(field).reports, 0);
    field.SetEventListener(&OwnerOf(field));
    field.Generate();
    EXPECT_EQ(OwnerOf(field).reports, 15);
}

TEST_F(CircleShapeGeneratorTest, DisableRemovesTheMeshAndTheLateUpdatesAndDestroyTakesTheHolder) {
    CircleShapeGenerator& field = Field();
    field.Generate();
    // A reference that turns empty when its object is destroyed, so the last check can look at the
    // holder without touching a dead object.
    engine::Ref<engine::SceneObject> holder = field.refObject;
    field.Disable();
    EXPECT_FALSE(field.enabled());
    EXPECT_EQ(field.Mesh, nullptr);
    // Disabling only hides the holder; it goes away with the field itself.
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(field.meshFilter->mesh, nullptr);
    field.Generate();  // nothing to build into
    // The pending destroys are flushed before the check, so that the holder's removal is complete
    // as well.
    world().destroyNow(field.sceneObject());
    world().flushDestroys();
    EXPECT_FALSE(holder);
}

}  // namespace
}  // namespace bix
