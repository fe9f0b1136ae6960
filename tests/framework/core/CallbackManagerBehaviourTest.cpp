/*
 * Checks that the engine's own frame loop steps the jobs registered with CallbackManager. A
 * receiver notes the frame number of each callback, so the tests compare exact frames with a clock
 * that moves 0.25 s per step. The driver and the job lists are static state, so the fixture clears
 * them before booting the harness and again afterwards, and initializes the driver after the boot.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/scene/ContentReports.h"
#include "engine/testing/Harness.h"
#include "framework/core/CallbackManagerBehaviour.h"

namespace bix {
namespace {

class Receiver : public ICallbackReceiver {
public:
    explicit Receiver(const engine::FrameClock& clock) : _clock(clock) {}
    std::vector<std::uint64_t> frames;
    std::vector<int> ids;
    bool fail = false;
    void OnCallback(int methodID, float) override {
        frames.push_back(_clock.frame());
        ids.push_back(methodID);
        // The throw comes after both records, so a failing receiver still shows how often it was
        // called.
        if (fail) throw std::runtime_error("receiver failed");
    }

private:
    const engine::FrameClock& _clock;
};

class CallbackManagerBehaviourTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        CallbackManager::ResetForTests();
        CallbackManagerBehaviour::DestroyInstance();
        backend().setDelta(0.25f);
        harness.boot();
        CallbackManagerBehaviour::Initialize();
    }
    void TearDown() override {
        CallbackManagerBehaviour::DestroyInstance();
        CallbackManager::ResetForTests();
    }
};

TEST_F(CallbackManagerBehaviourTest, TheEngineLoopDrivesTheRunners) {
    EXPECT_TRUE(CallbackManagerBehaviour::HasInstance);
    engine::SceneObject& driver = CallbackManagerBehaviour::s_Instance->sceneObject();
    EXPECT_EQ(driver.name(), "CallbackManager");
    EXPECT_EQ(&driver.scene(), &world().persistentScene());
    // A second Initialize must not make another driver; the object count stays at 1.
    CallbackManagerBehaviour::Initialize();
    EXPECT_EQ(world().objectCount(), 1);

    Receiver delayed(clock()), late(clock()), fixed(clock()), next(clock());
    CallbackManager::DelayedCallback(&delayed, 0, 1.0f);
    CallbackManager::OnLateUpdate(&late, 1);
    CallbackManager::OnFixedUpdate(&fixed, 2);
    CallbackManager::CallNextFrame(&next, 3);  // asked in frame 0
    step(6);
    // The wait of 1.0 s spans four frames of 0.25 s, and the call lands in frame 5.
    EXPECT_EQ(delayed.frames, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(late.frames.size(), 6u);
    // The fixture sets no fixed step, so the test asks for at least one call and no exact number.
    EXPECT_FALSE(fixed.frames.empty());
    EXPECT_EQ(next.frames, (std::vector<std::uint64_t>{2}));
}

TEST_F(CallbackManagerBehaviourTest, AThrowingReceiverIsLoggedAndThePassGoesOn) {
    Receiver failing(clock()), other(clock());
    failing.fail = true;
    CallbackManager::OnUpdate(&failing, 0);
    CallbackManager::OnUpdate(&other, 0);
    step(3);
    // Failing alike in every frame, it is written once and its repeats counted.
    EXPECT_EQ(log().count(engine::LogLevel::Exception, "receiver failed"), 1);
    EXPECT_EQ(other.frames.size(), 3u);  // behind the failing job in every pass, stepped all the same
    EXPECT_EQ(failing.frames.size(), 3u);
    // Three failures make one written entry and two repeats; writing the repeats adds a second
    // entry that carries the text again.
    engine::ContentReports::of(world()).writeRepeats();  // as at the world's end
    EXPECT_EQ(log().count(engine::LogLevel::Exception, "receiver failed"), 2);
    EXPECT_EQ(log().count(engine::LogLevel::Exception, "written once, met 2 more times"), 1);
}

TEST_F(CallbackManagerBehaviourTest, AfterTheDriverIsDestroyedNoRunnerSteps) {
    Receiver r(clock());
    CallbackManager::OnUpdate(&r, 0);
    step(1);
    CallbackManagerBehaviour::DestroyInstance();
    EXPECT_FALSE(CallbackManagerBehaviour::HasInstance);
    // The job itself was not cancelled, yet without the driver two more frames leave the count at
    // 1.
    step(2);
    EXPECT_EQ(r.frames.size(), 1u);
}

}  // namespace
}  // namespace bix
