/*
 * Decides whether the player stands on something from the direction between the circle's centre
 * and the first contact point. OnLink must run first, since it sets the centre's offset, the
 * contact buffer and the enabled flag that the contact callbacks depend on.
 */
#include "presentation/physics/PlayerLandedStateCheckerEntityListenerBehaviour.h"

#include "presentation/StaticContainer.h"

namespace bix {

void PlayerLandedStateCheckerEntityListenerBehaviour::OnLink() {
    isEnabled = true;
    const engine::CircleShape2D* collider = Collider.get();
    const Vector2 local = collider != nullptr ? collider->offset : Vector2{};
    offset = cachedTransform().rotation() * Vector3{local.x, local.y, 0.0f};
    buffer = StaticContainer::Contacts;
}

void PlayerLandedStateCheckerEntityListenerBehaviour::CheckLandedState(const engine::Contact2D& collision) {
    if (!isEnabled || entity == nullptr || collision.copyPoints(buffer) == 0) return;
    // Contacts of the object's other shapes must not touch the flag.
    if (collision.ownShape == nullptr || collision.ownShape != Collider.get()) return;
    const Vector2 point = buffer[0].point;
    hitpoint = {point.x, point.y, 0.0f};
    const Vector3 centre = cachedTransform().position() + offset;
    direction = {hitpoint.x - centre.x, hitpoint.y - centre.y};
    // Measured from straight down: a point 0.1 right of and 0.1 below the centre gives 45 degrees,
    // which is not landed at the default limit of 35.
    Angle = engine::angle(direction, {0.0f, -1.0f});
    entity->isLanded(Angle < LandedAngle);
}

void PlayerLandedStateCheckerEntityListenerBehaviour::onContactEnd(const engine::Contact2D& contact) {
    if (isEnabled && entity != nullptr && contact.ownShape != nullptr && contact.ownShape == Collider.get())
        entity->isLanded(false);
}

}  // namespace bix
