/*
 * Converts between launch speed and peak height through speed² = 2 * gravity * height, and applies
 * a radial push. Both conversions share pull, which makes them inverses for an upward launch.
 */
#include "framework/extensions/Physics2DExtension.h"

#include <cmath>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace bix {

namespace {
// gravity.y × −2 × gravity scale, from the 2D settings of the body's world.
float pull(const engine::Body2D& body) {
    const float gravityY = engine::PhysicsWorld2D::of(body.world()).settings().gravity2D.y;
    return gravityY * -2.0f * body.gravityScale();
}
}  // namespace

// With gravity -9.81 and scale 1, pull is 19.62, so a height of 5 needs a speed of about 9.9.
float Physics2DExtension::GetForceForHeight(const engine::Body2D& body, float targetHeight) {
    return std::sqrt(pull(body) * targetHeight);
}

float Physics2DExtension::GetHeightByForce(const engine::Body2D& body, float force) {
    return force * force / pull(body);
}

void Rigidbody2DExtension::AddExplosionForce(engine::Body2D& body, float explosionForce, engine::Vec3 explosionPosition,
                                             float explosionRadius) {
    AddExplosionForce(body, body.transform().position(), explosionForce, explosionPosition, explosionRadius);
}

void Rigidbody2DExtension::AddExplosionForce(engine::Body2D& body, engine::Vec3 targetPosition, float explosionForce,
                                             engine::Vec3 explosionPosition, float explosionRadius) {
    const engine::Vec3 d = targetPosition - explosionPosition;
    // A force of 10 with radius 4 at distance 1 gives 7.5. The z difference counts in the
    // distance, though only x and y are applied below.
    const engine::Vec3 force = d.normalized() * (explosionForce * (1.0f - d.magnitude() / explosionRadius));
    body.addForce({force.x, force.y});
}

}  // namespace bix
