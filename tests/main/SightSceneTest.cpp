// The enemies' test scene played as a level: the shipped content held in memory with the scene
// "Scenes/Test_Sight" as the build list's only level, the player walked into a soldier's field of
// vision, and the in-house soldier's vision field found in a drawn picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/render/Camera.h"
#include "gameplay/core/EntityHandle.h"
#include "presentation/enemies/HunterViews.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "tests/main/SceneAsLevelTest.h"

namespace bix::testing {
namespace {

class SightSceneTest : public SceneAsLevelTest {
protected:
    SightSceneTest() : SceneAsLevelTest("Scenes/Test_Sight") {}
    static bool Near(engine::Color32 got, float r, float g, float b) {
        auto close = [](std::uint8_t v, float want) { return std::abs(v - want * 255.0f) <= 4.0f; };
        return close(got.r, r) && close(got.g, g) && close(got.b, b);
    }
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
    const int frames = Until(
        [&] {
            if (seen.count() > 0) return true;
            aliveBefore = player.get() != nullptr && !player.get()->isDead();
            return false;
        },
        kWalk, 600);
    ASSERT_NE(frames, -1) << "the player reached the soldier's field";
    EXPECT_TRUE(aliveBefore) << "alive in the frame before";
    EXPECT_EQ(player.get(), nullptr) << "dead and removed in the frame it was seen";
    const GameEntity* sighting = seen.GetSingleEntity();
    EXPECT_EQ(sighting->sightTargetSeen()->SightEntity, LinkedEntityOf(Named("SoldierFieldOfVision")));
    EXPECT_TRUE(Named("Soldier").find<engine::ClipPlayer>()->isPlaying("soldier_shoot"));
    EXPECT_TRUE(rabbit->enabled());
    EXPECT_TRUE(Named("Rabbit").findInTree<engine::ClipPlayer>()->isPlaying("rabbit_run"));
    step(5);
    EXPECT_LT(rabbit->transform().position().x, rabbitX);
}

}  // namespace
}  // namespace bix::testing
