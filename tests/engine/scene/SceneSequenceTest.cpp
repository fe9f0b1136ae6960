#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

class Marker : public Script {
public:
    std::string Label;
    template <class V>
    void fields(V& v) {
        v("Label", Label);
    }
};

std::string sceneFile(const char* object) {
    return std::string(R"({"kind":"scene","objects":[{"id":1,"name":")") + object +
           R"(","components":[{"id":2,"type":"Marker","fields":{"Label":")" + object + R"("}}]}]})";
}

class SceneSequenceTest : public testing::EngineTest {
protected:
    SceneSequenceTest() {
        world().catalog().add<Marker>("Marker");
        writeResource("Scenes/build.json", R"(["Scenes/Main_Menu","Scenes/Loading","Levels/BakedLevel3"])");
        writeResource("Scenes/Main_Menu.scene.json", sceneFile("Menu"));
        writeResource("Scenes/Loading.scene.json", sceneFile("LoadingScreen"));
        writeResource("Levels/BakedLevel3.scene.json", sceneFile("Map"));
        scenes().addLoadedListener(
            [this](Scene& s, SceneLoad mode) { notices.push_back(s.name() + (mode == SceneLoad::Add ? "+" : "=")); });
    }
    SceneDirector& scenes() { return world().scenes(); }
    std::string loadedNames() {
        std::string out;
        for (int i = 0; i < scenes().loadedCount(); ++i) out += (out.empty() ? "" : ",") + scenes().loadedAt(i).name();
        return out;
    }
    std::vector<std::string> notices;
};

Routine waitFor(std::shared_ptr<LoadOp> op, const FrameClock& clock, std::vector<std::string>& log) {
    co_await op;
    log.push_back("resumed@" + std::to_string(clock.frame()));
}

TEST_F(SceneSequenceTest, LoadingSceneThenLevelWithPersistentObjects) {
    engine().boot();  // loads build index 0
    EXPECT_EQ(loadedNames(), "Main_Menu");
    EXPECT_EQ(scenes().active().name(), "Main_Menu");
    EXPECT_EQ(notices, (std::vector<std::string>{"Main_Menu="}));
    SceneObject* menu = scenes().active().root(0);
    ASSERT_EQ(menu->find<Marker>()->Label, "Menu");
    Ref<SceneObject> menuRef(menu);
    SceneObject& keeper = world().create("Keeper");
    world().keepAcrossSceneLoads(keeper);
    Ref<SceneObject> keeperRef(&keeper);
    step();

    // Load the loading scene (build index 1) additively; it is done next frame.
    auto loading = scenes().load(1, SceneLoad::Add);
    std::vector<std::string> routineLog;
    keeper.add<Marker>().startRoutine(waitFor(loading, clock(), routineLog));
    EXPECT_FALSE(loading->done());
    const std::uint64_t asked = clock().frame();
    step();
    ASSERT_TRUE(loading->done());
    EXPECT_EQ(routineLog, (std::vector<std::string>{"resumed@" + std::to_string(asked + 1)}));
    EXPECT_EQ(loadedNames(), "Main_Menu,Loading");
    EXPECT_EQ(scenes().active().name(), "Main_Menu");
    EXPECT_TRUE(scenes().setActive(*scenes().byBuildIndex(1)));
    EXPECT_EQ(scenes().active().name(), "Loading");

    // Unload the previous scene: its objects go, the persistent one stays.
    auto unloadMenu = scenes().unload(*scenes().byName("Main_Menu"));
    step();
    EXPECT_TRUE(unloadMenu->done() && !unloadMenu->failed());
    EXPECT_FALSE(menuRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(loadedNames(), "Loading");

    // Load the level by name, make it active, unload the loading scene.
    auto level = scenes().load("BakedLevel3", SceneLoad::Add);
    step();
    ASSERT_TRUE(level->done());
    ASSERT_NE(level->scene(), nullptr);
    EXPECT_EQ(level->scene()->buildIndex(), 2);
    scenes().setActive(*level->scene());
    scenes().unload(*scenes().byName("Loading"));
    step();
    EXPECT_EQ(loadedNames(), "BakedLevel3");
    EXPECT_EQ(scenes().active().root(0)->find<Marker>()->Label, "Map");
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(&world().create("New").scene(), &scenes().active());  // new objects join the active scene
    EXPECT_EQ(notices, (std::vector<std::string>{"Main_Menu=", "Loading+", "BakedLevel3+"}));

    // Replacing unloads every scene but the persistent one.
    auto menuAgain = scenes().load("Main_Menu", SceneLoad::Replace);
    step();
    EXPECT_EQ(loadedNames(), "Main_Menu");
    EXPECT_TRUE(keeperRef);
}

TEST_F(SceneSequenceTest, EveryUnloadRaisesTheUnloadedNotice) {
    Ref<SceneObject> menuObject;
    const int listener = scenes().addUnloadedListener([&](Scene& s) {
        // The scene's objects are gone and it is no longer listed, but it can still be named.
        notices.push_back("-" + s.name() + "#" + std::to_string(s.buildIndex()) + (s.loaded() ? " loaded" : "") +
                          (s.rootCount() > 0 ? " with roots" : "") + (scenes().byName(s.name()) ? " listed" : "") +
                          (menuObject ? " menu alive" : ""));
    });
    engine().boot();
    menuObject = Ref<SceneObject>(scenes().active().root(0));
    scenes().load(1, SceneLoad::Add);
    step();
    scenes().unload(*scenes().byName("Main_Menu"));
    // The boot's first scene replaced the world's starting scene; the unload waits for the next frame.
    EXPECT_EQ(notices, (std::vector<std::string>{"-Untitled#-1", "Main_Menu=", "Loading+"}));
    step();
    EXPECT_EQ(notices.back(), "-Main_Menu#0");

    // A replacing load unloads the others first.
    scenes().load("BakedLevel3", SceneLoad::Replace);
    step();
    EXPECT_EQ(notices, (std::vector<std::string>{"-Untitled#-1", "Main_Menu=", "Loading+", "-Main_Menu#0", "-Loading#1",
                                                 "BakedLevel3="}));

    // An unload that fails raises nothing; a removed listener hears nothing.
    scenes().unload(scenes().active());
    step();
    scenes().removeUnloadedListener(listener);
    scenes().load(0, SceneLoad::Replace);
    step();
    EXPECT_EQ(notices.size(), 7u);
    EXPECT_EQ(notices.back(), "Main_Menu=");
}

TEST_F(SceneSequenceTest, FailuresAreReportedAndTheEngineGoesOn) {
    engine().boot();
    writeResource("Scenes/Loading.scene.json", R"({"kind":"scene","objects":{}})");
    auto broken = scenes().load(1, SceneLoad::Add);
    auto unknown = scenes().load("Nowhere", SceneLoad::Add);
    auto outOfRange = scenes().load(9, SceneLoad::Add);
    EXPECT_TRUE(unknown->done() && unknown->failed());
    EXPECT_TRUE(outOfRange->failed());
    step();
    EXPECT_TRUE(broken->done() && broken->failed());
    EXPECT_TRUE(log().contains("Scenes/Loading.scene.json: 'objects' must be an array"));
    EXPECT_EQ(loadedNames(), "Main_Menu");
    // The last loaded scene cannot be unloaded.
    scenes().unload(scenes().active());
    step();
    EXPECT_EQ(loadedNames(), "Main_Menu");
    EXPECT_TRUE(log().contains("last loaded scene"));
}

}  // namespace
}  // namespace engine
