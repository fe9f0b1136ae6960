/*
 * Links things that set off a trigger to things that react. TriggerOnContact and TriggerOnDeath
 * fire a TriggerTarget, which calls OnTrigger on the component resolved earlier, so Resolve has to
 * come before Fire. The receivers then act on their own object or entity, while TransformTrigger
 * hands its object's name to a string trigger found above it.
 */
#include "presentation/triggers/Triggers.h"

#include <string>

#include "engine/core/Log.h"

namespace bix {

// Gives null when no component is set or it is not an ITriggerable; Fire then warns instead of
// calling.
void TriggerTarget::Resolve() { triggerable = dynamic_cast<ITriggerable*>(TriggerComponent.get()); }

void TriggerTarget::Fire(const engine::SceneObject& source) const {
    // The target may have been destroyed since it was resolved.
    if (triggerable == nullptr || TriggerComponent.get() == nullptr) {
        engine::Log::warning("Trigger without a target: " + source.name(), &source);
        return;
    }
    triggerable->OnTrigger();
}

void TriggerOnContact::onTriggerBegin(const engine::Contact2D&) {
    if (_fired) return;
    // Set before the target runs, so a contact raised meanwhile cannot fire again. Nothing here
    // resets it.
    _fired = true;
    if (engine::Body2D* body = sceneObject().find<engine::Body2D>()) body->setSimulated(false);
    target.Fire(sceneObject());
}

void TriggerOnDeath::OnLink() { entity->AddDeadListener(this); }

void TriggerOnDeath::OnUnLink() {
    if (entity != nullptr && entity->hasDeadListener()) entity->RemoveDeadListener(this);
}

void TriggerOnDeath::OnDead(GameEntity*) { target.Fire(sceneObject()); }

// Looked up once, on awake; a null result is reported at each trigger.
void TransformTrigger::TarnAwake() { behaviour = sceneObject().findInAncestors<IStringTriggerable>(); }

void TransformTrigger::OnTrigger() {
    if (behaviour == nullptr) {
        engine::Log::warning("Transform trigger without a string trigger above it: " + sceneObject().name(),
                             &sceneObject());
        return;
    }
    behaviour->Trigger(sceneObject().name());
}

void TriggerReceiverSetBodyType::OnTrigger() {
    // An object without a body is passed over silently.
    if (engine::Body2D* body = sceneObject().find<engine::Body2D>()) body->setType(BodyType);
}

void TriggerReceiverCinematicPlayer::OnTrigger() {
    if (auto* cinematic = sceneObject().find<CinematicViewBehaviour>()) {
        cinematic->StartCinematic();
        return;
    }
    engine::Log::warning("Cinematic trigger without a cinematic on its object: " + sceneObject().name(),
                         &sceneObject());
}

void TriggerReceiverSetDeathState::OnTrigger() {
    if (entity != nullptr) entity->isDead(true);
}

}  // namespace bix
