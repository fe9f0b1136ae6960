#pragma once

// A fixture that starts the shipped game in one level scene as `--level N` does, on the shipped
// content, with fixed frames and a seeded random source, and plays the level's route
// (LevelRoutes.h), a part at a time, or other legs of its own: the joystick, attack taps and the
// alien's shield button. Touches only: the test sets no component, position or save.

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "data/tables/Databases.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiWorld.h"
#include "framework/core/TarnInput.h"
#include "generated/Contexts.h"
#include "tests/main/LevelRoutes.h"
#include "tests/main/MainTestState.h"
#include "tests/main/PlayedGame.h"
#include "ui/hud/MessageGUI.h"

#ifndef BIX_CONTENT_DIR
#error "the fixture plays the shipped content"
#endif

namespace bix::testing {

class LevelRouteTest : public engine::testing::EngineTest {
public:
    using Until = testing::Until;

protected:
    using Leg = testing::Leg;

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
    static bool Alive() { return RoutePlayer::Alive(); }

    // Boots into "BakedLevel<level>" and runs until it is loaded with its player.
    void Boot(int level) {
        _route.setLevel(level);
        ASSERT_TRUE(BootIntoLevel(engine(), BIX_CONTENT_DIR, level));
        harness.boot();
        ASSERT_TRUE(StepUntil(
            harness,
            [&] {
                if (onBootFrame) onBootFrame();
                return InLevel();
            },
            10 * kSecond))
            << "BakedLevel" << level << " did not start";
        EXPECT_EQ(world().activeScene().name(), "BakedLevel" + std::to_string(level));
        EXPECT_EQ(Errors(), "");
    }
    bool InLevel() { return _route.InLevel(); }
    // Plays the legs in order; stops at the first that fails, naming it and where the player was.
    void Play(std::span<const Leg> legs) { _route.Play(legs); }
    // Plays the part of the booted level's route (LevelRoutes.cpp) with that index.
    void PlayPart(std::size_t part) {
        const LevelRoute* route = RouteOf(_route.level());
        ASSERT_NE(route, nullptr) << "BakedLevel" << _route.level() << " has no route";
        ASSERT_LT(part, route->parts.size()) << "BakedLevel" << _route.level() << "'s route";
        SCOPED_TRACE("BakedLevel" + std::to_string(_route.level()) + ", part " + std::to_string(part));
        Play(route->parts[part]);
    }
    std::string Report() { return _route.Report(); }
    // The error lines of the log.
    std::string Errors() { return ErrorLines(log()); }
    // A tap at the centre of a UI object, the frame after the screen was laid out.
    void Tap(engine::SceneObject& object) {
        step();
        ASSERT_NE(object.find<engine::UiRect>(), nullptr) << object.name();
        _route.touches().Tap(Centre(object));
        step();
    }
    int deaths() const { return _route.deaths(); }
    // The entities of an object identifier still in play.
    static int Living(int id) { return RoutePlayer::Living(id); }
    // Called after every frame the route plays, to watch what the level does meanwhile.
    std::function<void()> onFrame;
    // Called before the boot's first frame and after each frame it steps until the level plays.
    std::function<void()> onBootFrame;
    // Where the last living player was.
    Vector3 lastSeen() const { return _route.lastSeen(); }
    int restarts() const { return _route.restarts(); }

private:
    engine::SeededRandom _random{0x5eed};
    engine::ScopedRandomSource _seeded{_random};
    RoutePlayer _route{harness, [this] {
                           if (onFrame) onFrame();
                       }};
};

}  // namespace bix::testing
