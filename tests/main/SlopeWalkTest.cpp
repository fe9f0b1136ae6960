// A walk down a straight descent of a shipped level keeps its feet on the ground in every frame:
// the level's route (LevelRoutes.cpp) walks it with the stick pushed right and level, and each of
// the line's points on the descent lies on it, so no point meets the player's circle ahead of it
// and knocks it into the air, where the flight would hold its height over the falling ground.
#include <gtest/gtest.h>

#include <string>

#include "tests/main/LevelRouteTest.h"

namespace bix::testing {
namespace {

struct Descent {
    int level;
    float from, to;  // the straight piece's x range the route walks, a circle's reach inside its bends
};

void PrintTo(const Descent& c, std::ostream* out) { *out << "Level" << c.level; }

class SlopeWalkTest : public LevelRouteTest, public ::testing::WithParamInterface<Descent> {};

TEST_P(SlopeWalkTest, WalkingDownAStraightDescentStaysOnTheGroundInEveryFrame) {
    const Descent d = GetParam();
    Boot(d.level);
    int over = 0, unlanded = 0;
    float firstOff = 0.0f;
    // A life counts from its first frame on the ground: a restart drops the player onto the slope.
    int walker = -1;
    onFrame = [&] {
        if (!Alive() || Where().x < d.from || Where().x > d.to) return;
        const int life = Player()->creationIndex();
        if (walker != life && Player()->isLanded()) walker = life;
        if (walker != life) return;
        ++over;
        if (!Player()->isLanded() && unlanded++ == 0) firstOff = Where().x;
    };
    const LevelRoute* route = RouteOf(d.level);
    ASSERT_NE(route, nullptr);
    for (std::size_t part = 0; part < route->parts.size(); ++part) {
        PlayPart(part);
        if (HasFatalFailure()) return;
    }
    onFrame = nullptr;
    // Walking at about half a unit a second, the descent takes two frames or more per hundredth.
    EXPECT_GE(over, static_cast<int>((d.to - d.from) * 100.0f)) << "the route did not walk the descent";
    EXPECT_EQ(unlanded, 0) << "BakedLevel" << d.level << ": off the ground from x " << firstOff;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SlopeWalkTest,
                         ::testing::Values(Descent{9, 8.1f, 9.4f}, Descent{14, 7.85f, 9.4f}),
                         [](const ::testing::TestParamInfo<Descent>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace bix::testing
