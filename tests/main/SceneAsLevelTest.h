#pragma once

// A test scene of the shipped content played as level 0: the content is held in memory with the
// scene copied to "Scenes/BakedLevel0" and a build list of its own, and the game starts in it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics2d/Body2D.h"
#include "presentation/view/ViewBehaviour.h"
#include "tests/main/ShippedLevelTest.h"

namespace bix::testing {

class SceneAsLevelTest : public ShippedLevelTest {
protected:
    // `scene` is the asset name of the scene, as "Scenes/Test_Sight".
    explicit SceneAsLevelTest(std::string scene) : _scene(std::move(scene)) {}

    void SetUp() override {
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
        files->files["Scenes/BakedLevel0.scene.json"] = files->files.at(_scene + ".scene.json");
        files->files["Scenes/build.txt"] =
            R"(["Scenes/StartUp", "Scenes/Loading", "Scenes/Main_Menu", "Scenes/BakedLevel0"])";
        world().assets().setFiles(files);
        engine::AssetStore store;
        store.setFiles(files);
        std::vector<std::string> buildList;
        ASSERT_TRUE(engine::SceneDirector::readBuildList(store, "Scenes/build", true, buildList));
        world().scenes().setBuildList(std::move(buildList));
        engine::World& w = world();
        engine().setFirstSceneLoader([&w] { w.scenes().loadNow(3, engine::SceneLoad::Replace); });
    }

    // The root object of that name in the active scene.
    engine::SceneObject& Named(const std::string& name) {
        const engine::Scene& scene = world().activeScene();
        for (int i = 0; i < scene.rootCount(); ++i)
            if (scene.root(i)->name() == name) return *scene.root(i);
        throw std::runtime_error("no object " + name);
    }

    // The object that shows the player.
    static engine::SceneObject& PlayerObject() {
        return static_cast<ViewBehaviour*>(Player()->view()->Value)->sceneObject();
    }
    // Puts the player's body at x on the ground, standing; the game reads its Position back from it.
    static void PutPlayerAt(float x) {
        engine::SceneObject& player = PlayerObject();
        player.transform().setPosition({x, 0.1f, 0.0f});
        player.find<engine::Body2D>()->setVelocity({0.0f, 0.0f});
    }

private:
    std::string _scene;
};

}  // namespace bix::testing
