#pragma once

// The game booted once, headless, into a level of an in-memory copy of the shipped content, as
// `--level N` does; then, for each input, one file of the copy replaced and a level asked for anew
// as the level list asks for it, so that each input plays a freshly loaded level (the checkpoint is
// cleared on a change of level), with scripted touches: the stick walks right, flies up to the
// right, turns back left and is let go; the right half of the screen is tapped every 15 frames.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/templates/DatabaseSystems.h"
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

namespace fuzzing {

// Every file under the folder, by its path below it.
inline std::shared_ptr<engine::MemoryAssetFiles> ReadContent(const std::filesystem::path& resources) {
    auto files = std::make_shared<engine::MemoryAssetFiles>();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
        if (!entry.is_regular_file()) continue;
        std::string text;
        if (!engine::AssetStore::readFile(entry.path(), text)) std::abort();
        files->files[std::filesystem::relative(entry.path(), resources).generic_string()] = std::move(text);
    }
    return files;
}

class FuzzedLevel {
public:
    // Frames a level change may take (it takes 30: the loading screen comes and goes).
    static constexpr int kLoadFrames = 600;

    // Boots into level `first`; aborts when the shipped game does not start it.
    FuzzedLevel(const std::string& name, int first) : _scratch(name), _engine(_backend) {
        _files = ReadContent(std::filesystem::path(BIX_CONTENT_DIR) / "Resources");
        engine::AssetStore store;
        store.setFiles(_files);
        if (!engine::SceneDirector::readBuildList(store, "Scenes/build", true, _buildList)) std::abort();
        const int index = bix::LevelSceneIndex(_buildList, first);
        if (index < 0) std::abort();
        bix::PrepareGame(_engine, {BIX_CONTENT_DIR, _scratch.root, _buildList, index, nullptr});
        world().assets().setFiles(_files);
        _engine.boot();
        _level = first;
        if (!Until([this] { return LevelPlays(); }, kLoadFrames)) std::abort();
    }

    // The file at `path` (below Resources/, with its extension) holds the text from now on; the
    // asset read from it before (`asset`, its path without the extension) is forgotten.
    void Replace(const std::string& path, const std::string& asset, std::string text) {
        _files->files[path] = std::move(text);
        world().assets().unload(asset);
    }
    // The entity templates read again from the copy.
    void ReadTemplatesAgain() {
        bix::DatabaseContext& templates = bix::Contexts::sharedInstance().database();
        std::vector<bix::DatabaseEntity*> old;
        for (bix::DatabaseEntity* e : templates.GetEntities()) old.push_back(e);
        for (bix::DatabaseEntity* e : old) e->Destroy();
        bix::EntityResolverManager::PARTIAL_CreateContextFromDatabaseEntities(templates, world().assets());
    }
    // Level `level` asked for and, once it plays, played for `frames` frames with the touches.
    void Play(int level, int frames) {
        bix::InputContextExtension::CreateChangeToMapInput(bix::Contexts::sharedInstance().input(), level);
        const bool same = level == _level;
        _level = level;
        if (same && !Until([this] { return !LevelPlays(); }, kLoadFrames)) return;
        if (!Until([this] { return LevelPlays(); }, kLoadFrames)) return;
        Script(_backend.framesBegun() + 1, frames);
        for (int i = 0; i < frames; ++i) Step();
        _backend.input().clear();
    }

private:
    static constexpr std::int64_t kStickFinger = 1;
    static constexpr std::int64_t kAttackFinger = 2;

    engine::World& world() { return _engine.world(); }
    void Step() { _engine.runFrame(); }
    template <class Condition>
    bool Until(Condition done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }
    bool LevelPlays() {
        bix::MetaContext& meta = bix::Contexts::sharedInstance().meta();
        engine::World* current = engine::World::current();
        return current != nullptr && meta.isInGameSceneMode() && !meta.hasNextScene() &&
               current->activeScene().name() == "BakedLevel" + std::to_string(_level);
    }
    void Script(std::uint64_t at, int frames) {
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
        for (std::uint64_t f = at + 5; f + 1 < at + static_cast<std::uint64_t>(frames); f += 15) {
            input.down(f, kAttackFinger, tap);
            input.up(f + 1, kAttackFinger, tap);
        }
    }

    ScratchFolder _scratch;
    engine::HeadlessBackend _backend;
    engine::Engine _engine;
    std::shared_ptr<engine::MemoryAssetFiles> _files;
    std::vector<std::string> _buildList;
    int _level = 0;
};

}  // namespace fuzzing
