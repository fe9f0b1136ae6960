/*
 * Implements the smoothing, angle and stepping routines for scalars and vectors. The scalar and
 * Vec3 smoothers share dampStep for their coefficients and differ in how they limit the change and
 * detect overshoot; the Vec2 one runs through Vec3. The angle and moveTowards overloads forward to
 * templates.
 */
#include "engine/core/Math.h"

#include "engine/core/Vector.h"

namespace engine {

namespace {

// One smoothing step per axis group. `change` is current - target for every axis; the
// speed limit scales the whole change vector, so it is applied by the callers.
struct DampStep {
    float omega;
    float decay;
};

DampStep dampStep(float& smoothTime, float deltaTime) {
    // Written back through the reference, so that the callers' speed limit uses the same raised
    // time and the division below never meets zero.
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // The polynomial stands in for e^x, making this close to e^-x: x = 1 gives 1 / 2.715 = 0.3683
    // against 0.3679.
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    const DampStep s = dampStep(smoothTime, deltaTime);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = clamp(current - target, -maxChange, maxChange);
    // Moves the target to match the limited change. With a speed of 10 and a time of 0.5, a target
    // 20 away is treated as 5 away.
    target = current - change;
    const float temp = (velocity + s.omega * change) * deltaTime;
    velocity = (velocity - s.omega * temp) * s.decay;
    float output = target + (change + temp) * s.decay;
    // Positive only when the output lies beyond the real target as seen from current: from 0 to
    // 10, an output of 10.2 gives 10 * 0.2 > 0 and is set to 10.
    if ((originalTarget - current) * (output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    const DampStep s = dampStep(smoothTime, deltaTime);
    const Vec3 originalTarget = target;
    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrLength = change.sqrMagnitude();
    // Shortens the vector as a whole, which keeps its direction; limiting each axis by itself
    // would bend the path.
    if (sqrLength > maxChange * maxChange) change = change / std::sqrt(sqrLength) * maxChange;
    target = current - change;
    const Vec3 temp = (velocity + s.omega * change) * deltaTime;
    velocity = (velocity - s.omega * temp) * s.decay;
    Vec3 output = target + (change + temp) * s.decay;
    if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3::zero();
    }
    return output;
}

Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    Vec3 v(velocity);
    const Vec3 out = smoothDamp(Vec3(current), Vec3(target), v, smoothTime, maxSpeed, deltaTime);
    velocity = v.xy();
    return out.xy();
}

namespace {
template <class V>
float unsignedAngle(V from, V to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(clamp(dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}
template <class V>
V moveTowardsImpl(V current, V target, float maxDistance) {
    const V delta = target - current;
    const float sqrLength = delta.sqrMagnitude();
    // Equal points return here before the division by their distance. A negative maxDistance skips
    // the arrival test and moves away from the target.
    if (sqrLength == 0.0f || (maxDistance >= 0.0f && sqrLength <= maxDistance * maxDistance)) return target;
    return current + delta / std::sqrt(sqrLength) * maxDistance;
}
}  // namespace

float angle(Vec2 from, Vec2 to) { return unsignedAngle(from, to); }
float angle(Vec3 from, Vec3 to) { return unsignedAngle(from, to); }
// The sign is that of the 2D cross product: (1, 0) to (0, 1) gives +90, the reverse -90.
float signedAngle(Vec2 from, Vec2 to) { return unsignedAngle(from, to) * sign(from.x * to.y - from.y * to.x); }
Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistance) { return moveTowardsImpl(current, target, maxDistance); }
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) { return moveTowardsImpl(current, target, maxDistance); }

}  // namespace engine
