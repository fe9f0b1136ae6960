#pragma once
// Enumerations held by component fields.

#include <cstdint>

namespace bix {

// The 2D physics body type of an entity's body.
enum class RigidbodyType2D : std::int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

// Scene kinds; the values are bits.
enum class Scenes : std::int32_t { None = 0, Initialize = 1, Menu = 2, Game = 4, Loading = 8 };

enum class DroneType : std::int32_t { None = 0, Sleeping = 1, Patrol = 2, Following = 3 };

// Cinematic kinds. The values are bits: the watched cinematics are OR-ed into one value.
enum class CinematicEnumType : std::int32_t { None = 0, Intro = 2, HolographicProjection = 4 };

constexpr CinematicEnumType operator|(CinematicEnumType a, CinematicEnumType b) {
    return static_cast<CinematicEnumType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr CinematicEnumType operator&(CinematicEnumType a, CinematicEnumType b) {
    return static_cast<CinematicEnumType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr CinematicEnumType& operator|=(CinematicEnumType& a, CinematicEnumType b) { return a = a | b; }
// True when the two values share a bit.
constexpr bool Overlaps(CinematicEnumType a, CinematicEnumType b) { return (a & b) != CinematicEnumType::None; }

}  // namespace bix
