/*
 * Computes planar rotations, partial quaternion and matrix products, colour conversions and random
 * points for the extension headers. The multiply helpers write into a caller-supplied result, and
 * some fill in fewer components to save work. Random colours, angles and points all draw from
 * ExtensionRandom, so an installed source fixes their values and the order of draws matters. An
 * HSBColor keeps hue, saturation and brightness as fractions; FromColor makes one, Lerp blends two
 * and ToColor turns it back.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "framework/core/CompositeFormat.h"
#include "framework/extensions/CameraExtension.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/QuaternionExtension.h"
#include "framework/extensions/RandomSource.h"
#include "framework/extensions/RectExtension.h"

namespace bix {

namespace QuaternionExtension {

// The angle comes from x and y alone, in degrees: from (0,0) to (1,1) gives 45. Points that differ
// only in z have no direction in the plane and give identity.
Quat LookRotation2D(Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    if (d.x == 0.0f && d.y == 0.0f) return Quat::identity();
    return Quat::angleAxis(std::atan2(d.y, d.x) * 57.29578f, Vec3::forward());
}

// The integer literals pick the half-open overload, so the angle is a whole degree from 0 to 359.
Quat RandomZ() { return Quat::angleAxis(static_cast<float>(ExtensionRandom::Range(0, 360)), Vec3::forward()); }

// Rotates p as if p.z were 0 but still fills all three components. result must be a different
// object from p, because p.x is read again after result.x is written.
void MulSkipZ(Vec3& result, const Quat& q, const Vec3& p) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    result.x = (1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y;
    result.y = (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y;
    result.z = (q.x * z2 - q.w * y2) * p.x + (q.y * z2 + q.w * x2) * p.y;
}

// Uses all of p but flattens the result to z = 0. Here too result must not be p.
void MulXY(Vec3& result, const Quat& q, const Vec3& p) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    result.x = (1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z;
    result.y = (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y + (q.y * z2 - q.w * x2) * p.z;
    result.z = 0.0f;
}

// The single useful component is finished before anything is written, so result may be p.
void MulX(Vec3& result, const Quat& q, const Vec3& p) {
    const float y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    result.x = (1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z;
    result.y = 0.0f;
    result.z = 0.0f;
}

void Mul(std::span<const Vec3> input, const Quat& rotation, std::span<Vec3> output, int outputStartIndex, int length) {
    if (length <= 0) return;
    // Checking before the loop leaves output untouched when this throws. length is known to be
    // positive here, so the cast to size_t cannot wrap.
    if (static_cast<std::size_t>(length) > input.size() || outputStartIndex < 0 ||
        static_cast<std::size_t>(outputStartIndex) + static_cast<std::size_t>(length) > output.size()) {
        throw std::out_of_range("QuaternionExtension::Mul: an array is too short");
    }
    for (int j = 0; j < length; ++j) {
        output[static_cast<std::size_t>(outputStartIndex + j)] = rotation * input[static_cast<std::size_t>(j)];
    }
}

}  // namespace QuaternionExtension

namespace MatrixExtension {
// result must be neither lhs nor rhs, since its cells are written while both are still being read.
void Mul(engine::Mat4& result, const engine::Mat4& lhs, const engine::Mat4& rhs) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += lhs(i, k) * rhs(k, j);
            result(i, j) = sum;
        }
    }
}
}  // namespace MatrixExtension

namespace ColorExtension {

Color Random() {
    const float r = ExtensionRandom::Range(0.0f, 1.0f);
    const float g = ExtensionRandom::Range(0.0f, 1.0f);
    const float b = ExtensionRandom::Range(0.0f, 1.0f);
    return {r, g, b, 1.0f};
}

Color RandomWithAlpha() {
    const Color c = Random();
    // Alpha is the fourth draw, after the three made by Random.
    return {c.r, c.g, c.b, ExtensionRandom::Range(0.0f, 1.0f)};
}

// Scales by 256 and truncates, so 0.5 becomes 128, written 80. Alpha is not written.
std::string ToHex(Color c) {
    // A full channel (1 or more) would need three digits; it is written FF, and below 0 as 00.
    const auto byte = [](float v) {
        const float scaled = v * 256.0f;
        // The negated test also catches NaN, which must not reach the cast to int.
        if (!(scaled > 0.0f)) return 0;
        return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
    };
    return fmt::format("{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

// White is reached at t = 0.5; t = 0.25 is halfway from a to white and t = 0.75 halfway from white
// to b.
Color LerpThroughWhite(Color a, Color b, float t) {
    if (t < 0.5f) return engine::lerp(a, Color::white(), 2.0f * t);
    return engine::lerp(Color::white(), b, 2.0f * t - 1.0f);
}

// Compares exactly, without tolerance, except that two NaN channels count as equal.
bool IsSameAs(Color lhs, Color rhs) {
    const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(lhs.r, rhs.r) && same(lhs.g, rhs.g) && same(lhs.b, rhs.b) && same(lhs.a, rhs.a);
}

std::unique_ptr<engine::Texture> CreateImage(Color c, int width, int height) {
    if (width < 1 || height < 1) throw std::invalid_argument("CreateImage: the size must be at least 1 x 1");
    auto texture = std::make_unique<engine::Texture>(width, height);
    texture->fill(c);
    texture->upload();
    return texture;
}

}  // namespace ColorExtension

namespace CameraExtension {
float GetCurrentTangent() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) throw std::logic_error("GetCurrentTangent: there is no main camera");
    return GetCurrentTangent(camera->verticalFov);
}
}  // namespace CameraExtension

HSBColor HSBColor::FromColor(engine::Color color) {
    const float max = std::max({color.r, color.g, color.b});
    const float min = std::min({color.r, color.g, color.b});
    // Black has no hue or saturation, and returning here avoids dividing by a zero max.
    if (max <= 0.0f) return {0.0f, 0.0f, 0.0f, color.a};
    const float dif = max - min;
    float h = 0.0f;
    if (max > min) {
        // Green is tested first, so yellow (1,1,0) gives (0 - 1) * 60 + 120 = 60 degrees. Greys
        // skip this block and keep hue 0.
        if (color.g == max) {
            h = (color.b - color.r) / dif * 60.0f + 120.0f;
        } else if (color.b == max) {
            h = (color.r - color.g) / dif * 60.0f + 240.0f;
        } else {
            h = (color.g - color.b) / dif * 60.0f + (color.g < color.b ? 360.0f : 0.0f);
        }
        if (h < 0.0f) h += 360.0f;
    }
    return {h * 0.0027777778f, dif / max, max, color.a};
}

// Each 60 degree sector holds one channel at max, one at min and ramps the third. Hue 30 degrees
// at full saturation and brightness gives (1, 0.5, 0).
engine::Color HSBColor::ToColor(HSBColor hsb) {
    float r = hsb.b, g = hsb.b, b = hsb.b;
    if (hsb.s != 0.0f) {
        const float max = hsb.b;
        const float dif = hsb.b * hsb.s;
        const float min = hsb.b - dif;
        const float h = hsb.h * 360.0f;
        if (h < 60.0f) {
            r = max, g = min + h * dif / 60.0f, b = min;
        } else if (h < 120.0f) {
            r = min + (120.0f - h) * dif / 60.0f, g = max, b = min;
        } else if (h < 180.0f) {
            r = min, g = max, b = min + (h - 120.0f) * dif / 60.0f;
        } else if (h < 240.0f) {
            r = min, g = min + (240.0f - h) * dif / 60.0f, b = max;
        } else if (h < 300.0f) {
            r = min + (h - 240.0f) * dif / 60.0f, g = min, b = max;
        } else if (h <= 360.0f) {
            r = max, g = min, b = min + (360.0f - h) * dif / 60.0f;
        } else {
            r = g = b = 0.0f;
        }
    }
    return {engine::clamp01(r), engine::clamp01(g), engine::clamp01(b), hsb.a};
}

HSBColor HSBColor::Lerp(HSBColor a, HSBColor b, float t) {
    float h = 0.0f, s = 0.0f;
    // A black end has no meaningful hue or saturation, so both come from the other end; a grey end
    // borrows only the hue.
    if (a.b == 0.0f) {
        h = b.h, s = b.s;
    } else if (b.b == 0.0f) {
        h = a.h, s = a.s;
    } else {
        if (a.s == 0.0f) {
            h = b.h;
        } else if (b.s == 0.0f) {
            h = a.h;
        } else {
            float angle = engine::lerpAngle(a.h * 360.0f, b.h * 360.0f, t);
            while (angle < 0.0f) angle += 360.0f;
            while (angle > 360.0f) angle -= 360.0f;
            h = angle / 360.0f;
        }
        s = engine::lerp(a.s, b.s, t);
    }
    return {h, s, engine::lerp(a.b, b.b, t), engine::lerp(a.a, b.a, t)};
}

std::string HSBColor::ToString() const { return "H:" + FloatText(h) + " S:" + FloatText(s) + " B:" + FloatText(b); }

namespace RectExtension {
engine::Vec2 RandomV2(Rect r) {
    const float x = ExtensionRandom::Range(r.xMin(), r.xMax());
    const float y = ExtensionRandom::Range(r.yMin(), r.yMax());
    return {x, y};
}
engine::Vec3 RandomV3(Rect r) { return engine::Vec3(RandomV2(r)); }
}  // namespace RectExtension

}  // namespace bix
