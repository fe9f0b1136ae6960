#pragma once

// A fixture that plays one of the shipped test scenes as a level: the shipped content held in
// memory, with the scene as the build list's only level (level 0), and helpers to find its objects
// and read the drawn picture.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics2d/Body2D.h"
#include "engine/render/Camera.h"
#include "presentation/view/ViewBehaviour.h"
#include "tests/main/ShippedLevelTest.h"

namespace bix::testing {

class TestSceneLevelTest : public ShippedLevelTest {
protected:
    // Call from SetUp instead of the base's: "Scenes/<scene>" is played as the level scene of
    // `level` (its map's index should be the same, so that a reload finds it again).
    void PlayScene(const std::string& scene, int level = 0) {
        StartMain(engine());
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
        auto files = std::make_shared<engine::MemoryAssetFiles>();
        const std::filesystem::path root = std::filesystem::path(BIX_CONTENT_DIR) / "Resources";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files->files[entry.path().lexically_relative(root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string name = "BakedLevel" + std::to_string(level);
        files->files["Scenes/" + name + ".scene.json"] = files->files.at("Scenes/" + scene + ".scene.json");
        files->files["Scenes/build.txt"] =
            R"(["Scenes/StartUp", "Scenes/Loading", "Scenes/Main_Menu", "Scenes/)" + name + R"("])";
        world().assets().setFiles(files);
        engine::AssetStore store;
        store.setFiles(files);
        std::vector<std::string> buildList;
        ASSERT_TRUE(engine::SceneDirector::readBuildList(store, "Scenes/build", true, buildList));
        world().scenes().setBuildList(std::move(buildList));
        engine::World& w = world();
        engine().setFirstSceneLoader([&w] { w.scenes().loadNow(3, engine::SceneLoad::Replace); });
    }
    engine::SceneObject& Named(const std::string& name) {
        const engine::Scene& scene = world().activeScene();
        for (int i = 0; i < scene.rootCount(); ++i)
            if (scene.root(i)->name() == name) return *scene.root(i);
        throw std::runtime_error("no object " + name);
    }
    static bool Near(engine::Color32 got, float r, float g, float b) {
        auto close = [](std::uint8_t v, float want) { return std::abs(v - want * 255.0f) <= 4.0f; };
        return close(got.r, r) && close(got.g, g) && close(got.b, b);
    }
    // The object that shows the player.
    static engine::SceneObject& PlayerObject() {
        return static_cast<ViewBehaviour*>(Player()->view()->Value)->sceneObject();
    }
    // Puts the player at (x, y) (on the flat ground by default), standing still, the way the game
    // itself moves it on a respawn: its Position with its body. A body moved alone is read back as
    // a move of the jump's length, which the next walking or flying frame pays for in health.
    static void PutPlayerAt(float x, float y = 0.1f) {
        engine::SceneObject& player = PlayerObject();
        player.transform().setPosition({x, y, 0.0f});
        auto* body = player.find<engine::Body2D>();
        body->setPosition({x, y});
        body->setVelocity({0.0f, 0.0f});
        Player()->ReplacePosition({x, y, Player()->position()->Position.z});
    }
    // The colour drawn at a world point, in a picture of this frame.
    engine::Color32 PixelAt(engine::Vec3 p) {
        const engine::Vec3 s = engine::Camera::main()->worldToScreen(p);
        return backend().pixels()->pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

}  // namespace bix::testing
