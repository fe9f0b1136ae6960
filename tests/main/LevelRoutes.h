#pragma once

// The route of each shipped level, written once: the legs the player's touches follow from the
// level's start to its map end, and what the level's start picture shows. The per-level route
// tests (LevelRoutesTest.cpp) play a level's route from a boot straight into it, with their own
// checks between its parts; the whole-game test (WholeGameTest.cpp) plays every route in the
// build list's order from a fresh save. RoutePlayer plays the legs for both: touches only (the
// joystick, attack taps, the alien's shield button), the test sets no component, position or save.
//
// Adding a level's route is one row group in the table of LevelRoutes.cpp, in level order:
//
//   {N, ground, {"feature", at, colour},
//    {{legs of the first part...},
//     {legs of the next part...}}},        // optionally followed by `pictureBefore`
//
// - ground: a world point inside the ground's body in the level's start picture; feature:
//   something of the level in view there (a world point and the colour drawn at it), one that
//   tells the level from the others. At a level's start the view shows about x -1.6 to 3.6; the
//   picture is written as whole_game_levelN.bmp under the build folder. When the level's own
//   things lie farther off, the picture is taken later (`pictureBefore`); when nothing of the
//   level is in view, the grass (kGrass) stands in.
//   The player is checked there too: in the chosen colour, or the alien soldier in its green.
// - the legs: {"what", stick, Until, value, seconds[, attack[, fire[, shield]]]}: the legs of a
//   route test of the old style (`const Leg route[] = {...}; Play(route);`) move here as they
//   stand, one part per array the test played between its checks; the test (a TEST_F of
//   LevelRoutesTest.cpp) then calls `PlayPart(i)` instead and keeps its checks between the calls.
//   A test's legs that are no part of the way to the map end (a walk into a guard to show it is
//   real) stay in the test and are played by `Play`.
// - the last leg ends the level: Until::NextLevel, or Until::LastLevelMessage (followed by a
//   let-go leg) on the build list's last level. Appending a level after the last one therefore
//   turns the previous last level's closing legs into one Until::NextLevel leg, and that level's
//   test gives its checks of the last-level message to the new last level's test.
// - pictureBefore: the part the start picture is taken before, when the level opens with something
//   that hides the player (level 5's intro) or its own things lie beyond the view at its start;
//   0 when left out. The part before it best ends while the stick is held as the next part's
//   first leg holds it (or in a hold that stops the player), so the frame the picture takes plays
//   as the route would have anyway.
// A route must pass both from a boot into its level (its own test) and on from the previous
// level's end (the whole-game test); run both. The whole-game test plays the new level with no
// more change, except for the golden save file tests/main/WholeGame.save.json, which gains the
// new level's "map_N" entry when the level is reached (the failure message shows the save the
// run wrote: check it by eye and take it over).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "generated/Contexts.h"
#include "tests/main/MainTestState.h"
#include "tests/main/PlayedGame.h"
#include "tests/main/ScriptedTouches.h"
#include "ui/controls/ControlScreens.h"
#include "ui/hud/MessageGUI.h"

namespace bix::testing {

// When a leg is done.
enum class Until {
    XAtLeast,          // the living player's x reaches the value
    YAtLeast,          // its y reaches the value
    Landed,            // it stands on the ground
    Free,              // it may move: the game plays and no cinematic holds it
    Frozen,            // a cinematic holds it where it stands
    Caught,            // a boss has it in its mouth, or it died
    Restarted,         // a new player lives in the level again, at x near the value
    NextLevel,         // the game asks for the next level's scene
    LastLevelMessage,  // the last-level message shows
    Fewer,             // fewer living entities of the object identifier `value` than at the leg's start
    Lasted             // the leg has lasted `value` seconds
};

constexpr float kTenth = 76.8f;  // a tenth of the 768 pixels of the headless screen
// Stick offsets from the pivot: full right (walking on the ground, level flight in the air), up
// and right (climbing), steeply up, and let go; a tap point on the right half for attack.
constexpr engine::Vec2 kWalk{3.0f * kTenth, 0.0f};
constexpr engine::Vec2 kClimb{0.7f * kTenth, 0.7f * kTenth};
constexpr engine::Vec2 kSteep{0.4f * kTenth, 1.0f * kTenth};
constexpr engine::Vec2 kLetGo{0.0f, 0.0f};
constexpr engine::Vec2 kAttack{1100.0f, 400.0f};
constexpr int kSecond = 60;     // frames
constexpr int kFireEvery = 15;  // frames between the taps of a firing leg

// The stick held at an offset (or let go) until the condition holds, opened by an optional attack
// tap, or with attack tapped all through it, or with the alien's shield button held through it.
struct Leg {
    const char* what;
    engine::Vec2 stick;
    Until until;
    float value;
    int seconds;  // the leg fails when it takes longer
    bool attack = false;
    bool fire = false;    // attack tapped every kFireEvery frames
    bool shield = false;  // the alien's shield button held through the leg
};
using RoutePart = std::vector<Leg>;

// What the start picture shows at a world point.
struct Feature {
    const char* what;
    Vector3 at;
    engine::Color32 colour;
};
struct LevelRoute {
    int level;
    Vector3 ground;  // a world point inside the ground's body
    Feature feature;
    std::vector<RoutePart> parts;  // played in order; a test may check between them
    // The start picture is taken before this part: past what hides the player at the start, or
    // where one of the level's own things has come into view.
    std::size_t pictureBefore = 0;
    // The ground's colour at `ground`, where the screen's shaded edge darkens it; the ground's own
    // colour without one.
    std::optional<engine::Color32> groundColour = std::nullopt;
};

// The route of "BakedLevel<level>"; nullptr when it has none.
const LevelRoute* RouteOf(int level);

// Plays legs in the harness's game by scripted touches, one frame at a time, counting the
// player's lives as they end. `afterFrame` runs after every frame it steps.
class RoutePlayer {
public:
    RoutePlayer(engine::testing::Harness& harness, std::function<void()> afterFrame = nullptr)
        : _harness(harness), _afterFrame(std::move(afterFrame)) {}

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static MetaContext& meta() { return contexts().meta(); }
    static GameEntity* Player() { return contexts().game().playerEntity(); }
    static Vector3 Where() { return Player()->position()->Position; }
    static bool Alive() { return Player() != nullptr && !Player()->isDead() && Player()->hasPosition(); }

    // The level the legs play in, from its start: the lives counted from here.
    void setLevel(int level) { _level = level; }
    int level() const { return _level; }
    bool InLevel() {
        return !meta().hasNextScene() && meta().isInGameSceneMode() && Player() != nullptr &&
               _harness.world().activeScene().name() == "BakedLevel" + std::to_string(_level);
    }

    // Plays the legs in order; stops at the first that fails (a fatal failure), naming it and
    // where the player was.
    void Play(std::span<const Leg> legs) {
        for (const Leg& leg : legs) {
            SCOPED_TRACE(leg.what);
            int budget = leg.seconds * kSecond;
            const bool reached = PlayLeg(leg, budget);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(reached) << Report() << "\n" << ErrorLines(_harness.log());
        }
    }
    // Plays the route's legs in order for `frames` frames at most, as far as they lead: a leg not
    // reached in its time gives way to the next, and the last parts are played again while frames
    // are left. For damaged content, on which the route may not lead to the end; the frames played.
    int PlayFor(const LevelRoute& route, int frames) {
        int budget = frames;
        while (budget > 0) {
            const int round = budget;
            for (const RoutePart& part : route.parts)
                for (const Leg& leg : part) {
                    if (budget <= 0) return frames;
                    int time = std::min(budget, leg.seconds * kSecond);
                    const int had = time;
                    PlayLeg(leg, time);
                    if (::testing::Test::HasFatalFailure()) return frames - budget;
                    budget -= had - time;
                }
            if (budget == round) break;  // nothing was played: no legs
        }
        return frames - budget;
    }
    // The level's lives counted from now on.
    void CountFromHere() {
        _deaths = 0;
        _restarts = 0;
        _lives = _living != -1 ? 1 : 0;
    }
    // The parts of the level's route from that index on, in order.
    void PlayRoute(const LevelRoute& route, std::size_t from = 0) {
        for (std::size_t i = from; i < route.parts.size(); ++i) {
            Play(route.parts[i]);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    std::string Report() {
        std::ostringstream out;
        out << "BakedLevel" << _level << ", deaths " << _deaths;
        if (GameEntity* p = Player(); p != nullptr && p->hasPosition())
            out << ", the player at (" << Where().x << ", " << Where().y << ")"
                << (p->hasHealth() ? ", health " + std::to_string(p->health()->Health) : "");
        else
            out << ", last seen at (" << _last.x << ", " << _last.y << ")";
        return out.str();
    }

    // One frame, counting the player's lives as they end.
    void Frame() {
        _harness.step();
        if (_afterFrame) _afterFrame();
        const int alive = Alive() ? Player()->creationIndex() : -1;
        if (alive != -1) _last = Where();
        if (alive != _living) {
            if (_living != -1) ++_deaths;
            if (alive != -1 && _living == -1 && _lives > 0) ++_restarts;
            if (alive != -1) ++_lives;
            _living = alive;
        }
    }
    // The entities of an object identifier still in play.
    static int Living(int id) {
        int living = 0;
        for (GameEntity* e : contexts().game().GetEntities())
            if (e->hasID() && e->iD()->ID == id && e->isEnabled() && !e->isDead() && !e->isDestroy()) ++living;
        return living;
    }
    int deaths() const { return _deaths; }
    int restarts() const { return _restarts; }
    // Where the last living player was.
    Vector3 lastSeen() const { return _last; }

    ScriptedTouches& touches() { return _touches; }

private:
    // One leg, for `budget` frames at most, less the frames it took; whether it was reached.
    bool PlayLeg(const Leg& leg, int& budget) {
        if (leg.attack) _touches.Tap(kAttack);
        if (leg.stick.x == 0.0f && leg.stick.y == 0.0f)
            _touches.LetGo();
        else
            _touches.Stick(leg.stick);
        const int died = _deaths;
        const int before = leg.until == Until::Fewer ? Living(static_cast<int>(leg.value)) : 0;
        if (leg.shield) {
            Shield(true);
            if (::testing::Test::HasFatalFailure()) return false;
        }
        bool reached = false;
        int frame = 0;
        for (; frame < budget && !reached; ++frame) {
            reached = Reached(leg, before, frame);
            if (!reached && leg.fire && frame % kFireEvery == 0)
                _touches.Tap(kAttack);
            else if (!reached)
                Frame();
            if (leg.until != Until::Caught && leg.until != Until::Restarted && _deaths > died) break;
        }
        reached = reached || Reached(leg, before, frame);
        if (leg.shield) Shield(false);
        budget -= frame;
        return reached;
    }
    bool Reached(const Leg& leg, int before, int frame) {
        switch (leg.until) {
            case Until::XAtLeast:
                return Alive() && Where().x >= leg.value;
            case Until::YAtLeast:
                return Alive() && Where().y >= leg.value;
            case Until::Landed:
                return Alive() && Player()->isLanded();
            case Until::Free:
                return Alive() && meta().isInPlayingMode() && !Player()->isFreezePosition();
            case Until::Frozen:
                return Alive() && Player()->isFreezePosition();
            case Until::Caught:
                return Player() == nullptr || Player()->isDead() || Player()->hasBitten();
            case Until::Restarted:
                return InLevel() && Alive() && _restarts > 0 && std::abs(Where().x - leg.value) < 0.3f;
            case Until::NextLevel:
                return NextSceneIs(Scenes::Game, _level + 1);
            case Until::LastLevelMessage: {
                MessageGUI* message = _harness.world().findFirst<MessageGUI>(true);
                return message != nullptr && message->sceneObject().activeInTree();
            }
            case Until::Fewer:
                return Living(static_cast<int>(leg.value)) < before;
            case Until::Lasted:
                return frame >= static_cast<int>(leg.value * kSecond);
        }
        return false;
    }
    // A finger of its own on the alien's shield button, down or up in the next frame.
    void Shield(bool down) {
        AlienShieldButtonGUI* shield = _harness.world().findFirst<AlienShieldButtonGUI>(true);
        ASSERT_TRUE(shield != nullptr && shield->ButtonGO.get() != nullptr) << "the alien's shield button";
        const engine::Vec2 at = Centre(*shield->ButtonGO);
        engine::InputScript& input = _harness.backend().input();
        if (down)
            input.down(_harness.clock().frame() + 1, kShieldFinger, at);
        else
            input.up(_harness.clock().frame() + 1, kShieldFinger, at);
        Frame();
    }

    static constexpr std::int64_t kShieldFinger = 7;
    engine::testing::Harness& _harness;
    std::function<void()> _afterFrame;
    int _level = -1;
    int _living = -1;
    int _lives = 0;
    int _deaths = 0;
    int _restarts = 0;
    Vector3 _last{};
    ScriptedTouches _touches{_harness.backend().input(), _harness.clock(), [this] { Frame(); }};
};

}  // namespace bix::testing
