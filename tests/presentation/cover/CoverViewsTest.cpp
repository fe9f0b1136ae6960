// Cover soldiers on the shipped soldier template, their grenades and the factory wall.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ecs/Systems.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleFx.h"
#include "engine/physics2d/Body2D.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/Harness.h"
#include "gameplay/health/HealthSystems.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/PresentationTypes.h"
#include "presentation/cover/FactoryViews.h"
#include "presentation/cover/SoldierCoverViews.h"

#ifndef BIX_CONTENT_DIR
#error "the tests play the shipped soldier"
#endif

namespace bix {
namespace {

using SoldierAnim = SoldierCoverAnimationBehaviour;

class CoverViewsTest : public engine::testing::EngineTest {
protected:
    // The presentation types enter the catalog before a template is loaded, because Spawn expects
    // to find a view of such a type on the object it gets.
    CoverViewsTest() {
        harness.boot();
        RegisterPresentationTypes(world().catalog());
        std::string resources(BIX_CONTENT_DIR);
        resources += "/Resources";
        world().assets().setRoot(resources);
    }
    // This body runs before contexts, gameEvents and the harness of the base class are destroyed,
    // so an unlinking view still has its entity and its world. A view whose object is destroyed
    // earlier must be taken out of views first, or isLinked would be read from freed memory.
    ~CoverViewsTest() override {
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
    }
    // Returns a view that is placed but not yet linked, so a test can still change its fields
    // before Link. The result of find is dereferenced unchecked: the spawned object must carry a
    // View.
    template <class View>
    View& Spawn(const char* path, Vector3 at = {}) {
        auto tpl = world().assets().load<engine::ObjectTemplate>(path);
        engine::SceneObject* o = world().spawn(*tpl);
        o->transform().setPosition(at);
        View& v = *o->find<View>();
        views.push_back(&v);
        return v;
    }
    // The soldier linked and put on screen, with a pause of one frame between actions.
    SoldierCoverViewBehaviour& Soldier(float grenadePercentage, Vector2Int shots = {2, 4}) {
        auto& s = Spawn<SoldierCoverViewBehaviour>("Alien/Prefabs/SoldierCover");
        // These fields are set before the on-screen event, because the first action has already
        // been chosen when Soldier returns: tests read its clip without stepping a frame.
        s.GrenadePercentage = grenadePercentage;
        s.ShootQuantity = shots;
        s.TimeBetweenActions = {0.0f, 0.0f};
        s.Link(contexts.game().CreateEntity(), contexts);
        s.Entity->isOnScreen(true);
        gameEvents.Execute();
        return s;
    }
    // The action the soldier has just chosen, by the clip it started.
    static char Action(SoldierCoverViewBehaviour& s) {
        engine::ClipPlayer& clips = *s.animationBehavior->animation;
        if (clips.isPlaying(SoldierAnim::ANIM_RELOAD)) return 'R';
        if (clips.isPlaying(SoldierAnim::ANIM_THROW)) return 'T';
        if (clips.isPlaying(SoldierAnim::ANIM_SHOOT_START)) return 'S';
        // None of the three clips plays: the soldier is pausing, its burst was empty, or the burst
        // has gone on to a later clip.
        return '?';
    }
    // Ends the current action and lets the loop choose the next one.
    void Next(SoldierCoverViewBehaviour& s) {
        // The old clip is stopped first, or Action could still report it after the next choice.
        // With a pause of zero, two frames are enough for the pause and the new choice.
        s.animationBehavior->animation->stopAll();
        s.FinishAction();
        step(2);
    }
    // A player whose view aims attackers at `at`.
    GameEntity* Player(Vector3 at) {
        // A wall view serves as the player's view, and its HitPosition is the point the bullets
        // are aimed at. It is pushed last, which the bullet test relies on when it unlinks
        // views.back().
        auto& wall = world().create("PlayerView").add<FactoryWallViewBehaviour>();
        wall.HitPosition = at;
        GameEntity* e = contexts.game().CreateEntity();
        e->isPlayer(true);
        wall.Link(e, contexts);
        views.push_back(&wall);
        return e;
    }
    // hasID is asked first because the result of iD() is dereferenced. The list is a snapshot, so
    // tests ask again after firing.
    std::vector<GameEntity*> OfId(int id) {
        std::vector<GameEntity*> found;
        for (GameEntity* e : contexts.game().GetEntities())
            if (e->hasID() && e->iD()->ID == id) found.push_back(e);
        return found;
    }

    // Declared before gameEvents, which is built from it and must be destroyed before it.
    Contexts contexts;
    GameEventSystems gameEvents{contexts};
    std::vector<ViewBehaviour*> views;
};

// The upper bound of ShootQuantity is exclusive: {2, 4} gives 2 or 3. Sixty rounds from a fixed
// seed let both lengths turn up, and the set comparison at the end fails if either is missing or a
// third appears.
TEST_F(CoverViewsTest, ABurstOfShootQuantityTwoToFourFiresTwoOrThreeBullets) {
    engine::SeededRandom random(7);
    engine::ScopedRandomSource seeded(random);
    // Without a player the soldier fires no bullet, and the bursts below would count as zero.
    Player({-3.0f, 0.3f, 0.0f});
    auto& s = Soldier(0.0f);
    std::set<int> bursts;
    for (int i = 0; i < 60; ++i) {
        if (Action(s) != 'S') {
            Next(s);
            continue;
        }
        // Bullets of earlier bursts may still be in the context, so the length of a burst is the
        // growth of the count.
        const std::size_t before = OfId(500).size();
        // The shot handlers are called by hand until the soldier starts its end clip. The
        // assertion also ends the loop if the count runs past three, the longest burst allowed.
        while (!s.animationBehavior->animation->isPlaying(SoldierAnim::ANIM_SHOOT_END)) {
            s.OnShootFired();
            s.OnShootFiredFinished();
            ASSERT_LE(s.shootingCount, 3);
        }
        bursts.insert(static_cast<int>(OfId(500).size() - before));
        Next(s);
    }
    EXPECT_EQ(bursts, (std::set<int>{2, 3}));
}

// The actions are gathered in one string, so the rules of order become searches in it. For 0
// percent a string such as SRSSR passes: it has bursts and reloads, no throw, no R in front and no
// RR. For 100 percent only T may appear.
TEST_F(CoverViewsTest, GrenadePercentageDecidesThrows_NoReloadFirstNorTwiceWithoutABurst) {
    engine::SeededRandom random(11);
    engine::ScopedRandomSource seeded(random);
    struct Case {
        float percentage;
        bool throws, shoots;
    };
    for (const Case& c : {Case{0.0f, false, true}, Case{100.0f, true, false}}) {
        SCOPED_TRACE(c.percentage);
        auto& s = Soldier(c.percentage);
        std::string actions;
        // The letter is read before Next, so the first one is the action that Soldier itself set
        // off.
        for (int i = 0; i < 40; ++i) {
            actions += Action(s);
            Next(s);
        }
        EXPECT_EQ(actions.find('T') != std::string::npos, c.throws) << actions;
        EXPECT_EQ(actions.find('S') != std::string::npos, c.shoots) << actions;
        EXPECT_EQ(actions.find('?'), std::string::npos) << actions;
        EXPECT_NE(actions.front(), 'R') << actions;
        EXPECT_EQ(actions.find("RR"), std::string::npos) << actions;
        // Reloads are expected exactly where bursts are: a soldier that only throws grenades does
        // not reload.
        EXPECT_EQ(actions.find('R') != std::string::npos, c.shoots) << actions;
        // Stops this soldier before the next case spawns another. The destructor passes over it,
        // as isLinked is then false.
        s.Unlink();
    }
}

TEST_F(CoverViewsTest, BackOnScreenDuringThePauseItChoosesAtOnce) {
    auto& s = Soldier(100.0f);
    // Soldier() has set the pause to zero, so the long one goes in afterwards. FinishAction then
    // begins a five second pause that three frames cannot use up.
    s.TimeBetweenActions = {5.0f, 5.0f};
    s.FinishAction();
    step(3);
    EXPECT_TRUE(s.isActionFinished);  // pausing
    s.Entity->isOnScreen(false);
    // Running the events between the two changes gives the listeners the leaving and the return
    // separately.
    gameEvents.Execute();
    s.Entity->isOnScreen(true);
    gameEvents.Execute();
    // No frame has passed since the return, so the choice did not wait for the rest of the pause.
    // At 100 percent it has to be a throw.
    EXPECT_FALSE(s.isActionFinished);
    EXPECT_EQ(Action(s), 'T');
}

// With an exclusive upper bound {0, 1} leaves 0 as the only length. Such a burst ends within the
// choice itself, since no clip starts whose events could end it later.
TEST_F(CoverViewsTest, ABurstOfNoBulletsEndsItsActionAtOnceAndSaysSoOnce) {
    auto& s = Soldier(0.0f, {0, 1});
    EXPECT_EQ(s.maxCount, 0);
    EXPECT_TRUE(s.isActionFinished);
    // The loop goes on choosing: reloads and empty bursts, never a shooting clip.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(Action(s), 'S');
        Next(s);
    }
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "ShootQuantity"), 1);
}

// The velocity is the offset divided by its length in three dimensions, times 20, with z then
// dropped. For "level", (-3, 4, 0) is 5 long, so the factor is 4 and the result (-12, 16). An
// offset of zero has no direction and must give zero, not a division by zero.
TEST_F(CoverViewsTest, BulletsFlyAtTheAimPointAtTwenty_AtTheMuzzleTheyStandStill) {
    auto& s = Spawn<SoldierCoverViewBehaviour>("Alien/Prefabs/SoldierCover", {5.0f, 0.0f, 0.0f});
    // This soldier is not put on screen, so the shots come from the direct calls to
    // OnReadyToAttack.
    s.Link(contexts.game().CreateEntity(), contexts);
    s.OnReadyToAttack();  // no player: no bullet
    EXPECT_TRUE(OfId(500).empty());
    // The aim points are taken relative to the muzzle, so the expected velocities hold wherever
    // the template places it.
    const Vector3 muzzle = s.ShootTransform->position();
    struct Case {
        const char* name;
        Vector3 offset;  // of the aim point from the muzzle
        Vector2 velocity;
    };
    const Case cases[] = {
        {"level", {-3.0f, 4.0f, 0.0f}, {-12.0f, 16.0f}},
        // The depth counts in the length: (-3, 4, 12) is 13 long, so x and y are 20 / 13 of it.
        {"aim deeper than the muzzle", {-3.0f, 4.0f, 12.0f}, {-60.0f / 13.0f, 80.0f / 13.0f}},
        {"at the muzzle", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity* player = Player(muzzle + c.offset);
        s.OnReadyToAttack();
        ASSERT_EQ(OfId(500).size(), 1u);
        GameEntity* b = OfId(500)[0];
        const Vector2 expected = c.velocity;
        EXPECT_NEAR(b->velocity()->Value.x, expected.x, 1e-4f);
        EXPECT_NEAR(b->velocity()->Value.y, expected.y, 1e-4f);
        EXPECT_EQ(b->damage()->Damage, 4.0f);
        EXPECT_EQ(b->target()->Target, player);
        EXPECT_EQ(b->position()->Position, muzzle);
        EXPECT_TRUE(b->isDestroyOnContact() && b->isVisible());
        // Bullet and player go after each case, so that the next one finds a single bullet and a
        // single player to aim at. The player's view is unlinked while its entity still exists.
        b->Destroy();
        views.back()->Unlink();
        player->Destroy();
    }
}

TEST_F(CoverViewsTest, AGrenadeLandsOnTheFrontGroundOnlyAndExplodesAfterItsPattern) {
    struct Case {
        int groundLayer;
        std::vector<float> pattern;
        bool lands;
    };
    const Case cases[] = {{9, {0.2f, 0.2f}, true}, {9, {}, true}, {0, {0.2f}, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groundLayer);
        // Grounds and grenades of earlier cases stay in the world, so each case is set 50 units
        // further on.
        x += 50.0f;
        engine::SceneObject& ground = world().create("Ground");
        ground.setLayer(c.groundLayer);
        // A block of height 1 centred at -0.5 has its top at y = 0, and the grenade starts 0.3
        // above that.
        ground.transform().setPosition({x, -0.5f, 0.0f});
        ground.add<engine::BoxShape2D>().size = {4.0f, 1.0f};
        auto& g = Spawn<SoldierCoverGrenadeViewBehaviour>("Alien/Prefabs/SoldierCoverGrenade", {x, 0.3f, 0.0f});
        g.WaitPattern = c.pattern;
        GameEntity* e = contexts.game().CreateEntity();
        e->AddVelocity({0.0f, 0.0f});
        g.Link(e, contexts);
        EXPECT_EQ(e->explosion()->Damage, 10.0f);
        EXPECT_EQ(e->explosion()->Range, 2.0f);
        auto* body = g.sceneObject().find<engine::Body2D>();
        // Holds the first frame in which the body is kinematic, which marks the landing, or -1 if
        // there is none. The 120 frames are two seconds, longer than the short fall and the
        // longest pattern of 0.4 s together.
        int landed = -1;
        for (int frame = 0; frame < 120 && !e->isDead(); ++frame) {
            step();
            if (landed < 0 && body->type() == engine::BodyType2D::Kinematic) landed = frame;
        }
        EXPECT_EQ(landed >= 0, c.lands);
        if (!c.lands) {
            EXPECT_FALSE(e->isDead());
            continue;
        }
        EXPECT_EQ(e->physics2DBody()->Type, RigidbodyType2D::Kinematic);
        EXPECT_TRUE(e->isExploding() && e->isDead());
        // Each entry of the pattern goes with one flip between the default and the warning colour.
        // Two flips end on the default, and an empty pattern never leaves it.
        EXPECT_EQ(g.isDefault, c.pattern.size() % 2 == 0);
    }
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

// At 60 frames a second a wait of 0.2 s is 12 frames. The checks stand on either side of each
// change: warning colour at frame 11 after the landing, default at 13, still alive at 23, dead at
// 25.
TEST_F(CoverViewsTest, TheFuseRunsThroughItsWholePattern) {
    engine::SceneObject& ground = world().create("Ground");
    ground.setLayer(9);
    ground.transform().setPosition({0.0f, -0.5f, 0.0f});
    ground.add<engine::BoxShape2D>().size = {4.0f, 1.0f};
    auto& g = Spawn<SoldierCoverGrenadeViewBehaviour>("Alien/Prefabs/SoldierCoverGrenade", {0.0f, 0.06f, 0.0f});
    g.WaitPattern = {0.2f, 0.2f};
    GameEntity* e = contexts.game().CreateEntity();
    g.Link(e, contexts);
    auto* body = g.sceneObject().find<engine::Body2D>();
    int frame = 0;
    // The limit of 60 frames makes a grenade that never lands fail the assertion below instead of
    // looping forever.
    while (body->type() != engine::BodyType2D::Kinematic && frame < 60) {
        step();
        ++frame;
    }
    ASSERT_LT(frame, 60);
    EXPECT_EQ(g.spriteRenderer->color, g.WarningColor);
    step(11);  // 0.2 s less a frame
    EXPECT_EQ(g.spriteRenderer->color, g.WarningColor);
    step(2);
    EXPECT_EQ(g.spriteRenderer->color, g.DefaultColor);
    step(10);
    EXPECT_FALSE(e->isDead());
    step(2);  // 0.4 s and a frame after the landing
    EXPECT_TRUE(e->isExploding() && e->isDead());
}

// The expected damage falls with distance: 10 at a distance of 1 within a range of 2 gives 10 * (1
// - 1/2) = 5. DamageReduction is the share that gets through, so 0.1 leaves 0.5. A loss of health
// is a negative HealthConsumption.
TEST_F(CoverViewsTest, ItsBlastHurtsThePlayerOneAwayByFiveAndThroughTheShieldByHalf) {
    auto& g = Spawn<SoldierCoverGrenadeViewBehaviour>("Alien/Prefabs/SoldierCoverGrenade");
    GameEntity* grenade = contexts.game().CreateEntity();
    g.Link(grenade, contexts);
    grenade->ReplacePosition({5.0f, 0.0f, 0.0f});
    for (const bool shielded : {false, true}) {
        SCOPED_TRACE(shielded);
        GameEntity* player = contexts.game().CreateEntity();
        player->isPlayer(true);
        player->AddPosition({4.0f, 0.0f, 0.0f});  // the blast on its right
        if (shielded) player->AddDamageReduction(0.1f);
        Systems blast;
        blast.Add(std::make_shared<ApplyExplosionDamageSystem>(contexts));
        // The first round may leave the flag raised. Lowering it first makes a real change from
        // false to true, after this round's system has been created.
        grenade->isExploding(false);
        grenade->isExploding(true);
        blast.Execute();
        EXPECT_FLOAT_EQ(player->healthConsumption()->HealthConsumption, shielded ? -0.5f : -5.0f);
        player->Destroy();
    }
}

TEST_F(CoverViewsTest, AWallStandsItsOffsetLeftOfItsObjectAndPlaysItsFallWhenItDies) {
    auto& wall = Spawn<FactoryWallViewBehaviour>("Alien/Prefabs/FactoryWall", {10.0f, 2.0f, 0.0f});
    GameEntity* e = contexts.game().CreateEntity();
    wall.Link(e, contexts);
    // The offset is 5.414832: 10 - 5.414832 = 4.585168. The height of the object is not carried
    // over, so y is 0 although the wall stands at 2.
    EXPECT_FLOAT_EQ(e->position()->Position.x, 4.585168f);
    EXPECT_EQ(e->position()->Position.y, 0.0f);
    EXPECT_TRUE(e->isCheckOnScreen() && e->isCanBeTarget());
    EXPECT_EQ(e->damagedAsset()->ID, 503);
    e->isDead(true);
    gameEvents.Execute();
    EXPECT_TRUE(wall.sceneObject().find<engine::ClipPlayer>()->isPlaying());
}

TEST_F(CoverViewsTest, ASoldierLinkedBecomesATargetAndStopsWhenItDies) {
    auto& s = Soldier(0.0f);
    GameEntity* e = s.Entity;
    EXPECT_TRUE(e->isDisableResurrect() && e->isCanBeTarget() && e->isCheckOnScreen());
    EXPECT_EQ(e->damagedAsset()->ID, 503);
    EXPECT_TRUE(s.behaviourEnumerator);
    e->isDead(true);
    gameEvents.Execute();
    // The handle is set while the soldier's loop runs and empty after its death, so no new action
    // can replace the death clip.
    EXPECT_FALSE(s.behaviourEnumerator);
    EXPECT_TRUE(s.animationBehavior->animation->isPlaying(SoldierAnim::ANIM_DEATH));
    EXPECT_FALSE(s.sceneObject().findInTree<engine::ParticleFx>(true)->sceneObject().activeSelf());
}

// Parked or destroyed while linked, neither the soldier nor the wall stays in its entity's
// listeners, and the soldier's loop has stopped.
TEST_F(CoverViewsTest, UnlinkedOrDestroyedSoldiersAndWallsLeaveNoListenerInTheirEntity) {
    // The player gives the soldiers something to fire at. Without one the bullet count would stay
    // the same even if a loop went on running.
    Player({-3.0f, 0.3f, 0.0f});
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "unlinked");
        auto& s = Soldier(0.0f);
        auto& wall = Spawn<FactoryWallViewBehaviour>("Alien/Prefabs/FactoryWall");
        // The entity is kept apart from the view because s must not be touched once its object is
        // destroyed.
        GameEntity* soldier = s.Entity;
        GameEntity* w = contexts.game().CreateEntity();
        wall.Link(w, contexts);
        EXPECT_TRUE(s.behaviourEnumerator);
        for (ViewBehaviour* v : {static_cast<ViewBehaviour*>(&s), static_cast<ViewBehaviour*>(&wall)}) {
            // Taken out before the object goes, since the fixture's destructor reads every view
            // left in the list.
            std::erase(views, v);
            if (destroyed)
                world().destroyNow(v->sceneObject());
            else
                v->Unlink();
        }
        for (GameEntity* e : {soldier, w}) {
            EXPECT_FALSE(e->hasView());
            EXPECT_FALSE(e->hasOnScreenListener());
            EXPECT_FALSE(e->hasOnScreenRemovedListener());
            EXPECT_FALSE(e->hasDeadListener());
        }
        if (!destroyed) {
            EXPECT_FALSE(s.behaviourEnumerator);
        }
        // Leaving and returning would set a listening soldier to act again, and 120 frames give it
        // time to shoot. An unchanged count shows that neither the loop nor a listener is left.
        const std::size_t bullets = OfId(500).size();
        soldier->isOnScreen(false);
        gameEvents.Execute();
        soldier->isOnScreen(true);
        gameEvents.Execute();
        step(120);
        EXPECT_EQ(OfId(500).size(), bullets);
        // A listener left behind would be called here, in the second round on a destroyed view.
        soldier->isDead(true);
        w->isDead(true);
        gameEvents.Execute();
    }
}

}  // namespace
}  // namespace bix

namespace bix {
namespace {

// Objects made bare, without the nodes, clips, renderers and particles their content gives them.
TEST_F(CoverViewsTest, BareObjectsSayWhatTheyLackOnceByNameAndCarryOn) {
    engine::SceneObject& soldierObject = world().create("BareSoldier");
    soldierObject.add<SoldierCoverAnimationBehaviour>();
    auto& soldier = soldierObject.add<SoldierCoverViewBehaviour>();
    soldier.GrenadeQuantity = {1, 2};
    views.push_back(&soldier);
    engine::SceneObject& wallObject = world().create("BareWall");
    auto& wall = wallObject.add<FactoryWallViewBehaviour>();
    views.push_back(&wall);
    engine::SceneObject& grenadeObject = world().create("BareGrenade");
    auto& grenade = grenadeObject.add<SoldierCoverGrenadeViewBehaviour>();
    views.push_back(&grenade);
    // A player is needed for OnReadyToAttack to create a bullet at all.
    Player({0.0f, 0.0f, 0.0f});
    soldier.Link(contexts.game().CreateEntity(), contexts);
    wall.Link(contexts.game().CreateEntity(), contexts);
    grenade.Link(contexts.game().CreateEntity(), contexts);
    // The second round meets the same missing parts again, which is what tests that each is
    // reported once.
    for (int round = 0; round < 2; ++round) {
        soldier.OnReadyToAttack();
        soldier.OnThrowGrenade();
        soldier.animationBehavior->Shoot();
        soldier.OnDead(soldier.Entity);
        wall.OnDead(wall.Entity);
        grenade.ChangeColor(engine::Color::red());
    }
    for (const char* lack : {"ShootTransform", "ThrowTransform", "no clip animation below it", "no particle system",
                             "default clip", "no sprite renderer"}) {
        EXPECT_EQ(log().count(engine::LogLevel::Warning, lack), 1) << lack;
    }
    for (const char* name : {"BareSoldier", "BareWall", "BareGrenade"}) EXPECT_TRUE(log().contains(name)) << name;
    // One bullet for each round: a missing ShootTransform changes where the shot starts, but does
    // not cancel it.
    EXPECT_EQ(OfId(500).size(), 2u);  // fired from the soldier's own position
}

}  // namespace
}  // namespace bix
