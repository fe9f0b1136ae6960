#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace bix::ColorExtension {

using engine::Color;
using engine::Color32;

inline Color SetRed(Color c, float f) { return {f, c.g, c.b, c.a}; }
inline Color SetGreen(Color c, float f) { return {c.r, f, c.b, c.a}; }
inline Color SetBlue(Color c, float f) { return {c.r, c.g, f, c.a}; }
inline Color SetAlpha(Color c, float f) { return {c.r, c.g, c.b, f}; }
inline Color32 SetAlpha32(Color32 c, std::uint8_t f) { return {c.r, c.g, c.b, f}; }
inline Color AddRed(Color c, float f) { return {c.r + f, c.g, c.b, c.a}; }
inline Color AddGreen(Color c, float f) { return {c.r, c.g + f, c.b, c.a}; }
inline Color AddBlue(Color c, float f) { return {c.r, c.g, c.b + f, c.a}; }
inline Color AddAlpha(Color c, float f) { return {c.r, c.g, c.b, c.a + f}; }
// Note the order: alpha, red, green, blue, each 0 to 255.
inline Color FromArgb(int A, int R, int G, int B) { return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f}; }
// r, g, b drawn in that order; alpha 1.
Color Random();
Color RandomWithAlpha();
// Six upper-case hex digits, red, green, blue: each channel as the whole part of c * 256, limited to 00..FF.
std::string ToHex(Color c);
// From a to white over the first half of t, from white to b over the second.
Color LerpThroughWhite(Color a, Color b, float t);
// Exact equality per channel, two not-a-number channels counting as equal.
bool IsSameAs(Color lhs, Color rhs);
// A new width x height texture with every pixel c, uploaded; the caller owns it. Throws
// std::invalid_argument for a size below 1.
std::unique_ptr<engine::Texture> CreateImage(Color c, int width, int height);

}  // namespace bix::ColorExtension

namespace bix {

// A colour as hue (a fraction of a full turn), saturation, brightness and alpha.
struct HSBColor {
    float h = 0.0f;
    float s = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    HSBColor() = default;
    HSBColor(float _h, float _s, float _b, float _a) : h(_h), s(_s), b(_b), a(_a) {}
    HSBColor(float _h, float _s, float _b) : HSBColor(_h, _s, _b, 1.0f) {}
    explicit HSBColor(engine::Color color) : HSBColor(FromColor(color)) {}

    static HSBColor FromColor(engine::Color color);
    static engine::Color ToColor(HSBColor hsbColor);
    engine::Color ToColor() const { return ToColor(*this); }
    // Blends the hue the short way round the circle; saturation, brightness and alpha linearly (t clamped).
    static HSBColor Lerp(HSBColor a, HSBColor b, float t);
    // "H:h S:s B:b"; alpha is not written.
    std::string ToString() const;
};

}  // namespace bix
