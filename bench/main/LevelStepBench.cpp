// Core::Step of the shipped level 0 in play, in the headless engine started as
// `bix --headless --level 0` starts it, from the first frame after the level's load. A player's
// scripted touches walk to the checkpoint, fly until the health bar fades and shoot once, land,
// walk on and eat the food, walk into the rat and die; after the reload at the checkpoint the player
// walks between the checkpoint and the rat, flying now and then. Each iteration is one engine frame;
// the time counted is that of the step alone. Besides the mean, the counters give the median, the
// 99th percentile and the worst step of the frames measured, the share of them with a living
// player, and the allocations per step and per whole frame. The frames from the game's request for
// a scene until the level plays again load a scene: they are not measured.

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
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "main/GameStart.h"
#include "presentation/views/PickupViews.h"
#include "tests/support/AllocationCounter.h"
#include "ui/hud/InGameScreens.h"

#ifndef BIX_CONTENT_DIR
#error "the benchmark plays the shipped content"
#endif

namespace {

using namespace bix;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 3000;                             // measured, 50 s of play
constexpr int kStartLimit = 600;                          // frames the level may take to start
constexpr float kTurnLeftAt = 5.5f, kTurnRightAt = 4.5f;  // past the checkpoint, short of the rat
constexpr int kFlyEvery = 240, kFlyFor = 60;
constexpr float kTopUpBelow = 5.0f, kTopUpTo = 20.0f;  // of the player's 40 at most
constexpr float kTenth = 76.8f;                        // a tenth of the headless screen's height
constexpr engine::Vec2 kStickPivot{250.0f, 220.0f};
constexpr engine::Vec2 kAttackAt{1000.0f, 300.0f};
constexpr std::int64_t kStickFinger = 6, kTapFinger = 5;

Contexts& SharedContexts() { return Contexts::sharedInstance(); }

bool InPlay() {
    Contexts& contexts = SharedContexts();
    GameEntity* player = contexts.game().playerEntity();
    return contexts.meta().isInGameSceneMode() && !contexts.meta().hasNextScene() && player != nullptr &&
           !player->isDead();
}

// The player's touches for the next frame: the first uses of the level, then back and forth.
class ScriptedPlayer {
public:
    ScriptedPlayer(engine::InputScript& input, const engine::FrameClock& clock, engine::World& world)
        : _input(input), _clock(clock), _world(world) {}

    void next() {
        GameEntity* player = SharedContexts().game().playerEntity();
        const bool alive = player != nullptr && !player->isDead() && player->hasPosition();
        switch (_stage) {
            case Stage::ToCheckpoint:
                stick({3.0f * kTenth, 0.0f});
                if (Checkpoint() == 1) _stage = Stage::Fade;
                break;
            case Stage::Fade:
                stick({0.0f, kTenth});
                if (Faded()) {
                    tap();
                    _stage = Stage::Land;
                }
                break;
            case Stage::Land:
                if (++_frames > 60) letGo();
                if (alive && player->isLanded() && _frames > 60) _stage = Stage::IntoTheRat;
                break;
            case Stage::IntoTheRat:
                stick({3.0f * kTenth, 0.0f});
                if (!alive) {
                    letGo();
                    _stage = Stage::Reload;
                }
                break;
            case Stage::Reload:
                if (InPlay()) _stage = Stage::BackAndForth;
                break;
            case Stage::BackAndForth:
                if (!alive) break;
                // Moving costs health; it is topped up when low, so that the one player lives on.
                if (player->hasHealth() && player->health()->Health < kTopUpBelow) player->ReplaceHealth(kTopUpTo);
                if (player->position()->Position.x > kTurnLeftAt) _heading = -1.0f;
                if (player->position()->Position.x < kTurnRightAt) _heading = 1.0f;
                stick(++_frames % kFlyEvery < kFlyFor ? engine::Vec2{0.7f * kTenth * _heading, 0.7f * kTenth}
                                                      : engine::Vec2{3.0f * kTenth * _heading, 0.0f});
                break;
        }
    }
    bool reachedTheRat() const { return _stage == Stage::Reload || _stage == Stage::BackAndForth; }

private:
    enum class Stage { ToCheckpoint, Fade, Land, IntoTheRat, Reload, BackAndForth };

    static int Checkpoint() {
        MetaContext& meta = SharedContexts().meta();
        return meta.hasSelectedCheckpointID() ? meta.selectedCheckpointID()->CheckpointID : -1;
    }
    bool Faded() {
        if (_bar == nullptr) _bar = _world.findFirst<PlayerHealthBarGUI>(true);
        // High up the bar fades away (and back when the player bobs below the line): it has run
        // once the alpha is well on its way.
        return _bar != nullptr && !_bar->isVisible && _bar->BackgroundBar && _bar->BackgroundBar->rendererAlpha < 0.8f;
    }
    std::uint64_t nextFrame() const { return _clock.frame() + 1; }
    void stick(engine::Vec2 offset) {
        if (!_stickDown) {
            _input.down(nextFrame(), kStickFinger, kStickPivot);
            _stickDown = true;
            return;
        }
        if (offset.x != _offset.x || offset.y != _offset.y)
            _input.move(nextFrame(), kStickFinger, kStickPivot + offset);
        _offset = offset;
    }
    void letGo() {
        if (!_stickDown) return;
        _input.up(nextFrame(), kStickFinger, kStickPivot);
        _stickDown = false;
        _offset = {};
    }
    void tap() {
        _input.down(nextFrame(), kTapFinger, kAttackAt);
        _input.up(nextFrame() + 1, kTapFinger, kAttackAt);
    }

    engine::InputScript& _input;
    const engine::FrameClock& _clock;
    engine::World& _world;
    PlayerHealthBarGUI* _bar = nullptr;
    Stage _stage = Stage::ToCheckpoint;
    bool _stickDown = false;
    engine::Vec2 _offset;
    int _frames = 0;
    float _heading = 1.0f;
};

// The game in level 0, made once per process (its contexts and controller are process-wide).
struct LevelZero {
    engine::HeadlessBackend backend;
    bench::ScratchFolder data;
    std::unique_ptr<engine::Engine> engine;
    bench::TimedStep* timer = nullptr;
    std::unique_ptr<ScriptedPlayer> player;
    std::string problem;

    LevelZero() {
        problem = bench::PrepareShippedGame(engine, backend, BIX_CONTENT_DIR, data,
                                            [](std::vector<std::string>& list) { return LevelSceneIndex(list, 0); });
        if (!problem.empty()) return;
        for (int i = 0; i < kStartLimit && !InPlay(); ++i) engine->runFrame();
        if (!InPlay()) {
            problem = "level 0 did not start";
            return;
        }
        timer = &bench::TimeTheTreeStep(engine->world());
        player = std::make_unique<ScriptedPlayer>(backend.input(), engine->world().clock(), engine->world());
    }
    ~LevelZero() { engine.reset(); }
};

void BM_LevelZeroCoreStep(benchmark::State& state) {
    static LevelZero level;
    if (!level.problem.empty()) {
        state.SkipWithError(level.problem.c_str());
        return;
    }
    bench::TimedStep& timer = *level.timer;
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t stepAllocations = 0, frameAllocations = 0;
    int withPlayer = 0;
    bool loading = false;
    for (auto _ : state) {
        level.player->next();  // the touches of the next frame, scheduled outside it
        const bool playing = InPlay();
        const std::size_t allocated = testing::allocationCount();
        level.engine->runFrame();
        const std::size_t made = testing::allocationCount() - allocated;
        if (SharedContexts().meta().hasNextScene()) loading = true;
        if (loading) {
            if (InPlay()) loading = false;
            state.SetIterationTime(0.0);
            continue;
        }
        state.SetIterationTime(timer.seconds);
        seconds.push_back(timer.seconds);
        stepAllocations += timer.allocations;
        frameAllocations += made;
        withPlayer += playing ? 1 : 0;
    }
    if (AppController::Instance().enabled()) {
        state.SkipWithError("the controller stepped the tree beside the timer");
        return;
    }
    if (!level.player->reachedTheRat()) {
        state.SkipWithError("the scripted player did not reach the rat");
        return;
    }
    const double n = seconds.empty() ? 1.0 : static_cast<double>(seconds.size());
    bench::FrameTimeCounters(state, seconds);
    state.counters["in_play"] = static_cast<double>(withPlayer) / n;
    state.counters["allocs_per_step"] = static_cast<double>(stepAllocations) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / n;
}
BENCHMARK(BM_LevelZeroCoreStep)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
