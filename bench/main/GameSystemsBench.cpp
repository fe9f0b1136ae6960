// One frame of the game system group in its real order: 300 entities walk at a speed, count
// down a timer and a lerp, and take contact damage, beside the same frame with no entities.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "data/tables/PlayerConstants.h"
#include "engine/scene/World.h"
#include "generated/Contexts.h"
#include "main/Core.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace bix;

constexpr float kTick = 1.0f / 60.0f;

struct GameFrame {
    engine::World world;
    Contexts contexts;
    // Must stay declared after contexts: members are constructed in declaration order, and this
    // one is built from it.
    GameSystems systems{contexts};
    Systems destroyer;
    std::vector<GameEntity*> targets;
    GameEntity* hitter = nullptr;

    explicit GameFrame(int entities) {
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        destroyer.Add(std::make_shared<DestroyEntitySystem>(contexts));
        contexts.meta().isInGameSceneMode(true);
        DatabaseEntity* food = contexts.database().CreateEntity();
        food->AddID(1);
        food->isFood(true);
        GameContext& game = contexts.game();
        hitter = game.CreateEntity();
        hitter->AddDamage(0.001f);
        for (int i = 0; i < entities; ++i) {
            GameEntity* e = game.CreateEntity();
            e->AddPosition({static_cast<float>(i), 0.0f, 0.0f});
            e->AddHeading({1.0f, 0.0f, 0.0f});
            e->AddSpeed(1.0f);
            e->isMoveForward(true);
            // The 1e9 here and in the lerp duration is out of reach of a run: at 1/60 a step it
            // would take 60 billion steps to add up.
            e->AddCooldown(0.0f, 1.0e9f);
            e->AddLerpPosition({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f});
            e->AddLerpDuration(0.0f, 1.0e9f);
            e->AddLerpProgress(0.0f);
            e->AddMaxHealth(1.0e9f);
            targets.push_back(e);
        }
        // These steps run inside the constructor, so what the first frames allocate falls before
        // the scope opened in Run.
        for (int i = 0; i < 10; ++i) Step();
    }
    // Feeds one frame by hand: a tick, then one collision with the shared hitter per target, so
    // 301 commands for 300 entities and a single one for none.
    void Step() {
        CommandContext& command = contexts.command();
        command.CreateEntity()->AddTick(kTick);
        for (GameEntity* e : targets) {
            CommandEntity* c = command.CreateEntity();
            c->isCollisionEnter(true);
            c->AddEntityA(e);
            c->AddEntityB(hitter);
        }
        systems.Step();
        systems.Cleanup();
        destroyer.Execute();
        // The commands are copied into a shared static buffer first, because destroying them
        // changes the context being listed. Each step thus starts without the previous one's
        // commands, and clear() keeps the vector's capacity for the next step.
        std::vector<CommandEntity*>& buffer = CommandContext::EntityBuffer;
        command.GetEntities(buffer);
        for (CommandEntity* c : buffer) c->Destroy();
        buffer.clear();
    }
};

void Run(benchmark::State& state, int entities) {
    GameFrame frame(entities);
    testing::AllocationScope allocations;
    for (auto _ : state) frame.Step();
    // Divided after the loop, when the iteration count is final: 600 allocations over 300
    // iterations would give 2.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.allocations()) / static_cast<double>(state.iterations());
}

void BM_GameSystemsEmpty(benchmark::State& state) { Run(state, 0); }
void BM_GameSystems300(benchmark::State& state) { Run(state, 300); }
BENCHMARK(BM_GameSystemsEmpty);
BENCHMARK(BM_GameSystems300);

}  // namespace
