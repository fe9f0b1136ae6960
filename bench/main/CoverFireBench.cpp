// Ten cover soldiers firing at the shielding alien: the shipped test level "Test_Alien" played in
// the headless engine, with eight soldiers more placed in front of the alien as soon as the level
// plays, and the level's warm-up run again as for a level that held them from its load. The alien
// stands still with its shield up; the soldiers on screen fire bursts at it, reload and throw
// grenades, their bullets strike sparks on the shield and their grenades land and burst. Each
// iteration is one engine frame, from the first after that warm-up. Besides the mean, the counters
// give the median, the 99th percentile and the worst frame, the allocations per frame and those of
// the worst frame, and what was fired: bullets, sparks and grenades.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/main/PlayedLevelBench.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/SceneFile.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "main/GameStart.h"
#include "main/LevelWarmUp.h"
#include "presentation/cover/SoldierCoverConstants.h"
#include "presentation/cover/SoldierCoverViews.h"
#include "tests/support/AllocationCounter.h"

#ifndef BIX_CONTENT_DIR
#error "the benchmark plays the shipped content"
#endif

namespace {

using namespace bix;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 1800;     // measured, 30 s of play
constexpr int kStartLimit = 600;  // frames the level may take to start
constexpr int kSoldierId = 486;
constexpr int kSparkId = 504;
constexpr int kTestMap = 2;
constexpr int kSoldiers = 10;
// The eight placed ones stand between the alien (x 1) and the screen's right edge.
constexpr float kFirstX = 2.2f, kStepX = 0.18f;
constexpr float kTopUpBelow = 10.0f;

Contexts& SharedContexts() { return Contexts::sharedInstance(); }
GameEntity* Alien() { return SharedContexts().game().playerEntity(); }

bool InPlay() {
    Contexts& contexts = SharedContexts();
    return contexts.meta().isInGameSceneMode() && !contexts.meta().hasNextScene() && Alien() != nullptr &&
           Alien()->hasHealth();
}

int Linked(engine::World& world) {
    std::vector<SoldierCoverViewBehaviour*> views;
    world.findAll(views, true);
    return static_cast<int>(std::count_if(views.begin(), views.end(), [](const SoldierCoverViewBehaviour* v) {
        return v->isLinked && v->Entity->isEnabled() && !v->Entity->isDead();
    }));
}

// The level with its ten soldiers, made once per process (its contexts and controller are
// process-wide).
struct CoverFire {
    engine::HeadlessBackend backend;
    bench::ScratchFolder data;
    std::unique_ptr<engine::Engine> engine;
    std::string problem;
    int bullets = 0, sparks = 0, grenades = 0;

    CoverFire() {
        problem = bench::PrepareShippedGame(engine, backend, BIX_CONTENT_DIR, data, [](std::vector<std::string>& list) {
            return bench::WithTestScene(list, "Test_Alien");
        });
        if (!problem.empty()) return;
        bench::BootTestScene(*engine, kTestMap);
        for (int i = 0; i < kStartLimit && !InPlay(); ++i) engine->runFrame();
        if (!InPlay()) {
            problem = "the alien's level did not start";
            return;
        }
        GameContext& game = SharedContexts().game();
        // Placed as the level's own soldiers are: the template's object, linked to a new entity.
        auto soldierTemplate = engine->world().assets().load<engine::ObjectTemplate>("Alien/Prefabs/SoldierCover");
        if (!soldierTemplate) {
            problem = "no soldier template in the content";
            return;
        }
        for (int i = 0; i < kSoldiers - 2; ++i) {
            const Vector3 at{kFirstX + kStepX * static_cast<float>(i), 0.0f, 0.0f};
            engine::SceneObject* object = engine->world().spawn(*soldierTemplate);
            object->transform().setPosition(at);
            auto* view = object->find<SoldierCoverViewBehaviour>();
            view->HitPosition = at + Vector3{0.0f, 0.3f, 0.0f};
            GameEntity* soldier = game.CreateEntity();
            soldier->AddID(kSoldierId);
            soldier->AddPosition(at);
            view->Link(soldier, SharedContexts());
        }
        for (int i = 0; i < 60 && Linked(engine->world()) < kSoldiers; ++i) engine->runFrame();
        if (const int shown = Linked(engine->world()); shown < kSoldiers) {
            problem = "only ";
            problem += std::to_string(shown);
            problem += " soldiers were shown";
            return;
        }
        LevelWarmUp::WarmUp(SharedContexts());
        game.GetGroup(GameMatcher::ID()).OnEntityAdded.Add([this](GroupBase*, Entity* e, int, IComponent*) {
            const int id = static_cast<GameEntity*>(e)->iD()->ID;
            bullets += id == SoldierCoverConstants::BULLET_ID;
            grenades += id == SoldierCoverConstants::GRENADE_ID;
            sparks += id == kSparkId;
        });
        Alien()->isDefending(true);
    }
    ~CoverFire() { engine.reset(); }
};

void BM_TenSoldiersFireAtTheShield(benchmark::State& state) {
    static CoverFire level;
    if (!level.problem.empty()) {
        state.SkipWithError(level.problem.c_str());
        return;
    }
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t allocations = 0, worstAllocations = 0;
    for (auto _ : state) {
        // The shield costs nothing, the blasts do: the alien is kept alive and shielded.
        GameEntity* alien = Alien();
        if (alien->health()->Health < kTopUpBelow) alien->ReplaceHealth(alien->maxHealth()->MaxHealth);
        testing::watchAllocations(true);  // a debugger's breakpoint gives the stacks
        const std::size_t allocated = testing::allocationCount();
        const Clock::time_point start = Clock::now();
        level.engine->runFrame();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        testing::watchAllocations(false);
        const std::size_t made = testing::allocationCount() - allocated;
        state.SetIterationTime(took);
        seconds.push_back(took);
        allocations += made;
        worstAllocations = std::max(worstAllocations, made);
    }
    if (Alien() == nullptr || Alien()->isDead() || !Alien()->isDefending()) {
        state.SkipWithError("the alien did not stay shielded and alive");
        return;
    }
    const double n = seconds.empty() ? 1.0 : static_cast<double>(seconds.size());
    bench::FrameTimeCounters(state, seconds);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["allocs_worst_frame"] = static_cast<double>(worstAllocations);
    state.counters["bullets"] = level.bullets;
    state.counters["sparks"] = level.sparks;
    state.counters["grenades"] = level.grenades;
}
BENCHMARK(BM_TenSoldiersFireAtTheShield)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
