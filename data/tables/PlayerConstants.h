#pragma once

// The player's tunables, read once from JSON ("PlayerConstants_bs"); keys present in the record
// replace the defaults below. Each tunable is a float field m_<NAME> with a static getter <NAME>()
// and a static setter <NAME>(value) that writes the loaded record.

#include <string_view>

#include "data/tables/FieldRange.h"
#include "data/tables/ScenaJsonLoader.h"

namespace bix {

// Name, default and sane range of each tunable, in stored order: the lowest and the highest sane
// value and whether 0 is sane. No duration, speed, gravity scale or cost is negative; durations
// (seconds) top out at 10, speeds at 20 units a second (level 0 is 12 units long), gravity scales
// at 10 and health costs at 100 per unit moved (the player has 40 health). Fractions of the
// screen and of MaxHealth lie in 0..1. A zero smoothing time or top speed freezes the player (its
// velocity is the smoothing rate), and a zero stick radius divides the stick's travel by 0.
#define BIX_PLAYER_TUNABLES(X)                                \
    X(SMOOTH_TIME, 1.0f, 0, 10, false)                        \
    X(FALL_GRAVITY, 0.4f, 0, 10, true)                        \
    X(MAX_FALL_VELOCITY, -1.7f, -20, 0, true)                 \
    X(WALK_HEALTH_COST, 1.0f, 0, 100, true)                   \
    X(FLY_HEALTH_COST, 2.0f, 0, 100, true)                    \
    X(WALK_MAX_VELOCITY, 1.0f, 0, 20, false)                  \
    X(FLY_MAX_VELOCITY, 2.0f, 0, 20, false)                   \
    X(JOYSTICK_RELATIVE_ZONE_SIZE, 0.1f, 0, 1, false)         \
    X(OVERHEAL_THRESHOLD, 0.9f, 0, 1, true)                   \
    X(SCREEN_UPPER_SAFE_ZONE, 0.15f, 0, 1, true)              \
    X(WALK_ADDITIONAL_FORCE_Y_VELOCITY, -0.1f, -20, 20, true) \
    X(VIEWPORT_X, 0.5f, 0, 1, true)                           \
    X(DELAY_BEFORE_SCENE_CHANGE, 0.1f, 0, 10, true)

class PlayerConstants final : public ScenaJsonLoader<PlayerConstants> {
public:
    static constexpr std::string_view TypeName = "PlayerConstants";

#define BIX_TUNABLE_MEMBERS(name, value, min, max, zero) \
    float m_##name = value;                              \
    static float name() { return Instance().m_##name; }  \
    static void name(float newValue) { Instance().m_##name = newValue; }
    BIX_PLAYER_TUNABLES(BIX_TUNABLE_MEMBERS)
#undef BIX_TUNABLE_MEMBERS

#define BIX_TUNABLE_RANGE(name, value, min, max, zero) FieldRange{"m_" #name, min, max, zero},
    static constexpr FieldRange Ranges[] = {BIX_PLAYER_TUNABLES(BIX_TUNABLE_RANGE)};
#undef BIX_TUNABLE_RANGE

    template <class V>
    void fields(V& v) {
#define BIX_TUNABLE_FIELD(name, value, min, max, zero) v("m_" #name, m_##name);
        BIX_PLAYER_TUNABLES(BIX_TUNABLE_FIELD)
#undef BIX_TUNABLE_FIELD
    }
};

}  // namespace bix
