#pragma once

// Closed-form mechanics of a 2D body under its world's 2D gravity, and the explosion push.
// Nothing guards a divisor or a square root: the float results pass through (a push that is not
// a finite number is then refused by the body).

#include "engine/core/Vector.h"

namespace engine {
class Body2D;
}

namespace bix {

namespace Physics2DExtension {
// The upward speed that reaches targetHeight: sqrt(gravity.y × −2 × gravity scale × targetHeight).
float GetForceForHeight(const engine::Body2D& body, float targetHeight);
// The height that an upward speed reaches: force² / (gravity.y × −2 × gravity scale).
float GetHeightByForce(const engine::Body2D& body, float force);
inline float GetRigidbody2DForceForHeight(const engine::Body2D& body, float targetHeight) {
    return GetForceForHeight(body, targetHeight);
}
}  // namespace Physics2DExtension

namespace Rigidbody2DExtension {
// Pushes the body away from the explosion by explosionForce × (1 − distance / explosionRadius), as a
// continuous force; beyond the radius the factor is negative and pulls towards the centre, at the
// centre there is no direction and no force. The first form takes the body's object's position.
void AddExplosionForce(engine::Body2D& body, float explosionForce, engine::Vec3 explosionPosition,
                       float explosionRadius);
void AddExplosionForce(engine::Body2D& body, engine::Vec3 targetPosition, float explosionForce,
                       engine::Vec3 explosionPosition, float explosionRadius);
}  // namespace Rigidbody2DExtension

}  // namespace bix
