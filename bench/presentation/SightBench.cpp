// One frame of the sight work of a busy level: 20 vision fields cast and rebuilt (each with a wall
// edge to refine and the player on a few rays), 200 patrol drones walking their paths with eased
// speeds, and the player's outline probed against a sight collider. Reports the allocations per
// warm frame (expected: 0; warm: after the warm-up a level's start runs) and the vertices of the fields.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/headless/HeadlessBackend.h"
#include "engine/physics2d/Body2D.h"
#include "engine/platform/Engine.h"
#include "gameplay/enemies/WaypointSystems.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "presentation/sight/SightSystems.h"
#include "presentation/view/ViewBehaviour.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

class Watcher final : public Script, public bix::ICircleVisionFieldListener {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    void InsideVisionField(const RayHit2D&) override { ++reports; }
    int reports = 0;
};

struct SightScene {
    bix::Contexts contexts;  // outlives the views, which let go of their entities when the engine ends
    HeadlessBackend backend;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(backend);
    std::vector<bix::CircleShapeGenerator*> fields;
    std::unique_ptr<bix::PatrolDroneSpeedSystem> patrol;
    std::unique_ptr<bix::WaypointTraversalSystem> walk;
    std::unique_ptr<bix::SightSystem> sight;
    bix::CommandEntity* tick = nullptr;

    SightScene() {
        World& world = engine->world();
        PhysicsWorld2D& physics = PhysicsWorld2D::of(world);
        physics.autoSyncTransforms = false;  // as in the game, which steps the physics by hand
        for (int i = 0; i < 20; ++i) {
            const float x = 10.0f * static_cast<float>(i);
            SceneObject& wall = world.create("Wall");
            wall.setLayer(9);
            wall.transform().setPosition({x + 5.4f, 2.1f, 0.0f});
            wall.add<Body2D>().setType(BodyType2D::Static);
            wall.add<BoxShape2D>().size = {10.0f, 0.2f};
            SceneObject& player = world.create("PlayerBody");
            player.setLayer(8);
            player.transform().setPosition({x - 0.5f, 2.0f, 0.0f});
            player.add<Body2D>().setType(BodyType2D::Kinematic);
            player.add<CircleShape2D>().radius = 0.2f;
            world.beginWakeBatch();
            SceneObject& owner = world.create("Owner");
            owner.transform().setPosition({x, 0.0f, 0.0f});
            owner.add<Watcher>();
            auto& field = world.create("Eye", &owner.transform()).add<bix::CircleShapeGenerator>();
            field.CollisionLayer = 1 << 9;
            field.EventLayer = 1 << 8;
            world.endWakeBatch();
            fields.push_back(&field);
        }
        bix::GameContext& game = contexts.game();
        for (int i = 0; i < 200; ++i) {
            bix::GameEntity* e = game.CreateEntity();
            auto points = std::make_shared<std::vector<bix::Vector3>>();
            for (int k = 0; k < 6; ++k) points->push_back({static_cast<float>(k), 0.1f * static_cast<float>(i), 0.0f});
            e->AddWaypoint(points, 0, 0.0f, 1.0f, true, true, true);
            e->AddDroneType(bix::DroneType::Patrol);
        }
        SceneObject& zone = world.create("SightZone");
        zone.setLayer(14);
        zone.transform().setPosition({-5.0f, 0.0f, 0.0f});
        zone.add<Body2D>().setType(BodyType2D::Static);
        zone.add<BoxShape2D>().size = {1.0f, 1.0f};
        bix::GameEntity* zoneEntity = game.CreateEntity();
        zoneEntity->isSight(true);
        zone.add<bix::ViewBehaviour>().Link(zoneEntity, contexts);
        bix::GameEntity* player = game.CreateEntity();
        player->isPlayer(true);
        player->AddPosition({-8.0f, 0.0f, 0.0f});
        player->AddRotation(Quat::identity());
        patrol = std::make_unique<bix::PatrolDroneSpeedSystem>(contexts);
        walk = std::make_unique<bix::WaypointTraversalSystem>(contexts);
        sight = std::make_unique<bix::SightSystem>(contexts, physics);
        sight->Initialize();
        tick = contexts.command().CreateEntity();
        tick->AddTick(1.0f / 60.0f);
        physics.syncTransforms();
        // The level's warm-up: room for every entity in the groups, and for the scripts' first uses.
        for (bix::ContextBase* context : contexts.allContexts())
            context->Reserve(static_cast<int>(context->GetEntities().size()));
        world.reserve();
        buffer.reserve(contexts.game().GetEntities().size());
        for (int i = 0; i < 120; ++i) Frame();  // warm up, and walk past the path ends
    }
    void Frame() {
        tick->ReplaceTick(1.0f / 60.0f);
        patrol->Execute();
        // Turned round at an end: walk again, as a drone's owner does.
        walk->Execute();
        for (bix::GameEntity* e : contexts.game().GetGroup(bix::GameMatcher::WaypointEndReached()).GetEntities(buffer))
            e->waypoint()->IsEnabled = true;
        buffer.clear();
        sight->Execute();
        for (bix::CircleShapeGenerator* f : fields) f->Generate();
    }
    std::vector<bix::GameEntity*> buffer;
};

void BM_SightFrame(benchmark::State& state) {
    SightScene scene;
    // Counted around each frame alone: the benchmark library allocates when its loop ends.
    std::size_t allocations = 0;
    for (auto _ : state) allocations += bix::testing::AllocationsOf([&] { scene.Frame(); });
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["field_vertices"] = static_cast<double>(scene.fields.front()->vertices.size());
}
BENCHMARK(BM_SightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
