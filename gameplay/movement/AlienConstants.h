/*
 * Compile-time limits, speeds and health amounts for the alien; AlienPositionUpdateSystem compares
 * the stick with MOVE_THRESHOLD and takes its pace from WALK_SPEED.
 */
#pragma once

// The alien body's tunables.
namespace bix {

struct AlienConstants {
    static constexpr float MOVE_THRESHOLD = 0.2f;
    static constexpr float WALK_SPEED = 3.0f;
    static constexpr float RUN_HEALTH_COST = 1.0f;
    static constexpr float SHIELD_HIT_DAMAGE_REDUCTION = 0.1f;
    static constexpr float HIT_HEALTH_COST = 4.0f;
    static constexpr float SHOOT_HEALTH_COST = 2.0f;
    static constexpr float BULLET_SPEED = 20.0f;
};

}  // namespace bix
