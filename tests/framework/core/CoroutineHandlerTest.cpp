/*
 * Exercises delayed calls, waits and engine notices of CoroutineHandler on a clock of 0.25 s per
 * frame. Recorded closures append their name and the real time at which they ran, and the tests
 * compare that list with times counted from a starting point t0. Delays run either on real time or
 * on game time, which follows the clock's scale. The handler is static, so every test starts from
 * a reset one that is initialized after a first step and is reset again at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/SceneDirector.h"
#include "engine/testing/Harness.h"
#include "framework/core/CoroutineHandler.h"

namespace bix {
namespace {

struct Call {
    std::string name;
    double at;  // real time of the call
    // Times are compared exactly. That works because 0.25 and its multiples have exact binary
    // values, so the sums carry no rounding error.
    bool operator==(const Call&) const = default;
};

// Lets a failed comparison print entries as name@time.
std::ostream& operator<<(std::ostream& out, const Call& c) { return out << c.name << "@" << c.at; }

class CoroutineHandlerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        CoroutineHandler::ResetForTests();
        backend().setDelta(0.25f);
        step();  // past boot: frames of 0.25 s from here on
        CoroutineHandler::Initialize();
    }
    void TearDown() override { CoroutineHandler::ResetForTests(); }

    // The time is read when the closure runs, not when it is made. The closure keeps a pointer to
    // the fixture, so it must not run after the fixture is gone; TearDown resets the handler.
    std::function<void()> Record(std::string name) {
        return [this, name] { calls.push_back({name, clock().realSinceBoot()}); };
    }

    std::vector<Call> calls;
};

TEST_F(CoroutineHandlerTest, CallsRunInOrderOfTheirDelaysOnEachClock) {
    for (bool unscaled : {true, false}) {
        calls.clear();
        // Taken anew in each round, since the first round has already moved the clock by 12
        // frames.
        const double t0 = clock().realSinceBoot();
        CoroutineHandler::Invoke(Record("two"), 2.0f, "", unscaled);
        CoroutineHandler::Invoke(Record("one"), 1.0f, "", unscaled);
        CoroutineHandler::Invoke(Record("one again"), 1.0f, "", unscaled);
        // Twelve frames are 3 s, enough for the longest delay of 2 s. The two calls of 1 s keep
        // the order in which they were added.
        step(12);
        EXPECT_EQ(calls, (std::vector<Call>{{"one", t0 + 1.0}, {"one again", t0 + 1.0}, {"two", t0 + 2.0}}))
            << (unscaled ? "real time" : "game time");
    }
}

TEST_F(CoroutineHandlerTest, ACallWithoutDelayRunsInsideTheAdd) {
    CoroutineHandler::Invoke(Record("now"), 0.0f);
    // No step comes before this check, so the call must have run within Invoke itself.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CoroutineHandlerTest, AnEarlierCallAddedLaterGoesFirstAndTheOtherKeepsItsRemainder) {
    const double t0 = clock().realSinceBoot();
    CoroutineHandler::Invoke(Record("five"), 5.0f, "five");
    step(8);
    UnScaledInvoker& invoker = *CoroutineHandler::Instance()->m_UnScaledInvoker;
    // Eight frames are 2 s, which leaves 5 - 2 = 3 s.
    EXPECT_FLOAT_EQ(invoker.GetMethodDelta("five"), 3.0f);
    CoroutineHandler::Invoke(Record("one"), 1.0f);
    step(16);
    // The second call was added at t0 + 2 and is due 1 s later, ahead of the waiting one. Putting
    // it in front must not shift the first call, which stays due at t0 + 5; the 16 further frames
    // reach t0 + 6.
    EXPECT_EQ(calls, (std::vector<Call>{{"one", t0 + 3.0}, {"five", t0 + 5.0}}));
    EXPECT_FLOAT_EQ(invoker.GetMethodDelta("five"), 0.0f);  // none left
}

TEST_F(CoroutineHandlerTest, CancellingByNameReachesBothClocksButNotUnnamedCalls) {
    CoroutineHandler::Invoke(Record("real"), 1.0f, "fade");
    CoroutineHandler::Invoke(Record("game"), 1.0f, "fade", false);
    CoroutineHandler::Invoke(Record("unnamed"), 1.0f);
    CoroutineHandler::Invoke(Record("other"), 1.5f, "other");
    // One cancel takes the name out of both the real time and the game time list.
    CoroutineHandler::CancelMethodInvoke("fade");
    CoroutineHandler::CancelMethodInvoke("");
    step(10);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "unnamed");
    EXPECT_EQ(calls[1].name, "other");
}

TEST_F(CoroutineHandlerTest, AThrowingCallIsReportedAndTheOthersStillRun) {
    const double t0 = clock().realSinceBoot();
    CoroutineHandler::Invoke([] { throw std::runtime_error("delayed call failed"); }, 1.0f);
    CoroutineHandler::Invoke(Record("after"), 1.5f);
    // Due at the same moment as the throwing call and added after it, so it shows that the
    // exception does not end the pass.
    CoroutineHandler::Invoke(Record("same time"), 1.0f);
    // Returns normally here; the message turns up in the log as an exception.
    CoroutineHandler::ThrowException("reported later");
    step(10);
    EXPECT_EQ(calls, (std::vector<Call>{{"same time", t0 + 1.0}, {"after", t0 + 1.5}}));
    EXPECT_EQ(log().count(engine::LogLevel::Exception, "delayed call failed"), 1);
    EXPECT_EQ(log().count(engine::LogLevel::Exception, "reported later"), 1);
}

TEST_F(CoroutineHandlerTest, GameTimeCallsWaitWhileTimeStands) {
    // With a scale of 0 the eight frames still bring 2 s of real time but no game time, so the
    // game call keeps its full 0.5 s.
    clock().setScale(0.0f);
    CoroutineHandler::Invoke(Record("game"), 0.5f, "", false);
    CoroutineHandler::Invoke(Record("real"), 0.5f, "", true);
    step(8);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "real");
    clock().setScale(1.0f);
    // At 0.25 s per frame the wait needs two frames; the third is slack.
    step(3);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CoroutineHandlerTest, ASceneLoadRestartsTheWaitsWithTheRemainingDelays) {
    int loaded = 0;
    CoroutineHandler::OnLevelWasLoadedEvent.Add([&loaded] { ++loaded; });
    CoroutineHandler::Invoke(Record("a"), 0.5f);
    CoroutineHandler::Invoke(Record("b"), 0.75f);
    CoroutineHandler::Invoke(Record("c"), 3.0f);
    UnScaledInvoker& invoker = *CoroutineHandler::Instance()->m_UnScaledInvoker;
    // The wait stops without the engine noticing (as when its host is switched off for a while).
    CoroutineHandler::Instance()->stopRoutine(invoker.currentCoroutine);
    // One second passes with no wait running, so "a" and "b" become overdue without being called.
    step(4);
    EXPECT_TRUE(calls.empty());
    // Both overdue calls run at once, in list order, inside the restart.
    CoroutineHandler::Instance()->OnSceneLoaded();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "a");
    EXPECT_EQ(calls[1].name, "b");
    EXPECT_EQ(loaded, 1);
    // Only "c" is left, and the second that passed while the wait was stopped counts too: 3.0 -
    // 1.0 = 2.0.
    EXPECT_FLOAT_EQ(invoker.MethodList.front().Delay, 2.0f);
}

TEST_F(CoroutineHandlerTest, TheEnginesSceneLoadedNoticeReachesTheHandler) {
    harness.writeResource("Scenes/Extra.scene.json", R"({"kind":"scene","objects":[]})");
    // The build list holds the path, while the load below asks for the scene by its last part.
    world().scenes().setBuildList({"Scenes/Extra"});
    int loaded = 0;
    CoroutineHandler::OnLevelWasLoadedEvent.Add([&loaded] { ++loaded; });
    world().scenes().load("Extra", engine::SceneLoad::Add);
    // The load is not expected to be done on return, so frames have to pass before the notice is
    // checked.
    step(2);
    EXPECT_EQ(loaded, 1);
}

TEST_F(CoroutineHandlerTest, PauseAndQuitNoticesFollowTheDisposedFlag) {
    std::vector<std::string> seen;
    CoroutineHandler::OnApplicationPauseEvent.Add([&seen](bool paused) {
        // The flag is read inside the listener, so the expected strings also pin the order:
        // Disposed is set before a pause is announced and cleared before a resume is.
        seen.push_back(std::string(paused ? "pause " : "resume ") + (CoroutineHandler::Disposed ? "disposed" : "live"));
    });
    CoroutineHandler::OnApplicationQuitEvent.Add([&seen] { seen.push_back("quit"); });
    // The clock is already past frame 0 after SetUp, so the notices are scheduled relative to the
    // current frame.
    const std::uint64_t now = clock().frame();
    backend().pauseAt(now + 1, true);
    backend().pauseAt(now + 2, false);
    backend().quitAt(now + 3);
    step(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"pause disposed", "resume live", "quit"}));
}

TEST_F(CoroutineHandlerTest, StartIsAnnouncedOnce) {
    int started = 0;
    // The handler already exists, yet a listener added now still hears the start, because it is
    // announced in a later frame.
    CoroutineHandler::OnStart.Add([&started] { ++started; });
    step(3);
    EXPECT_EQ(started, 1);
}

TEST_F(CoroutineHandlerTest, Waits) {
    engine::RoutineHandle seconds = CoroutineHandler::WaitForSeconds(0.5f, true);
    bool waiting = true;
    bool finished = false;
    engine::RoutineHandle action =
        CoroutineHandler::WaitForAction([&waiting](bool) { return waiting; }, [&finished] { finished = true; });
    step(1);
    EXPECT_TRUE(seconds.running());
    // After one frame 0.25 s of the 0.5 s had passed; these two bring it to 0.75 s.
    step(2);
    EXPECT_FALSE(seconds.running());
    EXPECT_TRUE(action.running());
    waiting = false;
    step(1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(action.running());

    int asked = 0;
    // Unlike the waits above, this returns a routine that has not begun, and the caller must start
    // it. Until then the click function is not asked.
    engine::Routine orClick =
        CoroutineHandler::WaitForSecondsOrClick(10.0f, true, [&asked](bool) { return ++asked == 3; });
    EXPECT_EQ(asked, 0);  // not started
    engine::RoutineHandle click = CoroutineHandler::Instance()->startRoutine(std::move(orClick));
    step(3);
    EXPECT_FALSE(click.running());
    // The third question answers true and ends the wait long before its 10 s, and no further
    // question follows.
    EXPECT_EQ(asked, 3);
}

TEST_F(CoroutineHandlerTest, TheHandlerSurvivesSceneLoadsAndIsMadeOnce) {
    CoroutineHandler* handler = CoroutineHandler::Instance();
    CoroutineHandler::Initialize();
    EXPECT_EQ(CoroutineHandler::Instance(), handler);
    EXPECT_EQ(handler->sceneObject().name(), "CoroutineHandler");
    EXPECT_EQ(&handler->sceneObject().scene(), &world().persistentScene());
}

}  // namespace
}  // namespace bix
