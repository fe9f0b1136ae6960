// Reactive systems: draining a large collection, and a frame of idle systems.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ecs/Context.h"
#include "ecs/ReactiveSystem.h"

namespace bix {
namespace {

// Times reactive systems in two states: one with 10 000 changed entities to work through, and
// fifty with nothing to do. A SumSystem opens a collector on one component index when it is
// constructed, so it has to exist before the changes it should see. ReplaceCount makes those
// changes, and the next execute adds up the counts.
struct CountComponent : IComponent {
    int value = 0;
};
const ComponentType kCountType = ComponentType::Of<CountComponent>("Count");
class BenchEntity : public Entity {};
using M = Matcher<BenchEntity>;

void ReplaceCount(Entity& e, int v) {
    auto* c = e.CreateNonFlagComponent<CountComponent>(0, kCountType);
    c->value = v;
    e.ReplaceComponent(0, c);
}

class SumSystem : public ReactiveSystem<BenchEntity> {
public:
    SumSystem(Context<BenchEntity>& context, int index)
        : ReactiveSystem(CollectorContextExtension::CreateCollector(context, M::AllOf({index}))) {}
    // Wider than int because the total grows across iterations: adding up 1, 2, 3 and so on, 10
    // 000 values an iteration, passes the int range in the seventh.
    long long sum = 0;

protected:
    bool Filter(BenchEntity* e) override { return e->HasNonFlagComponent(0); }
    void Execute(const std::vector<BenchEntity*>& entities) override {
        // Reads index 0 whichever index the system watches. The cast holds because ReplaceCount
        // puts nothing but a CountComponent there.
        for (BenchEntity* e : entities) sum += static_cast<CountComponent*>(e->GetNonFlagComponent(0))->value;
    }
};

std::unique_ptr<Context<BenchEntity>> MakeContext(int components) {
    return std::make_unique<Context<BenchEntity>>(components, std::span<IComponent* const>(), 0, nullptr,
                                                  ContextBase::AercFactory::Unsafe());
}

// One execute over 10 000 collected entities (collecting them again is not timed).
void BM_ReactiveExecute10k(benchmark::State& state) {
    auto context = MakeContext(1);
    SumSystem system(*context, 0);
    std::vector<Entity*> entities;
    for (int i = 0; i < 10000; ++i) {
        entities.push_back(context->CreateEntity());
        ReplaceCount(*entities.back(), i);
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Entity* e : entities) ReplaceCount(*e, ++round);
        state.ResumeTiming();
        // The cast reaches the Execute without parameters, which SumSystem's own protected Execute
        // hides by name.
        static_cast<IExecuteSystem&>(system).Execute();
    }
    benchmark::DoNotOptimize(system.sum);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReactiveExecute10k)->Unit(benchmark::kMicrosecond);

// A frame of 50 reactive systems with nothing collected.
void BM_IdleReactiveFrame50(benchmark::State& state) {
    auto context = MakeContext(50);
    Systems frame;
    // The systems watch indices 0 to 49, so the context needs all 50 components.
    for (int i = 0; i < 50; ++i) frame.Add(std::make_shared<SumSystem>(*context, i));
    for (auto _ : state) frame.Execute();
}
BENCHMARK(BM_IdleReactiveFrame50);

}  // namespace
}  // namespace bix
