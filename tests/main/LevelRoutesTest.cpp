// Levels 2 to 15 played headless from their start, each along its route (LevelRoutes.cpp), a part
// at a time with the level's checks between the parts: the joystick, the attack button and the
// alien's shield button only, fixed frames and a seeded random source. Each boots with no error
// line and the player reaches the map end; on a boss level it is caught once first and passes
// after the restart; the last level's end shows the game's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "presentation/bosses/BossViews.h"
#include "presentation/drops/DropViews.h"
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

class WalkingStraightTest : public LevelRouteTest, public ::testing::WithParamInterface<GuardedLevel> {};

TEST_P(WalkingStraightTest, EndsTheRunAtTheFirstField) {
    Boot(GetParam().level);
    const Leg route[] = {{"walk on", kWalk, U::Caught, 0, 30}};
    Play(route);
    EXPECT_NEAR(lastSeen().x, GetParam().fieldStart - 0.09f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Levels, WalkingStraightTest,
                         ::testing::Values(GuardedLevel{2, 5.7f}, GuardedLevel{3, 4.7f}, GuardedLevel{8, 4.7f}));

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
    for (int i = 0; i < world().activeScene().rootCount(); ++i) {
        const engine::SceneObject& o = *world().activeScene().root(i);
        if (o.name() == "FoodCrate") {
            EXPECT_FALSE(o.find<ViewBehaviour>()->isLinked) << "the crate is gone";
        }
    }
    PlayPart(1);
    std::vector<StoneDropViewBehaviour*> stones;
    world().findAll(stones, true);
    EXPECT_GE(stones.size(), 1u) << "the crack let stones fall while it was in view";
    EXPECT_EQ(deaths(), 0);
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
        EXPECT_EQ(patrols, drones[i]->hasWaypoint()) << i;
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

TEST_F(LevelRoutesTest, Level12TheAlienThroughTwoPairsOfSoldiers) {
    Boot(12);
    ASSERT_TRUE(Player()->isAlien());
    constexpr int kSoldier = 486;
    PlayPart(0);
    EXPECT_EQ(Living(kSoldier), 0);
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
