// Hot paths of the entity runtime on warm pools.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ecs/Context.h"

namespace bix {
namespace {

// Times adding, replacing and removing components, creating and destroying entities, and moving
// many entities through several groups at once. Each run builds a World whose context uses indices
// 0 to 15 for data and 16 to 55 for flags. The groups are requested before the timed loop, so
// keeping them current is part of the measured cost. Each pass undoes its own changes, so the next
// one starts from the same state.
struct PositionComponent : IComponent {
    float x = 0, y = 0;
};
struct TagComponent : IComponent {};
const ComponentType kPositionType = ComponentType::Of<PositionComponent>("Position");

class BenchEntity : public Entity {};
using M = Matcher<BenchEntity>;

constexpr int kData = 16;
constexpr int kFlags = 40;

// A context shaped like a mid-sized generated one: 16 data components, 40 flags, counting-only counters.
struct World {
    World() {
        for (int k = 0; k < kFlags; ++k) {
            flagObjects.push_back(std::make_unique<TagComponent>());
            flags.push_back(flagObjects.back().get());
        }
        context = std::make_unique<Context<BenchEntity>>(kData + kFlags, flags, 0, nullptr,
                                                         ContextBase::AercFactory::Unsafe());
    }
    // Owns the objects that flags points to. It is declared before context and so destroyed after
    // it, which keeps those pointers valid for the context's whole life.
    std::vector<std::unique_ptr<TagComponent>> flagObjects;
    std::vector<IComponent*> flags;
    std::unique_ptr<Context<BenchEntity>> context;
};

void AddPosition(Entity& e, float x) {
    auto* c = e.CreateNonFlagComponent<PositionComponent>(0, kPositionType);
    // Filled in before it is attached, so that whatever reacts to the addition sees the final
    // values.
    c->x = x;
    c->y = x;
    e.AddNonFlagComponent(0, c);
}

void ReplacePosition(Entity& e, float x) {
    auto* c = e.CreateNonFlagComponent<PositionComponent>(0, kPositionType);
    c->x = x;
    c->y = x;
    e.ReplaceComponent(0, c);
}

void BM_DataAddReplaceRemove(benchmark::State& state) {
    World world;
    world.context->GetGroup(M::AllOf({0}));
    Entity* e = world.context->CreateEntity();
    float x = 0;
    for (auto _ : state) {
        AddPosition(*e, x);
        ReplacePosition(*e, x + 1);
        // Leaves index 0 empty again, because the next pass adds the component rather than
        // replacing it.
        e->RemoveNonFlagComponent(0);
        x += 1;
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_DataAddReplaceRemove);

void BM_FlagSetClear(benchmark::State& state) {
    World world;
    world.context->GetGroup(M::AllOf({kData + 34}));
    Entity* e = world.context->CreateEntity();
    const int k = 34;
    for (auto _ : state) {
        e->AddFlagComponent(kData + k, Entity::FlagSlot(k), Entity::FlagMask(k));
        benchmark::DoNotOptimize(e->HasFlagComponent(Entity::FlagSlot(k), Entity::FlagMask(k)));
        e->RemoveFlagComponent(kData + k, Entity::FlagSlot(k), Entity::FlagMask(k));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FlagSetClear);

void BM_CreateDestroy(benchmark::State& state) {
    World world;
    world.context->GetGroup(M::AllOf({0}));
    for (auto _ : state) {
        Entity* e = world.context->CreateEntity();
        AddPosition(*e, 1);
        e->AddFlagComponent(kData, 0, 1);
        e->Destroy();
    }
}
BENCHMARK(BM_CreateDestroy);

// Entities entering and leaving N live groups that all watch the changed flag: a handful that stays
// in the caches, and 10 000 whose entities and group tables do not.
void BM_GroupChurn(benchmark::State& state) {
    World world;
    const int groups = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    // With 16 groups the highest index used is 16 + 1 + 15 = 32, within the context's 56.
    for (int g = 0; g < groups; ++g) world.context->GetGroup(M::AllOf({kData, kData + 1 + g}));
    std::vector<Entity*> entities;
    for (int i = 0; i < count; ++i) {
        Entity* e = world.context->CreateEntity();
        // Gives the entity the second flag of every group in advance. Only kData is then missing,
        // so one toggle of it makes the entity enter or leave all the groups.
        for (int g = 0; g < groups; ++g) e->AddComponent(kData + 1 + g, nullptr);
        entities.push_back(e);
    }
    for (auto _ : state) {
        for (Entity* e : entities) e->AddFlagComponent(kData, 0, 1);
        for (Entity* e : entities) e->RemoveFlagComponent(kData, 0, 1);
    }
    // Counts toggles, not group moves: 64 entities make 128 items a pass, with 1 group or with 16.
    state.SetItemsProcessed(state.iterations() * 2 * count);
}
BENCHMARK(BM_GroupChurn)->ArgsProduct({{1, 4, 16}, {64, 10000}});

}  // namespace
}  // namespace bix
