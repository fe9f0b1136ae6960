// The shipped screens of play on the shipped level 0, started as `--level 0` does with the UI
// installed: the in-game bar, the joystick's picture under a real finger, the pause button and the
// paused-game screen's controls tapped through the pointer road, and the picture they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/Map.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/Widgets.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "presentation/config/BixConfiguration.h"
#include "tests/main/MainTestState.h"
#include "ui/controls/ControlScreens.h"
#include "ui/debug/DebugScreens.h"
#include "ui/hud/InGameScreens.h"
#include "ui/menus/ColorPickerGUI.h"
#include "ui/menus/LevelCarousel.h"
#include "ui/menus/Menus.h"
#include "ui/screens/UILayerDefinition.h"

#ifndef BIX_CONTENT_DIR
#error "the test reads the shipped content"
#endif

namespace bix {
namespace {

constexpr float kWidth = 1366.0f;
constexpr float kHeight = 768.0f;

struct Box {
    float left, bottom, right, top;
    engine::Vec2 at(float fx, float fy) const { return {left + (right - left) * fx, bottom + (top - bottom) * fy}; }
    engine::Vec2 centre() const { return at(0.5f, 0.5f); }
};

// The screen rectangle of a UI rectangle, laid out now.
Box ScreenBox(engine::UiRect& rect) {
    rect.refresh();
    std::array<engine::Vec3, 4> corners;
    rect.worldCorners(corners);
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const engine::Vec3& c : corners) {
        b.left = std::min(b.left, c.x);
        b.right = std::max(b.right, c.x);
        b.bottom = std::min(b.bottom, c.y);
        b.top = std::max(b.top, c.y);
    }
    return b;
}

class PlayScreensTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        testing::StartMain(engine());
        engine::installUi(engine());
        ASSERT_TRUE(testing::BootIntoLevel(engine(), BIX_CONTENT_DIR, 0));
    }

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static MetaContext& meta() { return contexts().meta(); }
    static GameEntity* Player() { return contexts().game().playerEntity(); }

    // Steps frames until the condition holds; false after the timeout.
    bool Until(const std::function<bool()>& condition, int timeoutFrames = 120) {
        for (int i = 0; i < timeoutFrames; ++i) {
            if (condition()) return true;
            step();
        }
        return condition();
    }
    template <class T>
    T& Screen() {
        std::vector<T*> all;
        world().findAll<T>(all, true);
        if (all.size() != 1u) throw std::runtime_error("expected one screen, found " + std::to_string(all.size()));
        return *all.front();
    }
    // Boots level 0 and waits for the playing mode with its screens settled.
    void Play() {
        harness.boot();
        ASSERT_TRUE(Until([&] { return meta().isInPlayingMode() && Screen<InGameGUI>().isVisible; }));
        step();
        ASSERT_NE(Player(), nullptr);
    }
    std::uint64_t Next() { return clock().frame() + 1; }
    // A whole tap of a real finger at a screen point: pressed in one frame, lifted in the next.
    void Tap(engine::Vec2 at) {
        const std::int64_t finger = ++fingers;
        backend().input().down(Next(), finger, at);
        step();
        backend().input().up(Next(), finger, at);
        step();
    }
    void TapOn(engine::SceneObject& object) { Tap(ScreenBox(*object.find<engine::UiRect>()).centre()); }
    static bool Shown(engine::Component& c) { return c.sceneObject().activeInTree(); }
    // Errors besides those the settings' save gives, by design, for the entities it holds without a
    // storage key (its own request, the colour and volume listeners).
    int Errors() {
        return log().count(engine::LogLevel::Error) -
               log().count(engine::LogLevel::Error, "Missing cloud key for entity: ");
    }

    // The next boot finds a save in which every level is reached.
    void StoreEveryLevelReached() {
        const std::filesystem::path save = harness.root() / "Persistent" / "Documents" / "PlayerPrefsLocalStorage";
        std::filesystem::create_directories(save.parent_path());
        std::ofstream(save, std::ios::binary) << testing::SaveWithLevelsUpTo(15);
    }
    // Taps the pause button and waits until the paused-game screen stands.
    void OpenPausedGameScreen() {
        std::vector<engine::UiButton*> buttons;
        Screen<InGamePauseButtonGUI>().sceneObject().findAllInTree(buttons, true);
        ASSERT_EQ(buttons.size(), 1u);
        TapOn(buttons[0]->sceneObject());
        OptionsGUI& options = Screen<OptionsGUI>();
        ASSERT_TRUE(Until([&] { return meta().isInPausedMode() && options.isVisible && Shown(options); }));
        step(30);  // it fades in on unscaled time
    }
    // Draws a frame with the object shown and one with it hidden: of the pixels that differ (its
    // pixels), how many lie inside the box and how many outside it.
    void PixelsOf(engine::SceneObject& object, const Box& box, int& inside, int& outside) {
        backend().drawPixels();
        step();
        std::vector<engine::Color32> shown, hidden;
        backend().pixels()->readPixels(shown);
        object.setActive(false);
        step();
        backend().pixels()->readPixels(hidden);
        object.setActive(true);
        step();
        inside = outside = 0;
        const int width = backend().pixels()->width();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == hidden[i]) continue;
            const float x = static_cast<float>(static_cast<int>(i) % width) + 0.5f;
            const float y = static_cast<float>(static_cast<int>(i) / width) + 0.5f;
            ++(x > box.left && x < box.right && y > box.bottom && y < box.top ? inside : outside);
        }
    }
    // Whether the object is the other one or lies below it.
    static bool Below(const engine::SceneObject* object, const engine::SceneObject& other) {
        for (const engine::Transform* t = object ? &object->transform() : nullptr; t != nullptr; t = t->parent())
            if (&t->sceneObject() == &other) return true;
        return false;
    }

    std::int64_t fingers = 10;
};

TEST_F(PlayScreensTest, EveryScreenIsMadeAndPlayShowsTheInGameOnes) {
    Play();
    EXPECT_EQ(Errors(), 0);
    EXPECT_FALSE(log().contains("Missing canvas registration"));
    struct Case {
        const char* name;
        CanvasGUIBehaviour& screen;
        bool shown;
    };
    const Case cases[] = {
        {"frame", Screen<DarkFrameGUI>(), true},
        {"in-game bar", Screen<InGameGUI>(), true},
        {"pause button", Screen<InGamePauseButtonGUI>(), true},
        {"alien attack", Screen<AlienAttackButtonGUI>(), true},
        {"alien shield", Screen<AlienShieldButtonGUI>(), true},
        {"joystick without a finger", Screen<PlayerTouchControllerGUI>(), false},
        {"frame rate, which hides itself", Screen<FPSGUI>(), false},
        {"paused-game screen", Screen<OptionsGUI>(), false},
        {"debug", Screen<DebugGUI>(), false},
        {"cinematic", Screen<CinematicGUI>(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.screen), c.shown) << c.name;
    // The level has no alien body: its buttons wait hidden inside their shown screens.
    EXPECT_FALSE(Screen<AlienAttackButtonGUI>().ButtonGO->activeInTree());
    EXPECT_FALSE(Screen<AlienShieldButtonGUI>().ButtonGO->activeInTree());
    EXPECT_EQ(Screen<InGamePauseButtonGUI>().Image->sprite, Screen<InGamePauseButtonGUI>().PauseImage);

    // Every screen of the table is made, and every rectangle of every screen, shown or not, lies on
    // the 1366 x 768 screen.
    std::vector<CanvasGUIBehaviour*> screens;
    world().findAll<CanvasGUIBehaviour>(screens, true);
    EXPECT_EQ(screens.size(), ScreenTable().size());
    for (CanvasGUIBehaviour* s : screens) {
        std::vector<engine::UiRect*> rects;
        s->sceneObject().findAllInTree(rects, true);
        for (engine::UiRect* r : rects) {
            const Box b = ScreenBox(*r);
            EXPECT_TRUE(b.left >= -0.5f && b.bottom >= -0.5f && b.right <= kWidth + 0.5f && b.top <= kHeight + 0.5f)
                << s->sceneObject().name() << "/" << r->sceneObject().name() << ": " << b.left << " " << b.bottom << " "
                << b.right << " " << b.top;
        }
    }
}

TEST_F(PlayScreensTest, TheHealthBarFillFollowsThePlayersHealth) {
    Play();
    PlayerHealthBarGUI& bar = *Screen<InGameGUI>().PlayerHealthBar;
    ASSERT_NE(bar.Bar.get(), nullptr);
    EXPECT_FLOAT_EQ(bar.maxHealth, Player()->maxHealth()->MaxHealth);
    for (const float share : {0.25f, 0.8f, 0.5f}) {
        Player()->ReplaceHealth(share * Player()->maxHealth()->MaxHealth);
        step();
        EXPECT_NEAR(bar.Bar->fillAmount, Player()->health()->Health / Player()->maxHealth()->MaxHealth, 1e-4f) << share;
        EXPECT_NEAR(bar.Bar->fillAmount, share, 0.01f) << share;
    }
}

TEST_F(PlayScreensTest, AFingerDraggedOnTheLeftHalfShowsTheJoystickAndMovesThePlayer) {
    Play();
    PlayerTouchControllerGUI& stick = Screen<PlayerTouchControllerGUI>();
    const engine::Vec2 pivot{300.0f, 250.0f};
    const float reach = 0.1f * kHeight;  // the joystick's radius in pixels
    const float startX = Player()->position()->Position.x;
    backend().input().down(Next(), 1, pivot);
    step();
    EXPECT_TRUE(Shown(stick));
    EXPECT_EQ(ScreenBox(*stick.Pivot).centre(), pivot);
    EXPECT_NEAR(ScreenBox(*stick.Circle).right - ScreenBox(*stick.Circle).left, 2.0f * reach + 60.0f, 0.01f);
    // Dragged 0.3 of the screen height to the right in three moves: the handle stops on the ring.
    for (int i = 1; i <= 3; ++i) {
        backend().input().move(Next(), 1, {pivot.x + 0.1f * kHeight * static_cast<float>(i), pivot.y});
        step();
    }
    const engine::Vec2 handle = ScreenBox(*stick.Handle).centre();
    EXPECT_NEAR(handle.x, pivot.x + reach, 0.01f);
    EXPECT_NEAR(handle.y, pivot.y, 0.01f);
    EXPECT_TRUE(Player()->isMoving());
    step(30);
    EXPECT_GT(Player()->position()->Position.x, startX + 0.2f) << "half a second of walking right";
    EXPECT_TRUE(Shown(stick));
    backend().input().up(Next(), 1, {pivot.x + 0.3f * kHeight, pivot.y});
    step();
    EXPECT_FALSE(Shown(stick));
    EXPECT_FALSE(Player()->isMoving());
}

TEST_F(PlayScreensTest, ThePauseButtonOpensThePausedGameScreenWhoseControlsWork) {
    Play();
    InGamePauseButtonGUI& pause = Screen<InGamePauseButtonGUI>();
    OptionsGUI& options = Screen<OptionsGUI>();
    std::vector<engine::UiButton*> buttons;
    pause.sceneObject().findAllInTree(buttons, true);
    ASSERT_EQ(buttons.size(), 1u);
    TapOn(buttons[0]->sceneObject());
    ASSERT_TRUE(Until([&] { return meta().isInPausedMode() && options.isVisible && Shown(options); }));
    EXPECT_EQ(clock().scale(), 0.0f);
    EXPECT_EQ(pause.Image->sprite, pause.PlayImage);
    EXPECT_TRUE(Shown(pause)) << "the pause button stays up to resume";
    EXPECT_TRUE(Shown(Screen<InGameGUI>()));
    // The screen fades in on unscaled time; its controls answer once it stands.
    step(30);
    // The carousel holds the one level reached and, dimmed, the next one.
    ASSERT_NE(options.optionsOptionsGUICatalogHandler.get(), nullptr);
    const OptionsGUICatalogHandler& carousel = *options.optionsOptionsGUICatalogHandler;
    ASSERT_NE(carousel.Cards, nullptr);
    ASSERT_EQ(carousel.Cards->ActiveObjects.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const CardGUI& card = *carousel.Cards->ActiveObjects[static_cast<std::size_t>(i)];
        EXPECT_EQ(card.LevelIndex, i);
        EXPECT_EQ(card.Fade->activeSelf(), i == 1) << i;
        EXPECT_EQ(card.Image->sprite, carousel.LevelPictures[static_cast<std::size_t>(i)]) << i;
    }

    // Each volume bar, moved to 0 through its widget, stores 0 and shrinks its fill to 3 units.
    struct Volume {
        const char* name;
        engine::UiScrollbar* bar;
        engine::UiRect* fill;
        std::function<float()> stored;
    };
    const Volume volumes[] = {
        {"sound", options.soundScrollbar.get(), options.SoundScrollbarBackground.get(),
         [&] { return options.soundEntity->soundVolume()->SoundVolume; }},
        {"music", options.musicScrollbar.get(), options.MusicScrollbarBackground.get(),
         [&] { return options.musicEntity->musicVolume()->MusicVolume; }},
    };
    for (const Volume& v : volumes) {
        ASSERT_NE(v.bar, nullptr) << v.name;
        EXPECT_FLOAT_EQ(v.fill->size().x, 353.0f) << v.name << " starts at volume 1";
        v.bar->setValue(0.0f);
        step();
        EXPECT_FLOAT_EQ(v.stored(), 0.0f) << v.name;
        EXPECT_FLOAT_EQ(v.fill->size().x, 3.0f) << v.name;
    }

    // A tap on a swatch chooses that colour: the mark moves and the player's material takes it.
    ColorPickerGUI& picker = *options.ColorPicker;
    ASSERT_EQ(picker.ColorImage.size(), 4u);
    const BixConfiguration& config = *BixConfiguration::Instance();
    for (const int k : {2, 1}) {
        TapOn(picker.ColorImage[static_cast<std::size_t>(k)]->sceneObject());
        step();
        EXPECT_EQ(picker.colorEntity->colorIndex()->ColorIndex, k);
        for (std::size_t i = 0; i < picker.ColorSelection.size(); ++i)
            EXPECT_EQ(picker.ColorSelection[i]->activeSelf(), static_cast<int>(i) == k) << k << " " << i;
        EXPECT_EQ(config.PlayerColorMaterial->color, config.PlayerColors[static_cast<std::size_t>(k)]);
    }
    EXPECT_TRUE(meta().isInPausedMode()) << "taps on the screen neither resume nor reach the game";

    // Close: playing again at full speed, and the screen fades out.
    engine::UiButton* close = nullptr;
    buttons.clear();
    options.sceneObject().findAllInTree(buttons, true);
    for (engine::UiButton* b : buttons)
        if (b->sceneObject().name() == "Close") close = b;
    ASSERT_NE(close, nullptr);
    TapOn(close->sceneObject());
    ASSERT_TRUE(Until([&] { return meta().isInPlayingMode(); }));
    EXPECT_EQ(clock().scale(), 1.0f);
    EXPECT_TRUE(Until([&] { return !Shown(options); }, 60));
    EXPECT_EQ(pause.Image->sprite, pause.PauseImage);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PlayScreensTest, TheAlienBodysButtonsComeWithItAndAnswerRealTouches) {
    Play();
    int attacks = 0, defends = 0, stops = 0;
    auto count = [&](const InputMatcher::MatcherType& m, int& n) {
        contexts().input().GetGroup(m).OnEntityAdded.Add([&n](GroupBase*, Entity*, int, IComponent*) { ++n; });
    };
    count(InputMatcher::PlayerAttack(), attacks);
    count(InputMatcher::PlayerDefend(), defends);
    count(InputMatcher::PlayerStopDefend(), stops);
    AlienAttackButtonGUI& attack = Screen<AlienAttackButtonGUI>();
    AlienShieldButtonGUI& shield = Screen<AlienShieldButtonGUI>();
    Player()->isAlien(true);
    step();
    ASSERT_TRUE(attack.ButtonGO->activeInTree());
    ASSERT_TRUE(shield.ButtonGO->activeInTree());

    // Without a target the attack button takes taps but asks nothing.
    TapOn(*attack.ButtonGO);
    EXPECT_EQ(attacks, 0);
    GameEntity* target = contexts().game().CreateEntity();
    Player()->AddTarget(target);
    step();
    ASSERT_TRUE(attack.Button->interactable);
    TapOn(*attack.ButtonGO);
    EXPECT_EQ(attacks, 1) << "one request per tap, and none from the touch road under it";

    // The shield defends from the press to the release of the finger.
    const engine::Vec2 at = ScreenBox(*shield.ButtonGO->find<engine::UiRect>()).centre();
    backend().input().down(Next(), 5, at);
    step(3);
    EXPECT_EQ(defends, 1);
    EXPECT_EQ(stops, 0);
    backend().input().up(Next(), 5, at);
    step();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(attacks, 1);

    Player()->isAlien(false);
    step();
    EXPECT_FALSE(attack.ButtonGO->activeInTree());
    EXPECT_FALSE(shield.ButtonGO->activeInTree());
}

TEST_F(PlayScreensTest, ATapAnywhereInACinematicAsksToFinishIt) {
    Play();
    int finishes = 0;
    contexts()
        .input()
        .GetGroup(InputMatcher::FinishActiveCinematic())
        .OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { ++finishes; });
    meta().isSwitchToCinematicMode(true);
    CinematicGUI& tapArea = Screen<CinematicGUI>();
    ASSERT_TRUE(Until([&] { return tapArea.isVisible; }));
    EXPECT_TRUE(Shown(tapArea));
    EXPECT_TRUE(Shown(Screen<DarkFrameGUI>()));
    EXPECT_FALSE(Shown(Screen<InGameGUI>()));
    EXPECT_FALSE(Shown(Screen<InGamePauseButtonGUI>()));
    Tap({300.0f, 300.0f});
    EXPECT_EQ(finishes, 1);
    Tap({1100.0f, 600.0f});
    EXPECT_EQ(finishes, 2);
}

// Play never shows the debug screen; its template's controls are wired all the same.
TEST_F(PlayScreensTest, TheDebugScreensToggleAndSliderEntriesAreWired) {
    Play();
    DebugGUI& debug = Screen<DebugGUI>();
    std::vector<engine::UiButton*> buttons;
    debug.sceneObject().findAllInTree(buttons, true);
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_NE(debug.Content.get(), nullptr);
    const bool open = debug.Content->activeSelf();
    buttons[0]->clicked.fire();
    EXPECT_NE(debug.Content->activeSelf(), open);
    buttons[0]->clicked.fire();
    EXPECT_EQ(debug.Content->activeSelf(), open);

    std::vector<float> changes;
    int saves = 0;
    FloatDebugEntry* entry = debug.CreateFloatEntry(
        "speed", 0.0f, 10.0f, 2.0f, [&](float v) { changes.push_back(v); }, [&] { ++saves; });
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->transform().parent(), debug.ContentNode.get());
    EXPECT_TRUE(entry->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(entry->Slider->value(), 2.0f);
    entry->Slider->setValue(5.0f);
    EXPECT_EQ(entry->NameText->text, "speed (5)");
    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.back(), 5.0f);
    EXPECT_EQ(saves, static_cast<int>(changes.size())) << "each change is saved";
}

TEST_F(PlayScreensTest, TheDrawnPictureShowsThePauseIconAndTheHealthBarAtTheirRects) {
    Play();
    backend().drawPixels();
    step();
    engine::SoftwareSurface* picture = backend().pixels();
    ASSERT_NE(picture, nullptr);
    auto pixel = [&](engine::Vec2 at) {
        return picture->pixel(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
    };
    auto white = [](engine::Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    // The pause icon's left bar is white; the gap between its bars shows the dark disc.
    const Box icon = ScreenBox(*Screen<InGamePauseButtonGUI>().Image->rectOf());
    EXPECT_TRUE(white(pixel(icon.at(0.34f, 0.5f))));
    EXPECT_TRUE(white(pixel(icon.at(0.66f, 0.5f))));
    EXPECT_FALSE(white(pixel(icon.centre())));
    EXPECT_FALSE(white(pixel(icon.at(0.34f, 0.02f)))) << "below the bars";
    // The health bar is filled in its own green up to the player's share of health, and dark beyond.
    PlayerHealthBarGUI& bar = *Screen<InGameGUI>().PlayerHealthBar;
    const Box fill = ScreenBox(*bar.Bar->rectOf());
    const float share = bar.Bar->fillAmount;
    ASSERT_GT(share, 0.1f);
    ASSERT_LT(share, 0.9f);
    const engine::Color32 filled = pixel(fill.at(share * 0.5f, 0.5f));
    EXPECT_GT(filled.g, 150);
    EXPECT_GT(filled.g, filled.r + 60);
    EXPECT_GT(filled.g, filled.b + 60);
    const engine::Color32 empty = pixel(fill.at(share + (1.0f - share) * 0.5f, 0.5f));
    EXPECT_LT(empty.g, 100) << "the dark background shows past the fill";
}

}  // namespace
}  // namespace bix

namespace bix {
namespace {

// With every level reached the carousel holds sixteen cards, far wider than its area: its mask keeps
// every card's pixels inside the area, and a tap on the part of a card beyond the area reaches
// neither the card nor the carousel, while a tap on the card's inner part chooses its level.
TEST_F(PlayScreensTest, WithEveryLevelReachedTheCarouselsCardsShowAndTakeTapsOnlyInsideItsArea) {
    StoreEveryLevelReached();
    Play();
    Player()->ReplaceHealth(0.5f * Player()->maxHealth()->MaxHealth);  // the health bar does not blink
    OpenPausedGameScreen();
    OptionsGUICatalogHandler& carousel = *Screen<OptionsGUI>().optionsOptionsGUICatalogHandler;
    ASSERT_EQ(carousel.Cards->ActiveObjects.size(), 16u);
    // Half a card along: the card two to the right of the centre crosses the area's right side.
    carousel.LevelSelectorScrollbar->setValue(0.5f * carousel.sliderDistancePerLevel);
    step();
    const Box area = ScreenBox(*carousel.sceneObject().find<engine::UiRect>());
    CardGUI* crossing = nullptr;
    int beyond = 0;
    for (const auto& card : carousel.Cards->ActiveObjects) {
        const Box b = ScreenBox(*card->RectTransform);
        if (b.right > area.right + 1.0f || b.left < area.left - 1.0f) ++beyond;
        if (b.left < area.right - 20.0f && b.right > area.right + 20.0f) crossing = card.get();
    }
    EXPECT_GE(beyond, 12) << "the cards run past the area";
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->LevelIndex, 2);

    int inside = 0, outside = 0;
    PixelsOf(carousel.ContentHolder->sceneObject(), area, inside, outside);
    EXPECT_GT(inside, 100000) << "the cards fill most of the area";
    EXPECT_EQ(outside, 0) << "no card pixel outside the carousel's area";

    // A tap beyond the area, on the crossing card's outer part.
    const Box card = ScreenBox(*crossing->RectTransform);
    const engine::Vec2 beyondArea{(area.right + card.right) * 0.5f, card.centre().y};
    engine::PointerData pointer;
    pointer.at = beyondArea;
    std::vector<engine::UiHit> hits;
    engine::UiEventHub::current()->hitTestAll(pointer, hits);
    for (const engine::UiHit& h : hits)
        EXPECT_FALSE(Below(h.object.get(), carousel.sceneObject())) << h.object->name() << " is hit beyond the area";
    const float contentX = carousel.ContentHolder->anchorOffset.x;
    Tap(beyondArea);
    step(5);
    EXPECT_FALSE(meta().hasNextScene()) << "no level is chosen";
    EXPECT_FLOAT_EQ(carousel.ContentHolder->anchorOffset.x, contentX) << "the carousel was not touched";
    // The same card's inner part takes the tap and loads its level.
    Tap({(card.left + area.right) * 0.5f, card.centre().y});
    ASSERT_TRUE(meta().hasNextScene());
    EXPECT_EQ(meta().nextScene()->Scene, Scenes::Game);
    EXPECT_EQ(meta().nextScene()->Index, 2);
}

// The level list's sixteen buttons, all open, fit its area; its mask would keep them to it.
TEST_F(PlayScreensTest, WithEveryLevelReachedTheLevelListsButtonsShowOnlyInsideItsArea) {
    StoreEveryLevelReached();
    Play();
    Player()->ReplaceHealth(0.5f * Player()->maxHealth()->MaxHealth);
    meta().isSwitchToLevelSelectorMode(true);
    LevelSelectorGUI& list = Screen<LevelSelectorGUI>();
    ASSERT_TRUE(Until([&] { return list.isVisible && Shown(list); }));
    step(30);
    clock().setScale(0.0f);  // the level behind the list holds still between the pictures
    engine::SceneObject& grid = list.LayoutNode->sceneObject();
    ASSERT_NE(grid.find<engine::UiRectMask>(), nullptr);
    const Box area = ScreenBox(*grid.find<engine::UiRect>());
    ASSERT_EQ(list.buttons.size(), 16u);
    for (const auto& button : list.buttons) {
        EXPECT_TRUE(button->isEnabled) << button->LevelID;
        const Box b = ScreenBox(*button->sceneObject().find<engine::UiRect>());
        EXPECT_TRUE(b.left >= area.left - 0.5f && b.right <= area.right + 0.5f && b.bottom >= area.bottom - 0.5f &&
                    b.top <= area.top + 0.5f)
            << button->LevelID;
    }
    int inside = 0, outside = 0;
    PixelsOf(grid, area, inside, outside);
    EXPECT_GT(inside, 100000);
    EXPECT_EQ(outside, 0) << "no button pixel outside the list's area";
}

}  // namespace
}  // namespace bix
