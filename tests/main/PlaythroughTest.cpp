// The shipped game played from its first scene with a fresh save folder, on the shipped content:
// taps on the screens and the joystick are the engine's scripted touches at screen points, each
// step waits (with a timeout) for what it should bring about, and two pictures of the run are
// written as bitmaps under the build folder and read back at known pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneDirector.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/Widgets.h"
#include "framework/core/TarnInput.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "presentation/image/BmpEncoder.h"
#include "presentation/views/PickupViews.h"
#include "presentation/views/PlayerViews.h"
#include "tests/main/MainTestState.h"
#include "tests/main/PlayedGame.h"
#include "tests/main/ScriptedTouches.h"
#include "ui/hud/MessageGUI.h"
#include "ui/loading/LoadingGUIInternal.h"
#include "ui/loading/Logo.h"
#include "ui/menus/ColorPickerGUI.h"
#include "ui/menus/Menus.h"

#if !defined(BIX_CONTENT_DIR) || !defined(BIX_TEST_OUTPUT_DIR)
#error "the test plays the shipped content and writes its pictures under the build folder"
#endif

namespace bix {
namespace {

constexpr float kTenth = 76.8f;                     // a tenth of the 768 pixels of the headless screen
constexpr engine::Vec2 kWalk{3.0f * kTenth, 0.0f};  // past the stick's full deflection to the right
constexpr engine::Vec2 kFly{0.7f * kTenth, 0.7f * kTenth};
constexpr int kSeconds = 60;  // frames

using testing::Bitmap;
using testing::Bytes;
using testing::Near;

class PlaythroughTest : public engine::testing::EngineTest {
protected:
    // The shared state is reset before each test only: the level's views still hold entities of
    // the shared contexts when the harness takes the scenes down.
    void SetUp() override {
        TarnInput::ResetForTests();
        // As the application readies its engine: the UI first, then the game's types and hooks.
        engine::installUi(engine());
        testing::StartMain(engine());
        std::vector<std::string> buildList;
        ASSERT_TRUE(testing::UseContent(world(), BIX_CONTENT_DIR, buildList));
        ASSERT_GE(buildList.size(), 5u);
        EXPECT_EQ(engine::SceneDirector::nameFromPath(buildList[1]), "Loading");
        world().scenes().setBuildList(std::move(buildList));
    }
    void TearDown() override { TarnInput::ResetForTests(); }

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static MetaContext& meta() { return contexts().meta(); }
    static GameEntity* Player() { return contexts().game().playerEntity(); }
    static Vector3 Where() { return Player()->position()->Position; }
    static int Checkpoint() {
        return meta().hasSelectedCheckpointID() ? meta().selectedCheckpointID()->CheckpointID : -1;
    }
    std::string Scene() { return world().scenes().active().name(); }
    bool InLevel(const std::string& scene) {
        return !meta().hasNextScene() && Scene() == scene && meta().isInGameSceneMode() && meta().isInPlayingMode() &&
               Player() != nullptr;
    }
    std::string Saved() const { return testing::SavedFile(harness); }
    static bool HasKey(std::string_view key) {
        for (PlayerPrefsEntity* e : contexts().playerPrefs().GetEntities())
            if (e->hasCloudKey() && e->cloudKey()->CloudKey == key) return true;
        return false;
    }
    static int StoredColour() {
        PlayerPrefsEntity* e = contexts().playerPrefs().GetGroup(PlayerPrefsMatcher::ColorIndex()).GetSingleEntity();
        return e != nullptr ? e->colorIndex()->ColorIndex : -1;
    }

    // Steps frames until the condition holds; false when the timeout passes first.
    bool Until(const std::function<bool()>& condition, int timeoutFrames) {
        return testing::StepUntil(harness, condition, timeoutFrames);
    }

    template <class T>
    T& Find() {
        return testing::Find<T>(world());
    }
    static engine::SceneObject& Named(engine::Component& in, const std::string& name) {
        return testing::Named(in, name);
    }
    static engine::Vec2 Centre(engine::SceneObject& object) { return testing::Centre(object); }
    std::uint64_t Next() { return clock().frame() + 1; }
    testing::ScriptedTouches touches{backend().input(), clock(), [this] { step(); }};
    void Tap(engine::Vec2 at) { touches.Tap(at); }
    void Tap(engine::SceneObject& object) { Tap(Centre(object)); }
    void Stick(engine::Vec2 offset) { touches.Stick(offset); }
    void LetGo() { touches.LetGo(); }

    Bitmap Screenshot(const std::string& name) {
        Bitmap read = testing::Screenshot(harness, name);
        EXPECT_EQ(read.width(), 1366);
        EXPECT_EQ(read.height(), 768);
        return read;
    }
    static engine::Color32 At(const Bitmap& picture, engine::Vec2 screen) {
        return picture.at(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    // From a fresh start to the main menu of the start-up scene (or, with `menuScene`, of the menu
    // scene loaded first in its place, whose menu nothing covers), its show transition done.
    void ReachTheMenu(bool menuScene = false) {
        if (menuScene) {
            engine::World& w = world();
            engine().setFirstSceneLoader([&w] { w.scenes().loadNow(2, engine::SceneLoad::Replace); });
        }
        harness.boot();
        MainMenuGUI& menu = Find<MainMenuGUI>();
        ASSERT_TRUE(Until(
            [&] {
                return Scene() == (menuScene ? "Main_Menu" : "StartUp") && meta().isInMenuMode() && menu.isVisible &&
                       menu.herp.get() != nullptr && !menu.herp->isTransforming();
            },
            2 * kSeconds));
        EXPECT_EQ(Errors(), "");
    }
    // Level 0 has just started: its save is the first run's, one frame later.
    void EnterLevelZero() {
        ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 0); }, kSeconds));
        ASSERT_TRUE(Until([&] { return Scene() == "BakedLevel0" && meta().isInGameSceneMode(); }, 10 * kSeconds));
        step();
        EXPECT_EQ(Saved(), testing::kFirstRunSave);
        EXPECT_EQ(Saved().size(), 449u);
        ASSERT_TRUE(Until([&] { return InLevel("BakedLevel0") && Uncovered(); }, 5 * kSeconds));
    }
    std::string Errors() { return testing::ErrorLines(log()); }
    static bool NextSceneIs(Scenes scene, int index) { return testing::NextSceneIs(scene, index); }
    bool Uncovered() { return testing::Uncovered(world()); }
    // Frames with the stick held at the offset until the condition holds.
    bool Steer(engine::Vec2 offset, const std::function<bool()>& condition, int timeoutFrames) {
        Stick(offset);
        return Until(condition, timeoutFrames);
    }
};

TEST_F(PlaythroughTest, FromTheLogoThroughTheFirstTwoLevelsIntoTheThird) {
    ReachTheMenu();
    // The logo fades in and out over the menu; on a first run the colour choice follows.
    Logo& logo = Find<Logo>();
    ASSERT_NE(logo.ColorPickerGroup.get(), nullptr);
    engine::UiGroup& group = *logo.ColorPickerGroup;
    ASSERT_TRUE(Until([&] { return group.interactable; }, 5 * kSeconds));
    EXPECT_GE(clock().time(), LogoConstants::FadeInDelay + LogoConstants::Duration + LogoConstants::FadeOutDelay);
    EXPECT_FALSE(meta().hasNextScene());

    // Each swatch stores its own colour and marks only itself; the last pick is the default one,
    // so the save stays the first run's.
    ColorPickerGUI& picker = *Named(group, "ColorPicker").find<ColorPickerGUI>();
    ASSERT_EQ(picker.ColorSelection.size(), 4u);
    for (int k : {2, 0}) {
        Tap(Named(group, "Swatch" + std::to_string(k)));
        EXPECT_EQ(StoredColour(), k);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(picker.ColorSelection[static_cast<std::size_t>(j)]->activeSelf(), j == k) << k << " " << j;
    }
    Tap(Named(group, "Continue"));
    EnterLevelZero();

    // The picture of level 0: the ground's body below the ground line and the player in its colour.
    const Bitmap level = Screenshot("playthrough_level0");
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    PlayerViewBehaviour& view = Find<PlayerViewBehaviour>();
    const engine::Vec3 player = camera->worldToScreen(view.transform().position());
    const engine::Vec3 ground = camera->worldToScreen({2.0f, -0.45f, 0.0f});
    EXPECT_TRUE(Near(At(level, {ground.x, ground.y}), Bytes(0.55f, 0.4f, 0.28f)))
        << "the ground's body material at " << ground.x << ", " << ground.y;
    EXPECT_TRUE(Near(At(level, {player.x, player.y}), Bytes(0.95f, 0.55f, 0.2f), 6))
        << "the first player colour at " << player.x << ", " << player.y;

    // The joystick walks to the checkpoint and on to the food.
    ASSERT_TRUE(Steer(
        kWalk, [&] { return Checkpoint() == 1; }, 10 * kSeconds));
    EXPECT_NEAR(Where().x, 4.0f, 0.4f);
    BixFoodViewBehaviour& food = Find<BixFoodViewBehaviour>();
    const float beforeFood = Player()->health()->Health;
    ASSERT_TRUE(Until([&] { return !food.sceneObject().activeSelf(); }, 10 * kSeconds));
    EXPECT_GT(Player()->health()->Health, beforeFood);

    // On into the rat: the player dies and the level comes back with it at the checkpoint.
    float lastX = Where().x;
    ASSERT_TRUE(Until(
        [&] {
            if (Player() == nullptr) return true;
            lastX = Where().x;
            return Player()->isDead();
        },
        10 * kSeconds));
    EXPECT_NEAR(lastX, 7.7f, 0.3f) << "stopped by the rat";
    LetGo();
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 0); }, 2 * kSeconds));
    ASSERT_TRUE(Until(
        [&] {
            return Scene() == "BakedLevel0" && meta().isInGameSceneMode() && !meta().hasNextScene() &&
                   Player() != nullptr && !Player()->isDead();
        },
        10 * kSeconds));
    EXPECT_NEAR(Where().x, 4.0f, 0.05f) << "at the checkpoint";
    EXPECT_EQ(Checkpoint(), 1);
    step();
    EXPECT_EQ(Saved(), testing::kFirstRunSave) << "nothing new to store after the reload";
    ASSERT_TRUE(Until([&] { return InLevel("BakedLevel0") && Uncovered(); }, 5 * kSeconds));

    // Walk up to the rat, fly over it, walk on to the map end.
    ASSERT_TRUE(Steer(
        kWalk, [&] { return Where().x > 7.2f; }, 10 * kSeconds));
    ASSERT_TRUE(Steer(
        kFly, [&] { return Where().x > 8.6f; }, 10 * kSeconds));
    ASSERT_FALSE(Player()->isDead());
    // A level stick holds the height flown to: let go, land past the rat, and walk on from there.
    LetGo();
    ASSERT_TRUE(Until([&] { return Player()->isLanded(); }, 5 * kSeconds));
    EXPECT_GT(Where().x, 8.3f);
    ASSERT_TRUE(Steer(
        kWalk, [&] { return HasKey("map_1"); }, 15 * kSeconds));
    LetGo();
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 1); }, 2 * kSeconds));
    ASSERT_TRUE(Until([&] { return Scene() == "BakedLevel1" && meta().isInGameSceneMode(); }, 10 * kSeconds));
    step();
    EXPECT_EQ(Saved(), testing::SaveWithLevelsUpTo(1));
    EXPECT_EQ(Saved().size(), 564u);
    ASSERT_TRUE(Until([&] { return InLevel("BakedLevel1") && Uncovered(); }, 5 * kSeconds));

    // Level 1's end leads on to level 2 (the levels from there on have their own route tests).
    ASSERT_TRUE(Steer(
        kWalk, [&] { return HasKey("map_2"); }, 15 * kSeconds));
    LetGo();
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Game, 2); }, 2 * kSeconds));
    ASSERT_TRUE(Until([&] { return Scene() == "BakedLevel2" && meta().isInGameSceneMode(); }, 10 * kSeconds));
    step();
    EXPECT_EQ(Saved(), testing::SaveWithLevelsUpTo(2));
    ASSERT_TRUE(Until([&] { return InLevel("BakedLevel2") && Uncovered(); }, 5 * kSeconds));
    EXPECT_EQ(Errors(), "");
}

// The start-up scene's panel hides the menu while the logo shows, centred on it; the colour
// choice then lies on a dimmer over the menu that takes every tap, so the menu's buttons under it
// change no mode.
TEST_F(PlaythroughTest, TheLogoHidesTheMenuAndTheColourChoiceTakesTheTapsMeantForTheMenu) {
    ReachTheMenu();
    MainMenuGUI& menu = Find<MainMenuGUI>();
    engine::SceneObject& play = Named(menu, "Play");
    Logo& logo = Find<Logo>();
    ASSERT_NE(logo.WenmoorImage.get(), nullptr);
    ASSERT_TRUE(Until([&] { return logo.WenmoorImage->color.a == 1.0f; }, 2 * kSeconds));
    const engine::Vec2 centre = Centre(logo.sceneObject());
    EXPECT_NEAR(centre.x, 683.0f, 1.0f) << "the logo stands in the middle";
    EXPECT_NEAR(centre.y, 384.0f, 1.0f);
    const Bitmap shown = Screenshot("playthrough_logo");
    const engine::Color32 panel = Bytes(0.08f, 0.10f, 0.14f);
    // Beside the logo: the menu's title and Options button, and a corner.
    for (engine::Vec2 at : {Centre(Named(menu, "Title")), Centre(Named(menu, "Options")), engine::Vec2{60.0f, 700.0f}})
        EXPECT_TRUE(Near(At(shown, at), panel)) << "the panel over the menu at " << at.x << ", " << at.y;

    // Taps on the menu's buttons while the logo shows and once the colour choice is up.
    engine::UiGroup& group = *logo.ColorPickerGroup;
    for (const char* when : {"the logo", "the colour choice"}) {
        SCOPED_TRACE(when);
        if (when == std::string("the colour choice")) {
            ASSERT_TRUE(Until([&] { return group.interactable && group.alpha == 1.0f; }, 5 * kSeconds));
            const Bitmap dimmed = Screenshot("playthrough_colour_choice");
            EXPECT_TRUE(Near(At(dimmed, Centre(play)), Bytes(0.30f * 0.4f, 0.65f * 0.4f, 0.35f * 0.4f), 4))
                << "the Play button shows dimmed";
        }
        for (const char* button : {"Play", "Options"}) {
            Tap(Named(menu, button));
            step(3);
            EXPECT_TRUE(meta().isInMenuMode()) << button;
            EXPECT_FALSE(meta().isInLevelSelectorMode() || meta().isSwitchToLevelSelectorMode()) << button;
            EXPECT_FALSE(meta().isInOptionsMode()) << button;
            EXPECT_FALSE(meta().hasNextScene()) << button;
        }
    }
    EXPECT_FALSE(Find<LevelSelectorGUI>().isVisible);
    EXPECT_FALSE(Find<PauseGUI>().isVisible);
    // The choice itself answers.
    Tap(Named(group, "Swatch2"));
    EXPECT_EQ(StoredColour(), 2);
    EXPECT_EQ(Errors(), "");
}

// On a first run the back key's dialog opens over the colour choice and takes the taps there as it
// does in a level: a tap beside the box and "No" close it, the choice answers again, "Yes" quits.
TEST_F(PlaythroughTest, TheBackKeyDialogOverTheColourChoiceTakesItsTaps) {
    ReachTheMenu();
    engine::UiGroup& group = *Find<Logo>().ColorPickerGroup;
    ASSERT_TRUE(Until([&] { return group.interactable && group.alpha == 1.0f; }, 5 * kSeconds));
    MessageGUI& message = Find<MessageGUI>();
    auto backKey = [&] {
        backend().input().keyDown(Next(), engine::Key::Escape).keyUp(Next() + 1, engine::Key::Escape);
        return Until([&] { return message.sceneObject().activeInTree(); }, kSeconds);
    };
    struct Case {
        const char* close;
        int swatch;  // tapped once the dialog has gone
    };
    for (const Case c : {Case{"Blocker", 2}, Case{"NoButton", 1}}) {
        SCOPED_TRACE(c.close);
        ASSERT_TRUE(backKey());
        EXPECT_EQ(message.Label->text, "Quit");
        step();  // the button row is laid out
        Tap(c.close == std::string("Blocker") ? engine::Vec2{40.0f, 40.0f} : Centre(*message.NoButton));
        EXPECT_TRUE(Until([&] { return !message.sceneObject().activeInTree(); }, kSeconds));
        Tap(Named(group, "Swatch" + std::to_string(c.swatch)));
        EXPECT_EQ(StoredColour(), c.swatch) << "the colour choice answers again";
        EXPECT_FALSE(engine().finished());
    }
    ASSERT_TRUE(backKey());
    step();
    Tap(Centre(*message.YesButton));
    EXPECT_TRUE(Until([&] { return engine().finished(); }, kSeconds)) << "Yes quits";
    EXPECT_FALSE(meta().hasNextScene()) << "not a tap on Continue under the dialog";
    EXPECT_EQ(Errors(), "");
}

TEST_F(PlaythroughTest, FromTheMenuSceneThroughTheLevelListIntoTheFirstLevel) {
    ReachTheMenu(true);
    // The back key asks whether to quit, over the menu; a touch beside the box or "No" closes it.
    MessageGUI& message = Find<MessageGUI>();
    for (const char* close : {"Blocker", "NoButton"}) {
        backend().input().keyDown(Next(), engine::Key::Escape).keyUp(Next() + 1, engine::Key::Escape);
        ASSERT_TRUE(Until([&] { return message.sceneObject().activeInTree(); }, kSeconds)) << close;
        EXPECT_EQ(message.Label->text, "Quit");
        EXPECT_EQ(message.Text->text, "Would you like to quit the game?");
        EXPECT_EQ(message.YesText->text, "Yes");
        EXPECT_EQ(message.NoText->text, "No");
        EXPECT_TRUE(message.YesButton->activeSelf() && message.NoButton->activeSelf());
        step();  // the button row is laid out
        Tap(close == std::string("Blocker") ? engine::Vec2{40.0f, 40.0f} : Centre(*message.NoButton));
        EXPECT_TRUE(Until([&] { return !message.sceneObject().activeInTree(); }, kSeconds)) << close;
        EXPECT_TRUE(meta().isInMenuMode());
    }
    // Options shows the three-button screen over the menu; its main-menu button loads the menu scene.
    MainMenuGUI& menu = Find<MainMenuGUI>();
    Tap(Named(menu, "Options"));
    PauseGUI& pause = Find<PauseGUI>();
    ASSERT_TRUE(Until(
        [&] { return meta().isInOptionsMode() && pause.isVisible && !pause.ContentHerp->isTransforming(); }, kSeconds));
    Tap(Named(pause, "MainMenu"));
    ASSERT_TRUE(Until([&] { return NextSceneIs(Scenes::Menu, -1); }, kSeconds));
    ASSERT_TRUE(Until(
        [&] {
            return Scene() == "Main_Menu" && !meta().hasNextScene() && meta().isInMenuMode() && Uncovered() &&
                   menu.isVisible && !menu.herp->isTransforming();
        },
        10 * kSeconds));
    EXPECT_FALSE(pause.isVisible);
    // The three-button screen leaves along its transition, which ends with its parts put away.
    ASSERT_TRUE(Until([&] { return !pause.ContentHerp->isTransforming() && !pause.BackgroundHerp->isTransforming(); },
                      kSeconds));
    EXPECT_FALSE(Named(pause, "Content").activeInTree());
    EXPECT_FALSE(Named(pause, "Background").activeInTree());

    // The picture of the menu: the Play button's tint at its centre over the menu scene's sky.
    engine::SceneObject& play = Named(menu, "Play");
    const Bitmap picture = Screenshot("playthrough_menu");
    EXPECT_TRUE(Near(At(picture, Centre(play)), Bytes(0.30f, 0.65f, 0.35f))) << "the Play button";
    EXPECT_TRUE(Near(At(picture, {60.0f, 700.0f}), Bytes(0.55f, 0.78f, 0.95f))) << "the menu scene's sky";

    // Play opens the list of all sixteen levels, each inside the screen and apart from the others;
    // only the first one is open on a fresh save.
    Tap(play);
    LevelSelectorGUI& list = Find<LevelSelectorGUI>();
    ASSERT_TRUE(Until([&] { return meta().isInLevelSelectorMode() && list.sceneObject().activeInTree(); }, kSeconds));
    step();  // laid out
    ASSERT_EQ(list.buttons.size(), 16u);
    std::vector<std::array<engine::Vec3, 4>> rects;
    for (std::size_t i = 0; i < list.buttons.size(); ++i) {
        LevelSelectorButtonGUI& button = *list.buttons[i];
        std::array<engine::Vec3, 4> c;
        button.sceneObject().find<engine::UiRect>()->worldCorners(c);
        EXPECT_TRUE(c[0].x >= 0 && c[0].y >= 0 && c[2].x <= 1366 && c[2].y <= 768) << i;
        for (const auto& other : rects)
            EXPECT_TRUE(c[2].x <= other[0].x || other[2].x <= c[0].x || c[2].y <= other[0].y || other[2].y <= c[0].y)
                << i << " overlaps an earlier button";
        rects.push_back(c);
        std::vector<engine::UiText*> labels;
        button.sceneObject().findAllInChildren(labels, true);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->text, "BakedLevel" + std::to_string(i));
        EXPECT_EQ(labels[0]->color, i == 0 ? engine::Color::white() : engine::Color::red()) << i;
    }
    // A level not reached yet shows its label in red: on its button that red stands out by at
    // least 4.5 to 1 (relative luminances, the button read beside its label in the picture).
    const Bitmap levels = Screenshot("playthrough_levels");
    auto luminance = [](engine::Color32 c) {
        auto linear = [](std::uint8_t v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double red = luminance(engine::Color32{255, 0, 0, 255});
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const engine::Vec2 beside{rects[i][0].x + 20.0f, (rects[i][0].y + rects[i][2].y) * 0.5f};
        const double button = luminance(At(levels, beside));
        EXPECT_GE((red + 0.05) / (button + 0.05), 4.5) << "level " << i;
    }
    Tap(list.buttons[1]->sceneObject());
    step(3);
    EXPECT_FALSE(meta().hasNextScene()) << "a level not reached yet stays shut";
    Tap(list.buttons[0]->sceneObject());
    EnterLevelZero();
    EXPECT_FALSE(list.sceneObject().activeInTree());
    EXPECT_FALSE(menu.sceneObject().activeInTree());
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace bix
