/*
 * Sets up the linked entity as the alien player and turns the shot clip's events into game state.
 * The forwarder looks up the view above it at wake and passes the events on: the ready event
 * charges health and creates a bullet entity that lerps to the target's aim point, and the
 * finished event clears the attacking flag. The aim point comes from the target's own view, and
 * this view offers one for the alien in the same way.
 */
#include "presentation/alien/AlienViewBehaviour.h"

#include <cmath>

#include "data/templates/ContentReport.h"
#include "gameplay/health/HealthSystems.h"
#include "gameplay/movement/AlienConstants.h"
#include "presentation/alien/AlienEntityAnimationBehaviour.h"
#include "presentation/cover/SoldierCoverConstants.h"

namespace bix {

// The tests run from the entity inwards, each guarding the next read. The result points into the
// view and is not owned by the caller.
const ITargetPositionProvider* TargetPositionProviderOf(const GameEntity* e) {
    if (e == nullptr || !e->isEnabled() || !e->hasView() || e->view()->Value == nullptr) return nullptr;
    return dynamic_cast<const ITargetPositionProvider*>(e->view()->Value);
}

// The offset is added along the world axes; turning or scaling the object does not change it.
Vector3 AlienViewBehaviour::TargetPosition() const { return transform().position() + HitPosition; }

void AlienViewBehaviour::OnLink() {
    Entity->isPlayer(true);
    Entity->isAlien(true);
    Entity->isSnapToGround(true);
    Entity->ReplaceHeading({1.0f, 0.0f, 0.0f});
    Entity->ReplaceSpeed(0.0f);
    // Its shots start from its clips' events: without the clips it never shoots.
    if (sceneObject().find<AlienEntityAnimationBehaviour>() == nullptr)
        ContentReport::Once(engine::LogLevel::Warning,
                            "AlienViewBehaviour on " + sceneObject().name() +
                                " has no AlienEntityAnimationBehaviour; it plays no clip and never shoots",
                            &sceneObject());
}

void AlienViewBehaviour::OnReadyToAttack() {
    // Clip events follow the animation, not the entity, so one can arrive while no entity is
    // linked or no target is set.
    if (!isLinked || !Entity->hasTarget()) return;
    GameEntity* target = Entity->target()->Target;
    // The target is resolved before health is charged, so an event without an aim point costs
    // nothing.
    const ITargetPositionProvider* provider = TargetPositionProviderOf(target);
    if (provider == nullptr) return;
    if (!ShootTransform) {
        ContentReport::Once(
            engine::LogLevel::Warning,
            "AlienViewBehaviour on " + sceneObject().name() + " has no ShootTransform; it shoots from its own position",
            &sceneObject());
    }
    const Vector3 start = ShootTransform ? ShootTransform->position() : transform().position();
    const Vector3 end = provider->TargetPosition();
    GameContextExtension::AddOrReplaceHealthConsumption(Entity, -AlienConstants::SHOOT_HEALTH_COST);

    GameEntity* bullet = contexts->game().CreateEntity();
    bullet->AddID(AlienViewConstants::BULLET_ID);
    // After the template copy: what the template holds is overruled, not doubled.
    bullet->ReplaceDamage(AlienViewConstants::BULLET_DAMAGE);
    // The bullet keeps the target entity, but its path ends at the aim point read above and does
    // not follow a target that moves later.
    bullet->ReplaceTarget(target);
    bullet->isVisible(true);
    bullet->ReplacePosition(start);
    bullet->ReplaceLerpProgress(0.0f);
    bullet->ReplaceLerpPosition(start, end);
    bullet->isHideWhenLerpFinished(true);
    // Only the horizontal distance counts: a flight from x 2 to x 12 lasts 10 / BULLET_SPEED,
    // whatever the difference in height.
    bullet->ReplaceLerpDuration(0.0f, (end.x - start.x) / AlienConstants::BULLET_SPEED);
    // The signed angle turns the bullet along its path: an offset of (5, 5) gives 45 degrees and
    // (5, -5) gives -45.
    const float angle = engine::signedAngle({1.0f, 0.0f}, {end.x - start.x, end.y - start.y});
    bullet->ReplaceRotation(Quaternion::euler(0.0f, 0.0f, angle));
}

void AlienViewBehaviour::PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const {
    if (!isLinked || !Entity->hasMaxHealth()) return;
    // Rounded up, because a remainder of health still pays for a last shot: if the health were 10
    // and the cost 4, 2.5 would become 3.
    const int shots = static_cast<int>(std::ceil(Entity->maxHealth()->MaxHealth / AlienConstants::SHOOT_HEALTH_COST));
    if (shots <= 0) return;
    needs.push_back({AlienViewConstants::BULLET_ID, shots});
    needs.push_back({SoldierCoverConstants::HIT_ID, shots});
}

void AlienViewBehaviour::OnAttackAnimationFinished() {
    // The clip can end after the unlink or after the entity was disabled; the flag is then left
    // alone.
    if (isLinked && Entity->isEnabled()) Entity->isAttacking(false);
}

void AlienAnimationForwarder::TarnAwake() {
    // Looked up once at wake; if the forwarder is later moved below another view, it keeps sending
    // to the first.
    viewBehaviour = sceneObject().findInAncestors<AlienViewBehaviour>();
    if (viewBehaviour == nullptr)
        ContentReport::Once(engine::LogLevel::Warning,
                            "AlienAnimationForwarder on " + sceneObject().name() +
                                " has no AlienViewBehaviour above it; its clip events are dropped",
                            &sceneObject());
}

void AlienAnimationForwarder::OnReadyToAttack() {
    if (viewBehaviour != nullptr) viewBehaviour->OnReadyToAttack();
}

void AlienAnimationForwarder::OnAttackAnimationFinished() {
    if (viewBehaviour != nullptr) viewBehaviour->OnAttackAnimationFinished();
}

}  // namespace bix
