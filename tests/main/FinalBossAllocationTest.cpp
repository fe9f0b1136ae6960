// The last level's test scene while the player keeps up with the mech: the walk, the camera, the
// searchlight's picks and sweep, the circles, the aim and every trigger point with what it sets off
// (the mech's actions, the alien's run); once the level is warm, none of it allocates.
#include <gtest/gtest.h>

#include "gameplay/bosses/FinalBossSystems.h"
#include "tests/main/TestSceneLevelTest.h"
#include "tests/support/AllocationCounter.h"

namespace bix::testing {
namespace {

class FinalBossAllocationTest : public TestSceneLevelTest {
protected:
    void SetUp() override { PlayScene("Test_FinalBoss", FinalBossConstants::LEVEL_INDEX); }
};

TEST_F(FinalBossAllocationTest, WarmFramesOfTheChaseAllocateNothing) {
    StartLevel(FinalBossConstants::LEVEL_INDEX);
    auto& mechs = contexts().game().GetGroup(GameMatcher::AlienBoss());
    auto& triggers = contexts().game().GetGroup(GameMatcher::BossTrigger());
    ASSERT_EQ(mechs.count(), 1u);
    Until([] { return false; }, kStill, 2);  // the trigger points' start pass
    ASSERT_EQ(triggers.count(), 3u);
    std::size_t allocations = 0;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        PutPlayerAt(mechs.GetSingleEntity()->position()->Position.x - 0.5f);
        allocations += AllocationsOf([this] { step(); });
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(triggers.count(), 0u) << "every trigger fired while measured";
    ASSERT_NE(Player(), nullptr);
    EXPECT_FALSE(Player()->isDead());
}

}  // namespace
}  // namespace bix::testing
