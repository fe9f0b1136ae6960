/*
 * Builds rotations from axes, angles, directions and matrices, and measures and blends them. Most
 * results are normalised on the way out, and degenerate input such as a zero axis falls back to
 * the identity. Since q and -q are the same rotation, the comparing and blending functions look at
 * the sign of the dot product to take the short way round.
 */
#include "engine/core/Quat.h"

#include <algorithm>

namespace engine {

namespace {

// Rotation matrix (row-major 3x3) to quaternion.
Quat fromMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22) {
    Quat q;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        // For a rotation matrix trace + 1 is 4w^2, so s is 4w. The other branches do the same for
        // the largest of x, y and z, which keeps the divisor away from zero: half a turn about x
        // has trace -1, and its branch gets s = 4 and x = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative value can round up to 360
    return d;
}

}  // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float xDegrees, float yDegrees, float zDegrees) {
    // The rightmost factor acts first: z, then x, then y. eulerAngles takes the rotation apart in
    // this same order.
    return angleAxis(yDegrees, Vec3::up()) * angleAxis(xDegrees, Vec3::right()) * angleAxis(zDegrees, Vec3::forward());
}

Vec3 Quat::eulerAngles() const {
    const Quat q = normalized();
    // Matrix entries of the rotation needed for the z-x-y decomposition.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // This entry is minus the sine of the x angle; the clamp keeps rounding from taking asin out
    // of its range.
    const float sx = clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Holds up to about 89.7 degrees of x. Nearer the pole the entries used for y and z both
    // approach zero and their angles become unreliable.
    if (std::fabs(sx) < 0.99999f) {
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all in y.
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ex = sx > 0.0f ? kPi * 0.5f : -kPi * 0.5f;
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    // Negative angles come out in [0, 360): -30 becomes 330.
    return {wrapDegrees(ex * kRad2Deg), wrapDegrees(ey * kRad2Deg), wrapDegrees(ez * kRad2Deg)};
}

Quat Quat::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < kNormaliseEpsilon) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return identity();
    Vec3 r = cross(up, f);
    // With up parallel to the view direction, or zero, there is no right axis to derive, so the
    // shortest turn from the forward axis is used.
    if (r.sqrMagnitude() < 1e-12f) return fromToRotation(Vec3::forward(), f);
    r = r.normalized();
    // Recomputed from f and r, because the given up need not be perpendicular to the view
    // direction.
    const Vec3 u = cross(f, r);
    // Columns: right, up, forward.
    return fromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.normalized();
    const Vec3 b = to.normalized();
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    const float d = dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to `a`.
        Vec3 axis = cross(Vec3::right(), a);
        // The first cross product vanishes when a itself lies along the right axis; the up axis is
        // then perpendicular to it.
        if (axis.sqrMagnitude() < 1e-12f) axis = cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    const Vec3 c = cross(a, b);
    // The cross product has length sin and w is 1 + cos, which normalise to the sine and cosine of
    // half the angle. At 90 degrees both are 1 and become 0.7071.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float angle(Quat a, Quat b) {
    const float d = std::fmin(std::fabs(dot(a, b)), 1.0f);
    // Turns below roughly 0.16 degrees count as zero, as acos is too coarse this close to 1.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat lerpUnclamped(Quat a, Quat b, float t) {
    // Flips b into the same half of the space as a, so that the blend does not go the long way
    // round.
    const float s = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quat{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                a.w + (b.w * s - a.w) * t}
        .normalized();
}

Quat lerp(Quat a, Quat b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations have a sine close to zero, which the weights below would divide by.
    if (d > 0.9995f) return lerpUnclamped(a, b, t);
    const float theta = std::acos(d);
    // The weights keep the turning speed even: with theta at 60 degrees and t = 0.5 both are 0.5 /
    // 0.866 = 0.577.
    const float sa = std::sin((1.0f - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return Quat{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float total = angle(from, to);
    // Also avoids dividing by zero below.
    if (total == 0.0f) return to;
    // The share of the way allowed: 30 of 90 degrees gives t = 1/3. A negative maxDegrees is
    // clamped to 0 by slerp, so it does not turn away.
    return slerp(from, to, std::fmin(1.0f, maxDegrees / total));
}

}  // namespace engine
