/*
 * Holds colours as floats for arithmetic and blending, and as bytes for compact storage. Float
 * results may leave [0, 1] and stay that way until to32() clamps them, so intermediate sums keep
 * their excess.
 */
#pragma once

// Colours: four floats nominally in [0, 1] (nothing clamps them) and four bytes.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Vector.h"

namespace engine {

// Declared ahead because to32() returns it by value; the body of to32() has to wait until Color32
// is complete.
struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default Color is fully transparent, while the constructor taking three channels gives
    // alpha 1.
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float _r, float _g, float _b, float _a = 1.0f) : r(_r), g(_g), b(_b), a(_a) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Green and blue are 235/255 and 4/255, so to32() gives 255, 235, 4.
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // Each channel clamped to [0, 1], scaled to 255 and rounded half to even.
    Color32 to32() const;
    Vec4 toVec4() const { return {r, g, b, a}; }

    // Alpha takes part in the arithmetic like the other channels: white plus white has alpha 2,
    // and halving a colour also halves its alpha.
    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, Color x) { return x * s; }
    friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    // Exact comparison with no tolerance, so colours that differ by a rounding error are unequal.
    friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t _r, std::uint8_t _g, std::uint8_t _b, std::uint8_t _a = 255)
        : r(_r), g(_g), b(_b), a(_a) {}

    // Each byte divided by 255.
    constexpr Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend constexpr bool operator==(Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

inline Color32 Color::to32() const {
    // Clamping before the cast keeps the result within a byte: 2.0 gives 255, -1.0 gives 0, and
    // 0.5 gives 127.5, which rounds to the even 128.
    auto byte = [](float c) { return static_cast<std::uint8_t>(roundToInt(clamp01(c) * 255.0f)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

// A t outside [0, 1] extrapolates: from 0.2 to 0.6, t = 1.5 gives about 0.8.
inline Color lerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Color lerp(Color x, Color y, float t) { return lerpUnclamped(x, y, clamp01(t)); }

}  // namespace engine
