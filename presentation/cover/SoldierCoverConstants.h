/*
 * Fixed values shared by the cover soldiers' shots, throws and hit effects, and by the explosion
 * their grenades are given.
 */
#pragma once

// Tunables of the soldiers behind cover and of their grenades.

namespace bix {

struct SoldierCoverConstants {
    // Throw speeds along x are given as positive sizes; the throwing code negates them, so 3 to 5
    // becomes -3 to -5.
    static constexpr float MIN_THROW_VELOCITY_X = 3.0f;
    static constexpr float MAX_THROW_VELOCITY_X = 5.0f;
    static constexpr float MIN_THROW_VELOCITY_Y = 1.0f;
    static constexpr float MAX_THROW_VELOCITY_Y = 4.0f;
    static constexpr float BULLET_SPEED = 20.0f;
    static constexpr float BULLET_DAMAGE = 4.0f;
    static constexpr float GRENADE_DAMAGE = 4.0f;
    static constexpr float RELOAD_PERCENTAGE = 50.0f;
    static constexpr int BULLET_ID = 500;   // Soldier_Cover_Bullet
    static constexpr int GRENADE_ID = 501;  // Soldier_Cover_Grenade
    static constexpr int HIT_ID = 503;      // Cover_Hit
};

struct SoldierCoverGrenadeConstants {
    static constexpr float DETONATION_RANGE = 2.0f;
    static constexpr float DETONATION_DAMAGE = 10.0f;
};

}  // namespace bix
