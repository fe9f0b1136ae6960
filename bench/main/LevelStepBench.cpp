// Core::Step of the shipped level 0 in play, warm, in the headless engine started as
// `bix --headless --level 0` starts it: the player walks between the start and past the checkpoint,
// and flies now and then. Each iteration is one engine frame; the time counted is that of the step
// alone. Besides the mean, the counters give the median, the 99th percentile and the worst step of
// the frames measured, the share of them with a living player, and the allocations the steps made.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "main/GameStart.h"
#include "tests/support/AllocationCounter.h"

#ifndef BIX_CONTENT_DIR
#error "the benchmark plays the shipped content"
#endif

namespace {

using namespace bix;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 3000;                             // measured, 50 s of play
constexpr int kWarmFrames = 600;                          // played before the first measured frame
constexpr int kStartLimit = 600;                          // frames the level may take to start
constexpr float kTurnLeftAt = 5.5f, kTurnRightAt = 1.5f;  // past the checkpoint, short of the rat
constexpr int kFlyEvery = 240, kFlyFor = 60;
constexpr float kTopUpBelow = 5.0f, kTopUpTo = 20.0f;  // of the player's 40 at most

// Steps the controller's tree in the frame pass in its place, timing each step.
class TimedStep final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    Core* core = nullptr;
    std::vector<double> seconds;  // one per step while measuring
    bool measuring = false;
    std::size_t allocations = 0;
    int withPlayer = 0;  // measured steps with a living player

protected:
    void onFrame() override {
        if (core == nullptr) return;
        const bool playing = Steer();
        const std::size_t allocated = testing::allocationCount();
        const Clock::time_point start = Clock::now();
        core->Step();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (!measuring) return;
        allocations += testing::allocationCount() - allocated;
        withPlayer += playing ? 1 : 0;
        seconds.push_back(took);
    }

private:
    // Back and forth on the ground, flying for a second every four seconds. Moving costs health;
    // it is topped up when low, so that the one player lives through every measured frame.
    bool Steer() {
        GameEntity* player = Contexts::sharedInstance().game().playerEntity();
        ++_frame;
        if (player == nullptr || player->isDead() || !player->hasPosition()) return false;
        if (player->hasHealth() && player->health()->Health < kTopUpBelow) player->ReplaceHealth(kTopUpTo);
        const float x = player->position()->Position.x;
        if (x > kTurnLeftAt) _heading = -1.0f;
        if (x < kTurnRightAt) _heading = 1.0f;
        const bool flying = _frame % kFlyEvery < kFlyFor;
        player->ReplaceMovementInput(flying ? Vector2{0.7f * _heading, 0.7f} : Vector2{_heading, 0.0f});
        return true;
    }
    float _heading = 1.0f;
    long _frame = 0;
};

// The game in level 0, made once per process (its contexts and controller are process-wide).
struct LevelZero {
    engine::HeadlessBackend backend;
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> engine;
    TimedStep* timer = nullptr;
    std::string problem;

    LevelZero() {
        std::string folder = (std::filesystem::temp_directory_path() / "bix-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            problem = "no scratch folder for the saves";
            return;
        }
        data = folder;
        const std::filesystem::path content = BIX_CONTENT_DIR;
        engine::AssetStore store(content / "Resources");
        std::vector<std::string> buildList;
        if (!engine::SceneDirector::readBuildList(store, "Scenes/build", true, buildList)) {
            problem = "no build list in the content";
            return;
        }
        const int level = LevelSceneIndex(buildList, 0);
        if (level < 0) {
            problem = "the build list has no level 0";
            return;
        }
        engine = std::make_unique<engine::Engine>(backend);
        PrepareGame(*engine, {content, data, std::move(buildList), level, nullptr});
        for (int i = 0; i < kStartLimit && !InPlay(); ++i) engine->runFrame();
        if (!InPlay()) {
            problem = "level 0 did not start";
            return;
        }
        AppController& controller = AppController::Instance();
        controller.setEnabled(false);
        engine::SceneObject& object = engine->world().create("TimedStep");
        engine->world().keepAcrossSceneLoads(object);
        timer = &object.add<TimedStep>();
        timer->core = &controller.core();
        for (int i = 0; i < kWarmFrames; ++i) engine->runFrame();
    }
    ~LevelZero() {
        engine.reset();
        std::error_code ignored;
        if (!data.empty()) std::filesystem::remove_all(data, ignored);
    }
    static bool InPlay() {
        Contexts& contexts = Contexts::sharedInstance();
        return contexts.meta().isInGameSceneMode() && contexts.game().playerEntity() != nullptr;
    }
};

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void BM_LevelZeroCoreStep(benchmark::State& state) {
    static LevelZero level;
    if (!level.problem.empty()) {
        state.SkipWithError(level.problem.c_str());
        return;
    }
    TimedStep& timer = *level.timer;
    timer.seconds.clear();
    timer.seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    timer.allocations = 0;
    timer.withPlayer = 0;
    timer.measuring = true;
    for (auto _ : state) {
        const std::size_t before = timer.seconds.size();
        level.engine->runFrame();
        state.SetIterationTime(timer.seconds.size() > before ? timer.seconds.back() : 0.0);
    }
    timer.measuring = false;
    if (AppController::Instance().enabled()) {
        state.SkipWithError("the controller stepped the tree beside the timer");
        return;
    }
    const std::vector<double>& s = timer.seconds;
    state.counters["median_us"] = Quantile(s, 0.5) * 1e6;
    state.counters["p99_us"] = Quantile(s, 0.99) * 1e6;
    state.counters["worst_us"] = s.empty() ? 0.0 : *std::max_element(s.begin(), s.end()) * 1e6;
    state.counters["in_play"] = s.empty() ? 0.0 : static_cast<double>(timer.withPlayer) / static_cast<double>(s.size());
    state.counters["allocs_per_step"] =
        s.empty() ? 0.0 : static_cast<double>(timer.allocations) / static_cast<double>(s.size());
}
BENCHMARK(BM_LevelZeroCoreStep)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
