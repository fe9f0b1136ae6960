// Any bytes as an enemy's object template or as a boss's clip in an in-memory copy of the shipped
// content: the input's first byte chooses which (even: the drone's template, played in level 4,
// where drones patrol; odd: Zer Ozu's idle clip, played in level 10, where it shoots on its beat),
// the rest is the file. The level is asked for anew and played for a second with scripted touches.
// Whatever the file holds, past any bound of the readers (vertices, events, rays, sizes), the game
// neither crashes, stalls nor breaks a sanitizer's rule. The seeds are the shipped files and copies
// of them with numbers just past their bounds (tools/make_fuzz_seeds.py).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "tests/fuzz/FuzzedLevel.h"

namespace {

constexpr int kPlayFrames = 60;

struct Target {
    const char* file;   // below Resources/
    const char* asset;  // its asset path
    int level;
};
constexpr Target kTargets[] = {
    {"Prefabs/Enemies/Drone.tpl.json", "Prefabs/Enemies/Drone", 4},
    {"Anim/Bosses/vod_voz_idle.clip.json", "Anim/Bosses/vod_voz_idle", 10},
};

std::string Shipped(const char* file) {
    std::string text;
    if (!engine::AssetStore::readFile(std::filesystem::path(BIX_CONTENT_DIR) / "Resources" / file, text)) std::abort();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static fuzzing::FuzzedLevel game("level_content", kTargets[0].level);
    static const std::string shipped[] = {Shipped(kTargets[0].file), Shipped(kTargets[1].file)};
    if (size == 0) return 0;
    const std::size_t chosen = data[0] % 2;
    // Each input damages one file: the other is the shipped one.
    for (std::size_t i = 0; i < 2; ++i)
        game.Replace(kTargets[i].file, kTargets[i].asset,
                     i == chosen ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : shipped[i]);
    game.Play(kTargets[chosen].level, kPlayFrames);
    return 0;
}
