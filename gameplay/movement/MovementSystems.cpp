/*
 * Turns stick input into motion in two ways. The player gets a new Velocity and GravityScale,
 * which the physics systems later push to the body. The alien gets only a signed Speed and the
 * MoveForward flag, and MoveForwardSystem turns these into a Position change along Heading.
 * Steering therefore has to run before the velocity push and before the forward move to take
 * effect in the same frame.
 */
#include "gameplay/movement/MovementSystems.h"

#include <algorithm>
#include <cmath>

#include "data/tables/PlayerConstants.h"
#include "engine/core/Display.h"
#include "framework/extensions/Vector2Extension.h"
#include "gameplay/core/Snapshot.h"
#include "gameplay/movement/AlienConstants.h"

namespace bix {

PlayerPositionUpdateSystem::PlayerPositionUpdateSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _group(contexts.game().GetGroup(GameMatcher::Position())) {}

void PlayerPositionUpdateSystem::Execute(float tick) {
    // The same source as the screen positions, read each frame so a resized window is followed.
    screenHeight = static_cast<float>(engine::Display::height());
    EachOf(_group, [&](GameEntity* e) {
        if (!e->hasVelocity() || !e->isPlayer() || e->isAlien() || e->isFreezePosition()) return;
        _velocity = e->velocity()->Value;
        if (e->hasMovementInput()) {
            const Vector2 stick = e->movementInput()->NormalizedPosition;
            const bool landed = e->isLanded();
            const float m = landed ? PlayerConstants::WALK_MAX_VELOCITY() : PlayerConstants::FLY_MAX_VELOCITY();
            Vector2 target{m * stick.x, m * stick.y};
            if (landed) {
                target.y += PlayerConstants::WALK_ADDITIONAL_FORCE_Y_VELOCITY();
            } else {
                // A distance in pixels to the lower edge of the top band; negative inside it.
                const float sy = e->hasScreenPosition() ? e->screenPosition()->ScreenPosition.y : 0.0f;
                const float h = screenHeight;
                // Caps the upward target by the pixels left below the top band. With sample values
                // h = 1000 and a zone of 0.1, sy = 850 gives a cap of 50, while sy = 950 gives -50
                // and so steers the player back down.
                target.y = std::min(target.y, h - (PlayerConstants::SCREEN_UPPER_SAFE_ZONE() * h + sy));
            }
            // Only the step's rate is kept: it becomes the velocity, the smoothed value is dropped.
            Vector2Extension::SmoothDamp(_velocity, target, smoothVelocity, PlayerConstants::SMOOTH_TIME(), m, tick);
            _velocity = smoothVelocity;
            e->ReplaceGravityScale(0.0f);
        } else {
            _velocity.y = std::max(_velocity.y, PlayerConstants::MAX_FALL_VELOCITY());
            // Carries the falling motion into the smoothing state, so the next steering step
            // starts from the actual velocity instead of an old rate.
            smoothVelocity = _velocity;
            e->ReplaceGravityScale(PlayerConstants::FALL_GRAVITY());
        }
        e->ReplaceVelocity(_velocity);
    });
}

AlienPositionUpdateSystem::AlienPositionUpdateSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _group(contexts.game().GetGroup(GameMatcher::Alien())) {}

void AlienPositionUpdateSystem::Execute(float) {
    EachOf(_group, [](GameEntity* e) {
        if (!e->isPlayer()) return;
        if (!e->hasMovementInput() || e->isDefending()) {
            e->isMoveForward(false);
            return;
        }
        e->isMoveForward(true);
        const float x = e->movementInput()->NormalizedPosition.x;
        // The comparison is strict: 0.2 gives speed 0, 0.5 gives 3 and -0.5 gives -3. Inside the
        // dead zone MoveForward stays set and the zero speed holds the alien still.
        const float speed = std::fabs(x) > AlienConstants::MOVE_THRESHOLD
                                ? AlienConstants::WALK_SPEED * (x > 0.0f ? 1.0f : -1.0f)
                                : 0.0f;
        e->ReplaceSpeed(speed);
    });
}

MoveForwardSystem::MoveForwardSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _group(contexts.game().GetGroup(GameMatcher::Speed())) {}

void MoveForwardSystem::Execute(float tick) {
    EachOf(_group, [tick](GameEntity* e) {
        if (!e->isMoveForward() || !e->hasHeading() || !e->hasPosition()) return;
        e->ReplacePosition(e->position()->Position + e->heading()->Heading * (e->speed()->Speed * tick));
    });
}

}  // namespace bix
