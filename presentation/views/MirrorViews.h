#pragma once

// Listeners that copy one component of the linked entity onto their scene object, and the one
// that hands the entity's velocity to the physics bridge again at link.

#include "presentation/view/ViewBehaviour.h"

namespace bix {

class PositionEntityListenerBehaviour final : public EntityListenerBehaviour, public IGamePositionListener {
public:
    void OnPosition(GameEntity* entity, Vector3 position) override;

protected:
    void OnLink() override;
    void OnUnLink() override;
};

class RotationEntityListenerBehaviour final : public EntityListenerBehaviour, public IRotationListener {
public:
    void OnRotation(GameEntity* entity, Quaternion rotation) override;

protected:
    void OnLink() override;
    void OnUnLink() override;
};

// Replaces the entity's Velocity with its current value, so that the body receives it.
class VelocityIntializerEntityListenerBehaviour final : public EntityListenerBehaviour {
protected:
    void OnLink() override;
    void OnUnLink() override {}
};

}  // namespace bix
