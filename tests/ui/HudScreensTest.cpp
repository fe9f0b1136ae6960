// The in-game screens on fixture templates made by the start-up pass: the health bar's fill,
// blink and fade, and the message dialog's buttons and cancel control.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/App.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "loop/ScenaUIFeature.h"
#include "tests/ui/ScreenTemplateTest.h"
#include "ui/hud/InGameScreens.h"
#include "ui/hud/MessageGUI.h"

namespace bix {
namespace {

// The bar blinks from green to red in 0.1 s, back in 0.1 s, then rests 0.1 s.
constexpr const char* kInGameGUI = R"({"kind":"template","objects":[
    {"id":1,"name":"InGameGUI","components":[{"id":2,"type":"UiRect"},
        {"id":3,"type":"InGameGUI","fields":{"PlayerHealthBarGUI":{"cmp":12}}}]},
    {"id":10,"name":"HealthBar","parent":1,"components":[{"id":11,"type":"UiRect"},
        {"id":12,"type":"PlayerHealthBarGUI","fields":{"BackgroundBar":{"cmp":22},"Bar":{"cmp":32},
         "EndColor":{"r":1,"g":0,"b":0,"a":1},"TimeBeforeBlink":0.1,"BlinkDuration":0.1}}]},
    {"id":20,"name":"BackgroundBar","parent":10,"components":[{"id":21,"type":"UiRect"},{"id":22,"type":"UiImage"}]},
    {"id":30,"name":"Bar","parent":10,"components":[{"id":31,"type":"UiRect"},
        {"id":32,"type":"UiImage","fields":{"kind":2,"color":{"r":0,"g":1,"b":0,"a":1}}}]}]})";

// A bare root with its component and an image. The tests read nothing from it but whether the
// object is active, so it has no children.
constexpr const char* kDarkFrameGUI = R"({"kind":"template","objects":[
    {"id":1,"name":"DarkFrameGUI","components":[{"id":2,"type":"UiRect"},{"id":3,"type":"DarkFrameGUI"},
        {"id":4,"type":"UiImage"}]}]})";

// The dialog: title, text, a row of two buttons with labels, and a full-screen cancel control.
constexpr const char* kMessageGUI = R"({"kind":"template","objects":[
    {"id":1,"name":"MessageGUI","components":[{"id":2,"type":"UiRect"},
        {"id":3,"type":"MessageGUI","fields":{"Label":{"cmp":12},"Text":{"cmp":22},"YesButton":{"obj":40},"NoButton":{"obj":50}}}]},
    {"id":60,"name":"Back","parent":1,"components":[{"id":61,"type":"UiRect"},{"id":62,"type":"UiHitArea"},
        {"id":63,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":1},"method":"OnBackButton"}]}}}]},
    {"id":10,"name":"Label","parent":1,"components":[{"id":11,"type":"UiRect"},{"id":12,"type":"UiText"}]},
    {"id":20,"name":"Text","parent":1,"components":[{"id":21,"type":"UiRect"},{"id":22,"type":"UiText"}]},
    {"id":30,"name":"Buttons","parent":1,"components":[{"id":31,"type":"UiRect"},
        {"id":32,"type":"UiRowLayout","fields":{"spacing":10,"controlWidth":true}}]},
    {"id":40,"name":"Yes","parent":30,"components":[{"id":41,"type":"UiRect"},{"id":42,"type":"UiImage"},
        {"id":43,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":1},"method":"OnYesButton"}]}}}]},
    {"id":45,"name":"YesLabel","parent":40,"components":[{"id":46,"type":"UiRect"},
        {"id":47,"type":"UiText","fields":{"text":"Yes from the template"}}]},
    {"id":50,"name":"No","parent":30,"components":[{"id":51,"type":"UiRect"},{"id":52,"type":"UiImage"},
        {"id":53,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":1},"method":"OnNoButton"}]}}}]},
    {"id":55,"name":"NoLabel","parent":50,"components":[{"id":56,"type":"UiRect"},
        {"id":57,"type":"UiText","fields":{"text":"No from the template"}}]}]})";

// Builds the three screens from the templates above and drives them by entities and mode flags.
// Tests change the contexts, run a frame and then read the widgets, since the screens react to a
// change only when the UI systems run.
class HudScreensTest : public ScreenTemplateTest {
protected:
    // The templates and the list that names them are written here, in the constructor, because
    // SetUp builds the screens from them. The list gives each path without the .tpl.json ending
    // the files carry.
    HudScreensTest() {
        writeResource("Canvases/InGameGUI.tpl.json", kInGameGUI);
        writeResource("Canvases/DarkFrameGUI.tpl.json", kDarkFrameGUI);
        writeResource("Canvases/MessageGUI.tpl.json", kMessageGUI);
        writeResource("AssetResolver.rec.json", R"({"kind":"record","type":"AssetResolver","fields":{"Canvases":[
            {"asset":"Canvases/DarkFrameGUI"},{"asset":"Canvases/InGameGUI"},{"asset":"Canvases/MessageGUI"}]}})");
    }
    // The pointers are taken once the screens exist. The frame then lets the screens settle: with
    // no mode flag set, the in-game screen and the dark frame go inactive, so a test starts with
    // them hidden and has to show them itself.
    void SetUp() override {
        Build(contexts);
        bar = &One<PlayerHealthBarGUI>();
        dialog = &One<MessageGUI>();
        Frame();
    }
    // One frame of the game: the UI systems, then the engine's frame with its routines.
    void Frame(int frames = 1) {
        // The order matters to the tests: Execute delivers what the test changed in the contexts,
        // Cleanup ends the UI systems' turn, and step then moves the clock and the routines on. A
        // change made before Frame is therefore heard in the same call that advances the blink and
        // the fade.
        for (int i = 0; i < frames; ++i) {
            ui.Execute();
            ui.Cleanup();
            step();
        }
    }
    // Costs one frame, so the bar is already shown when a test creates its player. A test that
    // calls this in its middle has to count that frame too.
    void Play() {
        contexts.meta().isInPlayingMode(true);
        Frame();
    }
    // A maximum of 0 means the entity gets no maximum at all, not one of zero. Otherwise both
    // values arrive before the next frame, so the bar hears of them together. A test that needs
    // the maximum first changes the health in a later frame.
    GameEntity* Player(float maxHealth, float health) {
        GameEntity* e = contexts.game().CreateEntity();
        e->isPlayer(true);
        if (maxHealth > 0.0f) e->AddMaxHealth(maxHealth);
        e->AddHealth(health);
        return e;
    }
    engine::UiImage& Bar() { return *bar->Bar; }
    engine::UiImage& Background() { return *bar->BackgroundBar; }
    // The colour the template gives the Bar image. A bar that equals it is either not blinking or
    // at the green end of a blink, so tests for a blink watch several frames or pick one in
    // mid-blink.
    static engine::Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }

    // The feature is constructed from the contexts, and members are constructed in the order they
    // are declared, so this one has to stay above it.
    Contexts contexts;
    ScenaUIFeature ui{contexts};
    // Both pointers are null until SetUp and refer to components that belong to the scene; the
    // fixture does not delete them.
    PlayerHealthBarGUI* bar = nullptr;
    MessageGUI* dialog = nullptr;
};

// Walks through three modes: cinematic shows the frame alone, paused shows the frame and the
// in-game screen, and menu shows neither. The bar's own isActive has to follow the in-game screen.
TEST_F(HudScreensTest, TheFrameAndTheBarShowWhileALevelIsOn) {
    engine::SceneObject& frame = One<DarkFrameGUI>().sceneObject();
    engine::SceneObject& inGame = One<InGameGUI>().sceneObject();
    EXPECT_FALSE(frame.activeSelf());
    EXPECT_FALSE(inGame.activeSelf());
    contexts.meta().isInCinematicMode(true);
    Frame();
    EXPECT_TRUE(frame.activeSelf());
    EXPECT_FALSE(inGame.activeSelf());
    // Both flags change before the next frame, so the screens see one switch from cinematic to
    // paused with no frame between in which neither mode holds.
    contexts.meta().isInCinematicMode(false);
    contexts.meta().isInPausedMode(true);
    Frame();
    EXPECT_TRUE(frame.activeSelf());
    EXPECT_TRUE(inGame.activeSelf());
    EXPECT_TRUE(bar->isActive);
    contexts.meta().isInPausedMode(false);
    contexts.meta().isInMenuMode(true);
    Frame();
    EXPECT_FALSE(frame.activeSelf());
    EXPECT_FALSE(inGame.activeSelf());
    EXPECT_FALSE(bar->isActive);
}

// The expected fill is health divided by maximum, for example 10 / 50 = 0.2. It stops at full, so
// 60 of 50 gives 1 and not 1.2.
TEST_F(HudScreensTest, TheFillIsTheHealthOverTheMaximumOfThePlayerOnly) {
    Play();
    struct Case {
        float maxHealth;  // 0: none
        float health;
        float fill;
    };
    // The case without a maximum stands first, while no player has yet given the bar one. The
    // health is then the fill itself, so 0.5 shows as 0.5.
    const Case cases[] = {{0.0f, 0.5f, 0.5f}, {50.0f, 25.0f, 0.5f}, {50.0f, 10.0f, 0.2f}, {50.0f, 60.0f, 1.0f}};
    for (const Case& c : cases) {
        GameEntity* player = Player(c.maxHealth, c.health);
        Frame();
        EXPECT_FLOAT_EQ(Bar().fillAmount, c.fill) << c.maxHealth << " " << c.health;
        // Another entity's health leaves the bar alone.
        GameEntity* other = contexts.game().CreateEntity();
        // These values would give a fill of 0.001, far from any expected one, so a bar that
        // listened to the wrong entity would show at once.
        other->AddMaxHealth(1000.0f);
        other->AddHealth(1.0f);
        Frame();
        EXPECT_FLOAT_EQ(Bar().fillAmount, c.fill);
        other->Destroy();
        // The frame after the player is gone lets the bar drop it before the next case makes a new
        // one.
        player->Destroy();
        Frame();
    }
}

// The bar hears of a maximum or a health after the frame it was set in: one removed meanwhile is
// not read, and the bar keeps what it showed.
TEST_F(HudScreensTest, AMaximumOrHealthGoneBeforeTheBarHearsOfItLeavesTheBarAlone) {
    Play();
    GameEntity* player = Player(50.0f, 25.0f);
    Frame();
    ASSERT_FLOAT_EQ(Bar().fillAmount, 0.5f);
    // Had the bar read these, the fill would be 10 / 100 = 0.1. They are set and removed with no
    // frame between, so when the bar is told of the change there is nothing left on the entity to
    // read.
    player->ReplaceMaxHealth(100.0f);
    player->ReplaceHealth(10.0f);
    player->RemoveMaxHealth();
    player->RemoveHealth();
    Frame();
    EXPECT_FLOAT_EQ(Bar().fillAmount, 0.5f);
    player->Destroy();
}

// The maximum of 50 sets the threshold at 45, and a health of exactly 45 still counts as a reason
// to blink. The player here is healthy, not weak: the blink runs at or above the threshold and
// ends below it.
TEST_F(HudScreensTest, TheBarBlinksFromNineTenthsOfTheMaximumOnUnscaledTime) {
    Play();
    GameEntity* player = Player(50.0f, 45.0f);
    Frame();
    EXPECT_TRUE(bar->isRunning);
    // Paused game time does not stop the blink.
    harness.clock().setScale(0.0f);
    bool reddened = false;
    // Stops at the first frame with any red, so the test does not depend on the exact frame in
    // which the blink starts. Twelve frames without red count as a failure.
    for (int i = 0; i < 12 && !reddened; ++i) {
        Frame();
        reddened = Bar().color.r > 0.0f;
    }
    EXPECT_TRUE(reddened);
    // Just below 45. The blink has to end and the green has to be back in the same frame, even
    // though game time still stands still.
    player->ReplaceHealth(44.9f);
    Frame();
    EXPECT_FALSE(bar->isRunning);
    EXPECT_EQ(Bar().color, Green());
    // Thirty further frames would reveal a routine that had been left running and went on
    // colouring the bar.
    Frame(30);
    EXPECT_EQ(Bar().color, Green());
    harness.clock().setScale(1.0f);
}

// The maximum arrives a frame before the health, so the health is weighed against the threshold
// the maximum set (health and maximum of one frame are seen health first).
TEST_F(HudScreensTest, AHealthAtNineTenthsOfAnEarlierMaximumBlinks) {
    Play();
    struct Case {
        float maxHealth;
        float health;
        bool blinks;
    };
    const Case cases[] = {
        {50.0f, 45.0f, true}, {50.0f, 44.9f, false}, {50.0f, 50.0f, true}, {100.0f, 90.0f, true}, {40.0f, 36.0f, true}};
    for (const Case& c : cases) {
        // The health of 1 lies below every threshold in the table. This frame is there for the
        // maximum, which the bar has to know before the health under test arrives.
        GameEntity* player = Player(c.maxHealth, 1.0f);
        Frame();
        // For example, a maximum of 40 gives 36, the very health the last case uses, and 50 gives
        // 45, which the first two cases meet and just miss.
        ASSERT_FLOAT_EQ(bar->threshHold, 0.9f * c.maxHealth);
        player->ReplaceHealth(0.0f);  // below the threshold: ends a blink the health before it started
        Frame();
        ASSERT_FALSE(bar->isRunning);
        player->ReplaceHealth(c.health);
        Frame();
        EXPECT_EQ(bar->isRunning, c.blinks) << c.health << " of " << c.maxHealth;
        player->Destroy();
        Frame();
    }
}

// With no maximum heard, a health of 20 starts the blink. Adding the maximum of 50 moves the
// threshold to 45 and weighs the same health again, with no new health set: 20 is below 45, so the
// blink ends and the green returns.
TEST_F(HudScreensTest, BeforeAnyMaximumTheFirstHealthBlinksUntilTheMaximumSetsTheThreshold) {
    Play();
    GameEntity* player = Player(0.0f, 20.0f);
    Frame();
    EXPECT_TRUE(bar->isRunning);
    player->AddMaxHealth(50.0f);
    Frame();
    EXPECT_FLOAT_EQ(bar->threshHold, 45.0f);
    EXPECT_FALSE(bar->isRunning) << "20 of 50 is no warning";
    EXPECT_EQ(Bar().color, Green());
}

// A new player (the next level's) brings its health and maximum in one frame, health heard first:
// its health is weighed against the threshold its own maximum sets, not the last player's, and a
// maximum heard later weighs the health again, either way.
TEST_F(HudScreensTest, ANewPlayersHealthIsWeighedAgainstItsOwnMaximum) {
    struct Case {
        const char* what;
        float lastMaximum;
        float maximum;
        float health;
        bool blinks;
    };
    // The thresholds are 90 for a maximum of 100 and 180 for one of 200. In the first case the
    // health of 100 passes the last player's 90 but not its own 180, so it must not blink. In the
    // last case 90 misses the old 180 but meets its own 90, so it must.
    const Case cases[] = {
        {"half of a larger maximum, above the last one's threshold", 100.0f, 200.0f, 100.0f, false},
        {"at the threshold of a larger maximum", 100.0f, 200.0f, 180.0f, true},
        {"just under it", 100.0f, 200.0f, 179.9f, false},
        {"at the threshold of a smaller maximum", 200.0f, 100.0f, 90.0f, true},
    };
    Play();
    for (const Case& c : cases) {
        // A tenth of the maximum is far below the threshold, so the last player leaves its maximum
        // behind but no running blink that could be mistaken for the new player's.
        GameEntity* last = Player(c.lastMaximum, 0.1f * c.lastMaximum);
        Frame();
        ASSERT_FALSE(bar->isRunning) << c.what;
        last->Destroy();
        Frame();
        GameEntity* player = Player(c.maximum, c.health);
        bool reddened = false;
        // Runs all twelve frames with no early stop: a case that must not blink has to be watched
        // throughout. The colour is collected over the frames because isRunning, read once at the
        // end, would miss a short blink that had already been stopped.
        for (int i = 0; i < 12; ++i) {
            Frame();
            reddened = reddened || Bar().color != Green();
        }
        EXPECT_EQ(bar->isRunning, c.blinks) << c.what;
        EXPECT_EQ(reddened, c.blinks) << c.what;
        // The same health after the last player's again, with its maximum heard a frame later.
        player->Destroy();
        Frame();
        last = Player(c.lastMaximum, 0.1f * c.lastMaximum);
        Frame();
        last->Destroy();
        Frame();
        // The same health now comes without a maximum, so for one frame the bar cannot know the
        // threshold this player will have. That frame is not checked; what counts is the state
        // once the maximum has been heard and has weighed the health again.
        player = Player(0.0f, c.health);
        Frame();
        player->AddMaxHealth(c.maximum);
        reddened = false;
        for (int i = 0; i < 12; ++i) {
            Frame();
            reddened = reddened || Bar().color != Green();
        }
        EXPECT_EQ(bar->isRunning, c.blinks) << c.what << ", the maximum a frame later";
        player->Destroy();
        Frame();
    }
}

// A blink cut short by hiding must not leave the bar half red, since the colour is changed on the
// image itself and would still be there at the next show.
TEST_F(HudScreensTest, HidingTheBarMidBlinkGivesItsColourBackAndTheNextShowBlinksAgain) {
    Play();
    GameEntity* player = Player(50.0f, 50.0f);
    // Enough frames for the blink to have left green. The assertion below makes sure the hide
    // really falls in mid-blink, as otherwise the colour check after it would prove nothing.
    Frame(4);
    ASSERT_NE(Bar().color, Green());
    contexts.meta().isInPlayingMode(false);
    Frame();
    EXPECT_FALSE(bar->isRunning);
    EXPECT_EQ(Bar().color, Green());
    Play();
    // 49 is still above the threshold of 45. The new value gives the bar a health to hear after it
    // is shown, and that has to start the blink again.
    player->ReplaceHealth(49.0f);
    Frame();
    EXPECT_TRUE(bar->isRunning);
}

// The bar fades when the player is high on the screen and near its middle, where the two would
// overlap. Both conditions must hold: 0.5 across at 0.9 of the height fades, but at 0.8 of the
// height it does not. A health of 10 of 50 keeps the blink out of the way.
TEST_F(HudScreensTest, TheBarFadesOnlyInsideTheMiddleBandHighUp) {
    Play();
    GameEntity* player = Player(50.0f, 10.0f);
    Frame();
    const float high = 0.9f * static_cast<float>(engine::App::screenHeight());
    const float low = 0.8f * static_cast<float>(engine::App::screenHeight());
    struct Case {
        float viewport;
        float y;
        bool fades;
    };
    // The pairs 0.27 and 0.28 pin down the left edge of the band. On the right, 0.73 is already
    // outside.
    const Case cases[] = {
        {0.5f, high, true}, {0.27f, high, false}, {0.73f, high, false}, {0.28f, high, true}, {0.5f, low, false}};
    for (const Case& c : cases) {
        // Replace also serves the first case, in which the player has neither a viewport nor a
        // screen position yet.
        player->ReplaceViewport(c.viewport);
        player->ReplaceScreenPosition(engine::Vec2{400.0f, c.y});
        // Long enough for a whole fade, so the check reads the final alpha and not a step on the
        // way.
        Frame(20);
        EXPECT_FLOAT_EQ(Background().rendererAlpha, c.fades ? PlayerHealthBarGUI::FADE_ALPHA : 1.0f)
            << c.viewport << " " << c.y;
        EXPECT_FLOAT_EQ(Bar().rendererAlpha, Background().rendererAlpha);
        // Back to the open screen between cases.
        player->ReplaceScreenPosition(engine::Vec2{400.0f, low});
        Frame(20);
        EXPECT_FLOAT_EQ(Background().rendererAlpha, 1.0f);
    }
}

// The fade runs on game time, unlike the blink, so a clock scale of 0 holds it at the alpha it has
// reached, and a scale of 1 lets it go on from there.
TEST_F(HudScreensTest, TheFadeStandsStillWhilePausedAndAShowBringsTheBarBack) {
    Play();
    GameEntity* player = Player(50.0f, 10.0f);
    player->AddViewport(0.5f);
    player->AddScreenPosition(engine::Vec2{400.0f, 0.9f * static_cast<float>(engine::App::screenHeight())});
    Frame(2);
    harness.clock().setScale(0.0f);
    Frame();
    // Has to lie strictly between full and faded. At either end the fade would stand still anyway,
    // and the pause would prove nothing.
    const float midway = Background().rendererAlpha;
    EXPECT_LT(midway, 1.0f);
    EXPECT_GT(midway, PlayerHealthBarGUI::FADE_ALPHA);
    Frame(20);
    EXPECT_FLOAT_EQ(Background().rendererAlpha, midway);
    harness.clock().setScale(1.0f);
    Frame(20);
    EXPECT_FLOAT_EQ(Background().rendererAlpha, PlayerHealthBarGUI::FADE_ALPHA);
    // Hidden and shown again: visible means full alpha.
    contexts.meta().isInPlayingMode(false);
    Frame();
    // Checked after the single frame of the new show, while the player still stands in the fading
    // band: the alpha of 1 comes from the show and not from a player who moved away.
    Play();
    EXPECT_TRUE(bar->isVisible);
    EXPECT_FLOAT_EQ(Background().rendererAlpha, 1.0f);
}

TEST_F(HudScreensTest, ANewPlayerIsFollowedAndALeftOneIsForgotten) {
    Play();
    GameEntity* first = Player(50.0f, 10.0f);
    Frame();
    EXPECT_EQ(bar->playerEntity, first);
    first->Destroy();
    Frame();
    EXPECT_EQ(bar->playerEntity, nullptr);
    // 20 of 40 gives 0.5, which neither the first player's fill of 0.2 nor its maximum of 50 (20 /
    // 50 = 0.4) could give. The check therefore shows that both values come from the second
    // player.
    GameEntity* second = Player(40.0f, 20.0f);
    Frame();
    EXPECT_EQ(bar->playerEntity, second);
    EXPECT_FLOAT_EQ(Bar().fillAmount, 0.5f);
}

// The dialog's buttons and cancel control are pressed through their template bindings.
class MessageDialogTest : public HudScreensTest {
protected:
    // Every message goes on a new entity, as the game's own would, and the one frame is enough for
    // the dialog to take it up and show it.
    void Send(const std::string& yesText, Action yes, const std::string& noText, Action no, bool cancelable) {
        contexts.input().CreateEntity()->AddMessage("Title", "Body", yesText, std::move(yes), noText, std::move(no),
                                                    cancelable);
        Frame();
    }
    // Hidden buttons have to be found as well, since Active asks about those a message left out. A
    // wrong name throws with that name, so the test fails there instead of going on with a null
    // pointer.
    engine::UiButton& Button(const char* name) {
        for (engine::UiButton* b : All<engine::UiButton>())
            if (b->sceneObject().name() == name) return *b;
        throw std::runtime_error(name);
    }
    bool Shown() const { return dialog->sceneObject().activeSelf(); }
    bool Active(const char* name) { return Button(name).sceneObject().activeSelf(); }
};

TEST_F(MessageDialogTest, AMessageShowsItsTextsAndOnlyTheButtonsItGives) {
    EXPECT_FALSE(Shown());
    int called = 0;
    const Action count([&] { ++called; });
    struct Case {
        const char* yesText;
        bool yesAction;
        const char* noText;
        bool yesShown;
        bool noShown;
    };
    // A text or an action is enough to show a button, and with neither it stays hidden. In the
    // second case the text is empty, so the label has to lose the text its template gave it.
    const Case cases[] = {
        {"OK", false, "", true, false},
        {"", true, "", true, false},
        {"", false, "", false, false},
        {"Yes", true, "No", true, true},
    };
    for (const Case& c : cases) {
        Send(c.yesText, c.yesAction ? count : Action(), c.noText, Action(), true);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(dialog->Label->text, "Title");
        EXPECT_EQ(dialog->Text->text, "Body");
        EXPECT_EQ(Active("Yes"), c.yesShown) << c.yesText;
        EXPECT_EQ(Active("No"), c.noShown) << c.noText;
        EXPECT_EQ(dialog->YesText->text, c.yesText);
        // The row's layout is kept until the next message.
        EXPECT_FALSE(dialog->layoutGroup->enabled());
    }
    // Four messages were shown and two carried the counting action. Showing a message must not run
    // it; that is left to a press.
    EXPECT_EQ(called, 0);
}

// The row's layout is off between messages: the dialog lays the row out as it shows a message, before
// the frame's layout. The row is 100 wide with 10 between its buttons; the shown ones share it.
TEST_F(MessageDialogTest, TheButtonRowIsLaidOutAsTheMessageShowsAndKeptAfterwards) {
    struct Case {
        const char* yesText;
        const char* noText;
        float yesX, noX, width;  // centres in the row, and each shown button's width
    };
    // Two buttons share 100 - 10 = 90, so each is 45 wide, and their centres lie 22.5 + 5 = 27.5
    // to either side of the middle. One button alone takes the full 100 around 0. The last case
    // repeats the first, so the row also has to go back from one button to two.
    const Case cases[] = {
        {"Yes", "No", -27.5f, 27.5f, 45.0f},
        {"OK", "", 0.0f, 0.0f, 100.0f},
        {"", "Cancel", 0.0f, 0.0f, 100.0f},
        {"Yes", "No", -27.5f, 27.5f, 45.0f},
    };
    const auto expectRow = [&](const Case& c, const char* when) {
        for (const char* name : {"Yes", "No"}) {
            // A hidden button takes no share of the row, so its place and width are not checked.
            if (!Active(name)) continue;
            const engine::SceneObject& button = Button(name).sceneObject();
            const float x = std::string(name) == "Yes" ? c.yesX : c.noX;
            EXPECT_FLOAT_EQ(button.transform().localPosition().x, x) << c.yesText << "/" << c.noText << " " << when;
            EXPECT_FLOAT_EQ(button.find<engine::UiRect>()->rect().width, c.width) << c.yesText << " " << when;
        }
    };
    for (const Case& c : cases) {
        contexts.input().CreateEntity()->AddMessage("Title", "Body", c.yesText, Action(), c.noText, Action(), true);
        // Execute is called alone, not through Frame, so the row is measured before the engine has
        // stepped. The positions at this point can only come from the dialog's own layout.
        ui.Execute();
        ASSERT_TRUE(Shown());
        expectRow(c, "as shown");
        ui.Cleanup();
        // Two engine frames pass with no new message. The same numbers have to hold, which shows
        // that nothing lays the row out differently afterwards.
        step(2);
        expectRow(c, "two frames later");
    }
}

// An action takes the place of hiding: pressing Yes runs its action once and leaves the dialog up,
// so an action that wants it closed has to see to that. No has no action and hides the dialog,
// even though this message cannot be cancelled.
TEST_F(MessageDialogTest, AButtonWithAnActionRunsItAndOneWithoutHides) {
    int yes = 0;
    Send("Yes", Action([&] { ++yes; }), "No", Action(), false);
    Button("Yes").press();
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(Shown());
    Button("No").press();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(yes, 1);
}

// The same press on the same control is tried twice, and only the message's last argument differs.
// The first message is still up when the second arrives and makes the dialog cancelable.
TEST_F(MessageDialogTest, OnlyACancelableMessageHidesOnTheCancelControl) {
    Send("OK", Action(), "", Action(), false);
    Button("Back").press();
    EXPECT_TRUE(Shown());
    Send("OK", Action(), "", Action(), true);
    Button("Back").press();
    EXPECT_FALSE(Shown());
}

// Two messages in one frame do not queue: the later one wins and the first is not shown
// afterwards. The third arrives while the second is still up and must also replace its buttons, so
// B's button goes and C's comes.
TEST_F(MessageDialogTest, OfMessagesOfOneFrameTheLastShowsAndANewOneReplacesTheShownOne) {
    contexts.input().CreateEntity()->AddMessage("First", "1", "A", Action(), "", Action(), true);
    contexts.input().CreateEntity()->AddMessage("Second", "2", "B", Action(), "", Action(), true);
    Frame();
    EXPECT_EQ(dialog->Label->text, "Second");
    contexts.input().CreateEntity()->AddMessage("Third", "3", "", Action(), "C", Action(), false);
    Frame();
    EXPECT_EQ(dialog->Label->text, "Third");
    EXPECT_FALSE(Active("Yes"));
    EXPECT_TRUE(Active("No"));
    EXPECT_EQ(dialog->NoText->text, "C");
}

}  // namespace
}  // namespace bix
