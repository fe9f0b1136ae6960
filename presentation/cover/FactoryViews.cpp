/*
 * Gives the cover grenade, the factory wall and its entrance their part in play, mostly by setting
 * components and flags on entities. A grenade gets its explosion values when linked, and its first
 * touch of the front ground freezes it and starts the Blink routine, which ends by flagging the
 * entity as exploding and dead. The wall makes its entity a target, listens for its death and then
 * plays its clip. The entrance turns a clip event into a map-finished entity. Content that lacks a
 * needed part is reported and play goes on without it.
 */
#include "presentation/cover/FactoryViews.h"

#include <string>

#include "data/templates/ContentReport.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/FrameClock.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/Reservation.h"
#include "presentation/cover/SoldierCoverConstants.h"

namespace bix {

// --- grenade ---

void SoldierCoverGrenadeViewBehaviour::OnAwake() {
    spriteRenderer = sceneObject().findInTree<engine::SpriteDraw>(true);
    if (spriteRenderer == nullptr)
        ContentReport::Once(engine::LogLevel::Warning,
                            "SoldierCoverGrenadeViewBehaviour on " + sceneObject().name() +
                                " has no sprite renderer; its fuse does not blink",
                            &sceneObject());
}

void SoldierCoverGrenadeViewBehaviour::OnLink() {
    // A pooled object may come back in the warning colour, so colour and isDefault are reset
    // together; Blink relies on the two agreeing.
    ChangeColor(DefaultColor);
    isDefault = true;
    // Replaced with itself, so that the body linked just now receives it.
    if (Entity->hasVelocity()) Entity->ReplaceVelocity(Entity->velocity()->Value);
    Entity->ReplaceExplosion(SoldierCoverGrenadeConstants::DETONATION_DAMAGE,
                             SoldierCoverGrenadeConstants::DETONATION_RANGE);
}

// A parked grenade's fuse must not reach the entity its object shows next.
void SoldierCoverGrenadeViewBehaviour::OnUnlink() {
    if (_blink) stopRoutine(_blink);
    _blink = {};
}

void SoldierCoverGrenadeViewBehaviour::onContactBegin(const engine::Contact2D& contact) {
    // isLinked is tested first because the code below uses Entity, which belongs to this view only
    // while it is linked.
    if (!isLinked || contact.otherShape == nullptr) return;
    if (contact.otherShape->sceneObject().layer() != FRONT_GROUND_LAYER) return;
    // Contact hooks run after the physics step, where bodies may change.
    if (engine::Body2D* body = contact.ownBody) {
        body->setVelocity({0.0f, 0.0f});
        body->setType(engine::BodyType2D::Kinematic);
    }
    // The entity's component is changed along with the engine body, so that the two agree on the
    // body type.
    Entity->ReplacePhysics2DBody(RigidbodyType2D::Kinematic);
    // Another ground contact restarts the fuse from the first entry of WaitPattern instead of
    // running a second one beside it.
    if (_blink) stopRoutine(_blink);
    _blink = startRoutine(Blink());
}

void SoldierCoverGrenadeViewBehaviour::onReserve(engine::Reservation& reservation) { reservation.routine(Blink()); }

// Each entry of WaitPattern swaps the colour and holds it for that many seconds. With {0.5, 0.5,
// 0.2} the grenade shows warning, default, warning, then explodes after about 1.2 seconds. An
// empty pattern explodes without blinking.
engine::Routine SoldierCoverGrenadeViewBehaviour::Blink() {
    for (float wait : WaitPattern) {
        ChangeColor(isDefault ? WarningColor : DefaultColor);
        isDefault = !isDefault;
        // The time is tested after each frame, so a wait of 0 still shows its colour for one
        // frame, and 0.05 at 0.02 a frame lasts three frames.
        float waited = 0.0f;
        do {
            co_await engine::NextFrame{};
            waited += engine::FrameClock::current().delta();
        } while (waited < wait);
    }
    // Cleared before the flags are set, so that an OnUnlink that follows from them does not try to
    // stop this routine while it is finishing.
    _blink = {};
    if (isLinked && Entity->isEnabled()) {
        Entity->isExploding(true);
        Entity->isDead(true);
    }
}

void SoldierCoverGrenadeViewBehaviour::ChangeColor(engine::Color color) {
    if (spriteRenderer != nullptr) spriteRenderer->color = color;
}

// --- wall ---

void FactoryWallViewBehaviour::OnLink() {
    // Only x comes from the object; y and z are set to 0. An object at x = 20 puts its entity at
    // about 14.585.
    Entity->ReplacePosition({transform().position().x - ENTITY_OFFSET_X, 0.0f, 0.0f});
    Entity->isCheckOnScreen(true);
    Entity->isCanBeTarget(true);
    Entity->AddDeadListener(this);
    Entity->ReplaceDamagedAsset(SoldierCoverConstants::HIT_ID);
    // The wall falls when its health runs out, and its entrance's clip ends the map: without
    // either the level cannot be finished, which is said once.
    const std::string who = "FactoryWallViewBehaviour on " + sceneObject().name();
    if (!Entity->hasMaxHealth())
        ReportMissingComponent(who, *Entity, GameComponentsLookup::MaxHealth,
                               "it cannot be destroyed and the map does not end");
    auto* entrance = sceneObject().findInTree<FactoryEntranceAnimBehaviour>(true);
    if (entrance == nullptr)
        ContentReport::Once(engine::LogLevel::Warning,
                            who + " has no FactoryEntranceAnimBehaviour below it; the map does not end",
                            &sceneObject());
    else if (entrance->sceneObject().find<engine::ClipPlayer>() == nullptr)
        ContentReport::Once(
            engine::LogLevel::Warning,
            who + ": its entrance " + entrance->sceneObject().name() + " has no clip animation; the map does not end",
            &sceneObject());
}

void FactoryWallViewBehaviour::OnUnlink() {
    // The entity may already be gone or disabled when the view is unlinked, and then there is no
    // listener to remove.
    if (Entity != nullptr && Entity->isEnabled()) Entity->RemoveDeadListener(this, true);
}

void FactoryWallViewBehaviour::OnDead(GameEntity*) {
    auto* animation = sceneObject().find<engine::ClipPlayer>();
    if (animation == nullptr || !animation->play())
        ContentReport::Once(engine::LogLevel::Warning,
                            "FactoryWallViewBehaviour on " + sceneObject().name() +
                                " has no clip animation with a default clip; it falls without a clip",
                            &sceneObject());
}

// --- entrance ---

void FactoryEntranceAnimBehaviour::OnAnimationEvent(int) {
    // The flag goes on a new entity of its own, so it does not depend on the wall's entity still
    // being there. The event's number is not used.
    Contexts::sharedInstance().game().CreateEntity()->isMapFinished(true);
}

}  // namespace bix
