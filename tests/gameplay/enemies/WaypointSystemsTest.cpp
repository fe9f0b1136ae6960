/*
 * Checks how entities move along a list of points: one system sets a patrol drone's speed, the
 * other carries entities along their path. The tests build entities with a waypoint, run frames of
 * a chosen tick, then read back the waypoint, the position and sometimes the log. Paths lie on the
 * x axis, so expected positions can be worked out by hand. The contexts are new for each test, but
 * the memory of reported content outlives a fixture and has to be cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/templates/ContentReport.h"
#include "engine/core/Log.h"
#include "gameplay/enemies/WaypointSystems.h"

namespace bix {
namespace {

// The two path rules in their order, one Command tick per frame.
class WaypointSystemsTest : public ::testing::Test {
protected:
    // Declared first because the reference and both systems below are initialised from it, and
    // members are built in declaration order.
    Contexts contexts;
    GameContext& game = contexts.game();
    PatrolDroneSpeedSystem patrol{contexts};
    WaypointTraversalSystem walk{contexts};
    engine::ScopedLogCapture logs;

    // A problem already reported is not logged again, so a leftover report from another test would
    // hide the warnings counted here.
    void SetUp() override { ContentReport::Forget(); }
    void TearDown() override { ContentReport::Forget(); }

    // Old Command entities are destroyed first, so the systems find a single tick. Patrol runs
    // before walk, so a speed it sets already counts for that frame's travel. With walking false
    // the percentage and position stay put and the speed rule can be checked alone.
    void Frame(float tick, bool walking = true) {
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        contexts.command().CreateEntity()->AddTick(tick);
        patrol.Execute();
        if (walking) walk.Execute();
    }
    // The index names the segment between Points[index] and Points[index + 1], whichever way the
    // entity goes. The percentage is the share already covered in the direction of travel:
    // backward at index 3 with 0 stands on Points[4]. No position is added here, so one that
    // appears later came from the walk.
    GameEntity* Walker(std::vector<Vector3> points, int index, float percentage, float speed, bool circle = false,
                       bool forward = true, bool enabled = true) {
        GameEntity* e = game.CreateEntity();
        e->AddWaypoint(std::make_shared<std::vector<Vector3>>(std::move(points)), index, percentage, speed, circle,
                       forward, enabled);
        return e;
    }
    static std::vector<Vector3> Line(int count, float step) {
        std::vector<Vector3> points;
        for (int i = 0; i < count; ++i) points.push_back({step * static_cast<float>(i), 0.0f, 0.0f});
        return points;
    }
};

// The ASSERT leaves just this helper, not the calling test; it keeps the lines below from reading
// a missing position.
void ExpectAt(const GameEntity* e, float x) {
    ASSERT_TRUE(e->hasPosition());
    EXPECT_NEAR(e->position()->Position.x, x, 1e-5f);
    EXPECT_EQ(e->position()->Position.y, 0.0f);
}

// Speed 2 for half a second is one unit: two points of a path of 0.4-unit segments are passed.
TEST_F(WaypointSystemsTest, OneTickCrossesSeveralSegmentsInEitherDirection) {
    // One unit is 2.5 segments of 0.4, so it ends halfway through segment 2, at x = 1.0.
    GameEntity* forward = Walker(Line(5, 0.4f), 0, 0.0f, 2.0f);
    // Starts at x = 1.6 and goes back one unit to 0.6, the middle of segment 1, which spans 0.4 to
    // 0.8.
    GameEntity* backward = Walker(Line(5, 0.4f), 3, 0.0f, 2.0f, false, false);  // from the last point
    Frame(0.5f);
    EXPECT_EQ(forward->waypoint()->Index, 2);
    EXPECT_NEAR(forward->waypoint()->Percentage, 0.5f, 1e-5f);
    ExpectAt(forward, 1.0f);
    EXPECT_EQ(backward->waypoint()->Index, 1);
    EXPECT_NEAR(backward->waypoint()->Percentage, 0.5f, 1e-5f);
    ExpectAt(backward, 0.6f);
    for (const GameEntity* e : {forward, backward}) {
        EXPECT_TRUE(e->waypoint()->IsEnabled);
        EXPECT_FALSE(e->isWaypointEndReached());
    }
}

TEST_F(WaypointSystemsTest, EitherEndStopsThePathAndACircularOneTurnsRound) {
    struct Case {
        const char* name;
        bool circle;
        bool forward;
        int index;
        float endX;
        bool forwardAfter;
    };
    // Every case starts mid-segment, 0.5 from its end: at x = 1.5 going forward, at 0.5 going
    // backward.
    const Case cases[] = {
        {"plain, forward to the last point", false, true, 1, 2.0f, true},
        {"circular, forward to the last point", true, true, 1, 2.0f, false},
        {"plain, backward to the first point", false, false, 0, 0.0f, false},
        {"circular, backward to the first point", true, false, 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity* e = Walker(Line(3, 1.0f), c.index, 0.5f, 1.0f, c.circle, c.forward);
        Frame(0.4f);
        EXPECT_TRUE(e->waypoint()->IsEnabled) << "0.1 short of the end";
        Frame(0.4f);  // 0.3 past the end: it stops on the point
        ExpectAt(e, c.endX);
        EXPECT_FALSE(e->waypoint()->IsEnabled);
        EXPECT_TRUE(e->isWaypointEndReached());
        // A circular path stops like a plain one; the difference is that its direction is already
        // flipped for the next start.
        EXPECT_EQ(e->waypoint()->IsForward, c.forwardAfter);
        EXPECT_EQ(e->waypoint()->Percentage, 0.0f);
        Frame(0.4f);
        ExpectAt(e, c.endX);  // stopped until its owner enables it again
        e->Destroy();
    }
}

TEST_F(WaypointSystemsTest, ADisabledWaypointLeavesTheOthersWalking) {
    GameEntity* first = Walker(Line(3, 1.0f), 0, 0.0f, 1.0f);
    // The disabled entity sits between two walking ones, so a loop that ended at it instead of
    // passing over it would leave the last one unmoved.
    GameEntity* idle = Walker(Line(3, 1.0f), 0, 0.25f, 1.0f, false, true, false);
    GameEntity* last = Walker(Line(3, 1.0f), 0, 0.0f, 1.0f);
    Frame(0.5f);
    ExpectAt(first, 0.5f);
    ExpectAt(last, 0.5f);
    EXPECT_FALSE(idle->hasPosition());
    EXPECT_EQ(idle->waypoint()->Percentage, 0.25f);
}

// The speed along a patrol path of three unit segments, or of one.
TEST_F(WaypointSystemsTest, PatrolSpeedEasesNearThePathEndsOnly) {
    struct Case {
        const char* name;
        int points;
        int index;
        bool forward;
        float percentage;
        float speed;
    };
    // The speed rises linearly from 0.3 on an end point to 1.0 at a distance of 0.3: at 0.15 it is
    // 0.3 + 0.7 * 0.15 / 0.3 = 0.65. Walking back on segment 0, the distance to Points[0] is 1
    // minus the percentage. A two-point path has one segment, which eases at Points[0] alone.
    const Case cases[] = {
        {"0.15 after leaving Points[0]", 4, 0, true, 0.15f, 0.65f},
        {"on Points[0]", 4, 0, true, 0.0f, 0.3f},
        {"0.3 from Points[0]: full speed from there on", 4, 0, true, 0.3f, 1.0f},
        {"0.5 from Points[0]", 4, 0, true, 0.5f, 1.0f},
        {"0.15 before Points[0], walking back", 4, 0, false, 0.85f, 0.65f},
        {"0.15 before the last point", 4, 2, true, 0.85f, 0.65f},
        {"on the last point", 4, 2, true, 1.0f, 0.3f},
        {"0.15 after leaving the last point, walking back", 4, 2, false, 0.15f, 0.65f},
        {"a middle segment keeps its speed", 4, 1, true, 0.05f, 7.0f},
        {"two points, forward near Points[1]: no easing there", 2, 0, true, 0.95f, 1.0f},
        {"two points, backward near Points[1]: no easing there", 2, 0, false, 0.05f, 1.0f},
        {"two points, forward 0.1 from Points[0]", 2, 0, true, 0.1f, 0.3f + 0.7f / 3.0f},
        {"two points, backward 0.1 from Points[0]", 2, 0, false, 0.9f, 0.3f + 0.7f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting speed of 7 lies outside the eased range, so a speed left untouched can be
        // told from one that was set.
        GameEntity* e = Walker(Line(c.points, 1.0f), c.index, c.percentage, 7.0f, false, c.forward);
        e->AddDroneType(DroneType::Patrol);
        Frame(0.0f, false);
        EXPECT_NEAR(e->waypoint()->Speed, c.speed, 1e-5f);
        e->Destroy();
    }
}

TEST_F(WaypointSystemsTest, PatrolSpeedLeavesOtherDronesAndDisabledPathsAlone) {
    GameEntity* following = Walker(Line(3, 1.0f), 0, 0.0f, 7.0f);
    following->AddDroneType(DroneType::Following);
    GameEntity* disabled = Walker(Line(3, 1.0f), 0, 0.0f, 7.0f, false, true, false);
    disabled->AddDroneType(DroneType::Patrol);
    game.CreateEntity()->AddDroneType(DroneType::Patrol);  // no path at all
    Frame(0.0f, false);
    EXPECT_EQ(following->waypoint()->Speed, 7.0f);
    EXPECT_EQ(disabled->waypoint()->Speed, 7.0f);
}

// Paths that cannot be walked are skipped with one line each, frame after frame; the others walk.
TEST_F(WaypointSystemsTest, AnUnwalkablePathIsSkippedAndReportedOnce) {
    struct Case {
        const char* name;
        int points;
        int index;
    };
    // A valid index runs from 0 to the number of points minus 2, since the segment needs a next
    // point; with 3 points, index 2 has none.
    const Case cases[] = {
        {"no points", 0, 0}, {"one point", 1, 0}, {"index below 0", 3, -1}, {"index on the last point", 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the report memory and the captured log are cleared per case, so the counts of 1
        // below belong to this case.
        ContentReport::Forget();
        logs.sink.clear();
        GameEntity* broken = Walker(Line(c.points, 1.0f), c.index, 0.5f, 1.0f);
        broken->AddDroneType(DroneType::Patrol);
        GameEntity* fine = Walker(Line(3, 1.0f), 0, 0.0f, 1.0f);
        Frame(0.25f);
        // The second frame meets the same broken path again; a warning per frame would make the
        // counts 2.
        Frame(0.25f);
        EXPECT_FALSE(broken->hasPosition());
        EXPECT_EQ(broken->waypoint()->Speed, 1.0f);
        ExpectAt(fine, 0.5f);
        EXPECT_EQ(logs.sink.count(engine::LogLevel::Warning, "WaypointTraversalSystem"), 1);
        EXPECT_EQ(logs.sink.count(engine::LogLevel::Warning, "PatrolDroneSpeedSystem"), 1);
        broken->Destroy();
        fine->Destroy();
    }
    // A null list is a separate case from an empty one and must be skipped too, without being
    // dereferenced.
    GameEntity* none = game.CreateEntity();
    none->AddWaypoint(nullptr, 0, 0.0f, 1.0f, false, true, true);
    Frame(0.25f);
    EXPECT_FALSE(none->hasPosition());
}

// A level's first tick is 0: a segment of no length is reached, not divided by.
TEST_F(WaypointSystemsTest, AZeroLengthSegmentAtNoTravelCountsAsReached) {
    // The first two points coincide, so segment 0 has length 0 and dividing the travel by it would
    // give 0 / 0.
    GameEntity* e = Walker({{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}}, 0, 0.0f, 1.0f);
    Frame(0.0f);
    EXPECT_EQ(e->waypoint()->Index, 1);
    EXPECT_EQ(e->waypoint()->Percentage, 0.0f);
    ExpectAt(e, 1.0f);
    Frame(0.5f);
    ExpectAt(e, 1.5f);
    // The percentage carries over between frames, so a NaN from the zero tick would still show
    // here.
    EXPECT_TRUE(std::isfinite(e->waypoint()->Percentage));
}

}  // namespace
}  // namespace bix
