#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/tables/Databases.h"
#include "presentation/alien/AlienViewBehaviour.h"
#include "presentation/cover/SoldierCoverConstants.h"
#include "presentation/views/PickupViews.h"
#include "presentation/views/PlayerViews.h"
#include "tests/main/ShippedLevelTest.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

class ViewAllocationTest : public testing::ShippedLevelTest {};

// On the shipped level 0, once the pool holds its objects: frames with the player animated, a shot
// falling and splatters lying about allocate nothing, walking or flying.
TEST_F(ViewAllocationTest, WarmFramesWithViewsShownAllocateNothing) {
    StartLevelZero();
    auto takeOff = [&] {
        ASSERT_NE(Until([] { return !Player()->isLanded() && Where().y > 0.7f; }, {0.0f, 1.0f}, 120), -1);
    };
    auto shoot = [&] {
        Player()->isAttacking(true);
        Until([] { return false; }, {0.0f, 1.0f}, 2);  // spawned, then shown
    };
    // Two shots landed: the pool has made the shot's object and a splatter object per splatter.
    for (int i = 0; i < 2; ++i) {
        takeOff();
        shoot();
        ASSERT_NE(Until([] { return OfKind(ObjectDatabase::PlayerProjectile).empty(); }, kStill, 120), -1);
    }
    ASSERT_EQ(OfKind(ObjectDatabase::BixSplatter).size(), 2u);
    Until([] { return false; }, kWalk, 60);
    {
        testing::AllocationScope scope;
        Until([] { return false; }, kWalk, 30);
        EXPECT_EQ(scope.allocations(), 0u) << "walking";
    }
    takeOff();
    Until([] { return false; }, kFly, 30);
    {
        testing::AllocationScope scope;
        Until([] { return false; }, kFly, 30);
        EXPECT_EQ(scope.allocations(), 0u) << "flying";
    }
    // A third shot takes the parked object; the frames of its fall, before it lands, are warm too.
    takeOff();
    shoot();
    ASSERT_EQ(OfKind(ObjectDatabase::PlayerProjectile).size(), 1u);
    {
        testing::AllocationScope scope;
        Until([] { return false; }, kStill, 4);
        EXPECT_EQ(scope.allocations(), 0u) << "a shot falling";
    }
    EXPECT_EQ(OfKind(ObjectDatabase::PlayerProjectile).size(), 1u) << "still in the air";
}

// The splatters a full life's shots leave stay until the level reloads. After the warm-up the game
// context holds their entities beside the room it keeps for the level's spawns: a full life's
// splatters made at once, with their kind and place, allocate nothing.
TEST_F(ViewAllocationTest, AFullLifesSplattersFindTheirEntitiesMadeAhead) {
    StartLevelZero();
    Until([] { return false; }, kStill, 2);
    ASSERT_TRUE(Player()->hasMaxHealth());
    const auto count = static_cast<std::size_t>(std::ceil(Player()->maxHealth()->MaxHealth));
    ASSERT_GT(count, 0u);
    GameContext& game = contexts().game();
    std::vector<GameEntity*> splatters;
    splatters.reserve(count);
    EXPECT_EQ(testing::AllocationsOf([&] {
                  for (std::size_t i = 0; i < count; ++i) {
                      GameEntity* e = game.CreateEntity();
                      e->AddID(ObjectDatabase::BixSplatter);
                      e->AddPosition({static_cast<float>(i), 0.0f, 0.0f});
                      splatters.push_back(e);
                  }
              }),
              0u);
    for (GameEntity* e : splatters) e->Destroy();
}

class AlienLevelAllocationTest : public testing::ShippedLevelTest {
protected:
    static constexpr int kLevel = 11;   // the player is the alien, among soldiers behind cover
    static constexpr int kLimit = 120;  // frames the volley may take to strike
    void SetUp() override {
        ShippedLevelTest::SetUp();
        ASSERT_TRUE(testing::BootIntoLevel(engine(), BIX_CONTENT_DIR, kLevel));
    }
};

// The alien's first shots of the level, fired together at a soldier ahead, fly and strike it; the
// pool held their bullets and the hits ahead, so none of it allocates.
TEST_F(AlienLevelAllocationTest, TheAliensFirstVolleyAndItsHitsAllocateNothing) {
    StartLevel(kLevel);
    std::vector<AlienViewBehaviour*> aliens;
    world().findAll(aliens);
    AlienViewBehaviour* alien = nullptr;
    for (AlienViewBehaviour* a : aliens)
        if (a->isLinked && a->Entity == Player()) alien = a;
    ASSERT_NE(alien, nullptr);
    // The nearest soldier ahead that shows an aim point.
    GameEntity* soldier = nullptr;
    for (GameEntity* e : contexts().game().GetEntities())
        if (e->isCanBeTarget() && !e->isPlayer() && e->hasPosition() && TargetPositionProviderOf(e) != nullptr &&
            e->position()->Position.x > Where().x &&
            (soldier == nullptr || e->position()->Position.x < soldier->position()->Position.x))
            soldier = e;
    ASSERT_NE(soldier, nullptr);
    Until([] { return false; }, kStill, 10);
    ASSERT_TRUE(OfKind(AlienViewConstants::BULLET_ID).empty());
    ASSERT_TRUE(OfKind(SoldierCoverConstants::HIT_ID).empty());

    constexpr std::size_t kVolley = 3;  // in flight together
    // The steps alone are counted: the lists of the kinds are the test's own.
    std::size_t allocations = 0, hits = 0;
    for (std::size_t i = 0; i < kVolley; ++i) {
        Player()->ReplaceTarget(soldier);
        allocations += testing::AllocationsOf([&] {
            alien->OnReadyToAttack();
            step();
        });
    }
    EXPECT_EQ(OfKind(AlienViewConstants::BULLET_ID).size(), kVolley);
    for (int frame = 0; frame < kLimit && hits < kVolley; ++frame) {
        allocations += testing::AllocationsOf([this] { step(); });
        hits = std::max(hits, OfKind(SoldierCoverConstants::HIT_ID).size());
    }
    EXPECT_GE(hits, kVolley) << "each struck the soldier";
    EXPECT_TRUE(OfKind(AlienViewConstants::BULLET_ID).empty()) << "the bullets landed";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace bix
