// The bosses' test scene played as a level: the player, put a few steps before each boss in turn,
// walks right until the boss's vision field sees it; the boss catches it once and the map reloads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameplay/core/EntityHandle.h"
#include "presentation/bosses/BossViews.h"
#include "presentation/bosses/ZerOzuViews.h"
#include "tests/main/TestSceneLevelTest.h"

namespace bix::testing {
namespace {

class BossSceneTest : public TestSceneLevelTest {
protected:
    void SetUp() override { PlayScene("Test_Bosses"); }
};

TEST_F(BossSceneTest, EachBossCatchesAWalkingPlayerOnceAndTheMapReloads) {
    struct Case {
        const char* boss;
        float from;
        bool bites;  // or shoots
    };
    const Case cases[] = {{"BossCat", 1.0f, true}, {"BossFox", 7.0f, true}, {"ZerOzu", 11.5f, false}};
    StartLevelZero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boss);
        PutPlayerAt(c.from);
        Until([] { return false; }, kStill, 3);
        EntityHandle<GameEntity> player(Player());
        ASSERT_NE(player.get(), nullptr);
        engine::Ref<engine::SceneObject> shown(&PlayerObject());
        auto caught = [&] {
            GameEntity* p = player.get();
            return p == nullptr || p->hasBitten() || p->isDead();
        };
        // The sighting first freezes the player where it walks.
        ASSERT_NE(Until([&] { return player.get() != nullptr && player.get()->isFreezePosition(); }, kWalk, 600), -1)
            << "seen";
        const float seenAt = Where().x;
        EXPECT_GT(seenAt, c.from);
        ASSERT_NE(Until(caught, kWalk, 300), -1) << "caught";
        if (c.bites) {
            GameEntity* p = player.get();
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->hasBitten());
            EXPECT_FALSE(p->isDead()) << "a bite is no death";
            auto* boss = Named(c.boss).find<LeapingBossViewBehaviour>();
            EXPECT_FALSE(boss->leaping());
            EXPECT_TRUE(shown->transform().isChildOf(*boss->BiteTransform)) << "under the mouth";
        }
        // The map reloads: the level's objects and the player are made anew.
        ASSERT_NE(Until([&] { return player.get() == nullptr && Player() != nullptr; }, kStill, 120), -1) << "reloaded";
        EXPECT_EQ(world().activeScene().name(), "BakedLevel0");
    }
}

}  // namespace
}  // namespace bix::testing
