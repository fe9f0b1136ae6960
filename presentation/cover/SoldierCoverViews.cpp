/*
 * Runs a cover soldier as a loop of random actions paced by its animation. Coming on screen starts
 * ActionLoop, which picks an action, starts its clip and waits on isActionFinished. Clip events
 * come back through the forwarder to the view, where they create bullets and grenades, count the
 * shots of a burst and set that flag. The animation behaviour only plays clips and hears of death
 * by its own listener. Leaving the screen, dying or being unlinked stops the loop.
 */
#include "presentation/cover/SoldierCoverViews.h"

#include <algorithm>
#include <string>

#include "data/templates/ContentReport.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleFx.h"
#include "engine/scene/Reservation.h"
#include "presentation/alien/AlienSoldierBehaviours.h"
#include "presentation/alien/AlienViewBehaviour.h"
#include "presentation/cover/SoldierCoverConstants.h"

namespace bix {

namespace {
void ReportOnce(const engine::Component& c, const char* kind, const std::string& problem) {
    ContentReport::Once(engine::LogLevel::Warning, std::string(kind) + " on " + c.sceneObject().name() + " " + problem,
                        &c.sceneObject());
}
}  // namespace

// --- the soldier ---

void SoldierCoverViewBehaviour::OnAwake() {
    animationBehavior = sceneObject().find<SoldierCoverAnimationBehaviour>();
    if (animationBehavior == nullptr)
        ReportOnce(*this, "SoldierCoverViewBehaviour", "has no SoldierCoverAnimationBehaviour; it acts without clips");
}

void SoldierCoverViewBehaviour::OnLink() {
    Entity->isDisableResurrect(true);
    Entity->isCanBeTarget(true);
    Entity->isCheckOnScreen(true);
    Entity->ReplacePosition(transform().position());
    Entity->AddOnScreenListener(this);
    Entity->AddOnScreenRemovedListener(this);
    Entity->AddDeadListener(this);
    Entity->ReplaceDamagedAsset(SoldierCoverConstants::HIT_ID);
}

// A parked or unloaded soldier neither acts nor stays in its old entity's listeners.
void SoldierCoverViewBehaviour::OnUnlink() {
    // Comes before the entity check, so that the loop ends even when the entity is already gone.
    StopBehaviour();
    if (Entity == nullptr || !Entity->isEnabled()) return;
    Entity->RemoveOnScreenListener(this, true);
    Entity->RemoveOnScreenRemovedListener(this, true);
    Entity->RemoveDeadListener(this, true);
}

void SoldierCoverViewBehaviour::OnOnScreen(GameEntity*) {
    // Any earlier loop is stopped first, so that a repeated screen entry never leaves two loops
    // choosing actions for one soldier.
    StopBehaviour();
    behaviourEnumerator = startRoutine(ActionLoop());
}

void SoldierCoverViewBehaviour::OnOnScreenRemoved(GameEntity*) { StopBehaviour(); }

void SoldierCoverViewBehaviour::StopBehaviour() {
    if (behaviourEnumerator) stopRoutine(behaviourEnumerator);
    // The emptied handle makes a second call harmless, as when a soldier dies and is then
    // unlinked.
    behaviourEnumerator = {};
}

void SoldierCoverViewBehaviour::OnDead(GameEntity*) {
    StopBehaviour();
    if (auto* particles = sceneObject().findInTree<engine::ParticleFx>(true))
        particles->sceneObject().setActive(false);
    else
        ReportOnce(*this, "SoldierCoverViewBehaviour",
                   "has no particle system among its children; nothing to switch off");
}

void SoldierCoverViewBehaviour::PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const {
    // The larger end is taken whichever way round content gives the pair. It is an upper bound:
    // {3, 6} asks for 6 views though a burst has at most 5 shots.
    const int bullets = std::max(ShootQuantity.x, ShootQuantity.y);
    needs.push_back({SoldierCoverConstants::BULLET_ID, bullets});
    needs.push_back({AlienShieldConstants::SHIELD_HIT_ID, bullets});
    // ChooseAction throws only when a roll from 0 upwards is below GrenadePercentage, so at 0 no
    // grenade views are needed.
    if (GrenadePercentage > 0.0f)
        needs.push_back({SoldierCoverConstants::GRENADE_ID, std::max(GrenadeQuantity.x, GrenadeQuantity.y)});
}

void SoldierCoverViewBehaviour::onReserve(engine::Reservation& reservation) { reservation.routine(ActionLoop()); }

engine::Routine SoldierCoverViewBehaviour::ActionLoop() {
    for (;;) {
        // May finish the action within the call, as an empty burst does; the wait below is then
        // skipped and the pause follows directly.
        ChooseAction();
        while (!isActionFinished) co_await engine::NextFrame{};
        // The pause takes at least one frame, so an action that ends at once cannot spin.
        const float pause = engine::Random::range(TimeBetweenActions.x, TimeBetweenActions.y);
        float waited = 0.0f;
        do {
            co_await engine::NextFrame{};
            waited += engine::FrameClock::current().delta();
        } while (waited < pause);
    }
}

void SoldierCoverViewBehaviour::ChooseAction() {
    // Must be cleared before anything else here, since FinishAction may set it again further down
    // in this same call.
    isActionFinished = false;
    // A reload is possible only after a burst has set couldReload, and never twice without a burst
    // between. With GrenadePercentage at 20, a soldier that may reload does so in 50% of choices,
    // throws in 10% and shoots in 40%; one that may not throws in 20% and shoots in 80%.
    if (couldReload && engine::Random::range(0.0f, 100.0f) < SoldierCoverConstants::RELOAD_PERCENTAGE) {
        couldReload = false;
        if (animationBehavior != nullptr) animationBehavior->Reload();
        return;
    }
    if (engine::Random::range(0.0f, 100.0f) < GrenadePercentage) {
        if (animationBehavior != nullptr) animationBehavior->Throw();
        return;
    }
    shootingCount = 0;
    couldReload = true;
    // The upper end is left out: {3, 6} gives bursts of 3, 4 or 5 shots.
    maxCount = engine::Random::range(ShootQuantity.x, ShootQuantity.y);
    if (maxCount <= 0) {
        // No shot would ever be the last one: the burst ends before it starts.
        ReportOnce(*this, "SoldierCoverViewBehaviour", "has no bullets in its ShootQuantity; its bursts end at once");
        FinishAction();
        return;
    }
    if (animationBehavior != nullptr) animationBehavior->Shoot();
}

// Counts clip events, not bullets, so a burst also ends when there was no player to aim at. With
// maxCount 3 the third event starts the end clip; the action itself is over only when
// OnShootFinished arrives.
void SoldierCoverViewBehaviour::OnShootFiredFinished() {
    ++shootingCount;
    if (shootingCount == maxCount && animationBehavior != nullptr) animationBehavior->FinishShoot();
}

void SoldierCoverViewBehaviour::OnReadyToAttack() {
    if (!isLinked) return;
    GameEntity* player = contexts->game().playerEntity();
    const ITargetPositionProvider* provider = TargetPositionProviderOf(player);
    // Without an aim point no bullet is made, but the clip and its count go on.
    if (provider == nullptr) return;
    if (!ShootTransform)
        ReportOnce(*this, "SoldierCoverViewBehaviour", "has no ShootTransform; it fires from its own position");
    const Vector3 start = ShootTransform ? ShootTransform->position() : transform().position();
    // The whole difference is normalised, depth included; the bullet flies in its x and y.
    const Vector3 aim = (provider->TargetPosition() - start).normalized() * SoldierCoverConstants::BULLET_SPEED;
    // Depth takes its share of the speed: a difference of (-3, 0, 4) becomes an aim of (-12, 0,
    // 16), so the bullet flies at 12 and not 20.
    const Vector2 velocity{aim.x, aim.y};
    GameEntity* bullet = contexts->game().CreateEntity();
    bullet->AddVelocity(velocity);
    bullet->AddPhysics2DBody(RigidbodyType2D::Dynamic);
    bullet->AddID(SoldierCoverConstants::BULLET_ID);
    // After the template copy: what the template holds is overruled, not doubled.
    bullet->ReplaceDamage(SoldierCoverConstants::BULLET_DAMAGE);
    bullet->ReplaceTarget(player);
    bullet->isDestroyOnContact(true);
    bullet->isVisible(true);
    bullet->ReplacePosition(start);
    bullet->ReplaceRotation(Quaternion::identity());
}

void SoldierCoverViewBehaviour::OnThrowGrenade() {
    if (!isLinked) return;
    const int n = engine::Random::range(GrenadeQuantity.x, GrenadeQuantity.y);
    // A throw of no grenades creates nothing; the action still ends with the clip's
    // OnThrowGrenadeFinished event.
    if (n <= 0) return;
    if (!ThrowTransform)
        ReportOnce(*this, "SoldierCoverViewBehaviour", "has no ThrowTransform; it throws from its own position");
    const Vector3 p = ThrowTransform ? ThrowTransform->position() : transform().position();
    for (int i = 0; i < n; ++i) {
        // Negated so that grenades fly towards negative x. Each draws its own velocity, which
        // spreads a throw that starts from a single point.
        const float vx = -engine::Random::range(SoldierCoverConstants::MIN_THROW_VELOCITY_X,
                                                SoldierCoverConstants::MAX_THROW_VELOCITY_X);
        const float vy = engine::Random::range(SoldierCoverConstants::MIN_THROW_VELOCITY_Y,
                                               SoldierCoverConstants::MAX_THROW_VELOCITY_Y);
        GameEntity* grenade = contexts->game().CreateEntity();
        grenade->AddVelocity({vx, vy});
        grenade->AddPhysics2DBody(RigidbodyType2D::Dynamic);
        // Same order as for a bullet: the damage is replaced after the ID is added, so that it
        // overrules the template's.
        grenade->AddID(SoldierCoverConstants::GRENADE_ID);
        grenade->ReplaceDamage(SoldierCoverConstants::GRENADE_DAMAGE);
        grenade->isIgnoreCollisionDamage(true);
        grenade->isVisible(true);
        grenade->ReplacePosition(p);
    }
}

// --- its clips ---

void SoldierCoverAnimationBehaviour::TarnAwake() {
    animation = engine::Ref<engine::ClipPlayer>(sceneObject().findInTree<engine::ClipPlayer>(true));
    if (!animation)
        ReportOnce(*this, "SoldierCoverAnimationBehaviour", "has no clip animation below it; it stays still");
}

// The view's OnDead stops the loop but plays no clip, so the death clip depends on this listener.
void SoldierCoverAnimationBehaviour::OnLink() { entity->AddDeadListener(this); }

void SoldierCoverAnimationBehaviour::OnUnLink() {
    if (entity != nullptr && entity->isEnabled()) entity->RemoveDeadListener(this, true);
}

void SoldierCoverAnimationBehaviour::ReportMissingClip(const char* clip) {
    ReportOnce(*this, "SoldierCoverAnimationBehaviour", std::string("has no clip ") + clip);
}

// Without a player nothing happens here, as its absence was reported on waking; a false result
// from the player is reported as a missing clip.
void SoldierCoverAnimationBehaviour::Play(const char* clip) {
    if (animation && !animation->play(clip)) ReportMissingClip(clip);
}

void SoldierCoverAnimationBehaviour::FadeTo(const char* clip) {
    if (animation && !animation->fadeTo(clip, CROSS_FADE)) ReportMissingClip(clip);
}

void SoldierCoverAnimationBehaviour::Queue(const char* clip, bool fade) {
    if (!animation) return;
    if (!(fade ? animation->queueFade(clip) : animation->queue(clip))) ReportMissingClip(clip);
}

void SoldierCoverAnimationBehaviour::OnDead(GameEntity*) { Play(ANIM_DEATH); }

void SoldierCoverAnimationBehaviour::Shoot() {
    Play(ANIM_SHOOT_START);
    // Queued behind the start clip, not played, since playing it at once would cut the start
    // short.
    Queue(ANIM_SHOOT_LOOP, false);
}

void SoldierCoverAnimationBehaviour::FinishShoot() {
    // Played directly, so that it takes over from the shooting loop without waiting for it; idle
    // then follows with a fade.
    Play(ANIM_SHOOT_END);
    Queue(ANIM_IDLE, true);
}

void SoldierCoverAnimationBehaviour::Reload() {
    // Blends over CROSS_FADE seconds from whatever is showing, unlike a burst, which starts its
    // clip with no blend.
    FadeTo(ANIM_RELOAD);
    Queue(ANIM_IDLE, true);
}

void SoldierCoverAnimationBehaviour::Throw() {
    FadeTo(ANIM_THROW);
    Queue(ANIM_IDLE, true);
}

// --- the forwarder ---

void SoldierCoverAnimationForwarder::TarnAwake() {
    // Looked up once on waking and kept as a plain pointer; the soldier's view must sit on this
    // object or above it.
    behaviour = sceneObject().findInAncestors<SoldierCoverViewBehaviour>();
    if (behaviour == nullptr)
        ReportOnce(*this, "SoldierCoverAnimationForwarder",
                   "has no SoldierCoverViewBehaviour above it; its clip events are dropped");
}

void SoldierCoverAnimationForwarder::OnShootFired() {
    if (behaviour != nullptr) behaviour->OnShootFired();
}
void SoldierCoverAnimationForwarder::OnShootFiredFinished() {
    if (behaviour != nullptr) behaviour->OnShootFiredFinished();
}
// This event and the two other action endings, for reload and throw, release ActionLoop from its
// wait. A clip lacking its event would hold the soldier in that action until the loop is stopped.
void SoldierCoverAnimationForwarder::OnShootFinished() {
    if (behaviour != nullptr) behaviour->OnShootFinished();
}
void SoldierCoverAnimationForwarder::OnReloadFinished() {
    if (behaviour != nullptr) behaviour->OnReloadFinished();
}
void SoldierCoverAnimationForwarder::OnThrowGrenade() {
    if (behaviour != nullptr) behaviour->OnThrowGrenade();
}
void SoldierCoverAnimationForwarder::OnThrowGrenadeFinished() {
    if (behaviour != nullptr) behaviour->OnThrowGrenadeFinished();
}

}  // namespace bix
