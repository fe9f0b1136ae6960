// The last level's chase: the shipped test scene "Test_FinalBoss" played as level 15 in the headless
// engine, the player kept just behind the walking mech. Each iteration is one engine frame, from the
// first after the level's warm-up, over the mech's whole 20 s walk; its time is that of the step of
// the game's tree, whose game systems hold the final level's rules (the on-screen check, the
// searchlight's picks and sweep over the sight rule, the trigger points and the mech's actions and
// the alien's run they set off, the camera following the mech). Besides the mean, the counters give
// the median, the 99th percentile and the worst step, the allocations per step and per whole frame
// (its aim, clips, physics and drawing too; expected: 0 each) and the trigger points fired.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/main/PlayedLevelBench.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/physics2d/Body2D.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "gameplay/bosses/FinalBossSystems.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "main/GameStart.h"
#include "presentation/view/ViewBehaviour.h"
#include "tests/support/AllocationCounter.h"

#ifndef BIX_CONTENT_DIR
#error "the benchmark plays the shipped content"
#endif

namespace {

using namespace bix;

constexpr int kFrames = 20 * 60;  // the mech's walk
constexpr int kStartLimit = 600;  // frames the level may take to start

Contexts& SharedContexts() { return Contexts::sharedInstance(); }
GameEntity* Player() { return SharedContexts().game().playerEntity(); }
Group<GameEntity>& Mechs() { return SharedContexts().game().GetGroup(GameMatcher::AlienBoss()); }
Group<GameEntity>& Triggers() { return SharedContexts().game().GetGroup(GameMatcher::BossTrigger()); }

bool InPlay() {
    Contexts& contexts = SharedContexts();
    return contexts.meta().isInGameSceneMode() && !contexts.meta().hasNextScene() && Player() != nullptr &&
           Mechs().count() == 1 && Triggers().count() > 0;
}

// The level, made once per process (its contexts and controller are process-wide).
struct Chase {
    engine::HeadlessBackend backend;
    bench::ScratchFolder data;
    std::unique_ptr<engine::Engine> engine;
    bench::TimedStep* timer = nullptr;
    std::string problem;
    int triggers = 0;

    Chase() {
        problem = bench::PrepareShippedGame(engine, backend, BIX_CONTENT_DIR, data, [](std::vector<std::string>& list) {
            return bench::WithTestScene(list, "Test_FinalBoss");
        });
        if (!problem.empty()) return;
        bench::BootTestScene(*engine, FinalBossConstants::LEVEL_INDEX);
        for (int i = 0; i < kStartLimit && !InPlay(); ++i) engine->runFrame();
        if (!InPlay()) {
            problem = "the last level did not start";
            return;
        }
        triggers = static_cast<int>(Triggers().count());
        timer = &bench::TimeTheTreeStep(engine->world());
    }
    ~Chase() { engine.reset(); }

    // Just behind the mech, standing: the game reads the player's Position back from its body.
    static void KeepUp() {
        GameEntity* player = Player();
        if (player == nullptr || !player->hasView()) return;
        auto* view = static_cast<ViewBehaviour*>(player->view()->Value);
        view->transform().setPosition({Mechs().GetSingleEntity()->position()->Position.x - 0.5f, 0.1f, 0.0f});
        if (auto* body = view->sceneObject().find<engine::Body2D>()) body->setVelocity({0.0f, 0.0f});
    }
};

void BM_FinalBossChaseStep(benchmark::State& state) {
    static Chase level;
    if (!level.problem.empty()) {
        state.SkipWithError(level.problem.c_str());
        return;
    }
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t stepAllocations = 0, frameAllocations = 0;
    for (auto _ : state) {
        Chase::KeepUp();
        frameAllocations += testing::AllocationsOf([] { level.engine->runFrame(); });
        state.SetIterationTime(level.timer->seconds);
        seconds.push_back(level.timer->seconds);
        stepAllocations += level.timer->allocations;
    }
    if (Player() == nullptr || Player()->isDead()) {
        state.SkipWithError("the player did not keep up alive");
        return;
    }
    const double n = seconds.empty() ? 1.0 : static_cast<double>(seconds.size());
    bench::FrameTimeCounters(state, seconds);
    state.counters["allocs_per_step"] = static_cast<double>(stepAllocations) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / n;
    state.counters["triggers_fired"] = level.triggers - static_cast<int>(Triggers().count());
}
BENCHMARK(BM_FinalBossChaseStep)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
