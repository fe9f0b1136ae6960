#include "presentation/views/MirrorViews.h"

namespace bix {

void PositionEntityListenerBehaviour::OnLink() {
    entity->AddGamePositionListener(this);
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

void VelocityIntializerEntityListenerBehaviour::OnLink() { entity->ReplaceVelocity(entity->velocity()->Value); }

}  // namespace bix
