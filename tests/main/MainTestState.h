#pragma once

// What the tests of the application tree share: the reset of the process-wide state the controller
// and its services keep, and the save file a first run writes when a level starts.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "data/Map.h"
#include "data/storage/PathHelper.h"
#include "data/storage/StorageManager.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/testing/Harness.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/jobs/CallbackManager.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "main/GameStart.h"
#include "presentation/config/BixConfiguration.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix::testing {

inline void ResetMainState() {
    AppController::ResetForTests();
    CallbackManagerBehaviour::DestroyInstance();
    CallbackManager::ResetForTests();
    CoroutineHandler::ResetForTests();
    AssetResolver::ResetForTests();
    BixConfiguration::ResetForTests();
    StorageManager::ResetForTests();
    PathHelper::ResetForTests();
    Contexts::ResetSharedInstanceForTests();
    // The shipped screens' canvases and event system belong to the engine that made them.
    ScreenSpaceCanvas::ResetForTests();
    SharedEventSystem::ResetForTests();
}

// Resets the shared state, then readies the engine as the application does: the game's types in its
// catalogue and the frame hooks of the controller's invoker.
inline void StartMain(engine::Engine& engine) {
    ResetMainState();
    engine.world().catalog().add<Map>("Map");
    RegisterMainTypes(engine.world().catalog());
    RTInvoker::Install(engine);
}

// Points the engine's resources at the content folder's Resources/ and reads its build list into
// `buildList` (not yet given to the engine); false when the list cannot be read.
inline bool UseContent(engine::World& world, const std::filesystem::path& content,
                       std::vector<std::string>& buildList) {
    const std::filesystem::path resources = content / "Resources";
    world.assets().setRoot(resources);
    engine::AssetStore store(resources);
    return engine::SceneDirector::readBuildList(store, "Scenes/build", true, buildList);
}

// Readies the shipped content and has the boot load the level scene "BakedLevel<level>" first, as
// `--level` does; false when the content has no build list or no such level.
inline bool BootIntoLevel(engine::Engine& engine, const std::filesystem::path& content, int level) {
    std::vector<std::string> buildList;
    if (!UseContent(engine.world(), content, buildList)) return false;
    const int index = LevelSceneIndex(buildList, level);
    if (index < 0) return false;
    engine::World& world = engine.world();
    world.scenes().setBuildList(std::move(buildList));
    engine.setFirstSceneLoader([&world, index] { LoadFirstScene(world.scenes(), index); });
    return true;
}

// A level scene that cannot be loaded, and a text of the line its load is refused by.
struct UnloadableScene {
    const char* name;  // the case's name
    std::string text;  // the scene file
    const char* refusal;
};

inline void PrintTo(const UnloadableScene& c, std::ostream* out) { *out << c.name; }

// A file of `count` objects, each with the members given after its id; each the child of the one
// before when `chained`.
inline std::string SceneOfObjects(int count, const std::string& members, bool chained = false) {
    std::string objects;
    for (int i = 1; i <= count; ++i) {
        objects += (i == 1 ? "{\"id\":" : ",{\"id\":") + std::to_string(i) + members;
        if (chained && i > 1) objects += ",\"parent\":" + std::to_string(i - 1);
        objects += "}";
    }
    return R"({"kind":"scene","version":1,"objects":[)" + objects + "]}";
}

// Each way a level's scene is refused whole: a broken file, a template that cannot be had, more
// enemies than one scene may hold, a parent chain deeper than a tree may be.
inline const std::vector<UnloadableScene>& UnloadableScenes() {
    static const std::vector<UnloadableScene> cases = {
        {"BrokenFile", R"({"kind":"scene","objects":[)", "not valid JSON"},
        {"MissingTemplate", SceneOfObjects(1, R"(,"template":"Templates/Gone")"), "'Templates/Gone', which cannot be"},
        {"OneEnemyPastTheBound", SceneOfObjects(1001, R"(,"components":[{"type":"SoldierViewBehaviour"}])"),
         "would make more than 1000 enemies and bosses"},
        {"OneLevelPastTheDeepestTree", SceneOfObjects(1001, "", true), "more than 1000 levels deep"},
    };
    return cases;
}

// Steps frames until the condition holds; false when the timeout of simulated frames passes first.
inline bool StepUntil(engine::testing::Harness& harness, const std::function<bool()>& condition, int timeoutFrames) {
    for (int i = 0; i < timeoutFrames; ++i) {
        if (condition()) return true;
        harness.step();
    }
    return condition();
}

// The error lines of a run's log, one a line, for a failure message. Logged by design and left out:
// the save request's entity and the colour listener carry no storage key.
inline std::string ErrorLines(const engine::CaptureSink& log) {
    std::string out;
    for (const engine::LogEntry& e : log.entries) {
        if (e.message.rfind("Missing cloud key for entity: ", 0) == 0) continue;
        if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Exception) out += e.message + "\n";
    }
    return out;
}

// The save file of a first run with no setting changed, one frame after the level start.
constexpr const char* kFirstRunSave =
    R"({"Entries":[{"Key":"sound","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"sound\"}"},)"
    R"({"e":38,"f":"{\"SoundVolume\":1.0}"}]}},{"Key":"music","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"music\"}"},)"
    R"({"e":28,"f":"{\"MusicVolume\":1.0}"}]}},{"Key":"color","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"color\"}"},)"
    R"({"e":10,"f":"{\"ColorIndex\":0}"}]}},{"Key":"map_0","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"map_0\"}"},)"
    R"({"e":21,"f":"{\"ID\":0}"},{"e":60,"f":"{}"}]}}]})";

// The first run's save with the levels 1 .. last added: the form the file has once each of them has
// started.
inline std::string SaveWithLevelsUpTo(int last) {
    std::string save = kFirstRunSave;
    std::string maps;
    for (int level = 1; level <= last; ++level) {
        const std::string n = std::to_string(level);
        maps += R"(,{"Key":"map_)" + n + R"(","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"map_)" + n +
                R"(\"}"},{"e":21,"f":"{\"ID\":)" + n + R"(}"},{"e":60,"f":"{}"}]}})";
    }
    save.insert(save.size() - 2, maps);
    return save;
}

}  // namespace bix::testing
