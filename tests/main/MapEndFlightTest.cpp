// A flight as high as the player can fly over each map end ends the level, and with the camera at
// its band's top the grass stays in view: the player is set on the ground a little before the map
// end (on the last level it plays its route until the mech has died), waits for the camera's band,
// climbs steeply until its flight stops below the top safe zone (0.85 of the view's height above
// the view's lower edge, the camera, following, stopped at the band's top) and flies on level with
// the stick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics2d/Body2D.h"
#include "engine/render/Camera.h"
#include "presentation/ground/BixGround2D.h"
#include "presentation/view/ViewBehaviour.h"
#include "tests/main/LevelRouteTest.h"

namespace bix::testing {
namespace {

using U = Until;

struct MapEnd {
    int level;
    float from;  // where the player is set on the ground, before the map end and past the dangers
};

void PrintTo(const MapEnd& c, std::ostream* out) { *out << "Level" << c.level; }

class MapEndFlightTest : public LevelRouteTest, public ::testing::WithParamInterface<MapEnd> {
protected:
    // The top of the camera's band in force: its path's highest point plus its MaxY.
    static float BandTop() {
        GameEntity* camera = contexts().game().cameraEntity();
        float top = -1e9f;
        for (const Vector3& p : *camera->points()->Points) top = std::max(top, p.y);
        return top + camera->cameraSectionYModifier()->MaxY;
    }
    // The highest the player flies with the camera at its band's top: 0.35 of the view's height
    // above the view's centre (the top safe zone is the upper 0.15 of the screen).
    static float FlightCeiling() {
        const engine::Camera* camera = engine::Camera::main();
        const float z = contexts().game().cameraEntity()->position()->Position.z;
        const float height = 2.0f * -z * std::tan(camera->verticalFov * 0.5f * engine::kDeg2Rad);
        return BandTop() + 0.35f * height;
    }
    // The ground's height at x, from its line.
    float GroundAt(float x) {
        BixGround2D* ground = world().findFirst<BixGround2D>(true);
        const engine::Vec3 at = ground->transform().position();
        const std::vector<engine::Vec3>& line = ground->Points;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const float x0 = at.x + line[i].x, x1 = at.x + line[i + 1].x;
            if (x0 <= x && x <= x1) return at.y + line[i].y + (line[i + 1].y - line[i].y) * (x - x0) / (x1 - x0);
        }
        ADD_FAILURE() << "x " << x << " lies off the ground";
        return 0.0f;
    }
    // The lowest grass across the view, in the view's height fractions above its lower edge,
    // measured a margin below the grass line.
    float LowestGrassInView(float margin) {
        engine::Camera* camera = engine::Camera::main();
        const float left = camera->transform().position().x - 3.0f, right = left + 6.0f;
        float lowest = 1e9f;
        for (float x = left; x <= right; x += 0.05f) {
            const engine::Vec3 v = camera->worldToViewport({x, GroundAt(x) - margin, 0.0f});
            if (v.x >= 0.0f && v.x <= 1.0f) lowest = std::min(lowest, v.y);
        }
        return lowest;
    }
    void PutPlayerOnTheGround(float x) {
        engine::SceneObject& player = static_cast<ViewBehaviour*>(Player()->view()->Value)->sceneObject();
        player.transform().setPosition({x, GroundAt(x) + 0.1f, 0.0f});
        player.find<engine::Body2D>()->setVelocity({0.0f, 0.0f});
    }
};

TEST_P(MapEndFlightTest, AFlightAtItsCeilingEndsTheLevelWithTheGrassInView) {
    const MapEnd end = GetParam();
    Boot(end.level);
    const bool last = end.level == 15;
    if (last) {
        // The chase: the camera follows the mech, so the player goes its way until the mech has died.
        for (std::size_t part = 0; part < 3; ++part) PlayPart(part);
    } else {
        PutPlayerOnTheGround(end.from);
        const Leg settle[] = {{"stand while the camera takes its band", kLetGo, U::Lasted, 5.0f, 6}};
        Play(settle);
    }
    ASSERT_FALSE(HasFatalFailure());
    const float top = BandTop();
    // The flight comes to within a few pixels of its ceiling.
    const float ceiling = FlightCeiling() - 0.02f;
    const Leg climb[] = {{"climb steeply to the flight's ceiling", kSteep, U::YAtLeast, ceiling, 5}};
    Play(climb);
    ASSERT_FALSE(HasFatalFailure());
    float lowest = ceiling + 1.0f, grass = 1.0f;
    onFrame = [&] {
        if (!Alive()) return;
        lowest = std::min(lowest, Where().y);
        GameEntity* camera = contexts().game().cameraEntity();
        if (camera->position()->Position.y >= top - 0.01f) grass = std::min(grass, LowestGrassInView(0.2f));
    };
    const Leg flight[] = {{"level flight over the map end", kWalk, last ? U::LastLevelMessage : U::NextLevel, 0, 5}};
    Play(flight);
    onFrame = nullptr;
    EXPECT_GE(lowest, ceiling - 0.1f) << "the flight stayed within a tenth of its ceiling " << ceiling;
    EXPECT_LT(grass, 1.0f) << "the camera reached the band's top";
    EXPECT_GE(grass, -1e-5f) << "the grass less than 0.2 above the view's lower edge";
    EXPECT_EQ(deaths(), last ? 1 : 0) << "the last level's route is caught once by the searchlight";
    EXPECT_EQ(Errors(), "");
}

// The alien's levels end at the factory's entrance, which it walks into.
INSTANTIATE_TEST_SUITE_P(Levels, MapEndFlightTest,
                         ::testing::Values(MapEnd{0, 9.5f}, MapEnd{1, 2.5f}, MapEnd{2, 19.5f}, MapEnd{3, 20.5f},
                                           MapEnd{4, 18.9f}, MapEnd{5, 21.0f}, MapEnd{6, 19.5f}, MapEnd{7, 19.5f},
                                           MapEnd{8, 19.5f}, MapEnd{9, 20.8f}, MapEnd{10, 19.5f}, MapEnd{13, 24.5f},
                                           MapEnd{14, 27.5f}, MapEnd{15, 0.0f}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace bix::testing
