// The on-screen controls as the start-up pass makes them from fixture templates, driven by the
// Input and Game event systems and the screens' event triggers as a frame of the game runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/App.h"
#include "engine/scene/SceneObject.h"
#include "generated/contexts/input/InputEventSystems.h"
#include "generated/game/GameEventSystems.h"
#include "loop/ScenaUIFeature.h"
#include "tests/ui/ScreenTemplateTest.h"
#include "ui/controls/ControlScreens.h"
#include "ui/controls/ControlWidgets.h"

namespace bix {
namespace {

using engine::Vec2;

// A full-screen root and children anchored at its lower-left corner.
constexpr const char* kCorner = R"("anchorLo":{"x":0,"y":0},"anchorHi":{"x":0,"y":0},"pivot":{"x":0,"y":0})";
// Makes the JSON of a UiRect that covers its parent: the anchors run from 0 to 1 and nothing is
// added beyond them. There is no leading comma, so a caller that puts more components after it
// must write the commas itself.
std::string Full(int id) {
    return R"({"id":)" + std::to_string(id) +
           R"(,"type":"UiRect","fields":{"anchorLo":{"x":0,"y":0},"anchorHi":{"x":1,"y":1},"sizeBeyondAnchors":{"x":0,"y":0}}})";
}

// The size text is spliced in straight after the anchor fields, so it must start with a comma, as
// the stick's does. Left empty, the rect has only its anchors and pivot.
std::string Corner(int id, const std::string& size = "") {
    return R"({"id":)" + std::to_string(id) + R"(,"type":"UiRect","fields":{)" + kCorner + size + "}}";
}

// Object 1 is the root, component 2 its rect and component 3 the script, whose type is the
// screen's own name. Children need other ids, hence the tens used below. They are appended after
// the closed root object, so their text must start with a comma, as Child's does.
std::string Screen(const std::string& name, const std::string& fields, const std::string& children = "") {
    return R"({"kind":"template","objects":[{"id":1,"name":")" + name + R"(","components":[)" + Full(2) +
           R"(,{"id":3,"type":")" + name + R"(","fields":{)" + fields + "}}]}" + children + "]}";
}

// The leading comma lets calls be joined with a plus after the root object. The parent is an
// object id, and the components are a list with its commas already in place.
std::string Child(int id, const std::string& name, int parent, const std::string& components) {
    return R"(,{"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","parent":)" + std::to_string(parent) +
           R"(,"components":[)" + components + "]}";
}

// Binds an event field to a method on object 1, the root, which is where Screen puts the script.
// The signal must be the event's field name on the component that holds it: clicked for a
// UiButton, onPointerDown or onPointerUp for a PointerHandler.
std::string Clicked(const std::string& method, const std::string& signal = "clicked") {
    return R"(")" + signal + R"(":{"bindings":[{"target":{"obj":1},"method":")" + method + R"("}]})";
}

// Writes the templates in its constructor, builds the screens in SetUp and lets the tests move
// time on with Frame. Tests change entities or press widgets by hand and then read the result,
// since no mode switch runs here: they set the mode flags themselves.
class ControlsTest : public ScreenTemplateTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the resources are written by the
    // time Build runs.
    ControlsTest() {
        // Ids go by tens: a child object has 10, its rect 11, its image 12 and its button 13. The
        // script fields refer to these numbers, cmp for a component and obj for an object, so
        // renumbering a child means changing the root's fields too.
        const std::vector<std::pair<std::string, std::string>> screens = {
            {"PlayerTouchControllerGUI",
             Screen("PlayerTouchControllerGUI", R"("Handle":{"cmp":12},"Pivot":{"cmp":22},"Circle":{"cmp":32})",
                    Child(10, "Handle", 1, Corner(12)) + Child(20, "Pivot", 1, Corner(22)) +
                        Child(30, "Circle", 1, Corner(32)))},
            {"InGamePauseButtonGUI",
             Screen("InGamePauseButtonGUI", R"("Image":{"cmp":12})",
                    Child(10, "Button", 1,
                          Corner(11) + R"(,{"id":12,"type":"UiImage"},{"id":13,"type":"UiButton","fields":{)" +
                              Clicked("OnSwitch") + "}}"))},
            {"AlienAttackButtonGUI",
             Screen("AlienAttackButtonGUI", R"("ButtonGO":{"obj":10},"Button":{"cmp":13},"Image":{"cmp":12})",
                    Child(10, "Attack", 1,
                          Corner(11) + R"(,{"id":12,"type":"UiImage"},{"id":13,"type":"UiButton","fields":{)" +
                              Clicked("OnAttackButtonPressed") + "}}"))},
            {"AlienShieldButtonGUI",
             Screen("AlienShieldButtonGUI", R"("ButtonGO":{"obj":10})",
                    Child(10, "Shield", 1,
                          Corner(11) + R"(,{"id":12,"type":"UiImage"},{"id":13,"type":"PointerHandler","fields":{)" +
                              Clicked("OnShieldPressed", "onPointerDown") + "," +
                              Clicked("OnShieldReleased", "onPointerUp") + "}}"))},
            {"CinematicGUI", Screen("CinematicGUI", "",
                                    Child(10, "TapArea", 1,
                                          Full(11) + R"(,{"id":12,"type":"UiHitArea"},)" +
                                              R"({"id":13,"type":"UiButton","fields":{)" + Clicked("OnTap") + "}}"))},
        };
        // Bar goes in first without a comma so that each screen in the loop can be added with one
        // in front. Its template is written separately because its root holds two scripts, which
        // Screen can't express.
        std::string list = R"({"asset":"Canvases/Bar"})";
        for (const auto& [name, text] : screens) {
            writeResource("Canvases/" + name + ".tpl.json", text);
            list += R"(,{"asset":"Canvases/)" + name + R"("})";
        }
        // A plain bar with the fixed stick (200 x 100 at (100, 50)), a flight and a walking button.
        writeResource(
            "Canvases/Bar.tpl.json",
            R"({"kind":"template","objects":[{"id":1,"name":"Bar","components":[)" + Full(2) +
                R"(,{"id":3,"type":"InGameGUI"},{"id":4,"type":"IngameBottomGUI"}]})" +
                Child(
                    10, "Stick", 1,
                    Corner(11, R"(,"anchorOffset":{"x":100,"y":50},"sizeBeyondAnchors":{"x":200,"y":100})") +
                        R"(,{"id":12,"type":"UiImage"},{"id":13,"type":"JoystickTouchController","fields":{"Handle":{"cmp":21}}})") +
                Child(20, "StickHandle", 10, Corner(21)) +
                Child(30, "Fly", 1, Corner(31) + R"(,{"id":32,"type":"FlyButton"})") +
                Child(40, "Move", 1, Corner(41) + R"(,{"id":42,"type":"MoveButton"})") + "]}");
        // The record names each canvas by its path without the .tpl.json ending that the files are
        // written with. A new screen in the list above gets both its file and its entry from the
        // loop.
        writeResource("AssetResolver.rec.json",
                      R"({"kind":"record","type":"AssetResolver","fields":{"Canvases":[)" + list + "]}}");
    }
    // The shared contexts are reset first because the fixed stick sends into them and not into the
    // fixture's own, so entities left by an earlier test would otherwise show up in the counts.
    // The one frame after the build gives each test screens that have already settled.
    void SetUp() override {
        Contexts::ResetSharedInstanceForTests();
        Build(contexts);
        Frame();
    }
    // Takes the first object with that name, so names must differ across all the templates: the
    // bar's handle is StickHandle because the touch controller already has a Handle. A name that
    // isn't found throws with the name as its message instead of giving a null to dereference.
    // Hidden objects are found as well, which the walking button's test needs.
    engine::SceneObject& Object(const std::string& name) {
        for (engine::Transform* t : All<engine::Transform>())
            if (t->sceneObject().name() == name) return t->sceneObject();
        throw std::runtime_error(name);
    }
    // The logic stage's event systems, the screens' triggers, then the engine's frame.
    void Frame() {
        // An entity change made by a test reaches the widgets within this one pass, which is why
        // most checks follow a single Frame.
        inputEvents.Execute();
        gameEvents.Execute();
        ui.Execute();
        ui.Cleanup();
        step();
    }
    // Counts the entities that match now in the fixture's own contexts. Requests therefore add up
    // over several presses, and what the stick sends to the shared contexts isn't seen here.
    int Requests(const InputMatcher::MatcherType& m) { return contexts.input().GetGroup(m).count(); }
    static engine::PointerData At(Vec2 screen) {
        engine::PointerData data;
        data.at = screen;
        return data;
    }

    // Declared before the three systems because members are constructed in this order and
    // destroyed in reverse: each system takes the contexts when it is made and must not outlive
    // them.
    Contexts contexts;
    InputEventSystems inputEvents{contexts};
    GameEventSystems gameEvents{contexts};
    ScenaUIFeature ui{contexts};
};

class TouchControllerTest : public ControlsTest {
protected:
    PlayerTouchControllerGUI& Gui() { return One<PlayerTouchControllerGUI>(); }
    // The children are anchored at the lower-left corner of a full-screen root and the scale
    // factor is 1, so this offset can be compared directly with a position in pixels.
    Vec2 Offset(const char* name) { return Object(name).find<engine::UiRect>()->anchorOffset; }
    // Stands in for a finger going down: a pivot with zero deflection, then a frame so that the
    // screen hears of it. A test moves the finger by replacing the movement input on the returned
    // entity and lifts it by setting the released flag.
    InputEntity* Press(Vec2 pivot) {
        InputEntity* e = contexts.input().CreateEntity();
        e->AddMovementPivot(pivot);
        e->AddMovementInput(Vec2{});
        Frame();
        return e;
    }
};

TEST_F(TouchControllerTest, TheRingIsTwiceTheReachPlusSixtyUnits) {
    // 768 pixels high, a zone of 0.1 and a scale factor of 1.
    EXPECT_FLOAT_EQ(Gui().height, 76.8f);
    EXPECT_FLOAT_EQ(Gui().factor, 1.0f);
    // The reach is 768 * 0.1 = 76.8, so the ring measures 2 * 76.8 + 60 = 213.6 on both axes.
    const Vec2 ring = Object("Circle").find<engine::UiRect>()->size();
    EXPECT_NEAR(ring.x, 213.6f, 1e-3f);
    EXPECT_NEAR(ring.y, 213.6f, 1e-3f);
    ASSERT_NE(Gui().listenerEntity, nullptr);
    EXPECT_TRUE(Gui().listenerEntity->isPersistent());
}

TEST_F(TouchControllerTest, TheHandleFollowsTheDeflectionButNeverLeavesTheRing) {
    contexts.meta().isInPlayingMode(true);
    Frame();
    // The playing mode alone doesn't show the picture; a finger must be down too.
    EXPECT_FALSE(Gui().sceneObject().activeSelf());
    const Vec2 pivot{200.0f, 300.0f};
    InputEntity* e = Press(pivot);
    EXPECT_TRUE(Gui().sceneObject().activeSelf());
    // With zero deflection the handle lies on the pivot, so all three parts share one offset.
    EXPECT_EQ(Offset("Pivot"), pivot);
    EXPECT_EQ(Offset("Circle"), pivot);
    EXPECT_EQ(Offset("Handle"), pivot);
    const float h = 76.8f;
    struct Case {
        Vec2 input;
        Vec2 handle;  // from the pivot, in pixels
    };
    // A deflection no longer than 1 is scaled by the reach: 0.5 gives 38.4 pixels. A longer one
    // keeps its direction and is cut to the reach: (1, 0.5) has length 1.118, so the handle stops
    // at about (68.7, 34.3), which is 76.8 pixels from the pivot.
    const Case cases[] = {
        {{0.5f, 0.0f}, {0.5f * h, 0.0f}},
        {{1.0f, 0.5f}, {h / std::sqrt(1.25f), 0.5f * h / std::sqrt(1.25f)}},
        {{1.0f, 1.0f}, {h / std::sqrt(2.0f), h / std::sqrt(2.0f)}},
        {{-1.0f, 0.0f}, {-h, 0.0f}},
    };
    // The same finger goes through all the cases. The handle is placed from the pivot each time,
    // not from where it last was, so one case doesn't affect the next.
    for (const Case& c : cases) {
        e->ReplaceMovementInput(c.input);
        Frame();
        EXPECT_NEAR(Offset("Handle").x, pivot.x + c.handle.x, 1e-3f) << c.input.x << ", " << c.input.y;
        EXPECT_NEAR(Offset("Handle").y, pivot.y + c.handle.y, 1e-3f) << c.input.x << ", " << c.input.y;
    }
    e->isMovementReleased(true);
    Frame();
    EXPECT_FALSE(Gui().sceneObject().activeSelf());
    EXPECT_FALSE(Gui().shouldBeActive);
}

TEST_F(TouchControllerTest, ThePictureNeedsBothThePlayingModeAndAHeldFinger) {
    // A finger down outside the playing mode: not shown until the mode comes.
    contexts.meta().isInCinematicMode(true);
    Frame();
    InputEntity* held = Press({100.0f, 100.0f});
    EXPECT_FALSE(Gui().sceneObject().activeSelf());
    // The held finger is remembered while the picture is hidden, so the change of mode below is
    // enough to show it without a new press.
    EXPECT_TRUE(Gui().shouldBeActive);
    contexts.meta().isInCinematicMode(false);
    contexts.meta().isInPlayingMode(true);
    Frame();
    EXPECT_TRUE(Gui().sceneObject().activeSelf());
    // Pausing hides it; playing again with no finger held leaves it hidden.
    contexts.meta().isInPlayingMode(false);
    contexts.meta().isInPausedMode(true);
    Frame();
    EXPECT_FALSE(Gui().sceneObject().activeSelf());
    // The finger lifts while the picture is hidden by the pause. The release must still be taken
    // in, or the picture would come back with the playing mode though nothing is held.
    held->isMovementReleased(true);
    Frame();
    contexts.meta().isInPausedMode(false);
    contexts.meta().isInPlayingMode(true);
    Frame();
    EXPECT_FALSE(Gui().sceneObject().activeSelf());
}

TEST_F(ControlsTest, ThePauseButtonPausesWithTheTimeStoppedResumesAndDoesNothingElsewhere) {
    InGamePauseButtonGUI& gui = One<InGamePauseButtonGUI>();
    // The template sets no sprites. Two separate ones are needed because the checks compare
    // pointers, and two nulls would match whichever image was chosen.
    gui.PauseImage = std::make_shared<engine::Sprite>();
    gui.PlayImage = std::make_shared<engine::Sprite>();
    engine::UiButton& button = *Object("Button").find<engine::UiButton>();
    MetaContext& meta = contexts.meta();

    meta.isInPlayingMode(true);
    Frame();
    EXPECT_EQ(gui.Image->sprite, gui.PauseImage);
    // The press goes through the template's clicked binding to OnSwitch. The request and the
    // stopped clock are there at once, with no frame in between.
    button.press();
    EXPECT_TRUE(meta.isSwitchToPausedMode());
    EXPECT_FALSE(meta.isSwitchToPlayingMode());
    EXPECT_FLOAT_EQ(harness.clock().scale(), 0.0f);

    // What the mode switch would do; the image follows the flag, whoever set it.
    meta.isSwitchToPausedMode(false);
    meta.isInPlayingMode(false);
    meta.isInPausedMode(true);
    Frame();
    EXPECT_EQ(gui.Image->sprite, gui.PlayImage);
    // Set back by hand before the press, so the check below shows that resuming leaves the scale
    // at 1.
    harness.clock().setScale(1.0f);
    button.press();
    EXPECT_TRUE(meta.isSwitchToPlayingMode());
    EXPECT_FALSE(meta.isSwitchToPausedMode());
    EXPECT_FLOAT_EQ(harness.clock().scale(), 1.0f);

    // The frame a cinematic starts, before the button hides: no request and no stopped time.
    meta.isSwitchToPlayingMode(false);
    meta.isInPausedMode(false);
    meta.isInCinematicMode(true);
    // Called directly and with no frame run, so the button has had no chance to hide. Neither the
    // playing nor the paused flag is set, and the method must then do nothing.
    gui.OnSwitch();
    EXPECT_FALSE(meta.isSwitchToPlayingMode());
    EXPECT_FALSE(meta.isSwitchToPausedMode());
    EXPECT_FLOAT_EQ(harness.clock().scale(), 1.0f);
}

TEST_F(ControlsTest, TheAttackButtonComesWithTheAlienBodyAndIsPressableWithATarget) {
    AlienAttackButtonGUI& gui = One<AlienAttackButtonGUI>();
    engine::UiButton& button = *gui.Button;
    contexts.meta().isInPlayingMode(true);
    Frame();
    // The screen is up in the playing mode, but its button object stays hidden until there is a
    // player with the alien body.
    EXPECT_FALSE(gui.ButtonGO->activeSelf());
    GameEntity* player = contexts.game().CreateEntity();
    player->isPlayer(true);
    player->isAlien(true);
    Frame();
    EXPECT_TRUE(gui.ButtonGO->activeSelf());
    // Being shown and being pressable are separate: without a target the button is visible, yet a
    // press sends no request.
    EXPECT_FALSE(button.interactable);
    button.press();
    EXPECT_EQ(Requests(InputMatcher::PlayerAttack()), 0);

    GameEntity* enemy = contexts.game().CreateEntity();
    player->AddTarget(enemy);
    Frame();
    EXPECT_TRUE(button.interactable);
    button.press();
    EXPECT_EQ(Requests(InputMatcher::PlayerAttack()), 1);
    player->RemoveTarget();
    Frame();
    EXPECT_FALSE(button.interactable);

    // The body goes and comes back: one registration on the player still.
    player->isAlien(false);
    Frame();
    EXPECT_FALSE(gui.ButtonGO->activeSelf());
    player->isAlien(true);
    Frame();
    EXPECT_TRUE(gui.ButtonGO->activeSelf());
    // Registering again each time the body returns would make these lists grow to 2, and one
    // change of target would then be reported twice.
    EXPECT_EQ(player->targetListener()->value->size(), 1u);
    EXPECT_EQ(player->targetRemovedListener()->value->size(), 1u);
}

TEST_F(ControlsTest, TheShieldDefendsFromPressToReleaseAndOnlyWhileInteractable) {
    AlienShieldButtonGUI& gui = One<AlienShieldButtonGUI>();
    contexts.meta().isInPlayingMode(true);
    GameEntity* player = contexts.game().CreateEntity();
    player->isPlayer(true);
    player->isAlien(true);
    Frame();
    ASSERT_TRUE(gui.ButtonGO->activeSelf());
    // The template gives this screen only its ButtonGO, so the button and the image must have been
    // looked up by the screen itself.
    ASSERT_NE(gui.Button, nullptr);
    ASSERT_NE(gui.Image, nullptr);
    engine::PointerData data = At({10.0f, 10.0f});
    gui.Button->handlePointerDown(data);
    EXPECT_EQ(Requests(InputMatcher::PlayerDefend()), 1);
    EXPECT_EQ(Requests(InputMatcher::PlayerStopDefend()), 0);
    gui.Button->handlePointerUp(data);
    EXPECT_EQ(Requests(InputMatcher::PlayerStopDefend()), 1);
    // Switching the button off blocks the press and the release alike, so both counts stay at the
    // 1 they reached above.
    gui.Button->interactable = false;
    gui.Button->handlePointerDown(data);
    gui.Button->handlePointerUp(data);
    EXPECT_EQ(Requests(InputMatcher::PlayerDefend()), 1);
    EXPECT_EQ(Requests(InputMatcher::PlayerStopDefend()), 1);
    player->isAlien(false);
    Frame();
    EXPECT_FALSE(gui.ButtonGO->activeSelf());
}

TEST_F(ControlsTest, ATapDuringACinematicAsksToFinishIt) {
    CinematicGUI& gui = One<CinematicGUI>();
    EXPECT_FALSE(gui.sceneObject().activeSelf());
    contexts.meta().isInCinematicMode(true);
    Frame();
    ASSERT_TRUE(gui.sceneObject().activeSelf());
    // The binding sits on the child's button and calls OnTap on the root, which leaves one finish
    // request in the Input context.
    Object("TapArea").find<engine::UiButton>()->press();
    EXPECT_EQ(Requests(InputMatcher::FinishActiveCinematic()), 1);
}

TEST_F(ControlsTest, TheFixedStickSendsMovementEachHeldFrameAndOneReleaseThatRecentres) {
    JoystickTouchController& stick = One<JoystickTouchController>();
    IngameBottomGUI& bar = One<IngameBottomGUI>();
    ASSERT_EQ(bar.joyStickTouchController, &stick);
    // The bar shows with the in-game screen; the stick sends into the shared Input context.
    contexts.meta().isInPlayingMode(true);
    Frame();
    InputContext& input = Contexts::sharedInstance().input();
    ASSERT_EQ(bar.inputContext, &input);
    std::vector<Vec2> sent;
    // Records each movement value as it is added to the group, so the size of the list tells how
    // many times the stick has sent.
    input.GetGroup(InputMatcher::MovementInput()).OnEntityAdded.Add([&](GroupBase*, Entity* e, int, IComponent*) {
        sent.push_back(static_cast<InputEntity*>(e)->movementInput()->NormalizedPosition);
    });
    // The stick spans (100, 50) to (300, 150) on the screen.
    struct Case {
        Vec2 at;
        Vec2 value;  // as sent: -1..1, centre at rest
    };
    // The place within the rect is mapped to -1..1 on each axis: for x = 150, (150 - 100) / 200 =
    // 0.25 and 0.25 * 2 - 1 = -0.5. A point outside is clamped axis by axis, so (900, -40) gives
    // (1, -1).
    const Case cases[] = {
        {{200.0f, 100.0f}, {0.0f, 0.0f}},
        {{300.0f, 150.0f}, {1.0f, 1.0f}},
        {{150.0f, 75.0f}, {-0.5f, -0.5f}},
        {{900.0f, -40.0f}, {1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        engine::PointerData data = At(c.at);
        stick.handlePointerDown(data);
        EXPECT_TRUE(bar.movementPressed);
        // Cleared after the press so that the two frames below must account for exactly two sends:
        // one for each frame held, though the finger doesn't move.
        sent.clear();
        Frame();
        Frame();
        ASSERT_EQ(sent.size(), 2u) << c.at.x;
        EXPECT_NEAR(sent.back().x, c.value.x, 1e-4f) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(sent.back().y, c.value.y, 1e-4f) << c.at.x << ", " << c.at.y;
        // Taken before the release and compared as a difference, because releases from earlier
        // cases may still be in the group.
        const int released = input.GetGroup(InputMatcher::MovementReleased()).count();
        stick.handlePointerUp(data);
        EXPECT_EQ(input.GetGroup(InputMatcher::MovementReleased()).count(), released + 1);
        // Rest is the middle of the 200 x 100 stick, measured from its lower-left corner, whatever
        // point was last touched.
        EXPECT_EQ(stick.Handle->anchorOffset, (Vec2{100.0f, 50.0f}));
        sent.clear();
        Frame();
        EXPECT_TRUE(sent.empty());
    }
    // A release with no press or drag before it still lets go and recentres.
    stick.Handle->anchorOffset = Vec2{7.0f, 7.0f};
    // The loop leaves the handle at rest, so it was first moved to (7, 7); otherwise the
    // recentring couldn't be seen.
    const int released = input.GetGroup(InputMatcher::MovementReleased()).count();
    engine::PointerData lifted = At({0.0f, 0.0f});
    stick.handlePointerUp(lifted);
    EXPECT_EQ(input.GetGroup(InputMatcher::MovementReleased()).count(), released + 1);
    EXPECT_EQ(stick.Handle->anchorOffset, (Vec2{100.0f, 50.0f}));
}

TEST_F(ControlsTest, TheFlyButtonHoldsFlightOnThePlayerAndLetsGoOfARemovedOne) {
    FlyButton& fly = One<FlyButton>();
    engine::PointerData data = At({0.0f, 0.0f});
    // No player: nothing.
    fly.handlePointerDown(data);
    EXPECT_EQ(fly.playerEntity, nullptr);

    GameEntity* first = contexts.game().CreateEntity();
    first->isPlayer(true);
    // Flight is set on the player within the handler itself, so this test runs no frames.
    fly.handlePointerDown(data);
    EXPECT_TRUE(first->isFlying());
    fly.handlePointerUp(data);
    EXPECT_FALSE(first->isFlying());

    // A map reload: the old player goes; an entity made after it may take its place in memory.
    first->Destroy();
    // Destroying the entity clears the button's pointer at once. Were it kept, the next press
    // could set flight on whatever entity now lives at that address.
    EXPECT_EQ(fly.playerEntity, nullptr);
    GameEntity* stranger = contexts.game().CreateEntity();
    fly.handlePointerDown(data);
    EXPECT_FALSE(stranger->isFlying());
    GameEntity* second = contexts.game().CreateEntity();
    second->isPlayer(true);
    // The player is looked up again on a press, so the button works with the new one without being
    // rebuilt.
    fly.handlePointerDown(data);
    EXPECT_TRUE(second->isFlying());
}

TEST_F(ControlsTest, TheWalkingButtonIsNeverShown) {
    EXPECT_FALSE(Object("Move").activeSelf());
    contexts.meta().isInPlayingMode(true);
    // Checked after the start-up frame and again after two frames of play, so a trigger that
    // showed the button on entering the mode would be caught.
    Frame();
    Frame();
    EXPECT_FALSE(Object("Move").activeSelf());
}

}  // namespace
}  // namespace bix
