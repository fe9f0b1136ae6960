/*
 * Checks how frame lengths become game time, real time and fixed steps, first on a bare FrameClock
 * and then through a whole engine on a headless backend. A clock is driven by beginFrame with the
 * measured length, after which delta and takeFixedSteps tell what the frame is worth. The engine
 * tests also cover the start hooks around the first scene, the application services and the static
 * accessors that follow the running engine. The last test has no engine at all and checks what
 * those accessors give then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

// One frame on a new clock: unscaled is the measured length, and expectedDelta is what remains
// after the cap and then the scale.
struct ClockCase {
    const char* name;
    float scale;
    float unscaled;
    float expectedDelta;
    int expectedFixedSteps;  // with a fixed step of 0.02 s
};

TEST(FrameClockTable, ScaleCapAndFixedSteps) {
    // The cap of 0.25 s comes before the scale: 1.0 s at scale 2 becomes 0.25 * 2 = 0.5, not 0.25.
    // Fixed steps are counted from the scaled time, so 0.08 s at scale 0.5 gives 0.04 s and two
    // steps.
    const ClockCase cases[] = {
        {"steady", 1.0f, 0.02f, 0.02f, 1},
        {"time scale 0", 0.0f, 0.02f, 0.0f, 0},
        {"slow motion", 0.5f, 0.08f, 0.04f, 2},
        {"long frame capped", 1.0f, 3.0f, 0.25f, 8},  // 12 steps due, 8 taken, backlog dropped
        {"long frame scaled after the cap", 2.0f, 1.0f, 0.5f, 8},
        {"short frame", 1.0f, 0.01f, 0.01f, 0},
    };
    for (const ClockCase& c : cases) {
        FrameClock clock;
        clock.setFixedStep(0.02f);
        clock.setScale(c.scale);
        clock.beginFrame(c.unscaled, 0.0);
        EXPECT_FLOAT_EQ(clock.delta(), c.expectedDelta) << c.name;
        // The unscaled delta stays as measured; even the 3 s frame is reported in full.
        EXPECT_FLOAT_EQ(clock.unscaledDelta(), c.unscaled) << c.name;
        EXPECT_EQ(clock.takeFixedSteps(), c.expectedFixedSteps) << c.name;
        EXPECT_EQ(clock.frame(), 1u);
    }
}

TEST(FrameClockTable, AccumulatesAcrossFramesAndDropsBacklog) {
    FrameClock clock;
    clock.setFixedStep(0.02f);
    int steps = 0;
    for (int i = 0; i < 4; ++i) {
        clock.beginFrame(0.015f, 0.0);
        // Time short of a full step is carried over. The first 0.015 s yields no step, then 0.03 s
        // yields one and leaves 0.01, and the two frames after that yield one each.
        steps += clock.takeFixedSteps();
    }
    EXPECT_EQ(steps, 3);  // 0.06 s accumulated
    clock.beginFrame(0.25f, 0.0);
    EXPECT_EQ(clock.takeFixedSteps(), 8);
    // A frame of zero length adds no time, so steps taken here can come only from what the long
    // frame left over.
    clock.beginFrame(0.0f, 0.0);
    EXPECT_LE(clock.takeFixedSteps(), 1);  // at most one step of backlog was kept
    // The game time counts the whole 0.06 + 0.25 s, although four of the twelve steps due in the
    // long frame were not taken.
    EXPECT_NEAR(clock.time(), 0.31, 1e-6);
    clock.setInFixedStep(true);
    // Inside a fixed step delta() reads the step length, although the last frame was zero long.
    EXPECT_FLOAT_EQ(clock.delta(), 0.02f);
}

// A frame marked as a load passes on at most one frame of the target rate (of the fixed step when
// unpaced), scaled and unscaled, once; a mark made while the clock is reset is dropped.
TEST(FrameClockTable, TheFrameAfterALoadCountsOneFrame) {
    struct Case {
        const char* name;
        // Frames a second; 0 means unpaced, where the fixed step serves as the limit instead.
        int rate;
        float scale;
        float after;  // the length of the frame after the load
        float wantUnscaled;
        float wantScaled;
    };
    // The hold is an upper limit and comes before the scale. At rate 30 and scale 0.5, a frame of
    // 0.5 s is held to 1/30 unscaled and 0.5/30 scaled, while 0.01 s at rate 60 is under the limit
    // and passes unchanged.
    const Case cases[] = {
        {"a long load at 60 a second", 60, 1.0f, 0.85f, 1.0f / 60.0f, 1.0f / 60.0f},
        {"a load exactly one frame long", 60, 1.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f},
        {"a load shorter than a frame keeps its length", 60, 1.0f, 0.01f, 0.01f, 0.01f},
        {"scaled after the hold", 30, 0.5f, 0.5f, 1.0f / 30.0f, 0.5f / 30.0f},
        {"unpaced: the fixed step", 0, 1.0f, 0.4f, 0.02f, 0.02f},
        {"under time scale 0 the unscaled time is held", 60, 0.0f, 0.85f, 1.0f / 60.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        clock.setFixedStep(0.02f);
        clock.setTargetRate(c.rate);
        clock.setScale(c.scale);
        clock.beginFrame(1.0f / 60.0f, 0.0);
        // The mark is made during the first frame and acts on the next beginFrame, whose measured
        // length contains the load.
        clock.loadedThisFrame();
        clock.beginFrame(c.after, 0.0);
        EXPECT_FLOAT_EQ(clock.unscaledDelta(), c.wantUnscaled) << c.name;
        EXPECT_FLOAT_EQ(clock.delta(), c.wantScaled) << c.name;
        // Once: the frame after that is measured again, under the cap.
        clock.beginFrame(0.85f, 0.0);
        EXPECT_FLOAT_EQ(clock.unscaledDelta(), 0.85f) << c.name;
        // With the mark used up, the ordinary rule is back: the unscaled length in full, and the
        // scaled one capped at 0.25 s.
        EXPECT_FLOAT_EQ(clock.delta(), 0.25f * c.scale) << c.name;
    }
    FrameClock clock;
    clock.loadedThisFrame();
    clock.resetTime();
    clock.beginFrame(0.5f, 0.0);
    // Had the mark survived the reset, this frame would have been shortened like the ones above.
    EXPECT_FLOAT_EQ(clock.unscaledDelta(), 0.5f) << "a mark made before a reset";
}

class ClockEngineTest : public testing::EngineTest {};

// Notes the frame number the clock shows in each frame callback and counts the fixed steps, so a
// test can see both from a script's side.
class FrameProbe : public Script {
public:
    std::vector<std::uint64_t> frames;
    int fixed = 0;

protected:
    void onFrame() override { frames.push_back(world().clock().frame()); }
    void onFixedStep() override { ++fixed; }
};

TEST_F(ClockEngineTest, FrameNumbersStartAtOneAfterBoot) {
    engine().boot();
    // Booting alone does not begin a frame.
    EXPECT_EQ(clock().frame(), 0u);
    auto& probe = world().create("Probe").add<FrameProbe>();
    // Only two lengths are scripted; the third frame falls back to the backend's 1/60 s.
    backend().scriptDeltas({0.1f, 0.5f});
    step(3);
    EXPECT_EQ(probe.frames, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(clock().unscaledDelta(), 1.0f / 60.0f);
    // Real time adds the full lengths, 0.1 + 0.5 + 1/60, whereas the game time checked next takes
    // the second frame as 0.25.
    EXPECT_NEAR(clock().realSinceBoot(), 0.6 + 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(clock().time(), 0.1 + 0.25 + 1.0 / 60.0, 1e-6);  // the 0.5 s frame was capped
    EXPECT_EQ(probe.fixed, 6 + 8 + 1);                           // at most 8 steps in the long frame
    clock().setScale(0.0f);
    step();
    // At time scale 0 no game time accumulates, so the count stays at 6 + 8 + 1.
    EXPECT_EQ(probe.fixed, 15);
    EXPECT_EQ(clock().delta(), 0.0f);
}

// Reads the real time twice in each frame.
class RealTimeProbe : public Script {
public:
    // Keeps a reference, so the clock has to outlive the script.
    explicit RealTimeProbe(const FrameClock& clock) : _clock(clock) {}
    std::vector<double> readings;

protected:
    void onFrame() override {
        readings.push_back(_clock.realSinceBoot());
        readings.push_back(_clock.realSinceBoot());
    }

private:
    const FrameClock& _clock;
};

TEST_F(ClockEngineTest, RealTimeIsALiveReading) {
    auto& probe = world().create("Probe").add<RealTimeProbe>(clock());
    backend().scriptDeltas({0.1f, 0.2f});
    step(2);
    // Simulated time: steady within a frame, the sum of the frame times.
    const double first = 0.1f, second = first + 0.2f;
    // Exact comparison works because the expected values widen the same floats to double before
    // adding. Written as the double 0.1, the first would already differ.
    EXPECT_EQ(probe.readings, (std::vector<double>{first, first, second, second}));

    // An injected source that moves on at every reading, as a wall clock does.
    double now = 5.0;
    // The lambda holds a reference to the local variable now, so the source is taken out again
    // before the test ends.
    backend().setRealTimeSource([&now] { return now += 0.001; });
    probe.readings.clear();
    step();
    ASSERT_EQ(probe.readings.size(), 2u);
    // Only a lower bound is checked, since the engine may read the source itself before the script
    // does.
    EXPECT_GT(probe.readings[0], 5.0);
    EXPECT_NEAR(probe.readings[1] - probe.readings[0], 0.001, 1e-9);
    EXPECT_NEAR(clock().realSinceBoot() - probe.readings[1], 0.001, 1e-9);
    backend().setRealTimeSource({});
    // Without an injected source the simulated sum is back, and it includes the frame stepped in
    // the meantime.
    EXPECT_EQ(clock().realSinceBoot(), second + 1.0f / 60.0f);
}

TEST_F(ClockEngineTest, StartHooksRunOnceAscendingAroundTheFirstScene) {
    std::vector<std::string> order;
    StartHooks& hooks = engine().startHooks();
    // Hooks are added out of order on purpose: order numbers decide first, and hooks with equal
    // numbers keep the order in which they were added. The throwing hook sits between before0a and
    // before0b to show that the latter still runs.
    hooks.add(HookTime::AfterFirstScene, 10, [&] { order.push_back("after10"); });
    hooks.add(HookTime::BeforeFirstScene, 0, [&] { order.push_back("before0a"); });
    hooks.add(HookTime::BeforeFirstScene, -5, [&] { order.push_back("before-5"); });
    hooks.add(
        HookTime::BeforeFirstScene, 0, [&] { throw std::runtime_error("broken hook"); }, "Broken");
    hooks.add(HookTime::BeforeFirstScene, 0, [&] { order.push_back("before0b"); });
    hooks.add(HookTime::AfterFirstScene, 0, [&] { order.push_back("after0"); });
    engine().setFirstSceneLoader([&] { order.push_back("scene"); });
    // There is no boot() call here, so stepping has to bring the hooks and the first scene about.
    // The second step shows that none of them runs again.
    step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"before-5", "before0a", "before0b", "scene", "after0", "after10"}));
    EXPECT_EQ(log().count(LogLevel::Error, "Broken"), 1);
}

TEST_F(ClockEngineTest, AStartHookThatThrowsAnythingIsLoggedAndTheNextOneRuns) {
    // Has no std::exception base, so catching only standard exceptions would let it through.
    struct NoException {};
    const std::vector<std::pair<const char*, std::function<void()>>> throwers = {
        {"ThrowsStandard", [] { throw std::logic_error("standard"); }},
        {"ThrowsNumber", [] { throw 42; }},
        {"ThrowsText", [] { throw std::string("text"); }},
        {"ThrowsPlain", [] { throw NoException{}; }},
    };
    std::vector<std::string> ran;
    StartHooks& hooks = engine().startHooks();
    for (const auto& [name, thrower] : throwers) {
        hooks.add(HookTime::BeforeFirstScene, 0, thrower, name);
        // Each thrower is followed by a hook of the same order number, which therefore runs
        // straight after it. The lambda keeps its own copy of the name and a reference to ran.
        hooks.add(HookTime::BeforeFirstScene, 0, [&ran, name = std::string(name)] { ran.push_back("after " + name); });
    }
    EXPECT_NO_THROW(engine().boot());
    EXPECT_EQ(ran, (std::vector<std::string>{"after ThrowsStandard", "after ThrowsNumber", "after ThrowsText",
                                             "after ThrowsPlain"}));
    for (const auto& [name, thrower] : throwers) EXPECT_EQ(log().count(LogLevel::Error, name), 1) << name;
}

TEST_F(ClockEngineTest, AFirstSceneLoaderThatThrowsAnythingIsLoggedAndTheLaterHooksRun) {
    bool after = false;
    // An int is thrown, so handling limited to std::exception would not be enough for the loader
    // either.
    engine().setFirstSceneLoader([] { throw 7; });
    engine().startHooks().add(
        HookTime::AfterFirstScene, 0, [&after] { after = true; }, "After");
    EXPECT_NO_THROW(engine().boot());
    EXPECT_TRUE(after);
    EXPECT_EQ(log().count(LogLevel::Error, "first scene"), 1);
}

TEST_F(ClockEngineTest, AppServicesReachTheBackend) {
    EXPECT_EQ(App::screenWidth(), 1366);
    backend().setScreen(800, 600);
    EXPECT_EQ(App::screenHeight(), 600);
    App::keepScreenOn(true);
    EXPECT_TRUE(backend().screenKeptOn());
    App::keepScreenOn(false);
    // With no analytics set, the world hands out one shared silent object, so callers need no null
    // check. Addresses are compared to prove it is that very object.
    EXPECT_EQ(&world().analytics(), &Analytics::silent());
    RecordingAnalytics analytics;
    world().setAnalytics(&analytics);
    world().analytics().levelStart(3);
    world().analytics().custom("death", {{"level_id", std::int64_t{3}}, {"position", 12.5}});
    // The recorder is a local and ends before the fixture's world does, so the world's pointer to
    // it is withdrawn first. Passing null brings the silent object back.
    world().setAnalytics(nullptr);
    EXPECT_EQ(&world().analytics(), &Analytics::silent());
    EXPECT_EQ(analytics.events,
              (std::vector<std::string>{"levelStart 3", "custom death level_id=3 position=12.500000"}));
    App::requestQuit();
    // The quit request is checked after one more step, which gives the engine the chance to act on
    // it.
    step();
    EXPECT_TRUE(engine().finished());
}

// The static readings that the game's static helpers use are the running engine's services: the
// physics settings loaded at boot among them. An engine made while another lives takes them over
// and hands them back when it ends.
TEST_F(ClockEngineTest, StaticReadingsAreTheRunningEnginesServices) {
    // The file has to exist before boot(), because the settings are read then.
    writeResource("Settings/Physics.rec.json",
                  R"({"kind":"record","type":"PhysicsSettings","fields":{"gravity2D":{"x":0,"y":-20}}})");
    engine().boot();
    EXPECT_EQ(engine().physicsSettings().gravity2D, (Vec2{0, -20}));
    // Compares addresses, not values, so a separate object with equal contents would not pass.
    auto expectServicesOf = [](Engine& e) {
        EXPECT_EQ(Engine::current(), &e);
        EXPECT_EQ(World::current(), &e.world());
        EXPECT_EQ(&FrameClock::current(), &e.clock());
        EXPECT_EQ(&InputState::current(), &e.input());
        EXPECT_EQ(&PhysicsSettings::current(), &e.physicsSettings());
    };
    expectServicesOf(engine());
    {
        // The backend is declared before the engine that uses it and is therefore destroyed after
        // it.
        HeadlessBackend otherBackend;
        Engine other(otherBackend);
        expectServicesOf(other);
        // This engine becomes current on construction but is never booted, so it shows the default
        // gravity and not the -20 from the file.
        EXPECT_EQ(other.physicsSettings().gravity2D, (Vec2{0, -9.81f}));
    }
    expectServicesOf(engine());
}

// A plain TEST without the fixture, so no engine is alive. Engine and World then read as null,
// while the clock, input and physics settings still return usable objects with default values.
TEST(StaticReadingsWithoutEngine, AreDefaults) {
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_EQ(World::current(), nullptr);
    EXPECT_EQ(FrameClock::current().frame(), 0u);
    EXPECT_EQ(InputState::current().touchCount(), 0);
    EXPECT_EQ(PhysicsSettings::current().layerByName("UI"), 5);
}

}  // namespace
}  // namespace engine
