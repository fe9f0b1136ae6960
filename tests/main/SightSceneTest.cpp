// The enemies' test scene "Scenes/Test_Sight" played as a level: the player walked into a soldier's
// field of vision, the in-house soldier's vision field found in a drawn picture, the soldier's and
// the hunter's fields drawn where they test as they sweep, and the shooting clips' recoil.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "gameplay/core/EntityHandle.h"
#include "presentation/enemies/HunterViews.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "tests/main/TestSceneLevelTest.h"

namespace bix::testing {
namespace {

class SightSceneTest : public TestSceneLevelTest {
protected:
    void SetUp() override { PlayScene("Test_Sight"); }
};

TEST_F(SightSceneTest, ThePlayerWalkedIntoASoldiersFieldDiesThatFrameTheSoldierShootsAndTheRabbitRuns) {
    StartLevelZero();
    // The in-house soldier is within the camera's span: its field shows, pointing up from (3, 1.2).
    ASSERT_NE(Until([] { return false; }, kStill, 5), 0);
    auto* field = Named("SoldierInHouse").findInTree<CircleShapeGenerator>(true);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->enabled());
    backend().drawPixels(true);
    step();
    engine::SoftwareSurface* picture = backend().pixels();
    ASSERT_TRUE(picture != nullptr && picture->valid());
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 inside = camera->worldToScreen({3.0f, 1.9f, 0.1f});
    const engine::Vec3 past = camera->worldToScreen({3.0f, 2.35f, 0.1f});
    const engine::Color32 fan = picture->pixel(static_cast<int>(inside.x), static_cast<int>(inside.y));
    EXPECT_GT(fan.r, 230) << "the field's amber";
    EXPECT_LT(fan.b, 110);
    EXPECT_TRUE(Near(picture->pixel(static_cast<int>(past.x), static_cast<int>(past.y)), 0.55f, 0.78f, 0.95f))
        << "the backdrop past the rays' ends";
    backend().drawPixels(false);
    EXPECT_FALSE(Player()->isDead()) << "the field looks away from the player's road";

    auto* rabbit = Named("Rabbit").find<RabbitViewBehaviour>();
    const float rabbitX = rabbit->transform().position().x;
    EXPECT_FALSE(rabbit->enabled());
    EntityHandle<GameEntity> player(Player());
    auto& seen = contexts().game().GetGroup(GameMatcher::SightTargetSeen());
    bool aliveBefore = false;
    Vector3 lastSeen;
    const int frames = Until(
        [&] {
            if (seen.count() > 0) return true;
            aliveBefore = player.get() != nullptr && !player.get()->isDead();
            if (aliveBefore) lastSeen = player.get()->position()->Position;
            return false;
        },
        kWalk, 600);
    ASSERT_NE(frames, -1) << "the player reached the soldier's field";
    EXPECT_TRUE(aliveBefore) << "alive in the frame before";
    EXPECT_EQ(player.get(), nullptr) << "dead and removed in the frame it was seen";
    const GameEntity* sighting = seen.GetSingleEntity();
    EXPECT_EQ(sighting->sightTargetSeen()->SightEntity, LinkedEntityOf(Named("SoldierFieldOfVision")));
    EXPECT_TRUE(Named("Soldier").find<engine::ClipPlayer>()->isPlaying("soldier_shoot"));
    // The field's sweep stops where it saw the player, and its snap point jumps onto the player
    // (where it stood in the seeing frame, within a frame's walk of the frame before).
    engine::Transform& soldierField = Named("SoldierFieldOfVision").transform();
    EXPECT_FALSE(soldierField.find("Sweep")->sceneObject().find<engine::StateAnimator>()->enabled());
    EXPECT_NEAR(soldierField.child(0)->position().x, lastSeen.x, 0.02f);
    EXPECT_NEAR(soldierField.child(0)->position().y, lastSeen.y, 0.02f);
    EXPECT_TRUE(rabbit->enabled());
    EXPECT_TRUE(Named("Rabbit").findInTree<engine::ClipPlayer>()->isPlaying("rabbit_run"));
    step(5);
    EXPECT_LT(rabbit->transform().position().x, rabbitX);
}

// The backdrop's sky where nothing else is drawn.
constexpr float kSky[] = {0.55f, 0.78f, 0.95f};
// How far from its middle the sweep has turned a field at its ends (it turns 10 degrees either way),
// in degrees.
constexpr float kSweepEnd = 9.0f;

// The field's amber over the sky.
bool IsField(engine::Color32 got) { return got.r > kSky[0] * 255.0f + 25.0f && got.b < kSky[2] * 255.0f - 25.0f; }

// A point in a field's box above the ground, well inside its edges or well outside them, in the box's
// own frame; between the two a point's drawn colour is not told.
enum class Region { Inside, Outside, Between };
struct Seen {
    Region region = Region::Between;
    engine::Color32 drawn{};
};
Seen Classify(const engine::Transform& box, engine::Vec2 half, engine::Vec3 world) {
    const engine::Vec3 p = box.inverseTransformPoint(world);
    const float x = std::fabs(p.x) / half.x;
    const float y = p.y / half.y;
    if (y < 0.2f) return {};
    if (x <= 0.9f && y <= 0.9f) return {Region::Inside};
    if (x >= 1.1f || y >= 1.1f) return {Region::Outside};
    return {};
}
// World points every hundredth of a unit over the upright box's upper half and a margin around it.
std::vector<engine::Vec3> AroundTheBox(const engine::Transform& box, engine::Vec2 half) {
    std::vector<engine::Vec3> points;
    const engine::Vec3 middle = box.position();
    for (float dx = -1.5f * half.x; dx <= 1.5f * half.x; dx += 0.01f)
        for (float dy = 0.0f; dy <= 1.3f * half.y; dy += 0.01f) points.push_back({middle.x + dx, middle.y + dy, 0.0f});
    return points;
}

TEST_F(SightSceneTest, TheSoldiersAndTheHuntersFieldsDrawWhatTheyTestAndMoveWithTheSweep) {
    struct Case {
        const char* field;
        const char* swept;  // the node the sweep turns: a child, or the field object itself
        float standAt;      // where the player waits, short of the field
    };
    const Case cases[] = {{"SoldierFieldOfVision", "Sweep", 3.6f}, {"HunterFieldOfVision", "", 7.6f}};
    StartLevelZero();
    engine::PhysicsWorld2D& physics = engine::PhysicsWorld2D::of(world());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        engine::SceneObject& field = Named(c.field);
        engine::Transform* swept = *c.swept != 0 ? field.transform().find(c.swept) : &field.transform();
        ASSERT_NE(swept, nullptr);
        auto* box = swept->sceneObject().find<engine::BoxShape2D>();
        ASSERT_NE(box, nullptr) << "the collider sits on the swept node";
        ASSERT_NE(swept->sceneObject().find<engine::StateAnimator>(), nullptr);
        PutPlayerAt(c.standAt);
        ASSERT_NE(Until([] { return false; }, kStill, 90), 0);  // the camera settles on the player

        // The two pictures are taken at the sweep's two ends, where it has turned the box furthest.
        const auto turn = [&] { return std::remainder(swept->eulerAngles().z, 360.0f); };
        const engine::Vec2 half{box->size.x * 0.5f, box->size.y * 0.5f};
        const std::vector<engine::Vec3> grid = AroundTheBox(*swept, half);
        std::vector<Seen> seen[2];
        float angles[2] = {};
        for (int picture = 0; picture < 2; ++picture) {
            SCOPED_TRACE(picture == 0 ? "at one end of the sweep" : "at the other");
            ASSERT_NE(
                Until([&] { return std::fabs(turn()) >= kSweepEnd && (picture == 0 || turn() * angles[0] < 0.0f); },
                      kStill, 150),
                -1);
            backend().drawPixels(true);
            step();
            physics.syncTransforms();
            angles[picture] = turn();
            for (const engine::Vec3& at : grid) seen[picture].push_back(Classify(*swept, half, at));
            // Points of the box above the ground, inside and just outside its edges, in its own frame.
            const std::array<engine::Vec2, 4> inside = {engine::Vec2{-0.8f * half.x, 0.2f * half.y},
                                                        {0.8f * half.x, 0.2f * half.y},
                                                        {-0.8f * half.x, 0.85f * half.y},
                                                        {0.8f * half.x, 0.85f * half.y}};
            const std::array<engine::Vec2, 3> outside = {
                engine::Vec2{-1.2f * half.x, 0.5f * half.y}, {1.2f * half.x, 0.5f * half.y}, {0.0f, 1.2f * half.y}};
            std::array<engine::Shape2D*, 8> hits{};
            engine::QueryFilter2D everything;
            everything.layerMask = ~0u;
            everything.triggers = engine::QueryTriggers::Hit;
            auto tested = [&](engine::Vec3 at) {
                const int n = physics.pointOverlap({at.x, at.y}, everything, hits);
                for (int i = 0; i < n; ++i)
                    if (hits[static_cast<std::size_t>(i)] == box) return true;
                return false;
            };
            for (engine::Vec2 p : inside) {
                const engine::Vec3 at = swept->transformPoint({p.x, p.y, 0.0f});
                EXPECT_TRUE(tested(at)) << "the box tests " << at.x << ", " << at.y;
                EXPECT_TRUE(IsField(PixelAt({at.x, at.y, 0.0f}))) << "the field's amber at " << at.x << ", " << at.y;
            }
            for (engine::Vec2 p : outside) {
                const engine::Vec3 at = swept->transformPoint({p.x, p.y, 0.0f});
                EXPECT_FALSE(tested(at)) << at.x << ", " << at.y;
                EXPECT_TRUE(Near(PixelAt({at.x, at.y, 0.0f}), kSky[0], kSky[1], kSky[2]))
                    << "the sky beside the field at " << at.x << ", " << at.y;
            }
            for (std::size_t i = 0; i < grid.size(); ++i) seen[picture][i].drawn = PixelAt(grid[i]);
            backend().drawPixels(false);
        }
        const float turned = std::remainder(angles[1] - angles[0], 360.0f);
        EXPECT_GT(std::fabs(turned), 3.0f) << "the sweep turned the field between the pictures";
        // Where the sweep has moved the box, the drawn field has moved with it: each point the box
        // tested at one end and left at the other shows the field at the one and the sky at the other.
        int moved = 0;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            for (int in = 0; in < 2; ++in) {
                const Seen& inside = seen[in][i];
                const Seen& outside = seen[1 - in][i];
                if (inside.region != Region::Inside || outside.region != Region::Outside) continue;
                ++moved;
                EXPECT_TRUE(IsField(inside.drawn))
                    << "the field drawn at " << grid[i].x << ", " << grid[i].y << " in picture " << in;
                EXPECT_TRUE(Near(outside.drawn, kSky[0], kSky[1], kSky[2]))
                    << "the sky at " << grid[i].x << ", " << grid[i].y << " in picture " << 1 - in;
            }
        }
        EXPECT_GE(moved, 20) << "points that the sweep moved into or out of the box";
        EXPECT_FALSE(Player()->isDead());
    }
}

TEST_F(SightSceneTest, TheShootingClipsRecoilTheBodyAndLeaveThePlacedObjectWhereItStands) {
    struct Case {
        const char* shooter;
        const char* clip;
    };
    const Case cases[] = {
        {"Soldier", "soldier_shoot"}, {"Hunter", "hunter_shoot"}, {"SoldierInHouse", "soldier_shoot"}};
    StartLevelZero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shooter);
        engine::SceneObject& shooter = Named(c.shooter);
        engine::Transform* body = shooter.transform().find("Body");
        ASSERT_NE(body, nullptr);
        const engine::Vec3 before = shooter.transform().position();
        auto* clips = shooter.find<engine::ClipPlayer>();
        ASSERT_NE(clips, nullptr);
        ASSERT_TRUE(clips->play(c.clip));
        step(3);
        EXPECT_LT(body->localPosition().x, -0.01f) << "the body recoils";
        step(30);
        EXPECT_FALSE(clips->isPlaying(c.clip));
        const engine::Vec3 after = shooter.transform().position();
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        EXPECT_NEAR(body->localPosition().x, 0.0f, 1e-4f) << "and comes back";
    }
}

}  // namespace
}  // namespace bix::testing
