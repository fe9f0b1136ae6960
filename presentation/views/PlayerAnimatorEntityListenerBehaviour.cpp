/*
 * Turns entity events into animator parameters. Movement input sets the speeds and the forward
 * flag, while the Landed and Moving listeners switch their flags as the components come and go.
 * The wall flag has no event behind it, so it is probed every frame from the radius measured at
 * awake. Each write is skipped when the object tree has no animator.
 */
#include "presentation/views/PlayerAnimatorEntityListenerBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "gameplay/physics/Layers.h"
#include "presentation/StaticContainer.h"

namespace bix {

void PlayerAnimatorEntityListenerBehaviour::TarnAwake() {
    animator = sceneObject().findInTree<engine::StateAnimator>(true);
    const auto* circle = sceneObject().find<engine::CircleShape2D>();
    // The margin makes the probe slightly larger than the body: a radius of 0.5 becomes 0.53, and
    // without a circle only 0.03 is left.
    radius = (circle != nullptr ? circle->radius : 0.0f) + ProbeRadiusMargin;
}

void PlayerAnimatorEntityListenerBehaviour::OnLink() {
    entity->AddGameMovementInputListener(this);
    entity->AddLandedListener(this);
    entity->AddLandedRemovedListener(this);
    entity->AddMovingListener(this);
    entity->AddMovingRemovedListener(this);
}

void PlayerAnimatorEntityListenerBehaviour::OnUnLink() {
    entity->RemoveGameMovementInputListener(this, true);
    entity->RemoveLandedListener(this, true);
    entity->RemoveLandedRemovedListener(this, true);
    entity->RemoveMovingListener(this, true);
    entity->RemoveMovingRemovedListener(this, true);
}

void PlayerAnimatorEntityListenerBehaviour::OnMovementInput(GameEntity*, Vector2 input) {
    if (animator == nullptr) return;
    const float x = std::fabs(input.x);
    const float y = std::fabs(input.y);
    // Only the strength of the sideways input counts: an x of -0.5 gives a walk speed of 0.75.
    animator->set(WalkAnimSpeedMultiplierAnimKey,
                  engine::lerp(PlayerAnimConstants::WALK_MIN_SPEED, PlayerAnimConstants::WALK_MAX_SPEED, x));
    // The stronger axis decides. An input of (0.5, 0.2) gives 1.05, and full input on either axis
    // gives 0.8.
    animator->set(FlyAnimSpeedMultiplierAnimKey,
                  engine::lerp(PlayerAnimConstants::FLY_MIN_SPEED, PlayerAnimConstants::FLY_MAX_SPEED, std::max(x, y)));
    // The small negative limit makes standing still count as forward.
    animator->set(IsMovingForwardAnimKey, input.x > -0.01f);
}

void PlayerAnimatorEntityListenerBehaviour::OnLanded(GameEntity*) {
    if (animator != nullptr) animator->set(IsLandedAnimKey, true);
}

void PlayerAnimatorEntityListenerBehaviour::OnLandedRemoved(GameEntity*) {
    if (animator != nullptr) animator->set(IsLandedAnimKey, false);
}

void PlayerAnimatorEntityListenerBehaviour::OnMoving(GameEntity*) {
    if (animator != nullptr) animator->set(IsMovingAnimKey, true);
}

void PlayerAnimatorEntityListenerBehaviour::OnMovingRemoved(GameEntity*) {
    if (animator != nullptr) animator->set(IsMovingAnimKey, false);
}

// Into the shared hit buffer, without allocating; hits beyond its five are not seen.
void PlayerAnimatorEntityListenerBehaviour::onFrame() {
    if (animator == nullptr) return;
    const Vector3 p = cachedTransform().position();
    const Vector2 origin{p.x, p.y};
    engine::QueryFilter2D filter;
    filter.layerMask = static_cast<std::uint32_t>(Layers::FRONTGROUND_LAYERMASK);
    const int hits =
        engine::PhysicsWorld2D::of(sceneObject().world())
            .circleSweep(origin, radius, {0.001f, 0.0f}, ProbeDistance, filter, StaticContainer::RaycastHits);
    bool onWall = false;
    for (int i = 0; i < hits && !onWall; ++i) {
        const Vector2 to = StaticContainer::RaycastHits[static_cast<std::size_t>(i)].point - origin;
        // The direction to the contact point tells a wall from floor or ceiling. A contact at
        // (0.5, 0.05) from the centre lies about 5.7 degrees off +x and is a wall; one at (0.5,
        // 0.5) lies at 45 and is not.
        onWall = engine::angle(Vector2{1.0f, 0.0f}, to) < WallAngle;
    }
    // Written on frames without a wall too, so the flag falls as soon as contact ends.
    animator->set(OnWallAnimKey, onWall);
}

}  // namespace bix
