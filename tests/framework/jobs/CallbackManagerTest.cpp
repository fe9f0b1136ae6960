/*
 * Drives the static job manager by hand and checks which callbacks arrive, with what time value
 * and in which frame. A hand-set clock supplies frame numbers and deltas, a recording receiver
 * logs each call, and the fixture runs the update, late-update and fixed passes in that order
 * before advancing the frame. Scheduling returns a token that controls the job as long as the
 * job's record has not moved on to another use. Because the manager is static, its state is reset
 * around every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/jobs/CallbackManager.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Equality compares the times exactly. This works because the tables use quarter-second steps,
// whose sums and fractions are exact in floats.
struct Call {
    int methodID;
    float time;
    int step;
    bool operator==(const Call&) const = default;
};

// Lets the test framework print a readable call when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << "{" << c.methodID << ", " << c.time << " @" << c.step << "}";
}

// Time stands still unless a test changes these fields; the fixture advances only the frame
// number.
class ManualClock : public IFrameClock {
public:
    int frame = 1;
    float delta = 0.25f;
    float unscaled = 0.25f;
    int FrameCount() const override { return frame; }
    float DeltaTime() const override { return delta; }
    float UnscaledDeltaTime() const override { return unscaled; }
};

// Records every call with the step it came in; an optional reaction runs inside the call.
class Recorder : public ICallbackReceiver {
public:
    std::vector<Call> calls;
    int step = 0;
    // May schedule, cancel or throw, which is how the tests act on the manager in the middle of a
    // pass.
    std::function<void(int, float)> reaction;

    void OnCallback(int methodID, float time) override {
        // Logged before the reaction runs, so a call whose reaction throws is still counted.
        calls.push_back({methodID, time, step});
        if (reaction) reaction(methodID, time);
    }
};

class CallbackManagerTest : public ::testing::Test {
protected:
    // Table-driven tests also call this between cases so that jobs left running by one case cannot
    // call into the next. The frame number is not put back, so expected delays are relative to the
    // frame of scheduling.
    void SetUp() override {
        CallbackManager::ResetForTests();
        CallbackManager::SetClock(&clock);
    }
    // Jobs hold plain pointers to receivers and the manager uses the fixture's clock, so both must
    // be let go before these objects are destroyed.
    void TearDown() override { CallbackManager::ResetForTests(); }

    // One engine frame: the update, late-update and fixed-step passes.
    void Frame(int step) {
        receiver.step = step;
        CallbackManager::Update();
        CallbackManager::LateUpdate();
        CallbackManager::FixedUpdate();
        // Advanced only after all three passes, so that they see the same frame number.
        ++clock.frame;
    }

    // Numbering starts at 1 on every call; a test that continues an earlier run calls the
    // single-frame helper with its own numbers.
    void Frames(int count) {
        for (int i = 1; i <= count; ++i) Frame(i);
    }

    ManualClock clock;
    Recorder receiver;
};

// With steps of 0.25 a delay of 1.0 is reached in frame 4 but must be exceeded, so the call comes
// in frame 5. The 0.5 repeat fires at 0.75 in frame 3 and restarts from zero, so it fires next in
// frame 6; carrying over the extra 0.25 would have made that frame 5. Periodic jobs pass their
// progress from 0 to 1, inverse ones from 1 to 0, and an end method is called in the same frame as
// the last step.
TEST_F(CallbackManagerTest, TimingOfEveryKindAtQuarterSecondFrames) {
    using Schedule = std::function<JobCancellationToken(Recorder*)>;
    struct Case {
        const char* name;
        Schedule schedule;
        std::vector<Call> expected;
        // True for the jobs without an end of their own, which only a cancel or reset stops.
        bool runningAfter;
    };
    const std::vector<Case> cases = {
        {"update",
         [](Recorder* r) { return CallbackManager::OnUpdate(r, 3); },
         {{3, 0.25f, 1}, {3, 0.25f, 2}, {3, 0.25f, 3}, {3, 0.25f, 4}, {3, 0.25f, 5}, {3, 0.25f, 6}},
         true},
        {"late update",
         [](Recorder* r) { return CallbackManager::OnLateUpdate(r, 0); },
         {{0, 0.25f, 1}, {0, 0.25f, 2}, {0, 0.25f, 3}, {0, 0.25f, 4}, {0, 0.25f, 5}, {0, 0.25f, 6}},
         true},
        {"delayed: fires after the delay, not at it",
         [](Recorder* r) { return CallbackManager::DelayedCallback(r, 1, 1.0f); },
         {{1, 0.0f, 5}},
         false},
        {"repeat drops the excess",
         [](Recorder* r) { return CallbackManager::RepeatCallback(r, 2, 0.5f); },
         {{2, 0.0f, 3}, {2, 0.0f, 6}},
         true},
        {"periodic",
         [](Recorder* r) { return CallbackManager::PeriodicCallback(r, 0, 1.0f); },
         {{0, 0.25f, 1}, {0, 0.5f, 2}, {0, 0.75f, 3}, {0, 1.0f, 4}},
         false},
        {"periodic with end",
         [](Recorder* r) { return CallbackManager::PeriodicCallback(r, 0, 9, 1.0f); },
         {{0, 0.25f, 1}, {0, 0.5f, 2}, {0, 0.75f, 3}, {0, 1.0f, 4}, {9, 0.0f, 4}},
         false},
        {"inverse",
         [](Recorder* r) { return CallbackManager::PeriodicCallbackInverse(r, 0, 1.0f); },
         {{0, 0.75f, 1}, {0, 0.5f, 2}, {0, 0.25f, 3}, {0, 0.0f, 4}},
         false},
        {"inverse with end",
         [](Recorder* r) { return CallbackManager::PeriodicCallbackInverse(r, 0, 9, 1.0f); },
         {{0, 0.75f, 1}, {0, 0.5f, 2}, {0, 0.25f, 3}, {0, 0.0f, 4}, {9, 0.0f, 4}},
         false},
        {"once", [](Recorder* r) { return CallbackManager::CallOnce(r, 4); }, {{4, 0.25f, 1}}, false},
        // Scheduled in frame 1 with a delay of one frame: it runs in frame 3.
        {"next frame", [](Recorder* r) { return CallbackManager::CallNextFrame(r, 5); }, {{5, 0.25f, 3}}, false},
        {"two frames later",
         [](Recorder* r) { return CallbackManager::CallNextFrame(r, 5, 2); },
         {{5, 0.25f, 4}},
         false},
    };
    for (const Case& c : cases) {
        SetUp();
        JobCancellationToken token = c.schedule(&receiver);
        EXPECT_TRUE(token.IsRunning()) << c.name;
        Frames(6);
        EXPECT_EQ(receiver.calls, c.expected) << c.name;
        EXPECT_EQ(token.IsRunning(), c.runningAfter) << c.name;
        receiver.calls.clear();
    }
}

TEST_F(CallbackManagerTest, RunnersStepOnlyTheirOwnJobsAndUseTheUpdateClock) {
    std::vector<std::string> order;
    Recorder update, late, fixed;
    update.reaction = [&order](int, float) { order.push_back("update"); };
    late.reaction = [&order](int, float) { order.push_back("late"); };
    fixed.reaction = [&order](int, float) { order.push_back("fixed"); };
    // Scheduled in the opposite order to the passes, so the recorded order can only come from the
    // passes themselves.
    CallbackManager::OnFixedUpdate(&fixed, 0);
    CallbackManager::OnLateUpdate(&late, 0);
    CallbackManager::OnUpdate(&update, 0);

    clock.delta = 0.5f;
    clock.unscaled = 0.1f;
    CallbackManager::Update();
    clock.delta = 0.9f;  // not seen until the next update pass
    CallbackManager::LateUpdate();
    CallbackManager::FixedUpdate();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "fixed"}));
    // By default jobs get the unscaled delta, here 0.1 and not 0.5.
    EXPECT_FLOAT_EQ(late.calls[0].time, 0.1f);
    EXPECT_FLOAT_EQ(fixed.calls[0].time, 0.1f);

    // The last argument selects the scaled delta. The update pass reads the clock afresh, so this
    // job sees 0.9 while the older one still gets 0.1.
    CallbackManager::OnUpdate(&update, 1, false);
    update.calls.clear();
    CallbackManager::Update();
    EXPECT_EQ(update.calls, (std::vector<Call>{{0, 0.1f, 0}, {1, 0.9f, 0}}));
}

TEST_F(CallbackManagerTest, CallOnceDefaultsToTheLateRunner) {
    CallbackManager::CallOnce(&receiver, 0);
    CallbackManager::Update();
    EXPECT_TRUE(receiver.calls.empty());
    CallbackManager::LateUpdate();
    EXPECT_EQ(receiver.calls.size(), 1u);
}

TEST_F(CallbackManagerTest, TokenControlsItsJob) {
    JobCancellationToken token = CallbackManager::PeriodicCallback(&receiver, 0, 1.0f);
    Frame(1);  // 0.25
    token.Pause();
    Frame(2);
    // Continues from where the pause left off: the next value is 0.5, not 0.25.
    token.Restart();
    Frame(3);              // 0.5
    token.SetDelay(2.0f);  // the fraction stays: 1.0 of 2.0
    Frame(4);              // 1.25 / 2
    token.SetPercentage(0.25f);
    Frame(5);               // (0.5 + 0.25) / 2
    // Steps the job at once, outside any pass, which is why the log shows a second call in step 5.
    // Progress goes from 0.75 to 1.0 of 2.0, that is 0.5.
    token.MoveNext(0.25f);  // also steps while paused
    token.SetMethodID(7);
    token.Reverse();  // now runs down from 0.5
    Frame(6);
    EXPECT_EQ(
        receiver.calls,
        (std::vector<Call>{{0, 0.25f, 1}, {0, 0.5f, 3}, {0, 0.625f, 4}, {0, 0.375f, 5}, {0, 0.5f, 5}, {7, 0.375f, 6}}));
    token.Cancel();
    EXPECT_FALSE(token.IsRunning());
    // Cancelling also clears the token's pointer to the record.
    EXPECT_EQ(token.runningJob, nullptr);
    Frame(7);
    EXPECT_EQ(receiver.calls.size(), 6u);
}

TEST_F(CallbackManagerTest, ReverseHalfWayRunsBackDown) {
    JobCancellationToken token = CallbackManager::PeriodicCallback(&receiver, 0, 1.0f);
    Frames(2);
    token.Reverse();
    receiver.calls.clear();
    // Continues the step numbers of the first two frames. From 0.5 the job runs down to 0.25 and 0
    // and ends there, so frames 5 and 6 add nothing.
    for (int i = 3; i <= 6; ++i) Frame(i);
    EXPECT_EQ(receiver.calls, (std::vector<Call>{{0, 0.25f, 3}, {0, 0.0f, 4}}));
}

TEST_F(CallbackManagerTest, SetDelayOnAJobWithoutDurationDoesNotStallIt) {
    JobCancellationToken token = CallbackManager::DelayedCallback(&receiver, 0, 0.0f);
    // Keeping the elapsed fraction would mean dividing 0 by 0 here, and a NaN time never exceeds
    // any delay. The job has to start from 0 instead: 0.25 is below 0.4, and 0.5 fires in frame 2.
    token.SetDelay(0.4f);
    Frames(2);
    EXPECT_EQ(receiver.calls, (std::vector<Call>{{0, 0.0f, 2}}));
}

TEST_F(CallbackManagerTest, InvalidTokensDoNothing) {
    JobCancellationToken token =
        CallbackManager::CallOnce(&receiver, 0, true, false, CallbackManager::RUNNER_TYPE_UPDATE);
    Frame(1);
    EXPECT_FALSE(token.IsRunning());
    // The record is reused by the next job; the old token must not reach it.
    JobCancellationToken next = CallbackManager::OnUpdate(&receiver, 1);
    // Both tokens hold the same pointer, so the pointer alone cannot tell whether a token is still
    // valid.
    EXPECT_EQ(next.runningJob, token.runningJob);
    token.Pause();
    token.Cancel();
    token.ForceFinish();
    EXPECT_TRUE(next.IsRunning());
    EXPECT_FALSE(next.runningJob->IsPaused);
    EXPECT_FALSE(JobCancellationToken().IsRunning());
    JobCancellationToken().Cancel();
}

// Finite jobs jump to their final value: 1 for periodic, 0 for inverse, followed by the end method
// if there is one. Jobs without an end ignore the request and keep running. The calls come
// directly from the request, with no pass run in between.
TEST_F(CallbackManagerTest, ForceFinishEndsFiniteJobsWithTheirLastCalls) {
    struct Case {
        const char* name;
        std::function<JobCancellationToken(Recorder*)> schedule;
        std::vector<Call> expected;
        bool running;
    };
    const std::vector<Case> cases = {
        {"delayed", [](Recorder* r) { return CallbackManager::DelayedCallback(r, 1, 5.0f); }, {{1, 0.0f, 0}}, false},
        {"periodic", [](Recorder* r) { return CallbackManager::PeriodicCallback(r, 1, 5.0f); }, {{1, 1.0f, 0}}, false},
        {"periodic end",
         [](Recorder* r) { return CallbackManager::PeriodicCallback(r, 1, 2, 5.0f); },
         {{1, 1.0f, 0}, {2, 0.0f, 0}},
         false},
        {"inverse",
         [](Recorder* r) { return CallbackManager::PeriodicCallbackInverse(r, 1, 5.0f); },
         {{1, 0.0f, 0}},
         false},
        {"inverse end",
         [](Recorder* r) { return CallbackManager::PeriodicCallbackInverse(r, 1, 2, 5.0f); },
         {{1, 0.0f, 0}, {2, 0.0f, 0}},
         false},
        {"once", [](Recorder* r) { return CallbackManager::CallOnce(r, 1); }, {{1, 0.0f, 0}}, false},
        {"next frame", [](Recorder* r) { return CallbackManager::CallNextFrame(r, 1, 10); }, {{1, 0.0f, 0}}, false},
        {"update", [](Recorder* r) { return CallbackManager::OnUpdate(r, 1); }, {}, true},
        {"repeat", [](Recorder* r) { return CallbackManager::RepeatCallback(r, 1, 1.0f); }, {}, true},
    };
    for (const Case& c : cases) {
        SetUp();
        receiver.calls.clear();
        JobCancellationToken token = c.schedule(&receiver);
        token.ForceFinish();
        EXPECT_EQ(receiver.calls, c.expected) << c.name;
        EXPECT_EQ(token.IsRunning(), c.running) << c.name;
    }
}

TEST_F(CallbackManagerTest, TheLastCallbackAlreadySeesItsTokenOver) {
    JobCancellationToken token;
    // Starts as true so that the check below also fails if the callback never runs.
    bool runningInside = true;
    // Captures by reference because the token is assigned only after this, when the job is
    // scheduled.
    receiver.reaction = [&](int, float) {
        runningInside = token.IsRunning();
        token.Cancel();  // does nothing: the version has moved
    };
    token = CallbackManager::DelayedCallback(&receiver, 0, 0.1f);
    Frame(1);
    EXPECT_FALSE(runningInside);
    EXPECT_EQ(receiver.calls.size(), 1u);
    // Despite its name this value works as a count: it is one past the last active job, so 0 means
    // none are left.
    EXPECT_EQ(CallbackManager::BaseWorker().lastActiveIndex, 0);
}

TEST_F(CallbackManagerTest, SchedulingAndCancellingInsideACallback) {
    Recorder other;
    JobCancellationToken otherToken;
    JobCancellationToken selfToken;
    receiver.reaction = [&](int methodID, float) {
        // Without this the job scheduled below would schedule another each time it is called, and
        // the pass would keep growing.
        if (methodID != 0) return;
        otherToken.Cancel();
        CallbackManager::OnUpdate(&receiver, 1);  // stepped in this very pass
        selfToken.Cancel();
    };
    selfToken = CallbackManager::OnUpdate(&receiver, 0);
    otherToken = CallbackManager::OnUpdate(&other, 0);  // a later slot, cancelled before its step
    // Six more jobs so that the list grows while the pass walks it.
    Recorder filler;
    for (int i = 0; i < 6; ++i) CallbackManager::OnUpdate(&filler, 0);

    CallbackManager::Update();
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(receiver.calls, (std::vector<Call>{{0, 0.25f, 0}, {1, 0.25f, 0}}));
    EXPECT_EQ(filler.calls.size(), 6u);
    // The six fillers and the job added during the pass remain; the two cancelled ones are gone.
    EXPECT_EQ(CallbackManager::BaseWorker().lastActiveIndex, 7);
    CallbackManager::Update();
    // Only the added job calls this receiver in the second pass, bringing the total from 2 to 3.
    EXPECT_EQ(receiver.calls.size(), 3u);
}

TEST_F(CallbackManagerTest, CompactionKeepsOrderAndReusesTheFreedSlot) {
    Recorder a, b, c;
    JobCancellationToken first = CallbackManager::DelayedCallback(&a, 0, 0.1f);
    CallbackManager::OnUpdate(&b, 0);
    CallbackManager::OnUpdate(&c, 0);
    CallbackManager::Worker& worker = CallbackManager::BaseWorker();
    // Remembered so that the record can be recognised after its job has ended.
    BaseJob* firstRecord = first.runningJob;
    CallbackManager::Update();
    // The finished job was in slot 0. The two others move down in their order and its record goes
    // behind them, ready for the next job.
    EXPECT_EQ(worker.lastActiveIndex, 2);
    EXPECT_EQ((*worker.Data())[0]->CallbackHandler, &b);
    EXPECT_EQ((*worker.Data())[1]->CallbackHandler, &c);
    EXPECT_EQ((*worker.Data())[2], firstRecord);
    EXPECT_EQ(worker.firstAvailableIndex, 2);

    JobCancellationToken reused = CallbackManager::OnUpdate(&a, 1);
    EXPECT_EQ(reused.runningJob, firstRecord);
    EXPECT_EQ(worker.lastActiveIndex, 3);
    // The length counts free records as well as active ones, and reusing one leaves it at 3.
    EXPECT_EQ(worker.Length, 3);
}

TEST_F(CallbackManagerTest, CancelJobsSparesPersistentJobs) {
    Recorder kept, dropped;
    JobCancellationToken keep = CallbackManager::OnUpdatePersistent(&kept, 0);
    JobCancellationToken keepDelayed = CallbackManager::DelayedCallbackPersistent(&kept, 1, 10.0f);
    JobCancellationToken drop = CallbackManager::OnUpdate(&dropped, 0);
    CallbackManager::CancelJobs();
    EXPECT_TRUE(keep.IsRunning());
    EXPECT_TRUE(keepDelayed.IsRunning());
    EXPECT_FALSE(drop.IsRunning());
    CallbackManager::Update();
    // Only the per-frame job has called; the delayed one is still waiting for its 10 seconds.
    EXPECT_EQ(kept.calls.size(), 1u);
    EXPECT_TRUE(dropped.calls.empty());
    EXPECT_EQ(CallbackManager::BaseWorker().lastActiveIndex, 2);
}

TEST_F(CallbackManagerTest, NextFrameCallMissedByItsRunnerStillRunsOnce) {
    JobCancellationToken token = CallbackManager::CallNextFrame(&receiver, 0);  // frame 1, due in frame 3
    clock.frame = 5;                                                            // the runner did not step in frame 3
    // Frame 5 is past the due frame 3, so the job must test for "reached or passed" and not for
    // the exact number.
    CallbackManager::Update();
    EXPECT_EQ(receiver.calls.size(), 1u);
    EXPECT_FALSE(token.IsRunning());
    CallbackManager::Update();
    EXPECT_EQ(receiver.calls.size(), 1u);
}

// Two receivers' calls throw in the first pass, yet the job behind them must still be stepped. An
// ending job is retired before its last callback, so the exception cannot bring it back.
TEST_F(CallbackManagerTest, AThrowingReceiverHoldsBackNoOtherJobAndItsJobEnds) {
    Recorder later;
    receiver.reaction = [](int, float) { throw std::runtime_error("receiver failed"); };
    JobCancellationToken failing = CallbackManager::DelayedCallback(&receiver, 0, 0.1f);
    JobCancellationToken always = CallbackManager::OnUpdate(&receiver, 1);
    CallbackManager::OnUpdate(&later, 0);

    // Without a reporter the first failure comes out once the pass is complete.
    EXPECT_THROW(CallbackManager::Update(), std::runtime_error);
    EXPECT_EQ(later.calls.size(), 1u);
    EXPECT_FALSE(failing.IsRunning());  // its last callback is not repeated
    EXPECT_TRUE(always.IsRunning());
    EXPECT_EQ(CallbackManager::BaseWorker().lastActiveIndex, 2);  // compacted all the same

    // Static so that the reporter can use it without capturing anything, and set to 0 separately
    // because it keeps its value if the test is repeated in one process.
    static int reported;
    reported = 0;
    // With a reporter set, failures go to it and the pass itself no longer throws.
    CallbackManager::SetErrorReporter([](std::exception_ptr) { ++reported; });
    EXPECT_NO_THROW(CallbackManager::Update());
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(receiver.calls.size(), 3u);  // the delayed call once, the per-frame call twice
    EXPECT_EQ(later.calls.size(), 2u);
}

// Warms up with 64 jobs so that the records and the list already exist, then counts allocations
// over ten rounds of scheduling and running.
TEST_F(CallbackManagerTest, WarmPassesAndReschedulingAllocateNothing) {
    Recorder r;
    std::vector<JobCancellationToken> tokens;
    tokens.reserve(64);
    for (int i = 0; i < 64; ++i) tokens.push_back(CallbackManager::OnUpdate(&r, i));
    // Room for 64 jobs times 10 rounds times 2 passes, so that the log itself never allocates
    // during the measurement.
    r.calls.reserve(64 * 20);
    for (JobCancellationToken& t : tokens) t.Cancel();
    // A pass is needed after cancelling to compact the list and make the records available again.
    CallbackManager::Update();

    testing::AllocationScope scope;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 64; ++i)
            tokens[static_cast<std::size_t>(i)] = CallbackManager::PeriodicCallback(&r, i, 0.3f);
        // At 0.25 a step, a duration of 0.3 ends in the second pass. Each round therefore gives
        // back all 64 records before the next one asks for them.
        CallbackManager::Update();
        CallbackManager::Update();
    }
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(CallbackManager::BaseWorker().Length, 64);
}

// Records made ahead for n jobs beyond the active ones: n more jobs, one of them started from
// inside another's call, are scheduled without an allocation, and run; the job past n allocates.
TEST_F(CallbackManagerTest, ReservedRecordsTakeThatManyMoreJobsWithoutAllocating) {
    constexpr std::size_t kReserved = 3;
    Recorder r;
    r.calls.reserve(64);
    JobCancellationToken running = CallbackManager::OnUpdate(&r, 9);
    CallbackManager::Reserve(static_cast<int>(kReserved));
    // Reserving sets a minimum of free records and does not add up, so the length stays at one
    // active plus three free.
    CallbackManager::Reserve(static_cast<int>(kReserved));  // again: room for the same jobs, no more
    EXPECT_EQ(CallbackManager::BaseWorker().Length, 1 + static_cast<int>(kReserved));
    std::vector<JobCancellationToken> tokens;
    // Sized for the fourth token too; otherwise the last check could see this vector growing and
    // not the manager.
    tokens.reserve(kReserved + 1);
    r.reaction = [&](int id, float) {
        // The size check makes this happen once: in the first pass two tokens exist, in the second
        // there are three.
        if (id == 0 && tokens.size() == 2) tokens.push_back(CallbackManager::OnUpdate(&r, 2));
    };
    EXPECT_EQ(testing::AllocationsOf([&] {
                  tokens.push_back(CallbackManager::OnUpdate(&r, 0));
                  tokens.push_back(CallbackManager::OnUpdate(&r, 1));
                  CallbackManager::Update();
                  CallbackManager::Update();
              }),
              0u);
    // Stops here if the nested job was not scheduled, since the checks below count on all three
    // reserved records being in use.
    ASSERT_EQ(tokens.size(), kReserved);
    for (const int id : {0, 1, 2, 9})
        EXPECT_TRUE(std::any_of(r.calls.begin(), r.calls.end(), [id](const Call& c) { return c.methodID == id; }))
            << id;
    // One running and three added jobs occupy all four records, so this one needs a new record.
    EXPECT_GT(testing::AllocationsOf([&] { tokens.push_back(CallbackManager::OnUpdate(&r, 4)); }), 0u);
    running.Cancel();
}

}  // namespace
}  // namespace bix
