/*
 * Readies an engine for the game and chooses the scene it boots. PrepareGame has to run before the
 * engine starts its first scene, since it supplies the folders, build list, types and hooks that
 * the start relies on. LoadFirstScene runs later, from the loader registered there.
 */
#include "main/GameStart.h"

#include <algorithm>

#include "data/Map.h"
#include "data/storage/StorageManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/ui/UiWorld.h"
#include "main/AppController.h"
#include "ui/loading/LoadingGUIInternal.h"

namespace bix {

void PrepareGame(engine::Engine& engine, GameStart start) {
    engine::installUi(engine);
    engine::World& world = engine.world();
    engine::AppPaths& paths = world.paths();
    paths.data = start.content;
    // With content "game" and no folder given, this becomes "game/StreamingAssets".
    paths.streamingAssets = start.streamingAssets.empty() ? start.content / "StreamingAssets" : start.streamingAssets;
    paths.persistentData = start.persistentData;
    StorageManager::SetReadOnly(!start.keepSaves);
    world.assets().setRoot(start.content / "Resources");
    world.scenes().setBuildList(std::move(start.buildList));
    world.catalog().add<Map>("Map");
    RegisterMainTypes(world.catalog());
    if (start.analytics != nullptr) world.setAnalytics(start.analytics);
    RTInvoker::Install(engine);
    // Index 0, and the -1 of LevelSceneIndex, leave the engine's own loader in place. The index is
    // copied because start is gone when the loader runs.
    if (start.firstScene > 0)
        engine.setFirstSceneLoader(
            [&engine, index = start.firstScene] { LoadFirstScene(engine.world().scenes(), index); });
}

void LoadFirstScene(engine::SceneDirector& scenes, int buildIndex) {
    if (scenes.loadNow(buildIndex, engine::SceneLoad::Replace) != nullptr) return;
    // The load said why; the game starts in the menu, from which another level can be picked.
    const int menu = scenes.buildIndexOf(LoadingGUIInternal::kMenuScene);
    // No second attempt when the menu is not listed or is the very scene that just failed.
    if (menu < 0 || menu == buildIndex) return;
    engine::Log::error("The first scene could not be loaded; the game starts in " +
                       std::string(LoadingGUIInternal::kMenuScene));
    scenes.loadNow(menu, engine::SceneLoad::Replace);
}

// Whole names are compared, so level 1 does not match "BakedLevel15". The first match wins.
int LevelSceneIndex(const std::vector<std::string>& buildList, int level) {
    const std::string name = "BakedLevel" + std::to_string(level);
    const auto named = std::find_if(buildList.begin(), buildList.end(), [&](const std::string& path) {
        return engine::SceneDirector::nameFromPath(path) == name;
    });
    return named == buildList.end() ? -1 : static_cast<int>(named - buildList.begin());
}

}  // namespace bix
