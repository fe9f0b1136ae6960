#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Analytics.h"
#include "engine/core/FrameClock.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "generated/Contexts.h"
#include "main/Core.h"
#include "model/contexts/input/InputContextExtension.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Once warm, a frame of the tree allocates nothing: in the menu and in a level, with the mode
// switches and the scene command behind it, in a frame with more Input entities than usual, and
// in a level with fingers held and tapping.
TEST(CoreAllocationTest, WarmFramesAllocateNothing) {
    engine::World world;  // the physics pass steps its world
    engine::FrameClock clock;
    Contexts contexts;
    Core core(contexts, clock, engine::Analytics::silent());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame(1.0f / 60.0f, 0.0);
            core.Step();
        }
    };
    InputContextExtension::CreateChangeToMainMenuInput(contexts.input());
    frames(5);
    {
        testing::AllocationScope scope;
        frames(60);
        EXPECT_EQ(scope.allocations(), 0u) << "menu frames";
    }
    // A crowd of Input entities grows the snapshot once; afterwards it is warm again.
    for (int i = 0; i < 120; ++i) contexts.input().CreateEntity();
    frames(2);
    for (int i = 0; i < 120; ++i) contexts.input().CreateEntity();
    {
        testing::AllocationScope scope;
        frames(2);
        EXPECT_EQ(scope.allocations(), 0u) << "crowded frames";
    }

    // In a level, a finger held on the left half steers every frame and one on the right taps.
    engine::InputState device;
    engine::InputState::setCurrent(&device);
    GameEntity* player = contexts.game().CreateEntity();
    player->isPlayer(true);
    contexts.meta().isSwitchToGameSceneMode(true);
    auto touchFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            device.beginFrame(1.0f / 60.0f);
            device.fingerMove(1, {200.0f + static_cast<float>(i % 50), 300.0f});
            if (i % 2 == 0) device.fingerDown(2, {1000.0f, 300.0f});
            if (i % 2 == 1) device.fingerUp(2, {1000.0f, 300.0f});
            frames(1);
        }
    };
    device.beginFrame(1.0f / 60.0f);
    device.fingerDown(1, {200.0f, 300.0f});
    frames(1);
    touchFrames(10);
    {
        testing::AllocationScope scope;
        touchFrames(60);
        EXPECT_EQ(scope.allocations(), 0u) << "touch frames";
    }
    EXPECT_TRUE(player->isMoving());  // the frames did steer
    engine::InputState::setCurrent(nullptr);
}

// A screen ten units wide around the camera's x.
class FlatCamera final : public ICamera {
public:
    explicit FlatCamera(GameEntity*& camera) : _camera(camera) {}
    Vector3 ViewportToWorldPoint(Vector3 p) const override { return {X() + (p.x - 0.5f) * 10.0f, p.y, p.z}; }
    Vector3 ScreenToViewportPoint(Vector3 p) const override { return p; }
    Vector3 ScreenToWorldPoint(Vector3 p) const override { return p; }
    Vector3 WorldToViewportPoint(Vector3 p) const override { return {(p.x - X()) / 10.0f + 0.5f, p.y, p.z}; }

private:
    float X() const { return _camera->position()->Position.x; }
    GameEntity*& _camera;
};

// In a level the camera follows the player across two sections, with range, visibility and
// on-screen checks running; once warm, nothing allocates.
TEST(CoreAllocationTest, WarmLevelFramesWithTheCameraAllocateNothing) {
    engine::World world;
    engine::FrameClock clock;
    Contexts contexts;
    Core core(contexts, clock, engine::Analytics::silent());
    GameContext& game = contexts.game();
    game.OnEntityCreated.Add([](ContextBase*, Entity* entity) {
        auto* e = static_cast<GameEntity*>(entity);
        e->AddRuntimeID(e->creationIndex());
    });
    contexts.meta().isInGameSceneMode(true);
    GameEntity* camera = game.CreateEntity();
    FlatCamera projection(camera);
    camera->AddPosition({0.0f, 1.0f, -8.0f});
    camera->AddCamera(&projection);
    for (float x0 : {0.0f, 20.0f}) {
        GameEntity* s = game.CreateEntity();
        s->isCameraSection(true);
        const float x1 = x0 + 20.0f;
        s->AddPoints(std::make_shared<std::vector<Vector3>>(
            std::vector<Vector3>{{x0, 1.0f, -8.0f}, {x0, 1.0f, -8.0f}, {x1, 2.0f, -8.0f}, {x1, 2.0f, -8.0f}}));
        s->AddCameraSectionYModifier(1.0f + x0 * 0.1f, -1.0f);
    }
    GameEntity* player = game.CreateEntity();
    player->isPlayer(true);
    player->AddPosition({1.0f, 1.0f, 0.0f});
    GameEntity* zone = game.CreateEntity();
    zone->AddXRange(8.0f, 12.0f);
    zone->AddViewport(0.3f);
    for (int i = 0; i < 10; ++i) {
        GameEntity* e = game.CreateEntity();
        e->AddPosition({4.0f * static_cast<float>(i), 0.0f, 0.0f});
        e->AddVisibilityRange(-1.0f, 1.0f);
        e->isCheckOnScreen(true);
    }
    auto walk = [&](float from, float to, int frames) {
        for (int i = 0; i < frames; ++i) {
            const float x = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
            player->ReplacePosition({x, 1.0f + 3.0f * static_cast<float>(i % 40 < 20), 0.0f});
            clock.beginFrame(1.0f / 60.0f, 0.0);
            core.Step();
        }
    };
    walk(1.0f, 35.0f, 300);
    walk(35.0f, 14.0f, 300);
    EXPECT_TRUE(zone->hasOwnerRuntimeID());  // the zone was crossed
    // Crossing the zone again would make a new lerp entity, which is no per-frame work; the walk
    // measured switches sections both ways.
    {
        testing::AllocationScope scope;
        walk(14.0f, 35.0f, 300);
        walk(35.0f, 14.0f, 300);
        EXPECT_EQ(scope.allocations(), 0u) << "level frames";
    }
    EXPECT_TRUE(camera->hasLerpCameraSection());  // the sections were switched
}

}  // namespace
}  // namespace bix
