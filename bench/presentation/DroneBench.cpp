// One frame of a level's drones: 20 patrol drones walking short paths (turning round at their ends
// and walking on a second later) and 5 drones chasing the player, who stays in sight, steered by
// their two sensors past front-ground walls; every drone's vision field is cast and rebuilt, the
// animators get their seeds. Reports the allocations per warm frame (expected: 0).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/StateAnimator.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/physics2d/Body2D.h"
#include "engine/platform/Engine.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "gameplay/enemies/WaypointSystems.h"
#include "gameplay/movement/MovementSystems.h"
#include "presentation/drones/DroneViewBehaviour.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

struct DroneScene {
    bix::Contexts contexts;  // outlives the views, which let go of their entities when the engine ends
    HeadlessBackend backend;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(backend);
    std::vector<bix::DroneViewBehaviour*> drones;
    std::vector<bix::DroneFollowBehaviour*> chasers;
    std::unique_ptr<bix::PatrolDroneSpeedSystem> patrol;
    std::unique_ptr<bix::WaypointTraversalSystem> walk;
    std::unique_ptr<bix::MoveForwardSystem> forward;
    bix::CommandEntity* tick = nullptr;

    DroneScene() {
        backend.setDelta(1.0f / 60.0f);
        engine->boot();
        bix::CallbackManagerBehaviour::Initialize();
        World& world = engine->world();
        auto graph = std::make_shared<AnimatorGraph>();
        for (const std::int32_t key : {bix::DroneAnimatorEntityListenerBehaviour::IsPursuingAnimKey,
                                       bix::DroneAnimatorEntityListenerBehaviour::IsPatrolingAnimKey,
                                       bix::DroneAnimatorEntityListenerBehaviour::IsDeadAnimKey,
                                       bix::DroneAnimatorEntityListenerBehaviour::IsAttackingAnimKey})
            graph->parameters.push_back({"flag", key, ParameterType::Bool, 0.0f});
        graph->parameters.push_back({"seed", bix::DroneAnimatorEntityListenerBehaviour::PatrolAnimRandomSeedAnimKey,
                                     ParameterType::Float, 0.0f});
        bix::GameContext& game = contexts.game();
        bix::GameEntity* player = game.CreateEntity();
        player->isPlayer(true);
        player->AddPosition({0.0f, -2.0f, 0.0f});
        for (int i = 0; i < 25; ++i) {
            const float x = 8.0f * static_cast<float>(i);
            SceneObject& wall = world.create("Wall");
            wall.setLayer(9);
            wall.transform().setPosition({x + 1.5f, 0.4f, 0.0f});
            wall.add<BoxShape2D>().size = {0.2f, 0.2f};
            world.beginWakeBatch();
            SceneObject& o = world.create("Drone");
            o.transform().setPosition({x, 0.0f, 0.0f});
            auto& view = o.add<bix::DroneViewBehaviour>();
            auto& follow = o.add<bix::DroneFollowBehaviour>();
            o.add<bix::DroneRotatorBehaviour>();
            o.add<CircleShape2D>().radius = 0.3f;
            SceneObject& eye = world.create("Eye", &o.transform());
            eye.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
            auto& field = eye.add<bix::CircleShapeGenerator>();
            field.SegmentCount = 20;
            field.CollisionLayer = 1 << 9;
            field.EventLayer = 1 << 8;
            SceneObject& rig = world.create("Rig", &o.transform());
            rig.add<StateAnimator>().graph = graph;
            rig.add<bix::DroneAnimatorEntityListenerBehaviour>();
            world.endWakeBatch();
            bix::GameEntity* e = game.CreateEntity();
            e->AddDroneType(bix::DroneType::Patrol);
            e->AddPosition({x, 0.0f, 0.0f});
            e->AddSpeed(1.0f);
            e->AddHeading({-1.0f, 0.0f, 0.0f});
            auto points = std::make_shared<std::vector<bix::Vector3>>();
            for (int k = 0; k < 3; ++k) points->push_back({x - static_cast<float>(k), 0.0f, 0.0f});
            e->AddWaypoint(points, 0, 0.0f, 1.0f, true, true, true);
            view.Link(e, contexts);
            drones.push_back(&view);
            if (i % 5 == 0) {
                view.InsideVisionField(Sighting(x));
                chasers.push_back(&follow);
            }
        }
        patrol = std::make_unique<bix::PatrolDroneSpeedSystem>(contexts);
        walk = std::make_unique<bix::WaypointTraversalSystem>(contexts);
        forward = std::make_unique<bix::MoveForwardSystem>(contexts);
        tick = contexts.command().CreateEntity();
        tick->AddTick(1.0f / 60.0f);
        for (int i = 0; i < 600; ++i) Frame();  // warm up: several path ends, turns and walk-ons
    }
    ~DroneScene() {
        // The job driver goes with this engine's world: the next scene's start makes its own.
        bix::CallbackManagerBehaviour::DestroyInstance();
        engine.reset();
        bix::CallbackManager::ResetForTests();
    }
    static RayHit2D Sighting(float x) {
        RayHit2D hit;
        hit.point = {x + 3.0f, 1.0f};
        return hit;
    }
    void Frame() {
        tick->ReplaceTick(1.0f / 60.0f);
        patrol->Execute();
        walk->Execute();
        forward->Execute();
        // The chased player stays in sight, ahead of each chaser.
        for (bix::DroneFollowBehaviour* f : chasers) f->InsideVisionField(Sighting(f->transform().position().x));
        engine->runFrame();
    }
};

void BM_DroneFrame(benchmark::State& state) {
    DroneScene scene;
    // Counted around each frame alone: the benchmark library allocates when its loop ends.
    std::size_t allocations = 0;
    for (auto _ : state) allocations += bix::testing::AllocationsOf([&] { scene.Frame(); });
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    int chasing = 0;
    for (bix::DroneFollowBehaviour* f : scene.chasers) chasing += f->type == bix::FollowType::Follow ? 1 : 0;
    state.counters["chasing"] = chasing;
}
BENCHMARK(BM_DroneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
