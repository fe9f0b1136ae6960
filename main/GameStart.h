#pragma once

// How an engine is readied for the game, as the application does it: the UI, the content and
// data folders, the build list, the game's types and start hooks, and the scene booted first.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Analytics;
class Engine;
class SceneDirector;
}  // namespace engine

namespace bix {

struct GameStart {
    std::filesystem::path content;         // holds Resources/
    std::filesystem::path persistentData;  // saves; empty when none are written
    std::vector<std::string> buildList;
    int firstScene = 0;                       // the build index booted first
    engine::Analytics* analytics = nullptr;   // not owned; the world's silent one when null
    bool keepSaves = true;                    // false: the saves are read, never written
    std::filesystem::path streamingAssets{};  // files shipped as they are; content/StreamingAssets when empty
};

void PrepareGame(engine::Engine& engine, GameStart start);

// Loads the scene of that build index in place of the loaded ones, as the boot's first scene; when
// it cannot be loaded (a damaged file, a bound passed, memory), the main menu's scene instead, so
// that the game starts where another level can be picked.
void LoadFirstScene(engine::SceneDirector& scenes, int buildIndex);

// The build index of the level scene "BakedLevel<level>", or -1 when the list has none.
int LevelSceneIndex(const std::vector<std::string>& buildList, int level);

}  // namespace bix
