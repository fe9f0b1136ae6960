#pragma once

// The drone's two flight speeds: the chase and the patrol.

namespace bix {

struct DroneConstants {
    static constexpr float CATCH_SPEED = 1.3f;
    static constexpr float PATROL_SPEED = 1.0f;
};

}  // namespace bix
