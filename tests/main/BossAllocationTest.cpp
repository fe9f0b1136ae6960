// The bosses' test scene while its bosses wait: their vision fields cast, Zer Ozu cycles its clips
// and its idle shots fly and trigger; once warm, none of it allocates. A leaping boss's catch
// allocates nothing either.
#include <gtest/gtest.h>

#include "engine/physics2d/Body2D.h"
#include "gameplay/core/EntityHandle.h"
#include "tests/main/TestSceneLevelTest.h"
#include "tests/support/AllocationCounter.h"

namespace bix::testing {
namespace {

class BossAllocationTest : public TestSceneLevelTest {
protected:
    void SetUp() override { PlayScene("Test_Bosses"); }
};

TEST_F(BossAllocationTest, WarmFramesWhileTheBossesWaitAllocateNothing) {
    StartLevelZero();
    // Made before the warm frames, so that its storage is warm too.
    auto& flying = contexts().game().GetGroup(GameMatcher::LerpPosition());
    // Standing before each boss in turn, short of its field: the cat's, the fox's, Zer Ozu's.
    for (float x : {1.0f, 7.0f, 11.0f}) {
        SCOPED_TRACE(x);
        PutPlayerAt(x);
        // Zer Ozu shoots every 1.2 s: several shots, their bullets' objects and triggers, before measuring.
        Until([] { return false; }, kStill, 300);
        EXPECT_EQ(Named("Crate").find<engine::Body2D>()->type(), engine::BodyType2D::Dynamic)
            << "an idle shot's trigger knocked the crate down";
        int framesWithABullet = 0;
        testing::AllocationScope scope;
        Until(
            [&] {
                framesWithABullet += flying.count() > 0 ? 1 : 0;
                return false;
            },
            kStill, 150);  // two shots
        EXPECT_EQ(scope.allocations(), 0u);
        EXPECT_GT(framesWithABullet, 0) << "shots flew while measured";
        EXPECT_FALSE(Player()->isFreezePosition()) << "none of them saw the player";
    }
}

// From a few steps before the cat and the fox until each has caught the walking player: the sighting,
// the leap with its routines and the bite, first uses all, allocate nothing.
TEST_F(BossAllocationTest, ALeapingBossCatchingThePlayerAllocatesNothing) {
    StartLevelZero();
    for (float from : {1.0f, 7.0f}) {
        SCOPED_TRACE(from);
        PutPlayerAt(from);
        Until([] { return false; }, kStill, 3);
        EntityHandle<GameEntity> player(Player());
        ASSERT_NE(player.get(), nullptr);
        testing::AllocationScope scope;
        const int frames = Until(
            [&] {
                GameEntity* p = player.get();
                return p == nullptr || p->hasBitten();
            },
            kWalk, 900);
        EXPECT_EQ(scope.allocations(), 0u);
        ASSERT_NE(frames, -1) << "caught";
        ASSERT_NE(Until([&] { return player.get() == nullptr && Player() != nullptr; }, kStill, 120), -1) << "reloaded";
    }
}

}  // namespace
}  // namespace bix::testing
