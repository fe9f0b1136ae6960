/*
 * Checks at which point of a frame routines resume, how they wait for one another and what ends
 * them. A Host starts its routine from its begin hook and writes every event with the clock's
 * frame number, so "step@2" between "frame@2" and "late@2" fixes both the frame and the place
 * within it. The timing table builds a new engine for each case, while the other tests use the
 * fixture's world and journal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/testing/Harness.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::Journal;

// Records frame hooks with the frame number and starts its routine in onBegin.
class Host : public Script {
public:
    Host(Journal& j, std::function<Routine(Host&)> body) : journal(j), _body(std::move(body)) {}
    Journal& journal;
    RoutineHandle handle;
    void note(const std::string& what) { journal.add(what + "@" + std::to_string(world().clock().frame())); }

protected:
    void onBegin() override {
        note("begin");
        // startRoutine() runs the body up to its first wait before it returns, so what the body
        // writes there lands between "begin" and "begun", and handle is not yet set during that
        // part. An empty body starts nothing.
        if (_body) handle = startRoutine(_body(*this));
        note("begun");
    }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }

private:
    std::function<Routine(Host&)> _body;
};

// A condition the test switches by hand; a routine waiting on it goes on once done() is found
// true.
struct Flag final : Waitable {
    bool set = false;
    bool done() const override { return set; }
};

class RoutineTest : public testing::EngineTest {
protected:
    // A quarter is exact in binary floating point, so sums of frame times have no rounding error.
    RoutineTest() { backend().setDelta(0.25f); }
    Host& host(std::function<Routine(Host&)> body) {
        return world().create("Host").add<Host>(journal, std::move(body));
    }
    // Frame hooks are left out of the journal lines below unless a case asks for them.
    std::string frames(int n) {
        step(n);
        return journal.take();
    }
    Journal journal;
};

TEST_F(RoutineTest, TimingAtASteadyQuarterSecond) {
    struct Case {
        const char* name;
        std::function<Routine(Host&)> body;
        std::string expected;  // three frames
    };
    const Case cases[] = {
        {"first step inside start, next-frame waits resume after the frame pass",
         [](Host& h) -> Routine {
             // The third wait ends only in frame 4, where the loop runs out.
             for (int i = 0; i < 3; ++i) {
                 h.note("step");
                 co_await NextFrame{};
             }
         },
         "begin@1 step@1 begun@1 frame@1 late@1 frame@2 step@2 late@2 frame@3 step@3 late@3"},
        {"end-of-frame waits resume after the late pass of the same frame",
         [](Host& h) -> Routine {
             // Asked for during begin, this wait ends in frame 1 itself. The next one is asked for
             // after the late pass and so lasts until the end of frame 2.
             co_await EndOfFrame{};
             h.note("eof");
             co_await EndOfFrame{};
             h.note("eof");
         },
         "begin@1 begun@1 frame@1 late@1 eof@1 frame@2 late@2 eof@2 frame@3 late@3"},
        {"waiting for scaled time: 0.5 s is two frames",
         [](Host& h) -> Routine {
             float waited = 0.0f;
             // The wait comes before the sum: frame 2 makes it 0.25, frame 3 makes it 0.5, and the
             // loop ends there.
             while (waited < 0.5f) {
                 co_await NextFrame{};
                 waited += h.world().clock().delta();
             }
             h.note("waited");
         },
         "begin@1 begun@1 frame@1 late@1 frame@2 late@2 frame@3 waited@3 late@3"},
        {"a nested routine is waited for and resumes its parent when it ends",
         [](Host& h) -> Routine {
             auto child = [](Host& hh) -> Routine {
                 hh.note("child");
                 co_await NextFrame{};
                 hh.note("child-end");
             };
             // The child runs to its own first wait at once, still inside the host's begin. When
             // it ends in frame 2 the parent goes on in the same pass, not a frame later.
             co_await child(h);
             h.note("parent");
         },
         "begin@1 child@1 begun@1 frame@1 late@1 frame@2 child-end@2 parent@2 late@2 frame@3 late@3"},
        {"a nested routine that never waits continues the parent at once",
         [](Host& h) -> Routine {
             auto child = [](Host& hh) -> Routine {
                 hh.note("child");
                 co_return;
             };
             co_await child(h);
             h.note("parent");
         },
         "begin@1 child@1 parent@1 begun@1 frame@1 late@1 frame@2 late@2 frame@3 late@3"},
        {"stopping itself from inside ends at the next wait",
         [](Host& h) -> Routine {
             co_await NextFrame{};
             // The wait above is needed for handle to be set. A routine that is running cannot be
             // cut short, so the next line is still written and the wait after it never returns.
             h.stopRoutine(h.handle);
             h.note("after-stop");
             co_await NextFrame{};
             h.note("never");
         },
         "begin@1 begun@1 frame@1 late@1 frame@2 after-stop@2 late@2 frame@3 late@3"},
        {"an exception ends the routine only",
         [](Host& h) -> Routine {
             co_await NextFrame{};
             h.note("throwing");
             throw std::runtime_error("routine failed");
         },
         "begin@1 begun@1 frame@1 late@1 frame@2 throwing@2 late@2 frame@3 late@3"},
    };
    for (const Case& c : cases) {
        Journal j;
        // A new engine for each case, so frame numbers start at 1 again.
        testing::Harness h({0.25f, 1366, 768});
        h.world().create("Host").add<Host>(j, c.body);
        h.step(3);
        EXPECT_EQ(j.take(), c.expected) << c.name;
        // A fourth frame lets routines still waiting after the third reach their end before the
        // count is checked.
        h.step(1);
        EXPECT_EQ(h.world().routines().activeCount(), 0) << c.name;
    }
}

TEST_F(RoutineTest, ExceptionIsLoggedWithTheHost) {
    host([](Host&) -> Routine {
        throw std::runtime_error("routine failed");
        // Never reached, but it makes the lambda a coroutine; without it the throw would come from
        // a plain function call, before there is any routine.
        co_return;
    });
    frames(1);
    EXPECT_EQ(log().count(LogLevel::Exception, "routine failed"), 1);
    EXPECT_EQ(log().entries.back().context, "Host");
}

TEST_F(RoutineTest, DeactivatingTheHostStopsItsRoutinesDisablingDoesNot) {
    auto ticker = [](Host& h) -> Routine {
        for (;;) {
            h.note("tick");
            co_await NextFrame{};
        }
    };
    Host& a = host(ticker);
    frames(1);
    a.setEnabled(false);  // the routine keeps running on a disabled script
    // Only the routine writes: the disabled script gets no frame or late hook.
    EXPECT_EQ(frames(1), "tick@2");
    a.setEnabled(true);
    a.sceneObject().setActive(false);
    EXPECT_FALSE(a.handle.running());
    // These two silent frames are 3 and 4, hence the 5 below. Begin does not run again on
    // reactivation, so nothing starts the routine anew.
    EXPECT_EQ(frames(2), "");
    a.sceneObject().setActive(true);  // reactivation does not bring it back
    EXPECT_EQ(frames(1), "frame@5 late@5");
    // Starting on an inactive object is refused.
    a.sceneObject().setActive(false);
    // The refusal is an empty handle and a warning, not an exception.
    EXPECT_FALSE(a.startRoutine(ticker(a)));
    EXPECT_EQ(log().count(LogLevel::Warning, "inactive"), 1);
}

TEST_F(RoutineTest, DestroyingTheHostStopsItsRoutines) {
    Host& a = host([](Host& h) -> Routine {
        for (;;) {
            co_await NextFrame{};
            h.note("tick");
        }
    });
    frames(2);
    world().destroy(a.sceneObject());
    // The destruction asked for above takes effect during this frame and takes the routine with
    // it.
    frames(1);
    EXPECT_EQ(world().routines().activeCount(), 0);
}

TEST_F(RoutineTest, WaitingOnHandlesAndWaitables) {
    auto flag = std::make_shared<Flag>();
    Host& a = host(nullptr);
    frames(1);
    // The routine gets what it needs as parameters, which are kept in the coroutine's frame.
    // Captures would live in the lambda, a temporary that is gone after this statement while the
    // routine still waits.
    RoutineHandle waiter = a.startRoutine([](Host& h, std::shared_ptr<Flag> f) -> Routine {
        co_await f;
        h.note("flag");
    }(a, flag));
    // Needs 100 frames, far more than the test runs, so the joiner below can be released only by
    // the stop.
    RoutineHandle longRunner = a.startRoutine([](Host& h) -> Routine {
        for (int i = 0; i < 100; ++i) co_await NextFrame{};
        h.note("long");
    }(a));
    RoutineHandle joiner = a.startRoutine([](Host& h, RoutineHandle target) -> Routine {
        co_await target;
        h.note("joined");
    }(a, longRunner));
    EXPECT_TRUE(waiter && longRunner && joiner);
    EXPECT_EQ(frames(2), "frame@2 late@2 frame@3 late@3");
    flag->set = true;
    a.stopRoutine(longRunner);  // a stopped routine releases the routines waiting for it
    // The joiner resumes inside stopRoutine(), before another frame, and "long" is never written.
    EXPECT_EQ(journal.take(), "joined@3");
    // Setting the flag wakes nobody by itself; it is noticed in the next frame, between the frame
    // and late hooks.
    EXPECT_EQ(frames(1), "frame@4 flag@4 late@4");
    EXPECT_EQ(world().routines().activeCount(), 0);
    EXPECT_EQ(flag.use_count(), 1);  // the wait let go of its operation
}

}  // namespace
}  // namespace engine
