// Any bytes as the player's entity template in an in-memory copy of the shipped content: level 0
// starts with it and is played for two seconds with scripted touches (the stick walks, flies and
// is let go; the right half of the screen is tapped to shoot). Whatever the template holds, the
// game neither crashes nor breaks a sanitizer's rule; what it says about the template is its own
// business. The seeds are the shipped templates (tools/make_fuzz_seeds.py copies them).
//
// The game boots once, headless, into level 0 with the shipped templates, as `--level 0` does.
// For each input the templates are read again from the copy, the input in the player's place,
// and level 0 is asked for anew as the level list asks for it, so that each input plays a freshly
// loaded level (the checkpoint is cleared on a change of level).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/templates/DatabaseSystems.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDirector.h"
#include "generated/Contexts.h"
#include "main/GameStart.h"
#include "model/contexts/input/InputContextExtension.h"
#include "tests/fuzz/ScratchWorld.h"

#ifndef BIX_CONTENT_DIR
#error "the fuzzer plays the shipped content"
#endif

namespace {

constexpr const char* kPlayerTemplate = "Generated/Database/Player";
constexpr const char* kLevel = "BakedLevel0";
// Frames a level change may take (it takes 30: the loading screen comes and goes), and frames
// played: a second, so that an input takes a fifth of a second in the fuzz build.
constexpr int kLoadFrames = 600;
constexpr int kPlayFrames = 60;
constexpr std::int64_t kStickFinger = 1;
constexpr std::int64_t kAttackFinger = 2;

// Every file under the folder, by its path below it.
std::shared_ptr<engine::MemoryAssetFiles> ReadContent(const std::filesystem::path& resources) {
    auto files = std::make_shared<engine::MemoryAssetFiles>();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
        if (!entry.is_regular_file()) continue;
        std::string text;
        if (!engine::AssetStore::readFile(entry.path(), text)) std::abort();
        files->files[std::filesystem::relative(entry.path(), resources).generic_string()] = std::move(text);
    }
    return files;
}

bool LevelPlays() {
    bix::MetaContext& meta = bix::Contexts::sharedInstance().meta();
    engine::World* world = engine::World::current();
    return world != nullptr && meta.isInGameSceneMode() && !meta.hasNextScene() &&
           world->activeScene().name() == kLevel;
}

class Game {
public:
    Game() : _scratch("level0"), _engine(_backend) {
        _files = ReadContent(std::filesystem::path(BIX_CONTENT_DIR) / "Resources");
        engine::AssetStore store;
        store.setFiles(_files);
        std::vector<std::string> buildList;
        if (!engine::SceneDirector::readBuildList(store, "Scenes/build", true, buildList)) std::abort();
        const int level = bix::LevelSceneIndex(buildList, 0);
        if (level < 0) std::abort();
        bix::PrepareGame(_engine, {BIX_CONTENT_DIR, _scratch.root, std::move(buildList), level, nullptr});
        world().assets().setFiles(_files);
        _engine.boot();
        if (!Until(LevelPlays, kLoadFrames)) std::abort();  // the shipped game starts its level
    }

    // Level 0 with the template in the player's place, played for a while.
    void Play(std::string playerTemplate) {
        _files->files[std::string(kPlayerTemplate) + ".json"] = std::move(playerTemplate);
        world().assets().unload(kPlayerTemplate);
        bix::Contexts& contexts = bix::Contexts::sharedInstance();
        bix::DatabaseContext& templates = contexts.database();
        std::vector<bix::DatabaseEntity*> old;
        for (bix::DatabaseEntity* e : templates.GetEntities()) old.push_back(e);
        for (bix::DatabaseEntity* e : old) e->Destroy();
        bix::EntityResolverManager::PARTIAL_CreateContextFromDatabaseEntities(templates, world().assets());

        bix::InputContextExtension::CreateChangeToMapInput(contexts.input(), 0);
        if (!Until([] { return !LevelPlays(); }, kLoadFrames) || !Until(LevelPlays, kLoadFrames)) return;
        Script(_backend.framesBegun() + 1);
        for (int i = 0; i < kPlayFrames; ++i) Step();
        _backend.input().clear();
    }

private:
    engine::World& world() { return _engine.world(); }
    void Step() { _engine.runFrame(); }
    template <class Condition>
    bool Until(Condition done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }

    // Touches from frame `at` on: the stick walks right, flies up to the right, turns back left
    // and is let go; the right half is tapped every 15 frames.
    void Script(std::uint64_t at) {
        const float w = static_cast<float>(_backend.screenWidth());
        const float h = static_cast<float>(_backend.screenHeight());
        const engine::Vec2 pivot{0.25f * w, 0.4f * h};
        const engine::Vec2 tap{0.75f * w, 0.4f * h};
        engine::InputScript& input = _backend.input();
        input.down(at, kStickFinger, pivot);
        input.move(at + 1, kStickFinger, {pivot.x + 0.3f * h, pivot.y});
        input.move(at + 20, kStickFinger, {pivot.x + 0.2f * h, pivot.y + 0.3f * h});
        input.move(at + 35, kStickFinger, {pivot.x - 0.3f * h, pivot.y});
        input.up(at + 50, kStickFinger, {pivot.x - 0.3f * h, pivot.y});
        for (std::uint64_t f = at + 5; f + 1 < at + kPlayFrames; f += 15) {
            input.down(f, kAttackFinger, tap);
            input.up(f + 1, kAttackFinger, tap);
        }
    }

    fuzzing::ScratchFolder _scratch;
    engine::HeadlessBackend _backend;
    engine::Engine _engine;
    std::shared_ptr<engine::MemoryAssetFiles> _files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static Game game;
    game.Play(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
