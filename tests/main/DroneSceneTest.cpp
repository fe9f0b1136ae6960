// The drones' test scene "Scenes/Test_Drones" played as a level: a patrol drone's fan shows ahead
// of it before and after it turns at its path's end; the player stepping out from behind the wall is
// seen and chased, and hidden again the drone looks around, flies back and patrols; killed, it
// leaves debris whose pieces fly apart.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics2d/Body2D.h"
#include "presentation/drones/DroneDynamicViewBehaviour.h"
#include "presentation/drones/DroneViewBehaviour.h"
#include "tests/main/TestSceneLevelTest.h"

namespace bix::testing {
namespace {

class DroneSceneTest : public TestSceneLevelTest {
protected:
    void SetUp() override {
        DroneDynamicViewBehaviour::ResetCacheForTests();
        PlayScene("Test_Drones");
    }
    void TearDown() override { DroneDynamicViewBehaviour::ResetCacheForTests(); }

    // The player's body put down at x on the ground, as if it had walked there.
    void PlacePlayer(float x) {
        engine::SceneObject& body = Named("Player");
        body.find<engine::Body2D>()->setPosition({x, 0.1f});
        body.find<engine::Body2D>()->setVelocity({0.0f, 0.0f});
        body.transform().setPosition({x, 0.1f, 0.0f});
    }
    // Whether the drawn picture shows the field's amber at the point.
    bool Fan(engine::Vec3 p) {
        const engine::Color32 c = PixelAt(p);
        return c.r > 230 && c.b < 110;
    }
    bool Sky(engine::Vec3 p) { return Near(PixelAt(p), 0.55f, 0.78f, 0.95f); }
    // A picture of the next frame, kept until the next frame; the drone's place then.
    Vector3 Picture(const DroneViewBehaviour& drone) {
        backend().drawPixels(true);
        step();
        return drone.transform().position();
    }
};

TEST_F(DroneSceneTest, SeenChasedHiddenItLooksAroundFliesBackAndPatrolsKilledItLeavesDebris) {
    StartLevelZero();
    const auto linked = [this](const char* name) {
        auto* view = Named(name).find<DroneViewBehaviour>();
        EXPECT_NE(view, nullptr) << name;
        return view;
    };
    DroneViewBehaviour* drone = linked("Drone");
    DroneViewBehaviour* high = linked("Drone (2)");
    ASSERT_TRUE(drone != nullptr && high != nullptr);
    GameEntity* e = LinkedEntityOf(drone->sceneObject());
    GameEntity* highEntity = LinkedEntityOf(high->sceneObject());
    ASSERT_TRUE(e != nullptr && highEntity != nullptr);
    ASSERT_TRUE(e->hasWaypoint());
    DroneFollowBehaviour& follow = *drone->followBehaviour;
    DroneRotatorBehaviour& rotator = *drone->rotateBehaviour;
    const auto walkingForward = [](const DroneViewBehaviour& d, const GameEntity& de, float x) {
        return d.rotateBehaviour->IsLookingForward && !d.rotateBehaviour->OnRotateToken.IsRunning() &&
               de.position()->Position.x <= x;
    };

    // Below the high drone, out of its sight, the camera shows its path: the fan is ahead of it.
    PlacePlayer(9.4f);
    const engine::Vec3 ahead{-0.6f, 0.0f, 0.0f};  // of a drone looking forward
    ASSERT_NE(Until([&] { return walkingForward(*high, *highEntity, 11.2f); }, kStill, 600), -1);
    Vector3 at = Picture(*high);
    EXPECT_TRUE(Fan(at + ahead)) << "the fan ahead, toward -x";
    EXPECT_TRUE(Sky(at - ahead)) << "nothing behind";
    backend().drawPixels(false);
    // At the path's end it turns round: the fan is ahead again, now toward +x.
    ASSERT_NE(Until(
                  [&] {
                      return !high->rotateBehaviour->IsLookingForward &&
                             !high->rotateBehaviour->OnRotateToken.IsRunning();
                  },
                  kStill, 300),
              -1);
    at = Picture(*high);
    EXPECT_TRUE(Fan(at - ahead)) << "the fan toward +x after the turn";
    EXPECT_TRUE(Sky(at + ahead));
    backend().drawPixels(false);
    for (const GameEntity* d : {e, highEntity}) EXPECT_EQ(d->droneType()->Type, DroneType::Patrol) << "never seen";

    // Stepping out from behind the wall in front of the low drone, the player is seen and chased.
    PlacePlayer(1.4f);
    ASSERT_NE(Until([&] { return walkingForward(*drone, *e, 5.5f) && e->position()->Position.x > 5.0f; }, kStill, 600),
              -1);
    PlacePlayer(4.0f);
    ASSERT_NE(Until([&] { return e->droneType()->Type == DroneType::Following; }, kStill, 30), -1);
    const float seenAt = e->position()->Position.x;
    step(12);
    EXPECT_TRUE(e->isMoveForward());
    EXPECT_EQ(follow.type, FollowType::Follow);
    EXPECT_LT(e->position()->Position.x, seenAt - 0.1f) << "flying toward where it saw the player";

    // Hidden behind the wall again: the chase runs out and the drone looks around.
    PlacePlayer(1.4f);
    ASSERT_NE(Until([&] { return follow.type == FollowType::LostSigth; }, kStill, 120), -1);
    ASSERT_NE(Until([&] { return follow.type == FollowType::HeadingBack; }, kStill, 180), -1);
    EXPECT_TRUE(rotator.OnRotateToken.IsRunning()) << "looking around";
    // It flies back to its path and patrols on from there.
    ASSERT_NE(Until([&] { return e->droneType()->Type == DroneType::Patrol; }, kStill, 900), -1);
    EXPECT_FALSE(e->isMoveForward());
    EXPECT_TRUE(e->waypoint()->IsEnabled);
    const Vector3 back = e->position()->Position;
    const Vector3 point = (*e->waypoint()->Points)[static_cast<std::size_t>(follow.targetIndex)];
    EXPECT_LE(engine::distance(back, point), DroneFollowBehaviour::TARGET_REACHED + 1e-4f);
    step(30);
    EXPECT_GT(engine::distance(e->position()->Position, back), 0.05f) << "walking its path again";
    ASSERT_NE(Player(), nullptr);
    EXPECT_FALSE(Player()->isDead());

    // Killed, it plays its death and leaves one debris entity when the animation ends.
    e->isDead(true);
    ASSERT_NE(Until([] { return !OfKind(DroneViewBehaviour::DEBRIS_ID).empty(); }, kStill, 120), -1);
    EXPECT_EQ(OfKind(DroneViewBehaviour::DEBRIS_ID).size(), 1u);
    step(3);
    EXPECT_FALSE(drone->sceneObject().activeSelf()) << "the drone's object is gone";
    auto* debris = world().findFirst<DroneDynamicViewBehaviour>();
    ASSERT_NE(debris, nullptr) << "the debris object is shown";
    EXPECT_TRUE(debris->isLinked);
    const Vector3 centre = debris->transform().position();
    step(20);
    std::vector<engine::Body2D*> pieces;
    debris->sceneObject().findAllInTree(pieces);
    ASSERT_EQ(pieces.size(), 3u);
    int apart = 0;
    for (const engine::Body2D* piece : pieces)
        if (engine::distance(piece->transform().position(), centre) > 0.15f) ++apart;
    EXPECT_EQ(apart, 3) << "the pieces fly apart";
    EXPECT_EQ(OfKind(DroneViewBehaviour::DEBRIS_ID).size(), 1u);
}

}  // namespace
}  // namespace bix::testing
