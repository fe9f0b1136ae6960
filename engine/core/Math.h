#pragma once

// Scalar maths routines of the engine. Angles are in degrees unless a name says otherwise.

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The smallest positive float that differs from zero (a denormal), the base of approximate().
inline constexpr float kFloatEpsilon = std::numeric_limits<float>::denorm_min();

inline float clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline int clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }

inline float lerpUnclamped(float from, float to, float t) { return from + (to - from) * t; }
inline float lerp(float from, float to, float t) { return lerpUnclamped(from, to, clamp01(t)); }
// Where value lies between from and to, clamped to [0, 1]; 0 when from equals to.
inline float inverseLerp(float from, float to, float value) {
    if (from == to) return 0.0f;
    return clamp01((value - from) / (to - from));
}
// Hermite ease from `from` to `to`: t is clamped, eased to 3t^2 - 2t^3, then interpolated.
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// 1 for zero and positive values, -1 for negative ones.
inline float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
// value wrapped into [0, length).
inline float repeat(float value, float length) {
    return clamp(value - std::floor(value / length) * length, 0.0f, length);
}
inline float pingPong(float value, float length) {
    value = repeat(value, length * 2.0f);
    return length - std::fabs(value - length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
// Interpolates between two angles the short way round; t is clamped.
inline float lerpAngle(float from, float to, float t) { return from + deltaAngle(from, to) * clamp01(t); }

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline float roundHalfEven(float value) { return std::nearbyint(value); }
inline int roundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }
inline int floorToInt(float value) { return static_cast<int>(std::floor(value)); }
inline int ceilToInt(float value) { return static_cast<int>(std::ceil(value)); }

// True when the difference is below max(1e-6 * the larger magnitude, 8 * kFloatEpsilon).
inline bool approximately(float a, float b) {
    const float larger = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(0.000001f * larger, kFloatEpsilon * 8.0f);
}

// Critically damped smoothing of current towards target. velocity is carried between calls;
// the step never passes the target (it lands on it with a zero velocity instead).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

}  // namespace engine
