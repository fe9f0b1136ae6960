// The menu part of the screen and mode flow on the running game: fixture screens listed for the
// start-up, driven through their buttons, waiting on what each step should bring about; the scene
// changes they ask for run through the loading screen into fixture scenes. The start-up logo leads a
// first run through the colour choice and a later one straight to the highest level stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Map.h"
#include "engine/scene/SceneDirector.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/Widgets.h"
#include "main/AppController.h"
#include "tests/main/MainTestState.h"
#include "ui/loading/LoadingGUIInternal.h"
#include "ui/loading/Logo.h"
#include "ui/menus/Menus.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix {
namespace {

// Boots the engine on small JSON scenes and templates written as resources, then steps frames
// until the meta context reports the mode or next scene that a button press should bring. SetUp
// only writes resources and registers types. Each test boots by itself, so a derived fixture or a
// test can still replace a scene file before the boot. A press goes through the button's JSON
// binding to the screen's method, and a chosen scene shows up as the meta context's next scene
// until its load is over. The contexts are one shared instance, so they are reset before and after
// each test.
constexpr const char* kEmptyScene = R"({ "kind": "scene", "version": 1, "objects": [] })";

// A UI object with a button that calls the named operation of the screen (object 1).
std::string Button(int id, const std::string& name, const std::string& method, int target = 1) {
    // One call uses up three ids: the object, its rectangle and its button. Button(4, ...) takes 4
    // to 6, so the next button on the same screen starts at 7 and the one after at 10. The parent
    // is fixed at object 1, while the target of the click may be another object.
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","parent":1,"components":[{"id":)" +
           std::to_string(id + 1) + R"(,"type":"UiRect"},{"id":)" + std::to_string(id + 2) +
           R"(,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":)" + std::to_string(target) +
           R"(},"method":")" + method + R"("}]}}}]})";
}

// Builds a screen template whose root takes ids 1 to 3, so the children have to start at 4. The
// children text is appended straight after the root object and must bring its own leading comma.
// Empty fields give an empty JSON object.
std::string Screen(const std::string& type, const std::string& fields, const std::string& children) {
    return R"({"kind":"template","objects":[{"id":1,"name":")" + type +
           R"(","components":[{"id":2,"type":"UiRect"},{"id":3,"type":")" + type + R"(","fields":{)" + fields + "}}]}" +
           children + "]}";
}

class MenuFlowTest : public engine::testing::EngineTest {
protected:
    // The types have to be in the catalogue before a test boots, because the templates and scenes
    // name them by string, as with "Map" or "MainMenuGUI".
    void SetUp() override {
        Reset();
        engine::installUi(engine());
        world().catalog().add<Map>("Map");
        RegisterMainTypes(world().catalog());
        RTInvoker::Install(engine());
        // The menu is first reached with StartUp as the active scene. Only levels 0 and 1 are
        // listed here, although the level list makes 16 buttons, so a test can load no level above
        // 1.
        writeResource(
            "Scenes/build.txt",
            R"(["Scenes/StartUp", "Scenes/Loading", "Scenes/Main_Menu", "Scenes/BakedLevel0", "Scenes/BakedLevel1"])");
        for (const char* scene : {"StartUp", "Loading", "Main_Menu"})
            writeResource(std::string("Scenes/") + scene + ".scene.json", kEmptyScene);
        writeResource("Canvases/ScreenSpaceCanvas.tpl.json", R"({"kind":"template","objects":[
            {"id":1,"name":"ScreenSpaceCanvas","components":[{"id":2,"type":"ScreenSpaceCanvas","fields":{"CanvasPrefab":{"obj":3}}}]},
            {"id":3,"name":"Canvas","parent":1,"components":[{"id":4,"type":"Canvas","fields":{"mode":1}}]}]})");
        writeResource("EventSystems/EventSystem.tpl.json",
                      R"({"kind":"template","objects":[{"id":1,"name":"EventSystem",
            "components":[{"id":2,"type":"UiEventHub"},{"id":3,"type":"SharedInputModule"},{"id":4,"type":"SharedEventSystem"}]}]})");
        writeResource("Canvases/MainMenuGUI.tpl.json",
                      Screen("MainMenuGUI", "",
                             "," + Button(4, "Play", "OnPlayButton") + "," + Button(7, "Options", "OnOptionsButton")));
        // One level's button, made 16 times under the layout node.
        writeResource("Templates/LevelButton.tpl.json", R"({"kind":"template","objects":[
            {"id":1,"name":"Level","components":[{"id":2,"type":"UiRect"},
                {"id":3,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":1},"method":"OnClick"}]}}},
                {"id":4,"type":"LevelSelectorButtonGUI"}]}]})");
        // The layout node is object 4, given as an extra child with its leading comma. In the
        // button template the click targets object 1, the template's own root, so each copy calls
        // OnClick on itself.
        writeResource("Canvases/LevelSelectorGUI.tpl.json",
                      Screen("LevelSelectorGUI", R"("Prefab":{"asset":"Templates/LevelButton"},"LayoutNode":{"obj":4})",
                             R"(,{"id":4,"name":"Layout","parent":1,"components":[{"id":5,"type":"UiRect"}]})"));
        // The three buttons take ids 4 to 12. The menu's options mode shows this same screen,
        // which is why its tests press Continue, Restart and MainMenu outside a level.
        writeResource("Canvases/PauseGUI.tpl.json", Screen("PauseGUI", "",
                                                           "," + Button(4, "Continue", "OnContinueButton") + "," +
                                                               Button(7, "Restart", "OnRestartButton") + "," +
                                                               Button(10, "MainMenu", "OnMainMenuButton")));
        // The level number goes into both the scene's name and the map's MapIndex: level 1 becomes
        // BakedLevel1 with MapIndex 1. The two have to agree for a request by index to end in the
        // matching scene.
        for (int level : {0, 1})
            writeResource("Scenes/BakedLevel" + std::to_string(level) + ".scene.json",
                          R"({"kind":"scene","version":1,"objects":[{"id":1,"name":"Level","components":[)"
                          R"({"id":2,"type":"Map","fields":{"MapIndex":)" +
                              std::to_string(level) + "}}]}]}");
        // The loading screen: the panel with its white graphic and the frozen picture, a short fade.
        writeResource("Canvases/LoadingGUIInternal.tpl.json", R"({"kind":"template","objects":[
            {"id":1,"name":"LoadingGUIInternal","components":[{"id":2,"type":"UiRect"},{"id":3,"type":"LoadingGUIInternal",
                "fields":{"Temp":{"cmp":5},"WhiteRenderer":{"cmp":8},"TargetImage":{"cmp":11},"Duration":0.05}}]},
            {"id":4,"name":"Temp","parent":1,"components":[{"id":5,"type":"UiRect"}]},
            {"id":6,"name":"White","parent":4,"components":[{"id":7,"type":"UiRect"},{"id":8,"type":"UiImage"}]},
            {"id":9,"name":"Picture","parent":4,"components":[{"id":10,"type":"UiRect"},{"id":11,"type":"UiTextureView"}]}]})");
        writeResource("AssetResolver.rec.json", R"({"kind":"record","type":"AssetResolver","fields":{"Canvases":[
            {"asset":"Canvases/MainMenuGUI"},{"asset":"Canvases/LevelSelectorGUI"},{"asset":"Canvases/PauseGUI"},
            {"asset":"Canvases/LoadingGUIInternal"}]}})");
    }
    // The screens are destroyed at once, so they are gone before the reset on the last line. The
    // null check covers a test that ended before the canvas object was made.
    void TearDown() override {
        // The screens point into the shared contexts: they go first.
        if (ScreenSpaceCanvas* screens = ScreenSpaceCanvas::Instance()) world().destroyNow(screens->sceneObject());
        Reset();
    }
    // Called from both SetUp and TearDown, so a test neither inherits state from an earlier one in
    // the same process nor leaves its own behind.
    static void Reset() { testing::ResetMainState(); }

    Contexts& contexts() { return Contexts::sharedInstance(); }
    MetaContext& meta() { return contexts().meta(); }
    // Steps frames until the condition holds; false after the timeout of simulated frames.
    bool Until(const std::function<bool()>& condition, int timeoutFrames = 120) {
        return testing::StepUntil(harness, condition, timeoutFrames);
    }
    // The search includes inactive objects, so a screen can be fetched before it is shown. It
    // returns a reference and therefore throws when there is none; a condition that may run before
    // the screens exist has to check the mode first.
    template <class T>
    T& Find() {
        std::vector<T*> all;
        world().findAll<T>(all, true);
        if (all.empty()) throw std::runtime_error("missing screen");
        return *all.front();
    }
    // The button of that name under the screen.
    static engine::UiButton& ButtonOf(engine::Component& screen, const std::string& name) {
        // Buttons are matched by the name of their scene object, hidden ones included, and the
        // first match wins.
        std::vector<engine::UiButton*> buttons;
        screen.sceneObject().findAllInTree(buttons, true);
        for (engine::UiButton* b : buttons)
            if (b->sceneObject().name() == name) return *b;
        throw std::runtime_error("missing button " + name);
    }
    // Boots a fresh save into the main menu: the start-up stores level 0 as the only one reached.
    void ReachMenu() {
        harness.boot();
        EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
        // The mode is tested first, so Find is not reached, and cannot throw, before the menu mode
        // is on. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Until([&] { return meta().isInMenuMode() && Find<MainMenuGUI>().isVisible; }));
        EXPECT_TRUE(Find<MainMenuGUI>().sceneObject().activeInTree());
        EXPECT_FALSE(Find<LevelSelectorGUI>().sceneObject().activeInTree());
    }
    // Each scene command as it is made: its scene and index, the time scale and the active scene then.
    void RecordSceneCommands() {
        // The handler runs at the moment a command entity is added, so the time scale and active
        // scene it reads are those of that moment, not of the end of the frame. Commands made
        // before this call are not recorded, so it has to come before the press under test.
        contexts()
            .command()
            .GetGroup(CommandMatcher::ChangeScene())
            .OnEntityAdded.Add([this](GroupBase*, Entity* entity, int, IComponent*) {
                const ChangeSceneComponent* c = static_cast<CommandEntity*>(entity)->changeScene();
                // The scale is printed with six decimals, so a menu request reads like "8,-1 scale
                // 1.000000 in StartUp": scene value, index, scale, active scene.
                commands.push_back(std::to_string(static_cast<int>(c->RequestedScene)) + "," +
                                   std::to_string(c->Index) + " scale " + std::to_string(clock().scale()) + " in " +
                                   world().scenes().active().name());
            });
    }
    std::vector<std::string> commands;

    // hasNextScene comes first because nextScene is dereferenced after it. The index is the level
    // number for a game scene and -1 for the menu.
    bool NextSceneIs(Scenes scene, int index) {
        return meta().hasNextScene() && meta().nextScene()->Scene == scene && meta().nextScene()->Index == index;
    }
};

TEST_F(MenuFlowTest, PlayOpensTheLevelListWhereOnlyTheFirstLevelLoads) {
    ReachMenu();
    ButtonOf(Find<MainMenuGUI>(), "Play").press();
    // The list is still hidden here; the reference is taken early so that the wait below can watch
    // it become active.
    LevelSelectorGUI& list = Find<LevelSelectorGUI>();
    ASSERT_TRUE(Until([&] { return meta().isInLevelSelectorMode() && list.sceneObject().activeInTree(); }));
    EXPECT_FALSE(Find<MainMenuGUI>().sceneObject().activeInTree());
    ASSERT_EQ(list.buttons.size(), 16u);
    ASSERT_NE(list.LayoutNode.get(), nullptr);
    EXPECT_EQ(list.LayoutNode->childCount(), 16);
    // All 16 buttons are on show, but only the one at index 0 is enabled, since a fresh save has
    // reached no other level.
    for (std::size_t i = 0; i < list.buttons.size(); ++i) {
        EXPECT_EQ(list.buttons[i]->isEnabled, i == 0) << i;
        EXPECT_TRUE(list.buttons[i]->sceneObject().activeInTree()) << i;
    }

    list.buttons[1]->sceneObject().find<engine::UiButton>()->press();
    // That nothing happens cannot be waited for, so a few frames are given for a wrong request to
    // appear. The press on button 0 below takes the same road and does make a request, which shows
    // that the silence comes from the locked level and not from a dead binding.
    step(3);
    EXPECT_FALSE(meta().hasNextScene());
    list.buttons[0]->sceneObject().find<engine::UiButton>()->press();
    EXPECT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 0); }));
}

TEST_F(MenuFlowTest, OptionsShowsThePauseScreenOverTheMenuAndItsMainMenuButtonAsksForTheMenu) {
    ReachMenu();
    ButtonOf(Find<MainMenuGUI>(), "Options").press();
    PauseGUI& pause = Find<PauseGUI>();
    ASSERT_TRUE(Until([&] { return meta().isInOptionsMode() && pause.isVisible; }));
    EXPECT_TRUE(Find<MainMenuGUI>().sceneObject().activeInTree());

    // Restart in the menu scene does nothing.
    ButtonOf(pause, "Restart").press();
    // Three frames for a wrong request to show before its absence is checked.
    step(3);
    EXPECT_FALSE(meta().hasNextScene());
    EXPECT_TRUE(meta().isInOptionsMode());

    ButtonOf(pause, "MainMenu").press();
    // The request is caught while it is pending; the next wait needs it to be gone again.
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Menu, -1); }));
    // Through the loading screen into the menu scene and its menu again.
    EXPECT_TRUE(Until(
        [&] {
            // The menu was already up in StartUp, so the active scene's name is what tells the new
            // menu from the old one. The longer limit leaves room for the fades and two scene
            // changes.
            return !meta().hasNextScene() && world().scenes().active().name() == "Main_Menu" &&
                   meta().isInMenuSceneMode() && meta().isInMenuMode() && Find<MainMenuGUI>().isVisible;
        },
        600));
    // The reference was taken before the scene change, so this also relies on the screen object
    // outliving it.
    EXPECT_FALSE(pause.isVisible);
}

TEST_F(MenuFlowTest, ContinueFromTheMenuReturnsToTheMenuMode) {
    ReachMenu();
    ButtonOf(Find<MainMenuGUI>(), "Options").press();
    PauseGUI& pause = Find<PauseGUI>();
    ASSERT_TRUE(Until([&] { return pause.isVisible; }));
    ButtonOf(pause, "Continue").press();
    // Continue has to lead back to the mode the screen was opened from. Here that is the menu, so
    // the playing mode must stay off.
    ASSERT_TRUE(Until([&] { return meta().isInMenuMode() && !pause.isVisible; }));
    EXPECT_FALSE(meta().isInPlayingMode());
    EXPECT_TRUE(Find<MainMenuGUI>().isVisible);
}

TEST_F(MenuFlowTest, TheFirstLevelLoadsThroughTheLoadingScreen) {
    ReachMenu();
    // Recording starts once the menu is up, so the list holds just the commands of this one load.
    RecordSceneCommands();
    ButtonOf(Find<MainMenuGUI>(), "Play").press();
    LevelSelectorGUI& list = Find<LevelSelectorGUI>();
    ASSERT_TRUE(Until([&] { return list.sceneObject().activeInTree(); }));
    ASSERT_FALSE(list.buttons.empty());
    list.buttons[0]->sceneObject().find<engine::UiButton>()->press();

    LoadingGUIInternal& loading = Find<LoadingGUIInternal>();
    // The coroutine has to be seen running first. Without this wait, the next one would be met at
    // once, before the load had begun.
    ASSERT_TRUE(Until([&] { return loading.changeSceneEnumerator.running(); }));
    ASSERT_TRUE(Until([&] { return !loading.changeSceneEnumerator.running(); }, 600));
    // The loading scene is announced before the time scale drops; the level is announced with the
    // time scale still at 0, after the level scene has taken over.
    EXPECT_EQ(commands,
              (std::vector<std::string>{"8,-1 scale 1.000000 in StartUp", "4,0 scale 0.000000 in BakedLevel0"}));
    EXPECT_FALSE(meta().hasNextScene());
    // The level was announced at scale 0, so this shows that the loading screen gives the time
    // scale back when it ends.
    EXPECT_EQ(clock().scale(), 1.0f);
    // Uncovered: the panel is down again (the screen object itself stays up).
    ASSERT_NE(loading.Temp.get(), nullptr);
    EXPECT_FALSE(loading.Temp->sceneObject().activeInTree());
    // The modes are waited for on their own, as they may follow a little after the loading
    // coroutine has ended.
    ASSERT_TRUE(Until([&] { return meta().isInGameSceneMode() && meta().isInPlayingMode(); }));
    ASSERT_TRUE(meta().hasActiveScene());
    EXPECT_EQ(meta().activeScene()->Scene, Scenes::Game);
    EXPECT_EQ(meta().activeScene()->Index, 0);
    // One loaded scene means that both the start-up scene and the loading scene have been
    // unloaded.
    EXPECT_EQ(world().scenes().loadedCount(), 1);
}

// The start-up scene with the logo: the studio graphic, and under the colour group a picker with two
// swatches (each button picks its index) and the continue control that goes on to the game.
constexpr const char* kLogoScene = R"({"kind":"scene","version":1,"objects":[
    {"id":1,"name":"Logo","components":[{"id":2,"type":"UiImage"},
        {"id":3,"type":"Logo","fields":{"WenmoorImage":{"cmp":2},"ColorPickerGroup":{"cmp":5}}}]},
    {"id":4,"name":"ColorPickerGroup","parent":1,"components":[{"id":5,"type":"UiGroup"}]},
    {"id":6,"name":"ColorPicker","parent":4,"components":[{"id":7,"type":"ColorPickerGUI",
        "fields":{"ColorSelection":[{"obj":8},{"obj":9}],"ColorImage":[{"cmp":12},{"cmp":16}]}}]},
    {"id":8,"name":"Selection0","parent":6},
    {"id":9,"name":"Selection1","parent":6},
    {"id":10,"name":"Swatch0","parent":6,"components":[{"id":11,"type":"UiRect"},{"id":12,"type":"UiImage"},
        {"id":13,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":6},"method":"OnColorButton","argument":1,"int":0}]}}}]},
    {"id":14,"name":"Swatch1","parent":6,"components":[{"id":15,"type":"UiRect"},{"id":16,"type":"UiImage"},
        {"id":17,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":6},"method":"OnColorButton","argument":1,"int":1}]}}}]},
    {"id":18,"name":"Continue","parent":4,"components":[{"id":19,"type":"UiRect"},
        {"id":20,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":1},"method":"LoadNextScene"}]}}}]}]})";

class LogoFlowTest : public MenuFlowTest {
protected:
    void SetUp() override {
        MenuFlowTest::SetUp();
        // Written after the base SetUp, which puts an empty scene at this same path; the later
        // write is the one the boot reads.
        writeResource("Scenes/StartUp.scene.json", kLogoScene);
    }
    // Looks through the transforms below the logo because objects such as Selection0 carry no
    // component of their own in the scene. It throws once the start-up scene and its logo are
    // gone, so call it before the level takes over.
    engine::SceneObject& Named(const std::string& name) {
        std::vector<Logo*> logos;
        world().findAll<Logo>(logos, true);
        if (logos.empty()) throw std::runtime_error("missing logo");
        std::vector<engine::Transform*> all;
        logos.front()->sceneObject().findAllInTree(all, true);
        for (engine::Transform* t : all)
            if (t->sceneObject().name() == name) return t->sceneObject();
        throw std::runtime_error("missing " + name);
    }
    // A pending next scene means the load is still under way, so the scene's name alone would not
    // be enough.
    bool InLevel(const std::string& scene) {
        return !meta().hasNextScene() && world().scenes().active().name() == scene && meta().isInPlayingMode();
    }
    std::filesystem::path SaveFile() { return harness.root() / "Persistent" / "Documents" / "PlayerPrefsLocalStorage"; }
    // A save from an earlier run that reached level 1.
    void SaveReachingLevel1() {
        // The save is written before the boot, when the folder may not exist yet, and the stream
        // would not create it.
        std::filesystem::create_directories(SaveFile().parent_path());
        // The temporary stream closes at the end of this statement, so the whole save is on disk
        // before the boot reads it. The highest ID stored is 1, which is the level index the later
        // runs expect.
        std::ofstream(SaveFile(), std::ios::binary)
            << R"({"Entries":[{"Key":"color","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"color\"}"},)"
               R"({"e":10,"f":"{\"ColorIndex\":0}"}]}},{"Key":"map_0","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"map_0\"}"},)"
               R"({"e":21,"f":"{\"ID\":0}"},{"e":60,"f":"{}"}]}},{"Key":"map_1","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"map_1\"}"},)"
               R"({"e":21,"f":"{\"ID\":1}"},{"e":60,"f":"{}"}]}}]})";
    }
    // Reads the raw bytes, so two results can be compared exactly. A missing file gives an empty
    // string.
    std::string SaveText() {
        std::ifstream in(SaveFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// The highest level stored cannot be loaded: the start-up takes the player to the main menu, where
// another level can be picked, with one line saying so; the save stays as it was.
class UnloadableLevelTest : public LogoFlowTest, public ::testing::WithParamInterface<testing::UnloadableScene> {};

TEST_F(LogoFlowTest, AFreshSaveGoesThroughTheColourChoiceToTheFirstLevel) {
    harness.boot();
    const double start = clock().time();
    engine::UiGroup& group = *Named("ColorPickerGroup").find<engine::UiGroup>();
    ASSERT_TRUE(Until([&] { return group.interactable; }, 600));
    // A lower bound only: the colour group may not open before both delays and the duration have
    // passed, less 0.05 of slack. The upper limit is the 600 frames of the wait.
    EXPECT_GE(clock().time() - start,
              LogoConstants::FadeInDelay + LogoConstants::Duration + LogoConstants::FadeOutDelay - 0.05);
    // With a fresh save the logo stops here and waits for the player.
    EXPECT_FALSE(meta().hasNextScene());

    // The swatch's binding passes its own index, 1 here, to the picker. No frame is stepped
    // between the press and the checks, so the colour must be stored and the mark moved within the
    // press itself.
    Named("Swatch1").find<engine::UiButton>()->press();
    PlayerPrefsEntity* color = contexts().playerPrefs().GetGroup(PlayerPrefsMatcher::ColorIndex()).GetSingleEntity();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->colorIndex()->ColorIndex, 1);
    EXPECT_FALSE(Named("Selection0").activeSelf());
    EXPECT_TRUE(Named("Selection1").activeSelf());

    // The continue button targets the logo, not the picker. With nothing stored beyond level 0,
    // its LoadNextScene asks for index 0.
    Named("Continue").find<engine::UiButton>()->press();
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 0); }));
    EXPECT_TRUE(Until([&] { return InLevel("BakedLevel0"); }, 600));
}

TEST_F(LogoFlowTest, ASecondRunGoesFromTheLogoStraightToTheHighestStoredLevel) {
    SaveReachingLevel1();
    harness.boot();
    const double start = clock().time();
    // No button is pressed in this run: the request for index 1 has to come from the stored levels
    // alone.
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 1); }, 600));
    EXPECT_GE(clock().time() - start,
              LogoConstants::FadeInDelay + LogoConstants::Duration + LogoConstants::FadeOutDelay - 0.05);
    // Checked while the request is still pending, because the group can only be found as long as
    // the start-up scene is there.
    EXPECT_FALSE(Named("ColorPickerGroup").find<engine::UiGroup>()->interactable);
    EXPECT_TRUE(Until([&] { return InLevel("BakedLevel1"); }, 600));
}

TEST_P(UnloadableLevelTest, TheStartUpReturnsToTheMainMenu) {
    const testing::UnloadableScene& c = GetParam();
    SaveReachingLevel1();
    // Taken before the boot, as the state the save must still have at the end.
    const std::string saved = SaveText();
    // Replaces the good level 1 scene from SetUp with the parameter's text, so the level is still
    // listed in the build but its load is refused.
    writeResource("Scenes/BakedLevel1.scene.json", c.text);
    harness.boot();
    // The start-up still asks for level 1 first; the way back to the menu begins only once that
    // load has failed.
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 1); }, 600));
    EXPECT_TRUE(Until(
        [&] {
            return !meta().hasNextScene() && world().scenes().active().name() == "Main_Menu" &&
                   meta().isInMenuSceneMode() && meta().isInMenuMode() && Find<MainMenuGUI>().isVisible;
        },
        600))
        << world().scenes().active().name();
    // Runs on after the menu is back, so that a second try at the stored level would show up in
    // the checks below.
    step(30);
    EXPECT_FALSE(meta().isInGameSceneMode());
    EXPECT_FALSE(meta().hasNextScene());
    EXPECT_EQ(world().scenes().loadedCount(), 1);
    // Exactly one line for the return to the menu and one for the refusal itself: a repeated
    // attempt would raise these counts.
    EXPECT_EQ(log().count(engine::LogLevel::Error, "The scene BakedLevel1 could not be loaded; back to Main_Menu"), 1);
    EXPECT_EQ(log().count(engine::LogLevel::Error, c.refusal), 1);
    // The bytes are unchanged, so the failed load neither drops level 1 from the save nor rewrites
    // it.
    EXPECT_EQ(SaveText(), saved);
}

INSTANTIATE_TEST_SUITE_P(EachRefusal, UnloadableLevelTest, ::testing::ValuesIn(testing::UnloadableScenes()),
                         [](const ::testing::TestParamInfo<testing::UnloadableScene>& info) {
                             // Google Test makes this the end of the test's name, so each entry's
                             // name has to be unique and hold only letters, digits and
                             // underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace bix
