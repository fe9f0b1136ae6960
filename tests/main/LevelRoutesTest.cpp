// Levels 2 to 15 played headless from their start, each along its route (LevelRoutes.cpp), a part
// at a time with the level's checks between the parts: the joystick, the attack button and the
// alien's shield button only, fixed frames and a seeded random source. Each boots with no error
// line and the player reaches the map end; on a boss level it is caught once first and passes
// after the restart; the last level's end shows the game's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "gameplay/timing/Emitters.h"
#include "presentation/bosses/BossViews.h"
#include "presentation/bosses/FinalBossViews.h"
#include "presentation/drops/DropViews.h"
#include "presentation/enemies/SoldierViews.h"
#include "presentation/view/ViewBehaviour.h"
#include "tests/main/LevelRouteTest.h"

namespace bix::testing {
namespace {

using LevelRoutesTest = LevelRouteTest;
using U = LevelRouteTest::Until;

// The guards are real: walking on without flying, the player is seen as its body enters the first
// field of vision.
struct GuardedLevel {
    int level;
    float fieldStart;  // the left edge of the first field
};

void PrintTo(const GuardedLevel& c, std::ostream* out) { *out << "Level" << c.level; }

class WalkingStraightTest : public LevelRouteTest, public ::testing::WithParamInterface<GuardedLevel> {};

TEST_P(WalkingStraightTest, EndsTheRunAtTheFirstField) {
    Boot(GetParam().level);
    const Leg route[] = {{"walk on", kWalk, U::Caught, 0, 30}};
    Play(route);
    EXPECT_NEAR(lastSeen().x, GetParam().fieldStart - 0.09f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Levels, WalkingStraightTest,
                         ::testing::Values(GuardedLevel{2, 5.7f}, GuardedLevel{3, 4.7f}, GuardedLevel{8, 4.7f}));

// Every enemy, boss and hazard stands in the view's width and below the health bar while the route
// passes it (the player within 1.5 units of it in x): nothing that kills is cut off by the top of
// the view or hidden behind the bar.
class InViewTest : public LevelRouteTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr float kMeet = 1.5f;
    static constexpr float kBarBottom = 768.0f - 68.0f;  // the health bar's lower edge, in screen pixels

    static bool Foe(const engine::SceneObject& o) {
        return o.layer() == 10 || o.find<SoldierInHouseViewBehaviour>() != nullptr ||
               o.find<RuntimeEntityEmitterBehaviour>() != nullptr;
    }
    // The screen rectangle of what the object and its children draw (lower left origin).
    static engine::Rect Drawn(const engine::SceneObject& o, const engine::Camera& camera) {
        std::vector<engine::SpriteDraw*> sprites;
        o.findAllInTree(sprites);
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (engine::SpriteDraw* sprite : sprites) {
            if (!sprite->activeAndEnabled()) continue;
            const engine::Bounds b = sprite->localBounds();
            const engine::Mat4 m = sprite->transform().localToWorld();
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    const engine::Vec3 corner = b.center + engine::Vec3{sx * b.extents.x, sy * b.extents.y, 0.0f};
                    const engine::Vec3 s = camera.worldToScreen(m.multiplyPoint3x4(corner));
                    lo[0] = std::min(lo[0], s.x), lo[1] = std::min(lo[1], s.y);
                    hi[0] = std::max(hi[0], s.x), hi[1] = std::max(hi[1], s.y);
                }
        }
        return {lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]};
    }
};

TEST_P(InViewTest, EveryEnemyBossAndHazardStandsInViewBelowTheBarWhereTheRouteMeetsIt) {
    const int level = GetParam();
    Boot(level);
    std::set<std::string> met, cutOff;
    std::ostringstream cut;
    onFrame = [&] {
        const engine::Camera* camera = engine::Camera::main();
        if (!Alive() || camera == nullptr || !InLevel()) return;
        const engine::Scene& scene = world().activeScene();
        for (int i = 0; i < scene.rootCount(); ++i) {
            const engine::SceneObject& o = *scene.root(i);
            if (!o.activeInTree() || !Foe(o) || cutOff.count(o.name()) != 0) continue;
            if (std::fabs(o.transform().position().x - Where().x) > kMeet) continue;
            met.insert(o.name());
            const engine::Rect r = Drawn(o, *camera);
            if (r.width < 0.0f) continue;  // draws nothing
            if (r.x < 0.0f || r.x + r.width > 1366.0f || r.y < 0.0f || r.y + r.height > kBarBottom) {
                cutOff.insert(o.name());
                cut << o.name() << " at x " << o.transform().position().x << " draws over x " << r.x << " to "
                    << r.x + r.width << ", y " << r.y << " to " << r.y + r.height << " (the player at " << Where().x
                    << ")\n";
            }
        }
    };
    const LevelRoute* route = RouteOf(level);
    ASSERT_NE(route, nullptr);
    for (std::size_t part = 0; part < route->parts.size(); ++part) {
        PlayPart(part);
        if (HasFatalFailure()) return;
    }
    onFrame = nullptr;
    EXPECT_FALSE(met.empty()) << "the route met nothing";
    EXPECT_EQ(cut.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, InViewTest, ::testing::Range(2, 16));

TEST_F(LevelRoutesTest, Level2OverTheSoldiersFields) {
    Boot(2);
    PlayPart(0);
    // Past 12 the camera follows the second section, farther back, and the viewport zone has moved
    // the player toward 0.3 of the screen width.
    GameEntity* camera = contexts().game().cameraEntity();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->position()->Position.z, -9.0f, 0.01f);
    EXPECT_LT(Player()->viewport()->Viewport, 0.4f);
    PlayPart(1);
    EXPECT_NEAR(Player()->viewport()->Viewport, 0.5f, 0.01f) << "back to the default past the zone";
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level3PastTheHuntersTheHouseAndTheFallingStones) {
    Boot(3);
    PlayPart(0);
    // The crate broke and its food, shown by the view pool, flew into the zone beyond it.
    int dropped = 0;
    for (GameEntity* e : contexts().game().GetEntities())
        if (e->hasID() && e->iD()->ID == 71 && e->isVisible()) ++dropped;
    EXPECT_GE(dropped, 1) << "two pieces, one of which may have been eaten on landing";
    bool crate = false;
    for (int i = 0; i < world().activeScene().rootCount(); ++i) {
        const engine::SceneObject& o = *world().activeScene().root(i);
        if (o.name() == "FoodCrate") {
            crate = true;
            EXPECT_FALSE(o.find<ViewBehaviour>()->isLinked) << "the crate's entity is gone";
            EXPECT_FALSE(o.activeSelf()) << "and the crate with it: neither drawn nor solid";
        }
    }
    EXPECT_TRUE(crate);
    PlayPart(1);
    std::vector<StoneDropViewBehaviour*> stones;
    world().findAll(stones, true);
    EXPECT_GE(stones.size(), 1u) << "the crack let stones fall while it was in view";
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

// The shot that breaks the crate leaves its splatter where it struck, on the crate's top; with the
// crate gone nothing holds the stain up there, and it falls to the ground below.
TEST_F(LevelRoutesTest, Level3TheSplatterOfTheShotThatBreaksTheCrateFallsToTheGround) {
    Boot(3);
    const engine::SceneObject* crate = nullptr;
    for (int i = 0; i < world().activeScene().rootCount(); ++i)
        if (world().activeScene().root(i)->name() == "FoodCrate") crate = world().activeScene().root(i);
    ASSERT_NE(crate, nullptr);
    const engine::Vec3 box = crate->transform().position();
    constexpr float kHalf = 0.15f;  // the crate's half size
    engine::PhysicsWorld2D& physics = engine::PhysicsWorld2D::of(world());
    std::array<engine::RayHit2D, 4> hits{};
    engine::QueryFilter2D front;
    front.layerMask = 1u << 9;  // the front ground
    // The crate's splatter, and how high above the ground its picture stands a second after it came.
    const GameEntity* splatter = nullptr;
    Vector3 struck;
    int frames = 0;
    float above = 0.0f;
    onFrame = [&] {
        if (splatter == nullptr) {
            for (GameEntity* e : contexts().game().GetEntities())
                if (e->hasID() && e->iD()->ID == ObjectDatabase::BixSplatter && e->hasPosition() &&
                    std::fabs(e->position()->Position.x - box.x) <= kHalf + 0.05f && e->hasView())
                    splatter = e;
            if (splatter != nullptr) struck = splatter->position()->Position;
            return;
        }
        if (++frames != kSecond) return;
        const engine::Vec3 at = static_cast<ViewBehaviour*>(splatter->view()->Value)->transform().position();
        const int n = physics.ray({at.x, at.y + 1.0f}, {0.0f, -1.0f}, 3.0f, front, hits);
        above = n > 0 ? at.y - hits[0].point.y : -1.0f;
    };
    PlayPart(0);
    onFrame = nullptr;
    ASSERT_NE(splatter, nullptr) << "the shot that broke the crate left a splatter";
    EXPECT_GE(struck.y, box.y + kHalf - 0.05f) << "where it struck: the crate's top";
    ASSERT_GE(frames, kSecond);
    EXPECT_GE(above, 0.0f) << "on the ground, not in it";
    EXPECT_LE(above, 0.05f) << "fallen from the crate's top to the ground";
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level4UnderTheDronesAndOverTheWall) {
    Boot(4);
    std::vector<GameEntity*> drones;
    for (GameEntity* e : contexts().game().GetEntities())
        if (e->hasDroneType()) drones.push_back(e);
    ASSERT_EQ(drones.size(), 3u);
    // How far each drone gets from where it started, and the slowest and fastest a patrol walks.
    std::vector<Vector3> from;
    for (GameEntity* e : drones) from.push_back(e->position()->Position);
    std::vector<float> farthest(drones.size(), 0.0f);
    float slowest = 10.0f, fastest = 0.0f;
    onFrame = [&] {
        for (std::size_t i = 0; i < drones.size(); ++i) {
            farthest[i] = std::max(farthest[i], engine::distance(drones[i]->position()->Position, from[i]));
            if (!drones[i]->hasWaypoint() || !drones[i]->waypoint()->IsEnabled) continue;
            slowest = std::min(slowest, drones[i]->waypoint()->Speed);
            fastest = std::max(fastest, drones[i]->waypoint()->Speed);
        }
    };
    PlayPart(0);
    PlayPart(1);
    onFrame = nullptr;
    // The patrols walked their paths, slowing near the ends, and never saw the player; the sleeping
    // drone stayed on its perch.
    for (std::size_t i = 0; i < drones.size(); ++i) {
        const bool patrols = drones[i]->droneType()->Type == DroneType::Patrol;
        EXPECT_EQ(patrols, drones[i]->hasWaypoint()) << i << ", from x " << from[i].x;
        if (!patrols) {
            EXPECT_EQ(drones[i]->droneType()->Type, DroneType::Sleeping) << i;
        }
        EXPECT_EQ(farthest[i] > 1.0f, patrols) << i << " went " << farthest[i];
    }
    EXPECT_LT(slowest, 0.35f);
    EXPECT_GT(fastest, 0.99f);
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level5FromTheIntroToTheProjection) {
    Boot(5);
    PlayPart(0);
    PlayPart(1);
    PlayPart(2);
    EXPECT_TRUE(Player()->isFreezePosition()) << "a holographic projection leaves the player frozen";
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level6CaughtByTheCatOnceThenOverIt) {
    Boot(6);
    PlayPart(0);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(Player()->hasBitten()) << "the cat's bite, no death";
    EXPECT_NEAR(Where().x, 12.0f, 0.3f) << "seen 2 units before the cat";
    PlayPart(1);
    EXPECT_EQ(deaths(), 1) << "caught once";
    EXPECT_EQ(Errors(), "");
}

// The cats stand on kinematic bodies: the walking player cannot push them, and a cat that sees the
// player has it in its mouth, with the map reload asked for, within its leap's time and half a
// second (the jump clip's push-off included).
TEST_F(LevelRoutesTest, Level6TheWalkingPlayerMovesNeitherCatAndEachSightingEndsInTheBiteInTime) {
    // Where the level places the cats (a reload makes them anew there).
    constexpr float kMirroredX = 3.0f, kCatX = 14.0f;
    auto catOf = [&](bool mirrored) -> BossCatViewBehaviour* {
        std::vector<BossCatViewBehaviour*> cats;
        world().findAll<BossCatViewBehaviour>(cats);
        for (BossCatViewBehaviour* c : cats)
            if (c->IsMirrored == mirrored) return c;
        return nullptr;
    };
    Boot(6);
    ASSERT_NE(catOf(true), nullptr);
    ASSERT_EQ(catOf(true)->transform().position().x, kMirroredX);

    const Leg behind[] = {{"walk into the mirrored cat's back", kWalk, U::Lasted, 3.0f, 4}};
    Play(behind);
    EXPECT_LT(Where().x, kMirroredX) << "the cat's body stops the player";
    EXPECT_EQ(catOf(true)->transform().position().x, kMirroredX) << "and does not move";
    EXPECT_FALSE(Player()->isFreezePosition()) << "unseen behind it";

    // Seen in front of each cat in turn: the mirrored one first, then, after the restart, the other.
    struct Sighting {
        bool mirrored;
        float x;
        std::vector<Leg> approach;
    };
    const Sighting sightings[] = {
        {true,
         kMirroredX,
         {{"climb over it", kClimb, U::YAtLeast, 1.45f, 5},
          {"level flight past it", kWalk, U::XAtLeast, 3.9f, 5},
          {"let go into its field", kLetGo, U::Frozen, 0, 5}}},
        {false,
         kCatX,
         {{"the level restarts at the start", kLetGo, U::Restarted, 1.0f, 10},
          {"climb over the mirrored cat", kClimb, U::YAtLeast, 1.45f, 5},
          {"level flight past it", kWalk, U::XAtLeast, 4.8f, 10},
          {"land", kLetGo, U::Landed, 0, 5},
          {"walk into the cat's sight", kWalk, U::Frozen, 0, 30}}},
    };
    for (const Sighting& s : sightings) {
        SCOPED_TRACE(s.mirrored ? "the mirrored cat" : "the cat");
        Play(s.approach);
        ASSERT_TRUE(Player()->isFreezePosition()) << "seen";
        BossCatViewBehaviour* boss = catOf(s.mirrored);
        ASSERT_NE(boss, nullptr);
        const engine::Vec3 at = boss->transform().position();
        EXPECT_EQ(at.x, s.x) << "nothing moved it before its leap";
        const float leap = 0.25f * std::hypot(Where().x - at.x, Where().y - at.y);
        const double seen = clock().time();
        const Leg caught[] = {{"caught", kLetGo, U::Caught, 0, 5}};
        Play(caught);
        ASSERT_NE(Player(), nullptr);
        EXPECT_TRUE(Player()->hasBitten());
        EXPECT_LE(clock().time() - seen, leap + 0.5) << "a leap of " << leap << " s";
        EXPECT_GT(contexts().game().GetGroup(GameMatcher::MapReload()).count(), 0) << "the map reloads";
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level7CaughtByTheFoxOnceThenOverIt) {
    Boot(7);
    auto* fox = world().findFirst<BossFoxViewBehaviour>();
    ASSERT_NE(fox, nullptr);
    const engine::ClipPlayer& clips = *fox->sceneObject().find<engine::ClipPlayer>();
    EXPECT_FALSE(clips.isPlaying("fox_boss_jump_vision"));
    PlayPart(0);
    EXPECT_TRUE(clips.isPlaying("fox_boss_jump_vision")) << "the trigger makes the fox leap up";
    PlayPart(1);
    PlayPart(2);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(Player()->hasBitten()) << "the fox's bite, no death";
    PlayPart(3);
    EXPECT_EQ(deaths(), 1) << "caught once";
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level8PastTheHunterTheDroneAndTheSoldier) {
    Boot(8);
    PlayPart(0);
    PlayPart(1);
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level9OverTheSoldierAndTheHunterUnderTheDrone) {
    Boot(9);
    PlayPart(0);
    PlayPart(1);
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level10ShotByZerOzuOnceThenOverIt) {
    Boot(10);
    engine::SceneObject* crate = nullptr;
    for (int i = 0; i < world().activeScene().rootCount(); ++i)
        if (world().activeScene().root(i)->name() == "Crate") crate = world().activeScene().root(i);
    ASSERT_NE(crate, nullptr);
    const float perch = crate->transform().position().y;
    PlayPart(0);
    EXPECT_LT(crate->transform().position().y, perch - 1.0f) << "the idle shots knocked the crate off its perch";
    PlayPart(1);
    EXPECT_FALSE(Player()->hasBitten()) << "shot, not carried off";
    PlayPart(2);
    EXPECT_EQ(deaths(), 1) << "shot once";
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level11TheAlienShieldsShootsTheSoldiersAndTheWallDown) {
    Boot(11);
    ASSERT_TRUE(Player()->isAlien());
    constexpr int kShieldHit = 504, kFood = 71;
    const int food = Living(kFood);
    PlayPart(0);
    const int sparks = Living(kShieldHit);
    PlayPart(1);
    EXPECT_GE(sparks, 1) << "bullets struck the shield";
    EXPECT_EQ(Living(kFood), food - 2) << "the alien ate the food on its way";
    ASSERT_NE(meta().selectedCheckpointID(), nullptr) << "the alien took the checkpoint";
    EXPECT_EQ(meta().selectedCheckpointID()->CheckpointID, 1);
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level12TheAlienThroughTwoPairsOfSoldiersStoppedByTheWallUntilItFalls) {
    Boot(12);
    ASSERT_TRUE(Player()->isAlien());
    constexpr int kSoldier = 486, kFactoryWall = 489;
    PlayPart(0);
    EXPECT_EQ(Living(kSoldier), 0);
    // Walking on for seconds, the alien stands a unit before the wall's face at 19.3.
    EXPECT_EQ(Living(kFactoryWall), 1);
    EXPECT_GT(Where().x, 18.2f);
    EXPECT_LT(Where().x, 18.4f) << "the wall stops the alien";
    PlayPart(1);
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level13OverTwoSoldiersAndAHunterUnderTheDroneAndTheCrack) {
    Boot(13);
    PlayPart(0);
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level14PastTheHunterTheDronesTheWallAndTheSecondSoldier) {
    Boot(14);
    PlayPart(0);
    EXPECT_EQ(deaths(), 0);
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelRoutesTest, Level15CaughtByTheSearchlightOnceThenHiddenUntilTheMechDies) {
    Boot(15);
    EXPECT_TRUE(Player()->isCheckOnScreen()) << "the last level kills a player who leaves the screen";
    auto& lights = contexts().game().GetGroup(GameMatcher::AlienBossVision());
    ASSERT_EQ(lights.count(), 1);
    auto Light = [&] { return lights.count() == 1 ? lights.GetSingleEntity() : nullptr; };
    auto Shown = [&] {
        const GameEntity* light = Light();
        return light != nullptr && light->hasView() &&
               static_cast<ViewBehaviour*>(light->view()->Value)->sceneObject().activeInTree();
    };
    // Whether the light ever homed in while the player stood in the cover (2.5 to 6).
    bool homedOnCover = false;
    onFrame = [&] {
        if (GameEntity* light = Light(); light != nullptr && Alive() && Where().x > 2.7f && Where().x < 5.8f)
            homedOnCover = homedOnCover || light->isAlienBossVisionFollowingPlayer();
    };
    PlayPart(0);
    EXPECT_TRUE(Player()->hasBlockedBy()) << "in the cover";
    EXPECT_TRUE(Shown()) << "the light shines";
    EXPECT_FALSE(Light()->isAlienBossVisionFollowingPlayer()) << "and roams";
    PlayPart(1);
    ASSERT_NE(Light(), nullptr);
    EXPECT_TRUE(Light()->isAlienBossVisionFollowingPlayer());
    EXPECT_EQ(Light()->speed()->Speed, 0.0f) << "it stopped on the player it caught, on screen";
    EXPECT_EQ(deaths(), 1);

    PlayPart(2);
    EXPECT_FALSE(Shown()) << "its death put the light out";
    EXPECT_EQ(contexts().game().GetGroup(GameMatcher::BossTrigger()).count(), 0) << "every trigger point fired";
    PlayPart(3);
    onFrame = nullptr;
    EXPECT_FALSE(homedOnCover) << "the light roamed while the player hid";
    auto& mechs = contexts().game().GetGroup(GameMatcher::AlienBoss());
    ASSERT_EQ(mechs.count(), 1);
    EXPECT_NEAR(mechs.GetSingleEntity()->position()->Position.x, 6.8f, 0.01f) << "the mech walked from 2 to 6.8";
    ASSERT_NE(contexts().game().cameraEntity(), nullptr);
    EXPECT_NEAR(contexts().game().cameraEntity()->position()->Position.x, 6.8f, 0.05f) << "and the camera followed it";
    // It fell at its death and lies on the ground, in view, as the end message shows.
    auto* mech = world().findFirst<FactoryBossViewBehaviour>();
    ASSERT_NE(mech, nullptr);
    ASSERT_TRUE(mech->MovingTransform);
    EXPECT_NEAR(mech->MovingTransform->eulerAngles().z, 85.0f, 0.5f) << "on its back";
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    for (const char* part : {"Body", "Head"}) {
        const engine::Transform* piece = mech->MovingTransform->find(part);
        ASSERT_NE(piece, nullptr) << part;
        EXPECT_LT(piece->position().y, 0.6f) << part << " down on the ground";
        const engine::Vec3 s = camera->worldToScreen(piece->position());
        EXPECT_TRUE(s.x > 0.0f && s.x < 1366.0f && s.y > 0.0f && s.y < 768.0f) << part << " on screen";
    }
    EXPECT_EQ(deaths(), 1) << "caught once";
    // The last level: the game's end shows, without looking for a next level's scene.
    EXPECT_FALSE(meta().hasNextScene());
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "does not exist"), 0);
    MessageGUI& message = *world().findFirst<MessageGUI>(true);
    ASSERT_NE(message.Label.get(), nullptr);
    EXPECT_EQ(message.Label->text, "Congratulation!");
    EXPECT_EQ(message.Text->text,
              "You've reached the last level! This is a beta version though. The finale is coming soon! Stay tuned!");
    EXPECT_EQ(message.YesText->text, "OK");
    EXPECT_FALSE(message.NoButton->activeSelf());
    Tap(*message.YesButton);
    EXPECT_FALSE(message.sceneObject().activeInTree());
    ASSERT_TRUE(meta().hasActiveScene());
    EXPECT_EQ(meta().activeScene()->Scene, Scenes::Game);
    EXPECT_EQ(meta().activeScene()->Index, 15);
    EXPECT_EQ(world().activeScene().name(), "BakedLevel15");
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace bix::testing
