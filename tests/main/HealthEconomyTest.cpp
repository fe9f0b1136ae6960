/*
 * Runs the game's system group against contexts filled by hand and checks where health comes from
 * and goes: contacts, meals, explosions, shots, movement and death. A test creates entities and
 * leaves a request on them or a contact between two of them, and the next frame's systems turn it
 * into a health change, spawned entities or a death. A frame has two halves, Run for the systems
 * and End for cleanup and destruction, so a test can stop between them and read flags that do not
 * outlive the frame. SetUp fills the database before the systems are built, and the test that adds
 * a template later builds them anew.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "data/tables/PlayerConstants.h"
#include "data/templates/ContentReport.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "gameplay/health/HealthSystems.h"
#include "main/Core.h"

namespace bix {
namespace {

constexpr int kHurtEffect = 5;
constexpr int kDeathEffect = 6;
constexpr int kFood = 7;
constexpr int kProjectile = 8;

// The real game system group, with the end-of-frame destroyer of the tree behind it. Contacts are
// the Command pairs the physics pass makes; every new entity gets its RuntimeID and its template.
class HealthEconomyTest : public ::testing::Test {
protected:
    // Members are destroyed from the bottom up, so the systems go before the contexts they were
    // built on. The reference to the game context has to stay below the contexts it is taken from.
    engine::World world;
    engine::ScopedLogCapture logs;
    Contexts contexts;
    GameContext& game = contexts.game();
    std::unique_ptr<GameSystems> systems;
    std::unique_ptr<Systems> destroyer;

    void SetUp() override {
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        // Hooked up before the first game entity exists, so that none misses its id. The hurt
        // effect is later matched to its owner by this id.
        game.OnEntityCreated.Add([](ContextBase*, Entity* entity) {
            auto* e = static_cast<GameEntity*>(entity);
            e->AddRuntimeID(e->creationIndex());
        });
        Template(kHurtEffect);
        Template(kDeathEffect);
        Template(kFood)->isFood(true);
        Template(kProjectile)->AddSpawnHealthCost(2);
        DatabaseToGameConverter::ConvertWhenIDIsAdded(game, contexts.database());
        Build();
    }
    // Both resets clear static state that would otherwise reach the next test. The contexts still
    // exist here, because the fixture's members are destroyed after TearDown.
    void TearDown() override {
        DatabaseToGameConverter::ResetForTests();
        PlayerConstants::ResetForTests();
    }
    // The scene flag goes up last, when the systems are there to see the change. A second call
    // needs the flag lowered and the old systems dropped first.
    void Build() {
        systems = std::make_unique<GameSystems>(contexts);
        destroyer = std::make_unique<Systems>();
        destroyer->Add(std::make_shared<DestroyEntitySystem>(contexts));
        contexts.meta().isInGameSceneMode(true);
    }
    DatabaseEntity* Template(int id) {
        DatabaseEntity* t = contexts.database().CreateEntity();
        t->AddID(id);
        return t;
    }
    // The order of the pair matters to the callers: the first entity is the one the tests expect
    // to be healed, hurt or killed. The second may be null. A point passed without withPoint is
    // ignored, since the command then carries no collision point.
    void Contact(GameEntity* a, GameEntity* b, bool withPoint = false, Vector3 point = {}) {
        CommandEntity* c = contexts.command().CreateEntity();
        c->isCollisionEnter(true);
        c->AddEntityA(a);
        c->AddEntityB(b);
        if (withPoint) c->AddCollisionPoint(point);
    }
    // One frame: this frame's tick and the game systems, then (at the end of the frame) their
    // cleanup and the destroyer.
    void Frame(float tick = 1.0f / 60.0f) {
        Run(tick);
        End();
    }
    // The tick must be in the command context before the step, as the systems get the frame's time
    // from there. Stopping after Run leaves the one-frame flags and the dead entities readable
    // until End.
    void Run(float tick = 1.0f / 60.0f) {
        contexts.command().CreateEntity()->AddTick(tick);
        systems->Step();
    }
    void End() {
        systems->Cleanup();
        destroyer->Execute();
        // Commands last one frame: a tick or contact left over would be met again by the next Run.
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
    }
    // Counts game entities, so the templates with the same id in the database context do not add
    // to the number.
    int CountWithId(int id) {
        int n = 0;
        for (GameEntity* e : game.GetEntities())
            if (e->hasID() && e->iD()->ID == id) ++n;
        return n;
    }
    GameEntity* Player(float health) {
        GameEntity* p = game.CreateEntity();
        p->isPlayer(true);
        p->AddPosition({0.0f, 0.0f, 0.0f});
        p->AddHealth(health);
        p->AddMaxHealth(100.0f);
        return p;
    }
    GameEntity* WithHealth(float health, float max) {
        GameEntity* e = game.CreateEntity();
        e->AddPosition({3.0f, 0.0f, 0.0f});
        e->AddHealth(health);
        e->AddMaxHealth(max);
        return e;
    }
    GameEntity* Hitter(float damage) {
        GameEntity* b = game.CreateEntity();
        b->AddDamage(damage);
        return b;
    }
    GameEntity* Meal(float heal) {
        GameEntity* f = game.CreateEntity();
        f->AddHeal(heal);
        return f;
    }
};

TEST_F(HealthEconomyTest, AHealAndTwoHitsInOneFrameGiveOneHurtEffect) {
    GameEntity* e = WithHealth(10.0f, 20.0f);
    e->AddDamagedAsset(kHurtEffect);
    Frame();
    // Worked through: 10 + 5 - 3 - 3 = 9. The three contacts end in one health change, which is
    // why two hits give a single effect. The effect takes the point of the first hit, not the
    // entity's own place at x 3.
    Contact(e, Meal(5.0f));
    Contact(e, Hitter(3.0f), true, {1.0f, 2.0f, 0.0f});
    Contact(e, Hitter(3.0f));
    Run();
    EXPECT_TRUE(e->isDamaged());  // for this frame only
    End();
    EXPECT_FLOAT_EQ(e->health()->Health, 9.0f);
    EXPECT_FALSE(e->hasHealthConsumption());
    EXPECT_EQ(CountWithId(kHurtEffect), 1);
    for (GameEntity* fx : game.GetEntities())
        if (fx->hasID() && fx->iD()->ID == kHurtEffect) {
            EXPECT_EQ(fx->position()->Position, (Vector3{1.0f, 2.0f, 0.0f}));  // the hit point
            EXPECT_EQ(fx->ownerRuntimeID()->OwnerRuntimeID, e->runtimeID()->RuntimeID);
        }
    EXPECT_FALSE(e->isDamaged());
}

TEST_F(HealthEconomyTest, StartHealthOverhealAndDeathAtZero) {
    GameEntity* player = game.CreateEntity();
    player->isPlayer(true);
    player->AddMaxHealth(40.0f);
    GameEntity* other = game.CreateEntity();
    other->AddMaxHealth(40.0f);
    Frame();
    // Without a given health a player starts at half the maximum, 20 of 40, and another entity at
    // the full 40.
    EXPECT_EQ(player->health()->Health, 20.0f);
    EXPECT_EQ(other->health()->Health, 40.0f);

    struct Case {
        float health;
        float change;
        float expectedHealth;
        bool dead;
    };
    // The maximum is 20, so the 90 % limit lies at 18, and the health before the meal is what is
    // compared. 18 + 5 = 23 is cut to 20 and the entity lives, while 18.5 + 5 is cut to the same
    // 20 and kills.
    const Case cases[] = {
        {18.0f, 5.0f, 20.0f, false},  // not above 90 %: fills up
        {18.5f, 5.0f, 20.0f, true},   // above 90 %: over-eating kills, health left at the top
        {3.0f, -3.0f, 0.0f, true},    // exactly 0
        {10.0f, 2.0f, 12.0f, false},
    };
    for (const Case& c : cases) {
        GameEntity* e = WithHealth(c.health, 20.0f);
        GameContextExtension::AddOrReplaceHealthConsumption(e, c.change);
        // The death flag has to be read before End, which removes the dead entity.
        Run(0.0f);
        EXPECT_FLOAT_EQ(e->health()->Health, c.expectedHealth) << c.health << " " << c.change;
        EXPECT_EQ(e->isDead(), c.dead) << c.health << " " << c.change;
        End();
        EXPECT_EQ(e->isEnabled(), !c.dead);  // the dead are gone at the end of the frame
    }
}

TEST_F(HealthEconomyTest, ExplosionsHurtThePlayerByHorizontalDistance) {
    struct Case {
        const char* name;
        float ex;
        float range;
        bool defending;
        float damage;
    };
    // The damage falls off evenly with distance: 10 at the player, 10 * (1 - 2 / 4) = 5 halfway, 0
    // at the range. Defending cuts a blast from the right to a tenth, 0.5, and leaves one from the
    // left at 5. A range of 0 gives no damage even at distance 0, where a plain division would be
    // 0 / 0.
    const Case cases[] = {
        {"at the range", 4.0f, 4.0f, false, 0.0f},
        {"inside the range", 2.0f, 4.0f, false, 5.0f},
        {"at the player", 0.0f, 4.0f, false, 10.0f},
        {"beyond the range", 5.0f, 4.0f, false, 0.0f},
        {"defending, blast to the right", 2.0f, 4.0f, true, 0.5f},
        {"defending, blast to the left", -2.0f, 4.0f, true, 5.0f},
        {"no reach", 0.0f, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity* player = Player(50.0f);
        player->isDefending(c.defending);
        GameEntity* blast = game.CreateEntity();
        // The blast hangs 7 units up, farther than any range in the table, so damage can come out
        // only if height is left out of the distance.
        blast->AddPosition({c.ex, 7.0f, 0.0f});
        blast->AddExplosion(10.0f, c.range);
        blast->isExploding(true);
        Frame();
        EXPECT_FLOAT_EQ(player->health()->Health, 50.0f - c.damage);
        player->Destroy();
        blast->Destroy();
    }
}

TEST_F(HealthEconomyTest, OnlyAFlyingPlayerAttacksAndPaysForTheShot) {
    for (bool landed : {true, false}) {
        GameEntity* player = Player(50.0f);
        // Away from the origin, so that a shot spawned at a default position would be noticed.
        player->ReplacePosition({2.0f, 3.0f, 0.0f});
        player->AddAttackProjectile(kProjectile);
        player->isLanded(landed);
        player->isAttacking(true);
        Frame();
        EXPECT_EQ(CountWithId(kProjectile), landed ? 0 : 1) << landed;
        // The price is the projectile template's spawn cost of 2: 50 - 2 = 48 in the air, and
        // nothing on the ground, where no shot appears.
        EXPECT_FLOAT_EQ(player->health()->Health, landed ? 50.0f : 48.0f) << landed;
        EXPECT_FALSE(player->isAttacking());  // a one-frame request
        for (GameEntity* shot : game.GetEntities())
            if (shot->hasID() && shot->iD()->ID == kProjectile) {
                EXPECT_EQ(shot->position()->Position, (Vector3{2.0f, 3.0f, 0.0f}));
                shot->Destroy();
            }
        player->Destroy();
    }
}

TEST_F(HealthEconomyTest, MovingCostsByDistanceAndNothingAgainstAWall) {
    struct Case {
        bool steering;
        bool landed;
        Vector3 moved;
        float cost;
    };
    // The way is |dx| + |dy|, not the straight line: 0.3 + 0.2 = 0.5, charged once when landed and
    // twice in the air.
    const Case cases[] = {
        {true, true, {0.0f, 0.0f, 0.0f}, 0.0f},     // held against a wall: the body did not move
        {true, true, {0.3f, -0.2f, 0.0f}, 0.5f},    // walking: 1 per unit
        {true, false, {0.3f, -0.2f, 0.0f}, 1.0f},   // flying: 2 per unit
        {false, false, {0.3f, -0.2f, 0.0f}, 0.0f},  // pushed without the stick
    };
    for (const Case& c : cases) {
        GameEntity* player = Player(50.0f);
        EXPECT_TRUE(player->hasDirection());  // given when the player appears
        player->isLanded(c.landed);
        if (c.steering) player->AddMovementInput({1.0f, 0.0f});
        // Direction holds the distance the body moved in the frame, not a unit vector. It is set
        // by hand because no physics runs here.
        player->ReplaceDirection(c.moved);
        Frame();
        EXPECT_FLOAT_EQ(player->health()->Health, 50.0f - c.cost) << c.steering << c.landed;
        player->Destroy();
    }
}

TEST_F(HealthEconomyTest, DropCountsFollowTheQuantities) {
    struct Case {
        int min;
        int max;
        std::set<int> allowed;
    };
    // A damaged template's quantity drops at most MaxDrops.
    constexpr int kMost = DropFoodSystem::MaxDrops;
    // The upper bound is exclusive, so 1 to 3 gives 1 or 2. When the maximum is not above the
    // minimum, the minimum is dropped: 3 to 1 gives 3.
    const Case cases[] = {{1, 3, {1, 2}},
                          {2, 2, {2}},
                          {3, 1, {3}},
                          {0, 0, {0}},
                          {kMost, kMost, {kMost}},
                          {kMost + 1, kMost + 1, {kMost}},
                          {10000, 10000, {kMost}}};
    // The report remembers what it has already told, so it is emptied to make the warning count
    // independent of earlier tests. The last two cases bring four deaths above the limit and still
    // one warning.
    ContentReport::Forget();
    for (const Case& c : cases) {
        std::set<int> seen;
        // A range needs many tries to show both of its counts. From the limit upwards the count is
        // fixed, and two tries are enough to see whether the warning repeats.
        const int tries = c.min < kMost ? 40 : 2;
        for (int i = 0; i < tries; ++i) {
            GameEntity* dropper = WithHealth(1.0f, 10.0f);
            dropper->AddDroppable(1.0f, 2.0f, c.min, c.max, Rect{10.0f, 0.0f, 2.0f, 1.0f});
            GameContextExtension::AddOrReplaceHealthConsumption(dropper, -5.0f);
            // Food from earlier deaths stays in the context, so a death is measured by the
            // difference.
            const int before = CountWithId(kFood);
            Frame();  // killed at the sum: drops in the same frame
            EXPECT_FALSE(dropper->isEnabled() && dropper->hasDroppable());
            seen.insert(CountWithId(kFood) - before);
        }
        for (int n : seen) EXPECT_TRUE(c.allowed.count(n)) << c.min << ".." << c.max << " dropped " << n;
        if (c.min == 1) {
            EXPECT_EQ(seen, c.allowed);  // both counts occur in 40 tries
        }
    }
    // Once for the droppers' kind (they have no ID), not at every death.
    EXPECT_EQ(logs.sink.count(engine::LogLevel::Warning,
                              "DropFoodSystem: an entity without ID drops more than 64 foods; 64 are dropped"),
              1);
}

TEST_F(HealthEconomyTest, DeathsAfterTheDropRuleDropNothing) {
    GameEntity* player = Player(50.0f);
    player->AddDroppable(1.0f, 2.0f, 2, 2, Rect{});
    GameEntity* enemy = game.CreateEntity();
    enemy->isEnemy(true);
    GameEntity* bullet = game.CreateEntity();
    bullet->AddPosition({});
    bullet->isDestroyOnContact(true);
    bullet->AddDroppable(1.0f, 2.0f, 2, 2, Rect{});
    bullet->AddDeathAsset(kDeathEffect);
    Contact(player, enemy);
    Contact(bullet, nullptr);
    Frame();
    EXPECT_FALSE(player->isEnabled());
    EXPECT_FALSE(bullet->isEnabled());
    // A further frame shows that the drops are absent and not merely a frame late.
    Frame();
    EXPECT_EQ(CountWithId(kFood), 0);
    EXPECT_EQ(CountWithId(kDeathEffect), 1);
}

TEST_F(HealthEconomyTest, FoodHealsOnceAndOnlyWhenItLiesStill) {
    GameEntity* eater = WithHealth(5.0f, 20.0f);
    GameEntity* food = Meal(4.0f);
    food->AddPosition({});
    food->AddLerpPosition({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    // At 1/60 s a frame the 0.05 s lerp takes about three frames; the four run here leave one to
    // spare.
    food->AddLerpDuration(0.0f, 0.05f);
    food->AddLerpProgress(0.0f);
    food->isMoving(true);
    Contact(eater, food);
    Frame();
    EXPECT_EQ(eater->health()->Health, 5.0f);
    Frame();
    Frame();
    Frame();  // the lerp has ended
    ASSERT_FALSE(food->isMoving());
    GameEntity* otherEater = WithHealth(5.0f, 20.0f);
    // The contact made during the lerp went with its frame, so a new one is needed. The first of
    // these three uses the meal up: 5 + 4 = 9, not 13, and the other eater stays at 5.
    Contact(eater, food);
    Contact(eater, food);  // the feet collider too
    Contact(otherEater, food);
    Frame();
    EXPECT_EQ(eater->health()->Health, 9.0f);
    EXPECT_EQ(otherEater->health()->Health, 5.0f);
    EXPECT_FALSE(food->isEnabled());
}

TEST_F(HealthEconomyTest, ATargetDestroyedOrReusedCountsAsNone) {
    GameEntity* player = Player(50.0f);
    GameEntity* victim = WithHealth(10.0f, 10.0f);
    GameEntity* shot = game.CreateEntity();
    shot->AddDamage(4.0f);
    shot->AddTarget(victim);
    Frame();
    victim->Destroy();
    GameEntity* reused = WithHealth(10.0f, 10.0f);  // may be the same pooled entity
    // The end of the lerp is when a shot's damage reaches its target. The health staying at 10
    // shows that the 4 points do not pass to whichever entity now occupies the victim's place.
    shot->isLerpFinished(true);
    Frame();
    EXPECT_EQ(reused->health()->Health, 10.0f);

    // The player's target: an entity ahead that comes on screen, then is destroyed.
    GameEntity* ahead = game.CreateEntity();
    ahead->AddPosition({5.0f, 0.0f, 0.0f});
    ahead->isOnScreen(true);
    GameEntity* behind = game.CreateEntity();
    behind->AddPosition({-5.0f, 0.0f, 0.0f});
    behind->isOnScreen(true);
    // Both come on screen in the same frame at the same distance from the player at x 0, so the
    // side decides.
    Frame();
    ASSERT_TRUE(player->hasTarget());
    EXPECT_EQ(player->target()->Target, ahead);
    ahead->Destroy();
    GameEntity* another = game.CreateEntity();
    another->AddPosition({-6.0f, 0.0f, 0.0f});  // behind: skipped, but the stale target goes
    another->isOnScreen(true);
    Frame();
    EXPECT_FALSE(player->hasTarget());
}

TEST_F(HealthEconomyTest, WithoutExactlyOneFoodTemplateDropsAreOffAndSaidSo) {
    Template(kFood + 1)->isFood(true);
    // Lowered so that Build raises it afresh, and the old systems are dropped so that they do not
    // run or react beside the new ones.
    contexts.meta().isInGameSceneMode(false);
    systems.reset();
    Build();
    GameEntity* dropper = WithHealth(1.0f, 10.0f);
    dropper->AddDroppable(1.0f, 2.0f, 2, 2, Rect{});
    GameContextExtension::AddOrReplaceHealthConsumption(dropper, -5.0f);
    Frame();
    EXPECT_EQ(CountWithId(kFood), 0);
    EXPECT_TRUE(logs.sink.contains("Food drops are off"));
}

}  // namespace
}  // namespace bix
