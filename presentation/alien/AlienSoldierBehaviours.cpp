/*
 * Reacts to the alien's entity in three independent ways. The shield-hit listener collects
 * collision commands and creates a spark entity for each matching contact. The collider listener
 * is enabled at link and disabled at unlink: its frame hook moves the body collider, while a
 * routine, started when defending begins and stopped when it ends, moves the shield collider at
 * the end of each frame. The texture listener starts a periodic callback at death that lowers the
 * sprites' alpha, and cancels it when switched off or removed.
 */
#include "presentation/alien/AlienSoldierBehaviours.h"

#include <string>

#include "data/templates/ContentReport.h"
#include "engine/scene/Reservation.h"

namespace bix {

// --- shield hit ---

void AlienShieldHitEntityListenerBehaviour::OnLink() {
    collector = CollectorExtensions::CreateAndRegisterSafeCollector(
        contexts->command(), contexts->scena(), CommandMatcher::CollisionEnter(),
        Action([this] { OnCollision(); }, "AlienShieldHitEntityListenerBehaviour", "OnCollision"));
    eventEntity = collector.entity();
}

void AlienShieldHitEntityListenerBehaviour::OnUnLink() {
    collector.Unregister();
    // The event entity belongs to the registration, so the plain pointer is dropped together with
    // it.
    eventEntity = nullptr;
}

void AlienShieldHitEntityListenerBehaviour::OnCollision() {
    if (!collector || entity == nullptr || !entity->isEnabled()) return;
    for (CommandEntity* contact : collector->SafeEntities()) {
        // The components are tested before they are read below; a contact without a second entity
        // or a point cannot make a spark.
        if (!contact->isEnabled() || !contact->hasEntityB() || !contact->hasCollisionPoint()) continue;
        // The second entity may be of another kind; the cast then gives null and the contact is
        // skipped.
        const auto* other = dynamic_cast<const GameEntity*>(contact->entityB()->Value);
        if (other == nullptr || !other->isEnabled()) continue;
        // With the shield raised, a second entity with ID 500 makes a spark and one with ID 495
        // does not.
        if (entity->isDefending() && other->hasID() && other->iD()->ID == AlienShieldConstants::SOLDIER_BULLET_ID)
            CreateShieldHitEffect(contact->collisionPoint()->CollisionPoint);
    }
}

void AlienShieldHitEntityListenerBehaviour::CreateShieldHitEffect(Vector3 point) {
    GameEntity* spark = contexts->game().CreateEntity();
    spark->AddID(AlienShieldConstants::SHIELD_HIT_ID);
    spark->ReplacePosition(point);
    spark->isVisible(true);
}

// --- colliders on the bones ---

void AlienSoldierColliderBehaviour::TarnAwake() {
    EntityListenerBehaviour::TarnAwake();
    // Stays off until the link, so that the frame hook does not move colliders for an alien
    // without an entity.
    setEnabled(false);
    auto* shield = ShieldColliderNode ? ShieldColliderNode->sceneObject().find<engine::PolygonShape2D>() : nullptr;
    if (shield == nullptr) {
        ContentReport::Once(engine::LogLevel::Warning,
                            "AlienSoldierColliderBehaviour on " + sceneObject().name() +
                                " has no polygon collider on its ShieldColliderNode; the shield stops nothing",
                            &sceneObject());
        return;
    }
    // The authored outline sits off the bone's pivot: moved once, when the alien wakes.
    std::vector<Vector2> points(shield->points().begin(), shield->points().end());
    // A point at (1, 1) moves to (1.8165843, 0.3820323).
    for (Vector2& p : points) p = p + SHIELD_POINTS_SHIFT;
    shield->setPoints(points);
}

void AlienSoldierColliderBehaviour::OnLink() {
    entity->AddDefendingListener(this);
    entity->AddDefendingRemovedListener(this);
    setEnabled(true);
}

void AlienSoldierColliderBehaviour::OnUnLink() {
    if (entity != nullptr && entity->isEnabled()) {
        entity->RemoveDefendingListener(this, true);
        entity->RemoveDefendingRemovedListener(this, true);
    }
    setEnabled(false);
}

void AlienSoldierColliderBehaviour::onFrame() {
    if (BodyColliderNode && CenterOfBodyNode) BodyColliderNode->setPosition(CenterOfBodyNode->position());
}

void AlienSoldierColliderBehaviour::OnDefending(GameEntity*) {
    // A second start without a removal between would otherwise leave two routines running, with a
    // handle to only one of them.
    StopCoroutine();
    updateShieldColliderCoroutine = startRoutine(UpdateShieldCollider());
}

void AlienSoldierColliderBehaviour::OnDefendingRemoved(GameEntity*) {
    StopCoroutine();
    if (ShieldColliderNode) ShieldColliderNode->sceneObject().setActive(false);
}

void AlienSoldierColliderBehaviour::StopCoroutine() {
    if (updateShieldColliderCoroutine) stopRoutine(updateShieldColliderCoroutine);
    updateShieldColliderCoroutine = {};
}

void AlienSoldierColliderBehaviour::FollowShieldBone() {
    if (!ShieldNode || !ShieldColliderNode) return;
    engine::Transform& collider = *ShieldColliderNode;
    collider.setPosition(ShieldNode->position());
    // The bone's x scale sets both axes, so the collider keeps its proportions: 1.66 gives 1 and
    // 0.83 gives 0.5.
    const float s = ShieldNode->localScale().x / SHIELD_SCALE_DIVISOR;
    collider.setLocalScale({s, s, 1.0f});
    const Vector3 forward = ShieldNode->forward();
    // The angle is taken in the plane, from the x axis to the bone's forward. Forward (1, 0) gives
    // 0 and a rotation of 7.41788387 degrees; forward (0, 1) gives 90 and a rotation of
    // -82.58211613.
    const float a = engine::angle(Vector2{1.0f, 0.0f}, Vector2{forward.x, forward.y});
    collider.setLocalRotation(Quaternion::euler(0.0f, 0.0f, SHIELD_REST_ANGLE - a));
}

void AlienSoldierColliderBehaviour::onReserve(engine::Reservation& reservation) {
    reservation.routine(UpdateShieldCollider());
}

engine::Routine AlienSoldierColliderBehaviour::UpdateShieldCollider() {
    if (ShieldColliderNode) ShieldColliderNode->sceneObject().setActive(true);
    for (;;) {
        // Waiting for the end of the frame lets the animation place the bone first. The loop has
        // no exit of its own: it runs until the routine is stopped.
        co_await engine::EndOfFrame{};
        FollowShieldBone();
    }
}

// --- death fade ---

void AlienTextureEntityListenerBehaviour::OnLink() { entity->AddDeadListener(this); }

// A pooled or unloaded object must not stay in its old entity's listeners.
void AlienTextureEntityListenerBehaviour::OnUnLink() {
    if (entity != nullptr && entity->isEnabled()) entity->RemoveDeadListener(this, true);
}

void AlienTextureEntityListenerBehaviour::OnDead(GameEntity*) {
    // Ends a fade already running, so that two callbacks do not write the same colours.
    HideToken.Cancel();
    HideToken = CallbackManager::PeriodicCallback(this, MID_HIDE, HIDE_DURATION, false, false);
}

void AlienTextureEntityListenerBehaviour::OnCallback(int, float time) {
    if (callbackDisabled) {
        HideToken.Cancel();
        return;
    }
    // The colour is replaced outright, so any authored tint turns white during the fade. Alpha is
    // 1 - time: 0.25 gives 0.75, and 1 gives a fully transparent sprite.
    for (const engine::Ref<engine::SpriteDraw>& r : Renderers)
        if (r) r->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f - time};
}

void AlienTextureEntityListenerBehaviour::onRemoved() {
    // Raised before the token is cancelled, so a callback that still arrives stops before it
    // touches the renderers.
    callbackDisabled = true;
    FreeTokens();
}

}  // namespace bix
