// The shipped level 4's sleeping drone, woken by the player flying into its fan once the level is
// warm: the chase, the look-around after the player has gone, and the patrol where it stands, which
// a drone without a path reports once, allocate nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/physics2d/Body2D.h"
#include "presentation/drones/DroneViewBehaviour.h"
#include "tests/main/ShippedLevelTest.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Keeps the first warnings in room made ahead, so that keeping them allocates nothing.
class WarningSink final : public engine::LogSink {
public:
    WarningSink() {
        for (std::string& line : lines) line.reserve(1024);
    }
    void write(const engine::LogEntry& entry) override {
        if (entry.level != engine::LogLevel::Warning) return;
        if (count < lines.size()) lines[count].assign(entry.message);
        ++count;
    }
    void clear() { count = 0; }
    // How many of the warnings kept are `text`.
    int times(std::string_view text) const {
        int n = 0;
        for (std::size_t i = 0; i < count && i < lines.size(); ++i) n += lines[i] == text ? 1 : 0;
        return n;
    }
    std::array<std::string, 8> lines;
    std::size_t count = 0;
};

class DroneAllocationTest : public testing::ShippedLevelTest {
protected:
    static constexpr int kLevel = 4;
    static constexpr int kLimit = 900;  // frames the wake-up, or the chase to its end, may take
    static constexpr int kWarmUp = 60;  // frames played before measuring
    // The player is held this far before and below the drone: in its fan, not in its body.
    static constexpr float kBefore = 0.35f, kBelow = 0.1f;
    static constexpr float kAway = 10.0f;  // where the player stands, out of sight, once seen

    void SetUp() override {
        ShippedLevelTest::SetUp();
        ASSERT_TRUE(testing::BootIntoLevel(engine(), BIX_CONTENT_DIR, kLevel));
        // The harness's capture keeps a copy of every entry: this test's sink takes its place, and the
        // lines go to standard error as in the game.
        engine::Log::removeSink(&log());
        engine::Log::addSink(&sink);
        engine::Log::setStderrEnabled(true);
    }
    void TearDown() override {
        engine::Log::setStderrEnabled(false);
        engine::Log::removeSink(&sink);
        engine::Log::addSink(&log());
    }

    static engine::SceneObject& PlayerObject() {
        return static_cast<ViewBehaviour*>(Player()->view()->Value)->sceneObject();
    }
    // The player's body held still at (x, y).
    static void Hold(float x, float y) {
        engine::SceneObject& body = PlayerObject();
        body.find<engine::Body2D>()->setPosition({x, y});
        body.find<engine::Body2D>()->setVelocity({0.0f, 0.0f});
        body.transform().setPosition({x, y, 0.0f});
    }
    // Steps while the player is held at (x, y) until `done` holds; the allocations of those steps
    // are added to `allocations`. False when `kLimit` frames pass first.
    template <class Done>
    bool HeldUntil(float x, float y, Done done, std::size_t& allocations, int limit = kLimit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            Hold(x, y);
            allocations += testing::AllocationsOf([this] { step(); });
        }
        return done();
    }

    WarningSink sink;
};

TEST_F(DroneAllocationTest, ASleepingDroneWokenByThePlayerChasesLooksAroundAndPatrolsWithoutAllocating) {
    StartLevel(kLevel);
    std::vector<DroneViewBehaviour*> drones;
    world().findAll(drones);
    DroneViewBehaviour* sleeper = nullptr;
    for (DroneViewBehaviour* d : drones)
        if (d->isLinked && d->Entity != nullptr && d->Entity->hasDroneType() &&
            d->Entity->droneType()->Type == DroneType::Sleeping)
            sleeper = d;
    ASSERT_NE(sleeper, nullptr);
    GameEntity* drone = sleeper->Entity;
    ASSERT_FALSE(drone->hasWaypoint()) << "the sleeper has no path to fly back to";
    const auto type = [drone] { return drone->droneType()->Type; };
    const std::string name = sleeper->sceneObject().name();
    const std::string followReport =
        "DroneFollowBehaviour on " + name + " has no path points to fly back to; it patrols where it stands";
    const std::string patrolReport =
        "DroneViewBehaviour on " + name + " has no path (a Waypoint with points); it patrols where it stands";

    // Warm: the player stands out of the drone's sight for a while.
    std::size_t warmUp = 0;
    HeldUntil(
        kAway, 0.1f, [] { return false; }, warmUp, kWarmUp);
    ASSERT_EQ(type(), DroneType::Sleeping);
    sink.clear();  // the load's warnings

    // The first chase makes the reports; the second, from where the first ended, makes none.
    for (const char* round : {"first", "second"}) {
        SCOPED_TRACE(round);
        const Vector3 at = drone->position()->Position;
        std::size_t allocations = 0;
        ASSERT_TRUE(HeldUntil(
            at.x - kBefore, at.y - kBelow, [&] { return type() == DroneType::Following; }, allocations))
            << "the drone wakes";
        ASSERT_TRUE(HeldUntil(
            kAway, 0.1f, [&] { return type() == DroneType::Patrol; }, allocations))
            << "the chase ends";
        EXPECT_EQ(allocations, 0u);
        EXPECT_FALSE(drone->isMoveForward()) << "it patrols where it stands";
        EXPECT_EQ(sink.times(followReport), 1);
        EXPECT_EQ(sink.times(patrolReport), 1);
        EXPECT_EQ(sink.count, 2u) << "no other warning";
    }
}

}  // namespace
}  // namespace bix
