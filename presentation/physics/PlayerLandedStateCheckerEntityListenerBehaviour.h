#pragma once

// Keeps the player's Landed flag from the contacts of its feet circle: a contact point within
// LandedAngle degrees of straight down below the circle lands it, any other contact of that circle
// that goes on clears it, and the end of a contact of that circle clears it.

#include <span>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class PlayerLandedStateCheckerEntityListenerBehaviour : public EntityListenerBehaviour {
public:
    engine::Ref<engine::CircleShape2D> Collider;
    float LandedAngle = 35.0f;
    float Angle = 0.0f;

    template <class V>
    void fields(V& v) {
        v("Collider", Collider);
        v("LandedAngle", LandedAngle);
    }

    void CheckLandedState(const engine::Contact2D& collision);

protected:
    void OnLink() override;
    void OnUnLink() override { isEnabled = false; }
    void onContactBegin(const engine::Contact2D& contact) override { CheckLandedState(contact); }
    void onContactStay(const engine::Contact2D& contact) override { CheckLandedState(contact); }
    void onContactEnd(const engine::Contact2D& contact) override;

private:
    Vector3 offset;
    Vector3 hitpoint;
    Vector2 direction;
    bool isEnabled = false;
    std::span<engine::ContactPoint2D> buffer;
};

}  // namespace bix
