/*
 * Drives scene loads, unloads and replacements through the world's scene director and checks which
 * scenes are listed, which one is active and what is logged. The fixture writes three one-object
 * scenes and a build list, and its load listener appends to `notices`, which the tests compare as
 * one running history. Loads and unloads asked for here finish in a later frame, so the tests ask,
 * call `step()` and then look at the result. The last test swaps in files held in memory and makes
 * one stage of a load throw `std::bad_alloc`.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/ContentReports.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Carries one string from the scene file, so a test can tell which scene an object came from.
class Marker : public Script {
public:
    std::string Label;
    template <class V>
    void fields(V& v) {
        v("Label", Label);
    }
};

// The name is used twice, as the object's name and as its Marker's Label. It is pasted in
// unescaped, so it must hold no quotes or backslashes.
std::string sceneFile(const char* object) {
    return std::string(R"({"kind":"scene","objects":[{"id":1,"name":")") + object +
           R"(","components":[{"id":2,"type":"Marker","fields":{"Label":")" + object + R"("}}]}]})";
}

class SceneSequenceTest : public testing::EngineTest {
protected:
    SceneSequenceTest() {
        world().catalog().add<Marker>("Marker");
        // The order here fixes the build indexes: Main_Menu is 0, Loading 1 and BakedLevel3 2.
        writeResource("Scenes/build.json", R"(["Scenes/Main_Menu","Scenes/Loading","Levels/BakedLevel3"])");
        writeResource("Scenes/Main_Menu.scene.json", sceneFile("Menu"));
        writeResource("Scenes/Loading.scene.json", sceneFile("LoadingScreen"));
        writeResource("Levels/BakedLevel3.scene.json", sceneFile("Map"));
        // A replacing load is noted as "Name=" and an additive one as "Name+". Unloads leave no
        // mark unless a test adds its own listener.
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

// The operation is taken by value, so the suspended routine keeps it alive. The clock and the log
// are references and must outlive the routine.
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
    // The raw pointer dangles once its scene is unloaded; the Ref can still be tested then, and
    // turns false.
    Ref<SceneObject> menuRef(menu);
    SceneObject& keeper = world().create("Keeper");
    world().keepAcrossSceneLoads(keeper);
    Ref<SceneObject> keeperRef(&keeper);
    step();

    // Load the loading scene (build index 1) additively; it is done next frame.
    auto loading = scenes().load(1, SceneLoad::Add);
    std::vector<std::string> routineLog;
    // The routine is started on the kept object, whose life does not depend on either scene.
    keeper.add<Marker>().startRoutine(waitFor(loading, clock(), routineLog));
    EXPECT_FALSE(loading->done());
    // Read before the step, so the expected text proves that the routine resumes in the very next
    // frame, the one that finishes the load.
    const std::uint64_t asked = clock().frame();
    step();
    ASSERT_TRUE(loading->done());
    EXPECT_EQ(routineLog, (std::vector<std::string>{"resumed@" + std::to_string(asked + 1)}));
    EXPECT_EQ(loadedNames(), "Main_Menu,Loading");
    EXPECT_EQ(scenes().active().name(), "Main_Menu");
    // An additive load leaves the active scene as it was, so the switch has to be asked for. The
    // lookup gives a pointer, which may be followed here because the load is done.
    EXPECT_TRUE(scenes().setActive(*scenes().byBuildIndex(1)));
    EXPECT_EQ(scenes().active().name(), "Loading");

    // Unload the previous scene: its objects go, the persistent one stays.
    auto unloadMenu = scenes().unload(*scenes().byName("Main_Menu"));
    step();
    // A failed operation also counts as done, so both flags are needed.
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
    // Made active before Loading is unloaded, so the scene being removed is not the active one.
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
    // Each conditional part adds text only when something is still there that should be gone. A
    // bare "-Main_Menu#0" therefore checks the name, the build index and four conditions at once.
    const int listener = scenes().addUnloadedListener([&](Scene& s) {
        // The scene's objects are gone and it is no longer listed, but it can still be named.
        notices.push_back("-" + s.name() + "#" + std::to_string(s.buildIndex()) + (s.loaded() ? " loaded" : "") +
                          (s.rootCount() > 0 ? " with roots" : "") + (scenes().byName(s.name()) ? " listed" : "") +
                          (menuObject ? " menu alive" : ""));
    });
    // The listener is in place before the boot, so it also hears the starting scene go. That scene
    // is not in the build list and reports index -1.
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
    // One step does both halves of the replacement: Loading goes first, then BakedLevel3 is
    // announced.
    step();
    EXPECT_EQ(notices, (std::vector<std::string>{"-Untitled#-1", "Main_Menu=", "Loading+", "-Main_Menu#0", "-Loading#1",
                                                 "BakedLevel3="}));

    // An unload that fails raises nothing; a removed listener hears nothing.
    scenes().unload(scenes().active());
    step();
    scenes().removeUnloadedListener(listener);
    scenes().load(0, SceneLoad::Replace);
    step();
    // Six notices stood after the replacing load. The refused unload added none and the last load
    // added one; a listener still attached would have made it eight.
    EXPECT_EQ(notices.size(), 7u);
    EXPECT_EQ(notices.back(), "Main_Menu=");
}

TEST_F(SceneSequenceTest, FailuresAreReportedAndTheEngineGoesOn) {
    engine().boot();
    // The text is valid JSON of the wrong shape, so the failure comes from reading the scene and
    // not from parsing.
    writeResource("Scenes/Loading.scene.json", R"({"kind":"scene","objects":{}})");
    auto broken = scenes().load(1, SceneLoad::Add);
    auto unknown = scenes().load("Nowhere", SceneLoad::Add);
    auto outOfRange = scenes().load(9, SceneLoad::Add);
    // A name or index that matches no scene fails at once, before any step. The broken file is
    // known to be bad only after the next frame.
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

// Files served from memory; reading the one named `starved` runs out of memory.
class StarvedFiles final : public AssetFiles {
public:
    MemoryAssetFiles files;
    std::string starved;
    Entry probe(const std::string& path) const override { return files.probe(path); }
    // Probing and listing still pass through, so the starved file is found and only reading it
    // fails.
    bool read(const std::string& path, std::string& out, std::string& why) const override {
        if (path == starved) throw std::bad_alloc();
        return files.read(path, out, why);
    }
    void list(const std::string& folder, std::vector<std::string>& out) const override { files.list(folder, out); }
};

class Food final : public Asset {};

// Runs out of memory when it is made or when its fields are read, as its stage says.
class Starving : public Script {
public:
    enum class Stage { None, Make, Read };
    // Shared by all instances, because the engine makes the components and the test has no
    // instance to set up beforehand. It must be back at None before a load that should succeed.
    static inline Stage stage = Stage::None;
    int Size = 0;
    AssetRef<Food> Meal;
    Starving() {
        if (stage == Stage::Make) throw std::bad_alloc();
    }
    template <class V>
    void fields(V& v) {
        // The same function serves every kind of visitor; the check is compiled in for the reader
        // alone, so other visits to the fields do not throw.
        if constexpr (std::is_same_v<V, record::Reader>)
            if (stage == Stage::Read) throw std::bad_alloc();
        v("Size", Size);
        v("Meal", Meal);
    }
};

TEST_F(SceneSequenceTest, RunningOutOfMemoryInALoadKeepsTheScenesLoaded) {
    world().catalog().add<Starving>("Starving");
    // Every food runs out of memory as it loads.
    world().assets().registerKind(
        std::type_index(typeid(Food)), {".food"},
        [](const std::string&, const std::string&, std::string&) -> std::shared_ptr<Asset> { throw std::bad_alloc(); });
    auto files = std::make_shared<StarvedFiles>();
    files->files.files = {
        {"Scenes/Menu.scene.json", sceneFile("Menu")},
        {"Food/Pie.food", "pie"},
        {"Templates/Hungry.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Inner",
           "components":[{"type":"Marker"}]},{"id":2,"parent":1,"components":[{"type":"Starving"}]}]})"},
    };
    world().assets().setFiles(files);
    // The store no longer reads the fixture's files, so the build list is set to scenes that exist
    // in the new ones.
    scenes().setBuildList({"Scenes/Menu", "Scenes/Level"});
    std::vector<std::string> unloaded;
    scenes().addUnloadedListener([&](Scene& s) { unloaded.push_back(s.name()); });
    // "Before" is listed ahead of the failing component and "After" hangs under it, so a failed
    // load has objects to take back.
    const std::string level = R"({"kind":"scene","objects":[{"id":1,"name":"Before","components":[{"type":"Marker"}]},
      {"id":2,"name":"Hungry","components":[{"type":"Starving","fields":{"Size":1,"Meal":{"asset":"Food/Pie"}}}]},
      {"id":3,"name":"After","parent":1}]})";
    const std::string inTemplate =
        R"({"kind":"scene","objects":[{"id":1,"name":"Before","components":[{"type":"Marker"}]},
      {"id":2,"template":"Templates/Hungry"},{"id":3,"name":"After"}]})";
    const std::string fails =
        "Scene 'Scenes/Level' could not be loaded: Scenes/Level.scene.json: out of memory; "
        "the scenes loaded stay";
    struct Case {
        const char* name;
        std::string text;
        bool starveFile;
        Starving::Stage stage;
        bool loads;
        std::string message;  // an error when the load fails, else a warning
    };
    const Case cases[] = {
        {"reading the scene file", level, true, Starving::Stage::None, false,
         "Scene 'Scenes/Level' could not be loaded: Scenes/Level.scene.json cannot be loaded: out of memory"},
        {"making a component", level, false, Starving::Stage::Make, false, fails},
        {"making a component inside a template instance", inTemplate, false, Starving::Stage::Make, false, fails},
        {"reading a component's fields", level, false, Starving::Stage::Read, false, fails},
        // A field's asset that cannot be had, like a broken file, leaves the field empty.
        {"loading an asset a field names", level, false, Starving::Stage::None, true,
         "Hungry/Starving: field 'Meal' refers to asset 'Food/Pie', which cannot be loaded: Food/Pie.food cannot be "
         "loaded: out of memory"},
    };
    engine().boot();
    for (const Case& c : cases) {
        files->files.files["Scenes/Level.scene.json"] = c.text;
        // The path stays the same from row to row; dropping the stored scene makes the next load
        // read the new text.
        world().assets().unload("Scenes/Level");
        // Puts each row back to Menu alone while nothing is starved yet.
        ASSERT_NE(scenes().loadNow(0, SceneLoad::Replace), nullptr) << c.name;
        Ref<SceneObject> menu(scenes().active().root(0));
        const int objects = world().objectCount();
        log().clear();
        ContentReports::of(world()).forget();  // each row's lines are its own
        unloaded.clear();
        files->starved = c.starveFile ? "Scenes/Level.scene.json" : "";
        // The failure is armed just before the load under test and disarmed right after its step,
        // so it cannot reach the set-up or the second load.
        Starving::stage = c.stage;
        auto op = scenes().load(1, SceneLoad::Replace);
        step();
        Starving::stage = Starving::Stage::None;
        files->starved.clear();
        ASSERT_TRUE(op->done()) << c.name;
        EXPECT_EQ(op->failed(), !c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(loadedNames(), "Level") << c.name;
            EXPECT_EQ(log().count(LogLevel::Warning, c.message), 1) << c.name;
            continue;
        }
        EXPECT_EQ(loadedNames(), "Menu") << c.name;
        // Compares identity, not names: the scene must be the one loaded before, not a fresh Menu.
        EXPECT_EQ(&scenes().active(), &menu->scene()) << c.name;
        EXPECT_EQ(world().objectCount(), objects) << c.name;
        // A replacing load that fails must not have begun to unload the old scenes.
        EXPECT_TRUE(unloaded.empty()) << c.name;
        ASSERT_EQ(log().count(LogLevel::Error), 1) << c.name;
        EXPECT_EQ(log().entries[0].message, c.message) << c.name;
        // The scene loads once there is memory: nothing of the failed load is left waiting to wake.
        Scene* again = scenes().loadNow(1, SceneLoad::Replace);
        ASSERT_NE(again, nullptr) << c.name;
        EXPECT_TRUE(again->root(0)->find<Marker>()->woken()) << c.name;
        // Still the one error of the failed attempt. Where the level names Food/Pie, that asset
        // fails again here, but as a warning.
        EXPECT_EQ(log().count(LogLevel::Error), 1) << c.name;
    }
}

}  // namespace
}  // namespace engine
