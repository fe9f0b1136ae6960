#include "app/Soak.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "app/SoakMemory.h"
#include "engine/core/Random.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/platform/StopSignals.h"
#include "engine/scene/Scene.h"
#include "generated/Contexts.h"
#include "ui/hud/MessageGUI.h"

namespace bix {
namespace {

// Fixed for every run, so that two runs of a count play the same frames: it seeds the scripted
// player and the game's random source.
constexpr std::uint32_t kSeed = 29;
constexpr double kMiB = 1024.0 * 1024.0;

constexpr std::int64_t kStickFinger = 1;
constexpr std::int64_t kAttackFinger = 2;
constexpr int kAttackEvery = 15;  // frames between the taps of an attacking move

// What the scripted player does for a while: the stick's deflection in tenths of the screen height
// (none when `stick` is false) and whether the right half is tapped meanwhile.
struct Move {
    float right = 0.0f;
    float up = 0.0f;
    bool stick = false;
    bool attacks = false;
};

// Ten equally likely picks: walking right most often, as a player does.
constexpr Move kMoves[] = {
    {3.0f, 0.0f, true, false}, {3.0f, 0.0f, true, false},  {3.0f, 0.0f, true, true},   {-3.0f, 0.0f, true, false},
    {-3.0f, 0.0f, true, true}, {2.0f, 3.0f, true, false},  {-2.0f, 3.0f, true, false}, {1.0f, 2.0f, true, true},
    {0.0f, 0.0f, false, true}, {0.0f, 0.0f, false, false},
};

// Scripted touches for one frame at a time: the stick on the left half, taps on the right half.
class ScriptedPlayer {
public:
    ScriptedPlayer(float screenWidth, float screenHeight)
        : _random(kSeed),
          _tenth(0.1f * screenHeight),
          _pivot{0.25f * screenWidth, 0.4f * screenHeight},
          _tap{0.75f * screenWidth, 0.4f * screenHeight} {}

    // The touches of the backend's frame `frame`.
    void next(engine::InputScript& script, std::uint64_t frame) {
        if (_left == 0) {
            lift(script, frame);
            _move = kMoves[_random() % std::size(kMoves)];
            _left = 30 + static_cast<int>(_random() % 211);  // half a second to four seconds
            _age = 0;
            return;  // a frame with no finger between moves
        }
        if (_move.stick && _age == 0) {
            script.down(frame, kStickFinger, _pivot);
            _stickDown = true;
        } else if (_move.stick && _age == 1) {
            script.move(frame, kStickFinger, stickEnd());
        }
        if (_move.attacks && _age % kAttackEvery == 0) {
            script.down(frame, kAttackFinger, _tap);
            _attackDown = true;
        } else if (_attackDown) {
            script.up(frame, kAttackFinger, _tap);
            _attackDown = false;
        }
        ++_age;
        --_left;
    }

private:
    engine::Vec2 stickEnd() const { return {_pivot.x + _move.right * _tenth, _pivot.y + _move.up * _tenth}; }
    void lift(engine::InputScript& script, std::uint64_t frame) {
        if (_stickDown) script.up(frame, kStickFinger, stickEnd());
        if (_attackDown) script.up(frame, kAttackFinger, _tap);
        _stickDown = _attackDown = false;
    }

    std::mt19937 _random;  // its sequence is fixed by the standard; only its raw values are used
    float _tenth;
    engine::Vec2 _pivot;
    engine::Vec2 _tap;
    Move _move;
    int _left = 0;
    int _age = 0;
    bool _stickDown = false;
    bool _attackDown = false;
};

// The resident memory in bytes (the second field of /proc/self/statm, in pages); 0 when unreadable.
std::size_t ResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(page) : 0;
}

// The bytes the allocator has handed out and not had back.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::string MiB(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / kMiB);
    return text;
}

}  // namespace

int RunSoak(engine::Engine& engine, engine::HeadlessBackend& backend, int frames, int level) {
    SoakMemory memory(frames);
    const int reportEvery = std::max(1, frames / 20);
    // The game draws from the engine's random source (a soldier's pauses and grenades, drones, sounds),
    // which is seeded from the system at each start unless a source is put in its place.
    engine::SeededRandom gameRandom(kSeed);
    engine::ScopedRandomSource seeded(gameRandom);
    ScriptedPlayer player(static_cast<float>(backend.screenWidth()), static_cast<float>(backend.screenHeight()));
    engine::InputScript& script = backend.input();
    Contexts& contexts = Contexts::sharedInstance();
    int lives = 0, deaths = 0, gameFrames = 0, frame = 0, lastAlive = 0;
    int living = -1;                // the creation index of the living player, -1 while there is none
    int restarts = 0;               // returns to the soaked level from its end or the last level's
    MessageGUI* message = nullptr;  // the dialog screen, made once at the start and kept across scenes
    std::cout << "soak: level " << level << ", " << frames << " frames, warm-up " << memory.earliestWarmUpEnd()
              << " to " << memory.latestWarmUpEnd() << " frames (it ends once the memory has not risen for "
              << SoakMemory::kSettledFrames << " frames), bound " << MiB(SoakMemory::kBound)
              << " over the warm-up's highest resident memory\n";
    for (frame = 1; frame <= frames && !engine.finished(); ++frame) {
        // Only the coming frame's touches are held, so the script does not grow with the run.
        script.clear();
        player.next(script, backend.framesBegun() + 1);
        engine.runFrame();

        if (contexts.meta().isInGameSceneMode()) ++gameFrames;
        // A life is a living player entity; it ends when the entity dies or goes with its scene.
        GameEntity* hero = contexts.game().playerEntity();
        const int alive = hero != nullptr && !hero->isDead() ? hero->creationIndex() : -1;
        if (alive != living) {
            if (living != -1) ++deaths;
            if (alive != -1) ++lives;
            living = alive;
        }
        if (alive != -1) lastAlive = frame;
        // The soak stays on its level: a level that leads on to another is followed by the soaked
        // level again, as the level carousel picks one. The last level's end shows its message over a
        // level with nothing left to play: the scripted player closes it and picks the soaked level.
        MetaContext& meta = contexts.meta();
        if (meta.hasNextScene() && meta.nextScene()->Scene == Scenes::Game && meta.nextScene()->Index != level) {
            meta.ReplaceNextScene(Scenes::Game, level);
            ++restarts;
        }
        if (message == nullptr) message = engine.world().findFirst<MessageGUI>(true);
        if (message != nullptr && message->sceneObject().activeInTree() && !meta.hasNextScene()) {
            message->OnYesButton();
            meta.ReplaceNextScene(Scenes::Game, level);
            ++restarts;
        }

        if (memory.readsAt(frame)) {
            const std::size_t resident = ResidentBytes();
            if (resident == 0) {
                std::cerr << "soak: the resident memory cannot be read from /proc/self/statm\n";
                return 1;
            }
            const bool warming = memory.warmUpEnd() == 0;
            memory.reading(frame, resident);
            if (warming && memory.warmUpEnd() != 0)
                std::cout << "soak: the warm-up ended at frame " << frame << ", resident memory at most "
                          << MiB(memory.warmPeak()) << "\n";
        }
        if (frame % reportEvery == 0 || frame == frames) {
            std::cout << "soak: frame " << frame << "  resident " << MiB(ResidentBytes()) << "  heap "
                      << MiB(HeapInUse()) << "  lives " << lives << "  deaths " << deaths;
            if (alive != -1 && hero->hasPosition()) {
                char x[32];
                std::snprintf(x, sizeof x, "%.2f", static_cast<double>(hero->position()->Position.x));
                std::cout << "  player at x " << x;
            }
            std::cout << "  scene " << engine.world().activeScene().name() << "\n" << std::flush;
        }
    }
    const int played = frame - 1;
    // A stop signal ends the soak as it ends any run: what was measured so far is reported, exit 0.
    if (const int signal = engine::StopSignals::requested(); signal != 0 && played < frames) {
        std::cout << "soak: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << " after " << played << " of "
                  << frames << " frames: " << gameFrames << " frames in a level, " << lives << " lives, " << deaths
                  << " deaths, " << restarts << " returns to level " << level
                  << " from its end; resident memory at most " << MiB(memory.warmPeak()) << " in the warm-up"
                  << (memory.laterPeak() > 0 ? ", " + MiB(memory.laterPeak()) + " after it" : "") << "\n";
        return 0;
    }
    if (played < frames) {
        std::cerr << "soak: the game stopped after " << played << " of " << frames << " frames\n";
        return 1;
    }
    if (gameFrames == 0 || lives == 0) {
        std::cerr << "soak: the level never started\n";
        return 1;
    }
    // The game may wait on a scene it cannot load; the run goes on, but says how much of it was play.
    if (frames - lastAlive > frames / 10)
        std::cout << "soak: no living player in the last " << frames - lastAlive
                  << " frames; the level was not started again\n";
    std::cout << "soak: " << gameFrames << " of " << frames << " frames in a level, " << lives << " lives, " << deaths
              << " deaths, " << restarts << " returns to level " << level << " from its end; resident memory at most "
              << MiB(memory.warmPeak()) << " in the warm-up, " << MiB(memory.laterPeak()) << " after it\n";
    if (memory.grewPastBound()) {
        std::cerr << "soak: the resident memory grew by " << MiB(memory.laterPeak() - memory.warmPeak())
                  << " after the warm-up (to frame " << memory.warmUpEnd() << "), beyond the bound of "
                  << MiB(SoakMemory::kBound) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace bix
