#pragma once

// How an engine is readied for the game, as the application does it: the UI, the content and
// data folders, the build list, the game's types and start hooks, and the scene booted first.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Analytics;
class Engine;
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

// The build index of the level scene "BakedLevel<level>", or -1 when the list has none.
int LevelSceneIndex(const std::vector<std::string>& buildList, int level);

}  // namespace bix
