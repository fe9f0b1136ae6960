// The menu screens on small fixtures: the main menu's requests, the level list over the stored maps,
// the three-button screen inside and outside a level, and the paused-game screen's volume bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/prefs/PlayerPrefsSystems.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "generated/contexts/playerPrefs/PlayerPrefsEventSystems.h"
#include "loop/ScenaUIFeature.h"
#include "presentation/config/BixConfiguration.h"
#include "ui/menus/Menus.h"

namespace bix {
namespace {

// Puts menu screens on bare scene objects and checks how they answer to mode flags and button
// handlers. Screen creates the object, lets the test fill in its fields and initialises it on the
// shared contexts; Frame then runs a ScenaUIFeature on the same contexts, and that is when a mode
// flag shows or hides a screen. Handlers are called directly, and their results are read back as
// switch flags or as scene requests on the input context. A derived fixture adds stored volumes
// and two event systems that its test runs by hand.
class MenusTest : public engine::testing::EngineTest {
protected:
    MenusTest() {
        engine::installUi(engine());
        harness.boot();
        world().catalog().add<LevelSelectorButtonGUI>("LevelSelectorButtonGUI");
        Contexts::ResetSharedInstanceForTests();
        BixConfiguration::ResetForTests();
        BixConfiguration::Instance(std::make_shared<BixConfiguration>());
        BixConfiguration::hasInstance = true;
    }
    // Screens go first, then the feature, then the contexts both were built on. developmentBuild
    // and the time scale outlive the fixture, so a changed value would reach the next test.
    ~MenusTest() override {
        for (engine::SceneObject* o : made) world().destroyNow(*o);
        ui.reset();
        Contexts::ResetSharedInstanceForTests();
        BixConfiguration::ResetForTests();
        LevelSelectorGUI::developmentBuild = false;
        clock().setScale(1.0f);
    }
    Contexts& contexts() { return Contexts::sharedInstance(); }
    MetaContext& meta() { return contexts().meta(); }

    // A screen on an inactive object, its fields set by `setup`, then initialised.
    template <class T, class F>
    T& Screen(const std::string& name, F setup) {
        engine::SceneObject& o = world().create(name);
        made.push_back(&o);
        o.add<engine::UiRect>();
        T& screen = o.add<T>();
        // Fields have to be set before Initialize: the level list, for one, has its sixteen
        // buttons by the time Screen returns.
        setup(screen, o);
        screen.Initialize(contexts());
        // One feature serves all screens of a test. It belongs to the contexts it was built on, so
        // a test that resets those has to clear ui too, or the old feature would stay in use here.
        if (!ui) ui = std::make_unique<ScenaUIFeature>(contexts());
        return screen;
    }
    engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name) {
        engine::SceneObject& o = world().create(name);
        o.transform().setParent(&parent.transform(), false);
        return o;
    }
    void Frame() {
        ui->Execute();
        ui->Cleanup();
    }
    // Reading does not consume the requests: they are listed again on each call until their
    // entities are destroyed.
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (InputEntity* e : contexts().input().GetEntities())
            if (e->hasChangeScene())
                out.push_back(std::to_string(static_cast<int>(e->changeScene()->RequestedScene)) + "," +
                              std::to_string(e->changeScene()->Index));
        return out;
    }
    void StoreMaps(const std::vector<int>& maps) {
        for (int id : maps) PlayerPrefsExtension::CreateNewMap(contexts().playerPrefs(), id);
    }

    std::vector<engine::SceneObject*> made;
    std::unique_ptr<ScenaUIFeature> ui;
};

TEST_F(MenusTest, TheMainMenuShowsInTheMenuAndOptionsModesAndRequestsTheNextMode) {
    MainMenuGUI& menu = Screen<MainMenuGUI>("MainMenuGUI", [](MainMenuGUI&, engine::SceneObject&) {});
    EXPECT_EQ(menu.Layer(), 0);
    Frame();
    EXPECT_FALSE(menu.sceneObject().activeSelf());
    meta().isInOptionsMode(true);
    Frame();
    EXPECT_TRUE(menu.sceneObject().activeSelf());
    meta().isInOptionsMode(false);
    meta().isInLevelSelectorMode(true);
    Frame();
    EXPECT_FALSE(menu.sceneObject().activeSelf());

    // The handler raises its switch flag at once, with no frame run in between.
    menu.OnPlayButton();
    EXPECT_TRUE(meta().isSwitchToLevelSelectorMode());
    EXPECT_FALSE(meta().isSwitchToOptionsMode());
    menu.OnOptionsButton();
    EXPECT_TRUE(meta().isSwitchToOptionsMode());
}

TEST_F(MenusTest, TheLevelListOpensTheStoredLevelsOnly) {
    // Written before the screen is made, because its setup loads the template. The button type is
    // found under the name the fixture registered in the catalog.
    writeResource("Templates/LevelButton.tpl.json", R"({"kind":"template","objects":[
        {"id":1,"name":"LevelButton","components":[{"id":2,"type":"LevelSelectorButtonGUI"}]},
        {"id":3,"name":"Label","parent":1,"components":[{"id":4,"type":"UiRect"},{"id":5,"type":"UiText"}]}]})");
    engine::SceneObject* layout = nullptr;
    LevelSelectorGUI& list =
        Screen<LevelSelectorGUI>("LevelSelectorGUI", [&](LevelSelectorGUI& s, engine::SceneObject& o) {
            layout = &Child(o, "Layout");
            s.LayoutNode = engine::Ref<engine::Transform>(&layout->transform());
            s.Prefab = world().assets().load<engine::ObjectTemplate>("Templates/LevelButton");
        });
    ASSERT_EQ(list.buttons.size(), 16u);
    EXPECT_EQ(layout->transform().childCount(), 16);
    // The maps are stored after the buttons were made, so it is OnShow that decides which of them
    // open.
    StoreMaps({0, 2});

    struct Case {
        const char* name;
        bool development;
        std::vector<int> enabled;
    } const cases[] = {{"stored maps", false, {0, 2}},
                       {"development build", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSelectorGUI::developmentBuild = c.development;
        // Each showing updates the same sixteen buttons: button 1 is closed and red with maps 0
        // and 2 stored, then open and white in a development build.
        list.OnShow();
        for (int i = 0; i < 16; ++i) {
            LevelSelectorButtonGUI& button = *list.buttons[static_cast<std::size_t>(i)];
            const bool open = std::find(c.enabled.begin(), c.enabled.end(), i) != c.enabled.end();
            EXPECT_EQ(button.isEnabled, open) << i;
            EXPECT_EQ(button.LevelID, i);
            EXPECT_EQ(button.LevelName, "BakedLevel" + std::to_string(i));
            std::vector<engine::UiText*> labels;
            button.sceneObject().findAllInChildren(labels, true);
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0]->text, button.LevelName);
            EXPECT_EQ(labels[0]->color, open ? engine::Color::white() : engine::Color::red());
        }
    }

    // The last row left every button open. This showing closes those without a map again, so
    // button 1 requests nothing while button 2 requests level 2.
    LevelSelectorGUI::developmentBuild = false;
    list.OnShow();
    list.buttons[1]->OnClick();
    EXPECT_TRUE(Requests().empty());
    list.buttons[2]->OnClick();
    EXPECT_EQ(Requests(), (std::vector<std::string>{"4,2"}));
}

TEST_F(MenusTest, ThePauseScreenActsOnlyWhereItsButtonsMakeSense) {
    struct Case {
        const char* name;
        Scenes scene;
        int index;
        bool playing;                      // Continue requests the playing mode, else the menu mode
        std::vector<std::string> restart;  // the requests after Restart
        bool playerDead;
    } const cases[] = {{"in a level", Scenes::Game, 2, true, {"4,2"}, true},
                       {"over the main menu", Scenes::Menu, -1, false, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts on new contexts, and clearing ui makes Screen build a feature for them.
        Contexts::ResetSharedInstanceForTests();
        ui.reset();
        PauseGUI& pause = Screen<PauseGUI>("PauseGUI", [](PauseGUI&, engine::SceneObject&) {});
        meta().ReplaceActiveScene(c.scene, c.index);
        // Restart marks the player dead in a level, so one has to exist; over the menu the same
        // entity must stay alive.
        GameEntity* player = contexts().game().CreateEntity();
        player->isPlayer(true);

        pause.OnContinueButton();
        EXPECT_EQ(meta().isSwitchToPlayingMode(), c.playing);
        EXPECT_EQ(meta().isSwitchToMenuMode(), !c.playing);
        pause.OnRestartButton();
        EXPECT_EQ(Requests(), c.restart);
        EXPECT_EQ(player->isDead(), c.playerDead);
        // Restart in a level leaves 4,2 behind. With it removed, the next list holds the main menu
        // button's request alone.
        for (InputEntity* e : contexts().input().GetEntities()) e->Destroy();
        pause.OnMainMenuButton();
        EXPECT_EQ(Requests(), (std::vector<std::string>{"2,-1"}));

        // Shown in the options mode; leaving it always lets time run again.
        meta().isInOptionsMode(true);
        Frame();
        // Time is stopped by hand after the screen has been shown for a frame, so the scale of 1
        // can come only from the frame that hides it.
        clock().setScale(0.0f);
        meta().isInOptionsMode(false);
        Frame();
        EXPECT_EQ(clock().scale(), 1.0f);
        world().destroyNow(pause.sceneObject());
        // The screen is already destroyed and is the newest entry in made; left there, the
        // destructor would destroy it a second time.
        made.pop_back();
    }
}

// The paused-game screen with its two volume bars (each fill inside its bar) and a colour picker.
class OptionsGUITest : public MenusTest {
protected:
    OptionsGUITest() {
        // The volumes are stored before the screen is made. They sit at opposite ends, 0 and 1, so
        // a mix-up of sound and music would show in the fill widths.
        PlayerPrefsContext& prefs = contexts().playerPrefs();
        prefs.CreateEntity()->AddSoundVolume(0.0f);
        prefs.CreateEntity()->AddMusicVolume(1.0f);
        prefs.CreateEntity()->AddColorIndex(0);
        options = &Screen<OptionsGUI>("OptionsGUI", [&](OptionsGUI& s, engine::SceneObject& o) {
            // The screen is handed the fills alone, yet its soundScrollbar and musicScrollbar are
            // later found to be the bars around them, so each fill must be a child of its bar.
            // Sound is built first and is therefore bars[0].
            s.SoundScrollbarBackground = Fill(o, "Sound");
            s.MusicScrollbarBackground = Fill(o, "Music");
            s.Background = engine::Ref<engine::SceneObject>(&Child(o, "Background"));
            s.ColorPicker = engine::Ref<ColorPickerGUI>(&Child(o, "ColorPicker").add<ColorPickerGUI>());
        });
        soundEvents = std::make_unique<AnySoundVolumeEventSystem>(contexts());
        musicEvents = std::make_unique<AnyMusicVolumeEventSystem>(contexts());
    }
    engine::Ref<engine::UiRect> Fill(engine::SceneObject& screen, const std::string& name) {
        engine::SceneObject& barObject = Child(screen, name + "Bar");
        barObject.add<engine::UiRect>().sizeBeyondAnchors = {400.0f, 20.0f};
        engine::UiScrollbar& bar = barObject.add<engine::UiScrollbar>();
        engine::SceneObject& fill = Child(barObject, name + "Fill");
        engine::UiRect& rect = fill.add<engine::UiRect>();
        bars.push_back(&bar);
        return engine::Ref<engine::UiRect>(&rect);
    }
    void Events() {
        // The qualified name calls the base class's Execute without virtual dispatch. A changed
        // volume moves the fill when this runs, not when the entity is written.
        soundEvents->ReactiveSystem<PlayerPrefsEntity>::Execute();
        musicEvents->ReactiveSystem<PlayerPrefsEntity>::Execute();
    }
    float Width(const engine::Ref<engine::UiRect>& fill) { return fill->size().x; }

    OptionsGUI* options = nullptr;
    std::vector<engine::UiScrollbar*> bars;
    std::unique_ptr<AnySoundVolumeEventSystem> soundEvents;
    std::unique_ptr<AnyMusicVolumeEventSystem> musicEvents;
};

TEST_F(OptionsGUITest, VolumeBarsShowAndWriteTheStoredVolumes) {
    EXPECT_EQ(options->soundScrollbar.get(), bars[0]);
    EXPECT_EQ(options->musicScrollbar.get(), bars[1]);
    Frame();  // hidden outside the paused mode
    meta().isInPausedMode(true);
    Frame();
    // The stored volumes at once: sound 0 is a fill of 3, music 1 one of 353.
    EXPECT_FLOAT_EQ(Width(options->SoundScrollbarBackground), 3.0f);
    EXPECT_FLOAT_EQ(Width(options->MusicScrollbarBackground), 353.0f);
    EXPECT_FLOAT_EQ(bars[1]->value(), 1.0f);
    EXPECT_TRUE(options->Background->activeSelf());
    EXPECT_NE(options->ColorPicker->colorEntity, nullptr);

    // Moving a bar writes the volume; its change event moves the fill.
    options->OnSoundScrollbarChanged(0.5f);
    EXPECT_FLOAT_EQ(options->soundEntity->soundVolume()->SoundVolume, 0.5f);
    Events();
    // A fill is 3 + 350 * volume wide, so 0.5 gives 178. The test called the handler and never
    // moved the bar, so the bar's 0.5 was set by the screen.
    EXPECT_FLOAT_EQ(Width(options->SoundScrollbarBackground), 178.0f);
    EXPECT_FLOAT_EQ(bars[0]->value(), 0.5f);

    // Hidden: time runs again, the screen hears no more volume changes; shown again it does.
    clock().setScale(0.0f);
    meta().isInPausedMode(false);
    Frame();
    EXPECT_EQ(clock().scale(), 1.0f);
    EXPECT_FALSE(options->Background->activeSelf());
    // With the listener gone, a volume written while hidden passes the screen by: the fill stays
    // at 178 although the volume is 1. The next showing reads the stored volume, and the fill
    // becomes 353 with no event run.
    EXPECT_FALSE(options->listenerEntity->hasAnySoundVolumeListener());
    options->soundEntity->ReplaceSoundVolume(1.0f);
    Events();
    EXPECT_FLOAT_EQ(Width(options->SoundScrollbarBackground), 178.0f);
    meta().isInPausedMode(true);
    Frame();
    EXPECT_FLOAT_EQ(Width(options->SoundScrollbarBackground), 353.0f);

    // Closing raises the switch flag for the playing mode, visible without another frame.
    options->OnClose();
    EXPECT_TRUE(meta().isSwitchToPlayingMode());
}

}  // namespace
}  // namespace bix
