#pragma once

// The player's tunables, read once from JSON ("PlayerConstants_bs"); keys present in the record
// replace the defaults below. Each tunable is a float field m_<NAME> with a static getter <NAME>()
// and a static setter <NAME>(value) that writes the loaded record.

#include <string_view>

#include "data/tables/ScenaJsonLoader.h"

namespace bix {

// Name and default of each tunable, in stored order.
#define BIX_PLAYER_TUNABLES(X)                 \
    X(SMOOTH_TIME, 1.0f)                       \
    X(FALL_GRAVITY, 0.4f)                      \
    X(MAX_FALL_VELOCITY, -1.7f)                \
    X(WALK_HEALTH_COST, 1.0f)                  \
    X(FLY_HEALTH_COST, 2.0f)                   \
    X(WALK_MAX_VELOCITY, 1.0f)                 \
    X(FLY_MAX_VELOCITY, 2.0f)                  \
    X(JOYSTICK_RELATIVE_ZONE_SIZE, 0.1f)       \
    X(OVERHEAL_THRESHOLD, 0.9f)                \
    X(SCREEN_UPPER_SAFE_ZONE, 0.15f)           \
    X(WALK_ADDITIONAL_FORCE_Y_VELOCITY, -0.1f) \
    X(VIEWPORT_X, 0.5f)                        \
    X(DELAY_BEFORE_SCENE_CHANGE, 0.1f)

class PlayerConstants final : public ScenaJsonLoader<PlayerConstants> {
public:
    static constexpr std::string_view TypeName = "PlayerConstants";

#define BIX_TUNABLE_MEMBERS(name, value)                \
    float m_##name = value;                             \
    static float name() { return Instance().m_##name; } \
    static void name(float newValue) { Instance().m_##name = newValue; }
    BIX_PLAYER_TUNABLES(BIX_TUNABLE_MEMBERS)
#undef BIX_TUNABLE_MEMBERS

    template <class V>
    void fields(V& v) {
#define BIX_TUNABLE_FIELD(name, value) v("m_" #name, m_##name);
        BIX_PLAYER_TUNABLES(BIX_TUNABLE_FIELD)
#undef BIX_TUNABLE_FIELD
    }
};

}  // namespace bix
