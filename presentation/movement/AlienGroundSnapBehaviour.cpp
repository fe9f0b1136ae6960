#include "presentation/movement/AlienGroundSnapBehaviour.h"

namespace bix {

namespace {
// Far enough to count as a ray without a length limit in any level.
constexpr float kUnlimitedRay = 1000.0f;
}  // namespace

void AlienGroundSnapBehaviour::onFrame() {
    if (entity != nullptr && entity->hasPosition()) SnapToGround(entity->position()->Position);
}

void AlienGroundSnapBehaviour::SnapToGround(Vector3 position) {
    if (entity == nullptr) return;
    engine::QueryFilter2D filter;  // every layer but ignore-raycast
    const int n =
        engine::PhysicsWorld2D::of(world()).ray({position.x, position.y}, {0.0f, -1.0f}, kUnlimitedRay, filter, hits);
    if (n == 0) return;
    entity->ReplacePosition({position.x, hits[0].point.y + SnapDistance, position.z});
}

}  // namespace bix
