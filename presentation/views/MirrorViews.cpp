/*
 * Keeps a scene object's local position or rotation equal to its entity's component for as long as
 * the two are linked, and writes the velocity once more at link. The mirrors subscribe at link and
 * must unsubscribe at unlink.
 */
#include "presentation/views/MirrorViews.h"

#include "data/templates/ContentReport.h"

namespace bix {

void PositionEntityListenerBehaviour::OnLink() {
    entity->AddGamePositionListener(this);
    // The present value is applied by hand, so the object stands in place before any later change
    // is announced.
    if (entity->hasPosition()) OnPosition(entity, entity->position()->Position);
}

void PositionEntityListenerBehaviour::OnUnLink() { entity->RemoveGamePositionListener(this, true); }

void PositionEntityListenerBehaviour::OnPosition(GameEntity*, Vector3 position) {
    cachedTransform().setLocalPosition(position);
}

void RotationEntityListenerBehaviour::OnLink() {
    entity->AddRotationListener(this);
    if (entity->hasRotation()) OnRotation(entity, entity->rotation()->Rotation);
}

void RotationEntityListenerBehaviour::OnUnLink() { entity->RemoveRotationListener(this, true); }

void RotationEntityListenerBehaviour::OnRotation(GameEntity*, Quaternion rotation) {
    cachedTransform().setLocalRotation(rotation);
}

void VelocityIntializerEntityListenerBehaviour::OnLink() {
    if (entity->hasVelocity()) {
        entity->ReplaceVelocity(entity->velocity()->Value);
        return;
    }
    // Without a Velocity nothing is written; the gap is only reported.
    ReportMissingComponent("VelocityIntializerEntityListenerBehaviour on " + sceneObject().name(), *entity,
                           GameComponentsLookup::Velocity, "the body keeps its own velocity");
}

}  // namespace bix
