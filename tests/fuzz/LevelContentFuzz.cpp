// Any bytes as an enemy's object template, a boss's clip, a level's ground or a wind material in an
// in-memory copy of the shipped content: the input's first byte chooses which (0: the drone's
// template, played in level 4, where drones patrol; 1: Zer Ozu's idle clip, played in level 10,
// where it shoots on its beat; 2: the fields of level 0's ground, put in place of the shipped ones
// in its level file; 3: the bushes' wind material, played in level 0, where they sway), the rest is
// the file (or the fields). The level is asked for anew and played for a second with scripted
// touches. Whatever the file holds, past any bound of the readers (vertices, events, rays, sizes,
// a ground's points), the game neither crashes, stalls nor breaks a sanitizer's rule. The seeds are
// the shipped files and copies of them with numbers just past their bounds
// (tools/make_fuzz_seeds.py).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Json.h"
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
    {"Scenes/BakedLevel0.scene.json", "Scenes/BakedLevel0", 0},
    {"Materials/Decor/WindBush.mat.json", "Materials/Decor/WindBush", 0},
};
constexpr std::size_t kTargetCount = sizeof kTargets / sizeof kTargets[0];
constexpr std::size_t kGround = 2;

std::string Shipped(const char* file) {
    std::string text;
    if (!engine::AssetStore::readFile(std::filesystem::path(BIX_CONTENT_DIR) / "Resources" / file, text)) std::abort();
    return text;
}

// The shipped level file cut where its ground's fields stand: the text before them and after.
struct GroundFile {
    std::string before, after;
};
GroundFile CutAtTheGroundsFields(const std::string& level) {
    engine::Json scene;
    std::string error;
    if (!engine::parseJson(level, scene, error)) std::abort();
    const std::string marker = "\x01ground fields\x01";
    bool found = false;
    for (engine::Json& object : scene["objects"])
        for (engine::Json& component : object["components"])
            if (component["type"] == "BixGround2D" && !found) {
                component["fields"] = marker;
                found = true;
            }
    if (!found) std::abort();
    const std::string text = engine::dumpJson(scene);
    const std::size_t at = text.find(engine::dumpJson(engine::Json(marker)));
    if (at == std::string::npos) std::abort();
    return {text.substr(0, at), text.substr(at + engine::dumpJson(engine::Json(marker)).size())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static fuzzing::FuzzedLevel game("level_content", kTargets[0].level);
    static const std::string shipped[] = {Shipped(kTargets[0].file), Shipped(kTargets[1].file),
                                          Shipped(kTargets[2].file), Shipped(kTargets[3].file)};
    static const GroundFile ground = CutAtTheGroundsFields(shipped[kGround]);
    if (size == 0) return 0;
    const std::size_t chosen = data[0] % kTargetCount;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Each input damages one file: the others are the shipped ones.
    for (std::size_t i = 0; i < kTargetCount; ++i) {
        std::string text = shipped[i];
        if (i == chosen) text = i == kGround ? ground.before + input + ground.after : input;
        game.Replace(kTargets[i].file, kTargets[i].asset, std::move(text));
    }
    game.Play(kTargets[chosen].level, kPlayFrames);
    return 0;
}
