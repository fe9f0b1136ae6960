#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/scene/Reservation.h"
#include "engine/testing/Harness.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

class Busy final : public Script {
public:
    int frames = 0, lates = 0, fixed = 0, resumes = 0;

protected:
    void onFrame() override { ++frames; }
    void onLateFrame() override { ++lates; }
    void onFixedStep() override { ++fixed; }
};

Routine loop(Busy& b) {
    for (;;) {
        co_await NextFrame{};
        ++b.resumes;
        co_await EndOfFrame{};
    }
}

class Counter final : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    int value = 0;
    template <class M>
    static void methods(M& m) {
        m("Add", &Counter::Add);
    }
    void Add(int n) { value += n; }
};

// A signal's named call on an object of sixteen components (its transform one of them) allocates
// nothing.
TEST(FrameAllocation, NamedCallsOnAFewComponentsAllocateNothing) {
    testing::Harness h;
    h.world().catalog().add<Counter>("Counter");
    SceneObject& o = h.world().create("Target");
    for (int i = 0; i < 15; ++i) o.add<Counter>();
    CallArguments args;
    args.intValue = 1;
    bix::testing::AllocationScope scope;
    EXPECT_EQ(h.world().catalog().callNamed(o, "Add", args), 15);
    EXPECT_EQ(scope.allocations(), 0u);
}

TEST(FrameAllocation, WarmFramesAllocateNothing) {
    testing::Harness h;
    std::vector<Busy*> all;
    for (int i = 0; i < 200; ++i) {
        Busy& b = h.world().create("Busy").add<Busy>();
        b.startRoutine(loop(b));
        all.push_back(&b);
    }
    // Switching scripts off and on leaves holes that the passes compact.
    h.step(5);
    all[3]->setEnabled(false);
    all[3]->setEnabled(true);
    h.step(5);
    bix::testing::AllocationScope scope;
    h.step(20);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(all[0]->frames, 30);
    EXPECT_EQ(all[0]->resumes, 30);  // started during boot: resumes from frame 1 on
}

// Waits some frames, then counts itself done.
Routine fade(Busy& b, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    ++b.resumes;
}

// A frame of a larger size class: the table lives across the wait.
Routine tally(Busy& b) {
    std::array<int, 200> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int>(i);
    co_await NextFrame{};
    int sum = 0;
    for (int v : table) sum += v;
    b.resumes += sum == 199 * 200 / 2 ? 1 : 1000;
}

// Routines started again and again once the first of each kind has run (as a screen's fade on each
// show) reuse the frames of those that ended or were stopped.
TEST(FrameAllocation, RoutinesStartedOnceWarmAllocateNothing) {
    testing::Harness h;
    h.boot();
    Busy& b = h.world().create("Busy").add<Busy>();
    auto round = [&] {
        b.startRoutine(fade(b, 2));
        b.startRoutine(tally(b));
        RoutineHandle stopped = b.startRoutine(fade(b, 100));
        h.step(1);
        b.stopRoutine(stopped);
        h.step(2);
    };
    // Warm: the scheduler's wait lists trade their buffers each frame, so it takes a few rounds
    // until each has grown to the most routines waiting at once.
    for (int i = 0; i < 5; ++i) round();
    b.resumes = 0;
    bix::testing::AllocationScope scope;
    for (int i = 0; i < 10; ++i) round();
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(b.resumes, 20) << "each finished routine ran to its end once, with its table intact";
}

// Frames of size classes no other routine of this program uses, so that nothing warmed them.
template <std::size_t N>
Routine wide(Busy& b) {
    std::array<int, N> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int>(i);
    co_await NextFrame{};
    b.resumes += table[N - 1] == static_cast<int>(N - 1) ? 1 : 1000;
}

// Names its wide routine in the world's reservation pass, and more than once: two run at once.
class Reserving final : public Script {
protected:
    void onReserve(Reservation& reservation) override {
        reservation.routine(wide<350>(busy()));
        reservation.routine(wide<350>(busy()));
    }

public:
    Busy& busy() { return *sceneObject().find<Busy>(); }
};

// A booted world with a busy script and the script above, after the world's reservation pass.
struct ReservedScene {
    testing::Harness h;
    Busy* busy = nullptr;
    ReservedScene() {
        h.boot();
        SceneObject& object = h.world().create("Reserving");
        busy = &object.add<Busy>();
        object.add<Reserving>();
        h.world().reserve();
    }
};

// A routine that a script named in the world's reservation starts the first time without
// allocating, as often at once as it was named; one not named, or one more than named, allocates.
TEST(FrameAllocation, ReservedRoutinesStartTheFirstTimeWithoutAllocating) {
    ReservedScene scene;
    testing::Harness& h = scene.h;
    Busy& b = *scene.busy;
    {
        bix::testing::AllocationScope scope;
        b.startRoutine(wide<350>(b));
        b.startRoutine(wide<350>(b));
        h.step(2);
        EXPECT_EQ(scope.allocations(), 0u);
    }
    EXPECT_EQ(b.resumes, 2);
    bix::testing::AllocationScope unnamed;
    b.startRoutine(wide<450>(b));
    EXPECT_GT(unnamed.allocations(), 0u);
    bix::testing::AllocationScope third;
    b.startRoutine(wide<350>(b));
    b.startRoutine(wide<350>(b));
    b.startRoutine(wide<350>(b));
    EXPECT_GT(third.allocations(), 0u);
}

// A reserved routine stopped and started again before the next frame (a fade turned round) waits
// for that frame twice, its first wait only skipped: as many as were named do so without
// allocating, and each runs once.
TEST(FrameAllocation, ReservedRoutinesStartedAgainInOneFrameAllocateNothing) {
    ReservedScene scene;
    testing::Harness& h = scene.h;
    Busy& b = *scene.busy;
    {
        bix::testing::AllocationScope scope;
        RoutineHandle first = b.startRoutine(wide<350>(b));
        RoutineHandle second = b.startRoutine(wide<350>(b));
        b.stopRoutine(first);
        b.stopRoutine(second);
        b.startRoutine(wide<350>(b));
        b.startRoutine(wide<350>(b));
        h.step(2);
        EXPECT_EQ(scope.allocations(), 0u);
    }
    EXPECT_EQ(b.resumes, 2);
}

// A node given room for children ahead (a boss's mouth for the player it will hold) takes that
// many under it without allocating; the one past the room allocates.
TEST(FrameAllocation, ANodeWithRoomForChildrenTakesThemWithoutAllocating) {
    testing::Harness h;
    h.boot();
    Transform& mouth = h.world().create("Mouth").transform();
    std::vector<Transform*> taken;
    for (const char* name : {"A", "B", "C", "D"}) taken.push_back(&h.world().create(name).transform());
    mouth.reserveChildren(3);
    EXPECT_EQ(bix::testing::AllocationsOf([&] {
                  for (std::size_t i = 0; i < 3; ++i) taken[i]->setParent(&mouth);
              }),
              0u);
    EXPECT_EQ(mouth.childCount(), 3);
    EXPECT_GT(bix::testing::AllocationsOf([&] { taken[3]->setParent(&mouth); }), 0u);
    EXPECT_EQ(mouth.child(3), taken[3]);
}

}  // namespace
}  // namespace engine
