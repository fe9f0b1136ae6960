#pragma once

// A fixture that starts the shipped game in one level scene as `--level N` does, on the shipped
// content, with fixed frames and a seeded random source, and plays the level's route as a short
// table of legs: the joystick held at an offset (or let go) until a condition holds, each leg
// opened by an optional tap of attack on the right half of the screen, or with attack tapped all
// through it, or with the alien's shield button held through it. Touches only: the test sets no
// component, position or save.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>

#include "data/tables/Databases.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiWorld.h"
#include "framework/core/TarnInput.h"
#include "generated/Contexts.h"
#include "tests/main/MainTestState.h"
#include "tests/main/ScriptedTouches.h"
#include "ui/controls/ControlScreens.h"
#include "ui/hud/MessageGUI.h"

#ifndef BIX_CONTENT_DIR
#error "the fixture plays the shipped content"
#endif

namespace bix::testing {

class LevelRouteTest : public engine::testing::EngineTest {
public:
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

protected:
    static constexpr float kTenth = 76.8f;  // a tenth of the 768 pixels of the headless screen
    // Stick offsets from the pivot: full right (walking on the ground, level flight in the air),
    // up and right (climbing), and a tap point on the right half for attack.
    static constexpr engine::Vec2 kWalk{3.0f * kTenth, 0.0f};
    static constexpr engine::Vec2 kClimb{0.7f * kTenth, 0.7f * kTenth};
    static constexpr engine::Vec2 kSteep{0.4f * kTenth, 1.0f * kTenth};
    static constexpr engine::Vec2 kLetGo{0.0f, 0.0f};
    static constexpr engine::Vec2 kAttack{1100.0f, 400.0f};
    static constexpr int kSecond = 60;     // frames
    static constexpr int kFireEvery = 15;  // frames between the taps of a firing leg
    static constexpr std::int64_t kShieldFinger = 7;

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

    void SetUp() override {
        TarnInput::ResetForTests();
        // As the application readies its engine: the UI first, then the game's types and hooks.
        engine::installUi(engine());
        StartMain(engine());
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
        DeathSoundDatabase::ResetForTests();
        SpawnSoundDatabase::ResetForTests();
        backend().setDelta(1.0f / 60.0f);
    }
    void TearDown() override { TarnInput::ResetForTests(); }

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static MetaContext& meta() { return contexts().meta(); }
    static GameEntity* Player() { return contexts().game().playerEntity(); }
    static Vector3 Where() { return Player()->position()->Position; }
    static bool Alive() { return Player() != nullptr && !Player()->isDead(); }

    // Boots into "BakedLevel<level>" and runs until it is loaded with its player.
    void Boot(int level) {
        _level = level;
        ASSERT_TRUE(BootIntoLevel(engine(), BIX_CONTENT_DIR, level));
        harness.boot();
        ASSERT_TRUE(StepUntil(
            harness, [&] { return InLevel(); }, 10 * kSecond))
            << "BakedLevel" << level << " did not start";
        EXPECT_EQ(world().activeScene().name(), "BakedLevel" + std::to_string(level));
        EXPECT_EQ(Errors(), "");
    }
    bool InLevel() {
        return !meta().hasNextScene() && meta().isInGameSceneMode() && Player() != nullptr &&
               world().activeScene().name() == "BakedLevel" + std::to_string(_level);
    }
    // Plays the legs in order; stops at the first that fails, naming it and where the player was.
    void Play(std::span<const Leg> route) {
        for (const Leg& leg : route) {
            SCOPED_TRACE(leg.what);
            if (leg.attack) touches.Tap(kAttack);
            if (leg.stick.x == 0.0f && leg.stick.y == 0.0f)
                touches.LetGo();
            else
                touches.Stick(leg.stick);
            const int died = _deaths;
            const int before = leg.until == Until::Fewer ? Living(static_cast<int>(leg.value)) : 0;
            if (leg.shield) Shield(true);
            bool reached = false;
            int frame = 0;
            for (; frame < leg.seconds * kSecond && !reached; ++frame) {
                reached = Reached(leg, before, frame);
                if (!reached && leg.fire && frame % kFireEvery == 0)
                    touches.Tap(kAttack);
                else if (!reached)
                    Frame();
                if (leg.until != Until::Caught && leg.until != Until::Restarted && _deaths > died) break;
            }
            reached = reached || Reached(leg, before, frame);
            if (leg.shield) Shield(false);
            ASSERT_TRUE(reached) << Report();
        }
    }
    std::string Report() {
        std::ostringstream out;
        out << "deaths " << _deaths;
        if (GameEntity* p = Player(); p != nullptr && p->hasPosition())
            out << ", the player at (" << Where().x << ", " << Where().y << ")"
                << (p->hasHealth() ? ", health " + std::to_string(p->health()->Health) : "");
        else
            out << ", last seen at (" << _last.x << ", " << _last.y << ")";
        return out.str();
    }
    // The error lines of the log.
    std::string Errors() { return ErrorLines(log()); }
    // A tap at the centre of a UI object, the frame after the screen was laid out.
    void Tap(engine::SceneObject& object) {
        step();
        engine::UiRect* rect = object.find<engine::UiRect>();
        ASSERT_NE(rect, nullptr) << object.name();
        std::array<engine::Vec3, 4> corners;
        rect->worldCorners(corners);
        touches.Tap({(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
        step();
    }
    // The entities of an object identifier still in play.
    static int Living(int id) {
        int living = 0;
        for (GameEntity* e : contexts().game().GetEntities())
            if (e->hasID() && e->iD()->ID == id && e->isEnabled() && !e->isDead() && !e->isDestroy()) ++living;
        return living;
    }
    int deaths() const { return _deaths; }
    // Called after every frame the route plays, to watch what the level does meanwhile.
    std::function<void()> onFrame;
    // Where the last living player was.
    Vector3 lastSeen() const { return _last; }
    int restarts() const { return _restarts; }

private:
    // A finger pressed on the alien's shield button, or lifted from it, for the next frame.
    void Shield(bool down) {
        auto* gui = world().findFirst<AlienShieldButtonGUI>(true);
        ASSERT_TRUE(gui != nullptr && gui->ButtonGO) << "the alien's shield button";
        engine::UiRect* rect = gui->ButtonGO->find<engine::UiRect>();
        ASSERT_NE(rect, nullptr);
        std::array<engine::Vec3, 4> corners;
        rect->worldCorners(corners);
        const engine::Vec2 at{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
        if (down)
            backend().input().down(clock().frame() + 1, kShieldFinger, at);
        else
            backend().input().up(clock().frame() + 1, kShieldFinger, at);
        Frame();
    }
    // One frame, counting the player's lives as they end.
    void Frame() {
        step();
        if (onFrame) onFrame();
        const int alive = Alive() ? Player()->creationIndex() : -1;
        if (alive != -1) _last = Where();
        if (alive != _living) {
            if (_living != -1) ++_deaths;
            if (alive != -1 && _living == -1 && _lives > 0) ++_restarts;
            if (alive != -1) ++_lives;
            _living = alive;
        }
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
                return meta().hasNextScene() && meta().nextScene()->Scene == Scenes::Game &&
                       meta().nextScene()->Index == _level + 1;
            case Until::LastLevelMessage: {
                MessageGUI* message = world().findFirst<MessageGUI>(true);
                return message != nullptr && message->sceneObject().activeInTree();
            }
            case Until::Fewer:
                return Living(static_cast<int>(leg.value)) < before;
            case Until::Lasted:
                return frame >= static_cast<int>(leg.value * kSecond);
        }
        return false;
    }

    engine::SeededRandom _random{0x5eed};
    engine::ScopedRandomSource _seeded{_random};
    ScriptedTouches touches{backend().input(), clock(), [this] { Frame(); }};
    int _level = -1;
    int _living = -1;
    int _lives = 0;
    int _deaths = 0;
    int _restarts = 0;
    Vector3 _last{};
};

}  // namespace bix::testing
