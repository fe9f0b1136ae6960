// Core::Step of a shipped level in play (`--level N`, 0 without one), in the headless engine started
// as `bix --headless --level N` starts it, from the first frame after the level's load. A player's
// scripted touches walk back and forth between the player's start and a little short of the map
// end, flying now and then and tapping to attack; a player that dies is played again after the
// reload. Each iteration is one engine frame; the time counted is that of the step alone. Besides
// the mean, the counters give the median, the 99th percentile and the worst step of the frames
// measured, the share of them with a living player, the scene loads met, and the allocations per
// step and per whole frame. The frames from the game's request for a scene until the level plays
// again load a scene: they are not measured. The game's random source is seeded.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/main/PlayedLevelBench.h"
#include "engine/core/Random.h"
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

constexpr int kFrames = 3000;     // measured, 50 s of play
constexpr int kStartLimit = 600;  // frames the level may take to start
constexpr int kFlyEvery = 240, kFlyFor = 60, kTapEvery = 90;
constexpr float kTurnShort = 1.0f;                     // turns this far short of the map end
constexpr float kNoEnd = 12.0f;                        // where it turns in a level without a map end
constexpr float kTopUpBelow = 5.0f, kTopUpTo = 20.0f;  // of the player's 40 at most
constexpr float kTenth = 76.8f;                        // a tenth of the headless screen's height
constexpr engine::Vec2 kStickPivot{250.0f, 220.0f};
constexpr engine::Vec2 kAttackAt{1000.0f, 300.0f};
constexpr std::int64_t kStickFinger = 6, kTapFinger = 5;
constexpr std::uint64_t kSeed = 29;  // of the game's random source

Contexts& SharedContexts() { return Contexts::sharedInstance(); }

bool InPlay() {
    Contexts& contexts = SharedContexts();
    GameEntity* player = contexts.game().playerEntity();
    return contexts.meta().isInGameSceneMode() && !contexts.meta().hasNextScene() && player != nullptr &&
           !player->isDead();
}

// The player's touches for the next frame: back and forth between where the player started and
// a little short of the map end, flying now and then and tapping to attack; after a death the
// finger is lifted until the level plays again.
class ScriptedPlayer {
public:
    ScriptedPlayer(engine::InputScript& input, const engine::FrameClock& clock) : _input(input), _clock(clock) {
        GameEntity* player = SharedContexts().game().playerEntity();
        _startX = player != nullptr && player->hasPosition() ? player->position()->Position.x : 0.0f;
        _endX = _startX + kNoEnd;
        for (GameEntity* e : SharedContexts().game().GetEntities())
            if (e->isMapEnd() && e->hasPosition()) _endX = e->position()->Position.x - kTurnShort;
    }

    void next() {
        GameEntity* player = SharedContexts().game().playerEntity();
        if (!InPlay() || !player->hasPosition()) {
            letGo();
            return;
        }
        ++_frames;
        // Moving costs health; it is topped up when low, so that the player mostly lives on.
        if (player->hasHealth() && player->health()->Health < kTopUpBelow) player->ReplaceHealth(kTopUpTo);
        const float x = player->position()->Position.x;
        if (x > _endX) _heading = -1.0f;
        if (x < _startX) _heading = 1.0f;
        stick(_frames % kFlyEvery < kFlyFor ? engine::Vec2{0.7f * kTenth * _heading, 0.7f * kTenth}
                                            : engine::Vec2{3.0f * kTenth * _heading, 0.0f});
        if (_frames % kTapEvery == 0) tap();
        _turns += _heading != _lastHeading ? 1 : 0;
        _lastHeading = _heading;
    }
    // Whether the player went the whole way at least once.
    bool crossed() const { return _turns >= 2; }

private:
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
    float _startX = 0.0f, _endX = 0.0f;
    bool _stickDown = false;
    engine::Vec2 _offset;
    int _frames = 0;
    int _turns = 0;
    float _heading = 1.0f, _lastHeading = 0.0f;
};

// The game in the level, made once per process (its contexts and controller are process-wide).
struct PlayedLevel {
    engine::HeadlessBackend backend;
    bench::ScratchFolder data;
    std::unique_ptr<engine::Engine> engine;
    bench::TimedStep* timer = nullptr;
    std::unique_ptr<ScriptedPlayer> player;
    std::string problem;

    explicit PlayedLevel(int level) {
        const std::string name = "level " + std::to_string(level);
        problem =
            bench::PrepareShippedGame(engine, backend, BIX_CONTENT_DIR, data,
                                      [level](std::vector<std::string>& list) { return LevelSceneIndex(list, level); });
        if (!problem.empty()) {
            problem = name + ": " + problem;
            return;
        }
        for (int i = 0; i < kStartLimit && !InPlay(); ++i) engine->runFrame();
        if (!InPlay()) {
            problem = name + " did not start";
            return;
        }
        timer = &bench::TimeTheTreeStep(engine->world());
        player = std::make_unique<ScriptedPlayer>(backend.input(), engine->world().clock());
    }
    ~PlayedLevel() { engine.reset(); }
};

int gLevel = 0;  // the level played, from --level

void BM_LevelCoreStep(benchmark::State& state) {
    static PlayedLevel level(gLevel);
    if (!level.problem.empty()) {
        state.SkipWithError(level.problem.c_str());
        return;
    }
    bench::TimedStep& timer = *level.timer;
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t stepAllocations = 0, frameAllocations = 0;
    int withPlayer = 0, reloads = 0;
    bool loading = false, left = false;
    for (auto _ : state) {
        level.player->next();  // the touches of the next frame, scheduled outside it
        const bool playing = InPlay();
        const std::size_t allocated = testing::allocationCount();
        level.engine->runFrame();
        const std::size_t made = testing::allocationCount() - allocated;
        if (SharedContexts().meta().hasNextScene() && !loading) {
            loading = true;
            ++reloads;
        }
        if (loading) {
            if (InPlay()) loading = false;
            state.SetIterationTime(0.0);
            continue;
        }
        // A level may lead on before its map end (a cinematic that moves to the next map): the
        // frames of another level are not this level's.
        const ActiveSceneComponent* active = SharedContexts().meta().activeScene();
        if (active == nullptr || active->Index != gLevel) {
            left = true;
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
    if (seconds.empty()) {
        state.SkipWithError("no frame of the level was measured");
        return;
    }
    const double n = seconds.empty() ? 1.0 : static_cast<double>(seconds.size());
    bench::FrameTimeCounters(state, seconds);
    state.counters["in_play"] = static_cast<double>(withPlayer) / n;
    state.counters["loads"] = static_cast<double>(reloads);
    // Whether the player went the whole way at least once (a boss or a wall may stop it), and
    // whether the level led on to another before the run's end.
    state.counters["crossed"] = level.player->crossed() ? 1.0 : 0.0;
    state.counters["left"] = left ? 1.0 : 0.0;
    state.counters["allocs_per_step"] = static_cast<double>(stepAllocations) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / n;
}

}  // namespace

// `bench_level_step [--level N] [benchmark options]`: the level by its index, 0 without one.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--level" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || n < 0 || n > 99) {
                std::fprintf(stderr, "bench_level_step: --level needs a level index, not '%s'\n", argv[i]);
                return 2;
            }
            gLevel = static_cast<int>(n);
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
    const std::string name = "BM_LevelCoreStep/level:" + std::to_string(gLevel);
    benchmark::RegisterBenchmark(name.c_str(), BM_LevelCoreStep)
        ->Iterations(kFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    // The game's own draws (a soldier's pauses, grenades, drones, sounds) come from a seeded source, so
    // that every run plays the same frames.
    engine::SeededRandom random(kSeed);
    engine::ScopedRandomSource seeded(random);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
