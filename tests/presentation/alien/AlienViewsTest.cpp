// The alien player's view on the shipped alien rig: its shot, its clips, its shield spark and
// colliders, and its fade at death.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ecs/Systems.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/physics2d/Body2D.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/Harness.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/jobs/CallbackManager.h"
#include "gameplay/health/HealthSystems.h"
#include "gameplay/timing/TimingSystems.h"
#include "generated/game/GameEventSystems.h"
#include "loop/ScenaUIFeature.h"
#include "presentation/PresentationTypes.h"
#include "presentation/alien/AlienEntityAnimationBehaviour.h"
#include "presentation/alien/AlienSoldierBehaviours.h"
#include "presentation/alien/AlienViewBehaviour.h"
#include "presentation/cover/FactoryViews.h"

#ifndef BIX_CONTENT_DIR
#error "the tests play the shipped alien rig"
#endif

namespace bix {
namespace {

using Anim = AlienEntityAnimationBehaviour;

// Spawns the shipped rig, links its view to a fresh game entity and leaves both ready for the
// test. The tests change flags on the entity, call Events() to let the listeners hear them, and
// call step() to let clips and jobs run. The pointers to the rig's parts are borrowed from
// alienObject and end with it.
class AlienViewsTest : public engine::testing::EngineTest {
protected:
    AlienViewsTest() {
        harness.boot();
        // The types are registered before the rig is loaded and spawned, as its template is made
        // of these behaviours.
        RegisterPresentationTypes(world().catalog());
        std::string resources(BIX_CONTENT_DIR);
        resources += "/Resources";
        world().assets().setRoot(resources);
        // The scheduler's state is static and would carry over from an earlier test, so it is
        // cleared before the host is started, and again in the destructor.
        CallbackManager::ResetForTests();
        CallbackManagerBehaviour::Initialize();
        auto rig = world().assets().load<engine::ObjectTemplate>("Alien/Prefabs/AlienSoldier");
        alienObject = world().spawn(*rig);
        view = alienObject->find<AlienViewBehaviour>();
        anim = alienObject->find<Anim>();
        alien = contexts.game().CreateEntity();
        view->Link(alien, contexts);
        clips = anim->animation.get();
    }
    ~AlienViewsTest() override {
        // A test that destroys the rig must set alienObject to null, as this check keeps view from
        // being read after its object is gone. Unlinking happens here, while the contexts and the
        // entities still exist.
        if (alienObject != nullptr && view->isLinked) view->Unlink();
        for (ViewBehaviour* t : targets)
            if (t->isLinked) t->Unlink();
        CallbackManagerBehaviour::DestroyInstance();
        CallbackManager::ResetForTests();
    }
    bool Playing(const char* clip) const { return clips->isPlaying(clip); }
    void Events() { gameEvents.Execute(); }
    // The alien running at `speed`, as the movement rules leave it before the listeners hear it.
    void Run(float speed) {
        // The flag, speed and direction are all in place before Events(), so the listeners see one
        // consistent state. A speed of -3 gives a movement input of -1, which is a backward run
        // for an alien facing right.
        alien->isMoving(speed != 0.0f);
        alien->ReplaceSpeed(speed);
        alien->ReplaceMovementInput({speed > 0.0f ? 1.0f : -1.0f, 0.0f});
        Events();
    }
    // A target whose view aims attackers at `at`.
    GameEntity* Target(Vector3 at) {
        engine::SceneObject& o = world().create("Wall");
        auto& wall = o.add<FactoryWallViewBehaviour>();
        // The wall object is never moved, so its hit offset serves directly as the aim point.
        wall.HitPosition = at;
        GameEntity* e = contexts.game().CreateEntity();
        wall.Link(e, contexts);
        targets.push_back(&wall);
        return e;
    }
    // Returns a list of its own, so a caller may destroy the entities it found while walking it.
    std::vector<GameEntity*> OfId(int id) {
        std::vector<GameEntity*> found;
        for (GameEntity* e : contexts.game().GetEntities())
            if (e->hasID() && e->iD()->ID == id) found.push_back(e);
        return found;
    }

    Contexts contexts;
    GameEventSystems gameEvents{contexts};
    engine::SceneObject* alienObject = nullptr;
    AlienViewBehaviour* view = nullptr;
    Anim* anim = nullptr;
    engine::ClipPlayer* clips = nullptr;
    GameEntity* alien = nullptr;
    std::vector<ViewBehaviour*> targets;
};

TEST_F(AlienViewsTest, LinkingMakesTheEntityTheAlienPlayerFacingRight) {
    EXPECT_TRUE(alien->isPlayer());
    EXPECT_TRUE(alien->isAlien());
    EXPECT_TRUE(alien->isSnapToGround());
    EXPECT_EQ(alien->heading()->Heading, (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(alien->speed()->Speed, 0.0f);
    EXPECT_EQ(view->TargetPosition(), alienObject->transform().position() + view->HitPosition);
}

TEST_F(AlienViewsTest, TheShotFliesAtTwentyInXPaidAtOnceAndHurtsOnArrival) {
    struct Case {
        const char* what;
        float dx, dy;    // of the aim point from the muzzle
        float duration;  // of the bullet's lerp
        int stepsToArrive;
    };
    // The duration is the X distance divided by 20, and Y does not count: 10 / 20 = 0.5, 0 / 20 =
    // 0 and -4 / 20 = -0.2. With ticks of 0.25 the first bullet arrives on the second step; a zero
    // or negative duration is over on the first.
    const Case cases[] = {
        {"ten to the right", 10.0f, 0.0f, 0.5f, 2},
        {"straight above", 0.0f, 3.0f, 0.0f, 1},
        {"behind", -4.0f, 1.0f, -0.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 muzzle = view->ShootTransform->position();
        GameEntity* target = Target(muzzle + Vector3{c.dx, c.dy, 0.0f});
        alien->ReplaceTarget(target);
        Systems lerp;
        // Within one Execute the lerp advances, is marked as finished and then hurts the target,
        // so the damage is there on the very step of arrival.
        lerp.Add(std::make_shared<LerpWithDurationSystem>(contexts));
        lerp.Add(std::make_shared<LerpFinishSystem>(contexts));
        lerp.Add(std::make_shared<KillTargetOnLerpFinishedSystem>(contexts));
        // The cost of the previous row's shot would otherwise remain on the alien, and the -2
        // checked below could not be put down to this shot.
        if (alien->hasHealthConsumption()) alien->RemoveHealthConsumption();

        view->OnReadyToAttack();
        ASSERT_EQ(OfId(495).size(), 1u);
        GameEntity* bullet = OfId(495)[0];
        EXPECT_EQ(alien->healthConsumption()->HealthConsumption, -2.0f);
        EXPECT_EQ(bullet->lerpDuration()->CurrentDuration, 0.0f);
        EXPECT_FLOAT_EQ(bullet->lerpDuration()->Duration, c.duration);
        EXPECT_EQ(bullet->lerpPosition()->StartPosition, muzzle);
        EXPECT_EQ(bullet->damage()->Damage, 1.0f);
        EXPECT_EQ(bullet->target()->Target, target);
        EXPECT_TRUE(bullet->isVisible() && bullet->isHideWhenLerpFinished());
        // atan2 gives -180 to 180 degrees while eulerAngles is compared in 0 to 360, hence the
        // shift for negative angles. For the row "behind", atan2(1, -4) is about 166 degrees.
        const float angle = std::atan2(c.dy, c.dx) * 180.0f / 3.14159265f;
        EXPECT_NEAR(bullet->rotation()->Rotation.eulerAngles().z, angle < 0.0f ? angle + 360.0f : angle, 1e-3f);
        for (int step = 1; step <= c.stepsToArrive; ++step) {
            // The last step's tick is removed first, so every step advances time by exactly one
            // tick of 0.25.
            for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
            contexts.command().CreateEntity()->AddTick(0.25f);
            lerp.Execute();
            lerp.Cleanup();
            EXPECT_EQ(target->hasHealthConsumption(), step == c.stepsToArrive) << "step " << step;
        }
        EXPECT_EQ(target->healthConsumption()->HealthConsumption, -1.0f);
        // The next row expects to find exactly one bullet, so this one has to go.
        bullet->Destroy();
    }
}

// The alien pays for a shot only if one is fired: with no target, or a target that has no view to
// aim at, there is neither a bullet nor a health cost.
TEST_F(AlienViewsTest, NoTargetOrATargetWithoutAnAimPointCostsNothing) {
    view->OnReadyToAttack();
    GameEntity* plain = contexts.game().CreateEntity();  // no view at all
    alien->ReplaceTarget(plain);
    view->OnReadyToAttack();
    EXPECT_TRUE(OfId(495).empty());
    EXPECT_FALSE(alien->hasHealthConsumption());
}

TEST_F(AlienViewsTest, RaisingTheShieldClearsTheRunClipsAndLoweringItQueuesThemBehindShieldOff) {
    Run(3.0f);
    EXPECT_TRUE(Playing(Anim::ANIM_RUN_FORWARD_LOWER));
    EXPECT_TRUE(Playing(Anim::ANIM_RUN_FORWARD_UPPER));
    alien->isDefending(true);
    Events();
    EXPECT_TRUE(Playing(Anim::ANIM_SHIELD_ON));
    EXPECT_FALSE(Playing(Anim::ANIM_RUN_FORWARD_LOWER));
    EXPECT_FALSE(Playing(Anim::ANIM_RUN_FORWARD_UPPER));
    Run(3.0f);  // leg updates are ignored behind the shield
    EXPECT_FALSE(Playing(Anim::ANIM_RUN_FORWARD_LOWER));

    alien->isDefending(false);
    Events();
    Run(3.0f);  // still running when the shield falls
    // Legs and arms both wait for the shield-off clip (0.2 s): halfway through, neither plays.
    for (int frame = 0; frame <= 6; frame += 6) {
        SCOPED_TRACE(frame);
        step(frame);
        EXPECT_TRUE(Playing(Anim::ANIM_SHIELD_OFF));
        EXPECT_FALSE(Playing(Anim::ANIM_RUN_FORWARD_LOWER));
        EXPECT_FALSE(Playing(Anim::ANIM_RUN_FORWARD_UPPER));
    }
    // 15 frames in all, 0.25 s, which is past the 0.2 s of the shield-off clip, so the held legs
    // and arms have started.
    step(9);
    EXPECT_FALSE(Playing(Anim::ANIM_SHIELD_OFF));
    EXPECT_TRUE(Playing(Anim::ANIM_RUN_FORWARD_LOWER));
    EXPECT_TRUE(Playing(Anim::ANIM_RUN_FORWARD_UPPER));
}

// The arms held behind the shield-off clip give way to whatever takes the upper body first.
TEST_F(AlienViewsTest, ArmsHeldBehindShieldOffAreDroppedWhenTheShieldRisesOrTheRunTurns) {
    struct Case {
        const char* name;
        bool raiseAgain;  // else the run turns backward
    };
    // Both rows use the same alien, so each one ends by lowering the shield, stopping the run and
    // letting the clips play out.
    for (const Case c : {Case{"shield raised again", true}, Case{"run turned", false}}) {
        SCOPED_TRACE(c.name);
        Run(3.0f);
        alien->isDefending(true);
        Events();
        alien->isDefending(false);
        Events();
        Run(3.0f);
        if (c.raiseAgain) {
            alien->isDefending(true);
            Events();
        } else {
            Run(-3.0f);
            EXPECT_TRUE(Playing(Anim::ANIM_RUN_BACKWARD_UPPER));
        }
        // 20 frames, about 0.33 s, outlast the shield-off clip. Arms that were still held would
        // have started by now.
        step(20);
        EXPECT_FALSE(Playing(Anim::ANIM_RUN_FORWARD_UPPER));
        alien->isDefending(false);
        alien->isMoving(false);
        Events();
        step(20);
    }
}

TEST_F(AlienViewsTest, DamageFlinchesOnlyWhenNotShooting_ShieldedItHitsThenIdlesAndDropsTheQueuedClip) {
    Run(-3.0f);
    // The shot is started before the damage arrives, so the upper body is already taken and the
    // flinch must not replace it.
    alien->isAttacking(true);
    Events();
    alien->isDamaged(true);
    Events();
    EXPECT_TRUE(Playing(Anim::ANIM_SHOOT));
    EXPECT_FALSE(Playing(Anim::ANIM_DAMAGE));
    // Both flags are cleared and dispatched first, so that raising isDamaged again counts as a new
    // change.
    alien->isDamaged(false);
    alien->isAttacking(false);
    Events();

    // Unshielded: the flinch, with the run arms queued behind it.
    alien->isDamaged(true);
    Events();
    EXPECT_TRUE(Playing(Anim::ANIM_DAMAGE));
    // An assertion that stops the test, because the next line reads through queuedState.
    ASSERT_TRUE(anim->queuedState);
    EXPECT_EQ(anim->queuedState->name(), Anim::ANIM_RUN_BACKWARD_UPPER);
    alien->isDamaged(false);
    alien->isDefending(true);
    Events();
    alien->isDamaged(true);
    Events();
    EXPECT_FALSE(anim->queuedState);
    EXPECT_TRUE(Playing(Anim::ANIM_SHIELD_HIT));
    // Long enough for the hit clip to end and the idle clip to take over. The backward arms queued
    // earlier must not come back at that point.
    step(20);
    EXPECT_TRUE(Playing(Anim::ANIM_SHIELD_IDLE));
    EXPECT_FALSE(Playing(Anim::ANIM_RUN_BACKWARD_UPPER));
}

TEST_F(AlienViewsTest, TheEndOfTheShotClipEndsTheAttack) {
    alien->isAttacking(true);
    Events();
    EXPECT_TRUE(Playing(Anim::ANIM_SHOOT));
    // 10 frames are about 0.17 s, short of the clip's 0.3 s; the second 10 bring it to 0.33 s. The
    // test never clears isAttacking itself, so the view must do it when the clip ends.
    step(10);
    EXPECT_TRUE(alien->isAttacking());
    step(10);  // the clip takes 0.3 s
    EXPECT_FALSE(alien->isAttacking());
}

TEST_F(AlienViewsTest, DeathEndsTheReactionsAndFadesTheSpritesOverAThirdOfASecond) {
    alien->isDead(true);
    Events();
    EXPECT_TRUE(Playing(Anim::ANIM_DEATH));
    // Raised after death, the shield must start no clip: the dead alien no longer reacts.
    alien->isDefending(true);
    Events();
    EXPECT_FALSE(Playing(Anim::ANIM_SHIELD_ON));
    auto* fade = alienObject->find<AlienTextureEntityListenerBehaviour>();
    ASSERT_FALSE(fade->Renderers.empty());
    step(9);  // 0.15 s
    // After 0.15 s of a third of a second the alpha should be near 0.55, which the tolerance of
    // 0.07 around 0.5 admits. After 20 frames in all the fade is complete and the alpha is exactly
    // 0.
    for (const auto& r : fade->Renderers) EXPECT_NEAR(r->color.a, 0.5f, 0.07f);
    step(11);
    for (const auto& r : fade->Renderers) EXPECT_EQ(r->color.a, 0.0f);
}

// Once its object is gone the fade's job ends: a renderer it was given elsewhere keeps its colour
// and no job calls the destroyed behaviour.
TEST_F(AlienViewsTest, AFadeWhoseObjectIsDestroyedStops) {
    auto* fade = alienObject->find<AlienTextureEntityListenerBehaviour>();
    // This renderer belongs to another object and outlives the rig, so its colour can still be
    // read once the fade's owner is destroyed.
    auto& outside = world().create("Outside").add<engine::SpriteDraw>();
    fade->Renderers.emplace_back(&outside);
    alien->isDead(true);
    Events();
    step(3);
    // The token is copied out of the behaviour, because it is asked again after the behaviour has
    // been destroyed.
    const JobCancellationToken job = fade->HideToken;
    ASSERT_TRUE(job.IsRunning());
    const float faded = outside.color.a;
    EXPECT_LT(faded, 1.0f);
    EXPECT_GT(faded, 0.0f);
    // Kept only to compare addresses with the job records; it must not be followed after the
    // object is destroyed.
    const ICallbackReceiver* gone = fade;
    view->Unlink();
    world().destroyNow(*alienObject);
    alienObject = nullptr;
    EXPECT_FALSE(job.IsRunning());
    step(30);  // the job must not reach the destroyed renderers
    EXPECT_EQ(outside.color.a, faded);
    // The worker may have no record list, the list may hold null entries, and finished records may
    // stay in it, so only active ones are compared with the old handler.
    if (const std::vector<BaseJob*>* records = CallbackManager::BaseWorker().Data()) {
        for (const BaseJob* record : *records) {
            EXPECT_FALSE(record != nullptr && record->IsActive && record->CallbackHandler == gone);
        }
    }
}

// Parked or destroyed while linked, no listener of the rig stays in its entity: its events later
// reach nothing, freed or not.
TEST_F(AlienViewsTest, UnlinkedOrDestroyedTheRigLeavesNoListenerInItsEntity) {
    auto rig = world().assets().load<engine::ObjectTemplate>("Alien/Prefabs/AlienSoldier");
    // Each pass spawns a rig and an entity of its own, so the fixture's alien stays linked and is
    // not affected.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "unlinked");
        engine::SceneObject* object = world().spawn(*rig);
        GameEntity* e = contexts.game().CreateEntity();
        object->find<AlienViewBehaviour>()->Link(e, contexts);
        // Shows that linking did add listeners; without this the checks for their absence would
        // prove nothing.
        EXPECT_TRUE(e->hasDefendingListener() && e->hasDeadListener());
        if (destroyed)
            world().destroyNow(*object);
        else
            object->find<AlienViewBehaviour>()->Unlink();
        EXPECT_FALSE(e->hasView());
        EXPECT_FALSE(e->hasGameMovementInputListener());
        EXPECT_FALSE(e->hasDeadListener());
        EXPECT_FALSE(e->hasMovingRemovedListener());
        EXPECT_FALSE(e->hasDefendingListener());
        EXPECT_FALSE(e->hasDefendingRemovedListener());
        EXPECT_FALSE(e->hasAttackingListener());
        EXPECT_FALSE(e->hasDamagedListener());
        // Every kind of event the rig listened to is now raised, the added flags first and the
        // removed ones after. A listener left behind would be called here, in the second pass on a
        // destroyed object.
        e->isMoving(true);
        e->ReplaceSpeed(3.0f);
        e->ReplaceMovementInput({1.0f, 0.0f});
        e->isDefending(true);
        e->isDamaged(true);
        e->isAttacking(true);
        Events();
        e->isDefending(false);
        e->isMoving(false);
        e->isDead(true);
        Events();
        step(30);
        // 504 is the id by which the shield's sparks are found, as in the next test.
        EXPECT_TRUE(OfId(504).empty());
    }
}

TEST_F(AlienViewsTest, ASparkOnlyWhereASoldiersBulletMeetsTheDefendingAlien) {
    ScenaUIFeature invokers(contexts);
    GameEntity* bullet = contexts.game().CreateEntity();
    bullet->AddID(500);
    GameEntity* other = contexts.game().CreateEntity();
    other->AddID(70);
    struct Case {
        const char* what;
        bool defending;
        GameEntity* b;
        bool withB, withPoint;
        std::size_t sparks;
    };
    // The first row meets every condition and the others each take one away. "No second entity"
    // has an EntityB component that holds null, while "no EntityB" lacks the component altogether,
    // so both have to be handled.
    const Case cases[] = {
        {"shielded, soldier's bullet", true, bullet, true, true, 1},
        {"shield down", false, bullet, true, true, 0},
        {"another kind", true, other, true, true, 0},
        {"no second entity", true, nullptr, true, true, 0},
        {"no EntityB", true, bullet, false, true, 0},
        {"no point", true, bullet, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alien->isDefending(c.defending);
        CommandEntity* contact = contexts.command().CreateEntity();
        contact->AddEntityA(other);  // never looked at
        if (c.withB) contact->AddEntityB(c.b);
        if (c.withPoint) contact->AddCollisionPoint({2.0f, 1.0f, 0.0f});
        contact->isCollisionEnter(true);
        invokers.Execute();
        // Sparks are destroyed in the loop below and the contact after it, so each row counts from
        // zero.
        const auto sparks = OfId(504);
        EXPECT_EQ(sparks.size(), c.sparks);
        for (GameEntity* s : sparks) {
            EXPECT_EQ(s->position()->Position, (Vector3{2.0f, 1.0f, 0.0f}));
            EXPECT_TRUE(s->isVisible());
            s->Destroy();
        }
        contact->Destroy();
    }
}

TEST_F(AlienViewsTest, TheShieldColliderIsShiftedOnceAndFollowsItsBoneWhileDefending) {
    auto* colliders = alienObject->find<AlienSoldierColliderBehaviour>();
    engine::Transform& node = *colliders->ShieldColliderNode;
    auto* shape = node.sceneObject().find<engine::PolygonShape2D>();
    // The shipped outline is authored off the pivot by the shift; once woken it is centred on it.
    float cx = 0.0f, cy = 0.0f;
    // The outline has four points, and their average is its centre, which must lie on the pivot
    // after the shift.
    for (Vector2 p : shape->points()) {
        cx += p.x;
        cy += p.y;
    }
    EXPECT_NEAR(cx / 4.0f, 0.0f, 1e-5f);
    EXPECT_NEAR(cy / 4.0f, 0.0f, 1e-5f);
    view->Unlink();
    view->Link(alien, contexts);  // a second link moves nothing
    // The first point stays at -0.04. Were the shift applied on every link, the second one would
    // push the outline off its pivot again.
    EXPECT_NEAR(shape->points()[0].x, -0.04f, 1e-5f);

    EXPECT_FALSE(node.sceneObject().activeSelf());
    alien->isDefending(true);
    Events();
    EXPECT_TRUE(node.sceneObject().activeSelf());
    clips->stopAll();  // the bone keeps the pose set below
    engine::Transform& bone = *colliders->ShieldNode;
    bone.setLocalScale({0.83f, 0.83f, 1.0f});
    bone.setLocalRotation(Quaternion::euler(20.0f, 30.0f, 0.0f));  // its forward leans off z
    step();                                                        // the routine follows at the end of the frame
    const Vector3 fwd = bone.forward();
    // The angle between the X axis and the bone's forward direction, flattened to the XY plane. If
    // forward pointed straight along z, the flattened vector would be zero; the tilt set above
    // prevents that, and the check that a exceeds 1 confirms it.
    const float a = engine::angle(Vector2{1.0f, 0.0f}, Vector2{fwd.x, fwd.y});
    EXPECT_GT(a, 1.0f);
    EXPECT_EQ(node.position(), bone.position());
    // The node's scale is the bone's divided by 1.66, so 0.83 gives 0.5.
    EXPECT_FLOAT_EQ(node.localScale().x, 0.83f / 1.66f);
    // The expected angle is 7.418 - a, moved into 0 to 360. If a were 36, that would be -28.6,
    // read back as 331.4.
    EXPECT_NEAR(node.localRotation().eulerAngles().z, 7.41788387f - a + (7.41788387f - a < 0 ? 360.0f : 0.0f), 1e-3f);
    // The body collider follows its own node in the same routine, independently of the shield's
    // bone.
    EXPECT_EQ(colliders->BodyColliderNode->position(), colliders->CenterOfBodyNode->position());

    alien->isDefending(false);
    Events();
    EXPECT_FALSE(node.sceneObject().activeSelf());
}

}  // namespace
}  // namespace bix
