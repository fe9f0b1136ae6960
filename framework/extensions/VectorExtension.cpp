/*
 * Provides smoothing, clamped interpolation, random draws, array conversion, rotation and rounding
 * for 2D and 3D vectors. The smoothing functions of both dimensions all end in one template step;
 * they differ in whether the result is returned or written back, which frame time they pass and
 * whether a speed limit applies. That step keeps no state of its own, so the caller owns the
 * velocity and must pass the same variable on each frame for the motion to stay continuous.
 */
#include "framework/extensions/Vector2Extension.h"
#include "framework/extensions/Vector3Extension.h"

#include <algorithm>
#include <limits>

#include "engine/core/FrameClock.h"
#include "engine/core/Math.h"
#include "framework/extensions/RandomSource.h"

namespace bix {
namespace {

// The smoothing step shared by the 2D and 3D forms (a 2D vector's dot product equals that of the vector
// widened with z = 0).
template <typename V>
V smoothDampStep(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps the next division finite when smoothTime is 0 or negative; with an ordinary
    // frame time such a call lands almost on the target.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it. With smoothTime 0.5 and deltaTime 0.25, omega is 4
    // and x is 1, so decay is 1 / 2.715, about 0.368. A deltaTime of 0 gives decay 1 and leaves
    // the velocity as it was.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const float maxLength = maxSpeed * smoothTime;
    const float sqrLength = change.sqrMagnitude();
    // Limits the distance the step works on, which in turn limits the speed. With maxSpeed 4 and
    // smoothTime 0.5 the limit is 2, so a change of (6, 8), length 10, becomes (1.2, 1.6).
    // Comparing squares puts the square root inside the branch, where the length is above 0, so
    // the division cannot be by zero.
    if (sqrLength > maxLength * maxLength) change = change / std::sqrt(sqrLength) * maxLength;
    // Built from the incoming velocity and needed again for output, so it has to be computed
    // before velocity is overwritten.
    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    // current - change is the target itself, or a nearer point on the way to it when the change
    // was shortened above.
    V output = (current - change) + (change + temp) * decay;
    // A positive dot product means output lies beyond the real target as seen from current. On one
    // axis, going from 0 to 10 with output 10.5 gives 10 * 0.5 = 5, so the step snaps; output 9
    // gives -10 and stands. Clearing the velocity stops the next call from carrying on past the
    // target.
    if (engine::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = V{};
    }
    return output;
}

// Infinity times the floored smoothTime stays infinite, so the length test in the step is false
// for finite vectors and nothing is shortened.
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
// The static SmoothDamp forms without a deltaTime take the running engine's frame time.
float scaledDelta() { return engine::FrameClock::current().delta(); }
// Read anew on each call, like the scaled form, so two smoothing calls on one vector in the same
// frame advance it by two steps.
float unscaledDelta() { return engine::FrameClock::current().unscaledDelta(); }

}  // namespace

namespace Vector2Extension {

void Lerp(Vec2& from, Vec2 to, float t) { from = engine::lerp(from, to, t); }
void Lerp(Vec2& cache, Vec2 from, Vec2 to, float t) { cache = engine::lerp(from, to, t); }

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
void SmoothDampLocal(Vec2& current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed,
                     float deltaTime) {
    // The step takes current by value, so overwriting it with the result cannot disturb the
    // calculation.
    current = smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, scaledDelta());
}
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, kNoSpeedLimit, scaledDelta());
}
void SmoothDampLocal(Vec2& current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed) {
    current = smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, scaledDelta());
}
void SmoothDampLocal(Vec2& current, Vec2 target, Vec2& currentVelocity, float smoothTime) {
    current = smoothDampStep(current, target, currentVelocity, smoothTime, kNoSpeedLimit, scaledDelta());
}

Vec2 Random(float minX, float maxX, float minY, float maxY) {
    // Separate statements fix the order of the draws; swapping them would hand each axis the
    // other's place in the random sequence.
    const float x = ExtensionRandom::Range(minX, maxX);
    const float y = ExtensionRandom::Range(minY, maxY);
    return {x, y};
}
float Random(Vec2 v) { return ExtensionRandom::Range(v.x, v.y); }

std::vector<Vec3> ToVector3Array(std::span<const Vec2> vector) {
    std::vector<Vec3> result;
    result.reserve(vector.size());
    for (Vec2 v : vector) result.push_back(ToVector3(v));
    return result;
}

Vec2 Rotate(Vec2 v, float degrees) {
    // Degrees to radians, since cos and sin expect radians. Turning (1, 0) by 90 gives about (0,
    // 1), with a small float error in x.
    const float r = degrees * 0.017453292f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace Vector2Extension

namespace Vector3Extension {

void Lerp(Vec3& backingField, Vec3 from, Vec3 to, float t) { backingField = engine::lerp(from, to, t); }
void LerpLocal(Vec3& from, const Vec3& to, float t) { from = engine::lerp(from, to, t); }
void LerpLocal(Vec3& from, const Vec2& to, float t) {
    // Interpolates a 2D copy and writes back two axes, which is how z keeps its value.
    const Vec2 xy = engine::lerp(from.xy(), to, t);
    from.x = xy.x;
    from.y = xy.y;
}
Vec3 SmoothStep(Vec3 fromTarget, Vec3 toTarget, float t) {
    // The easing changes t alone, so the path stays a straight line. At t = 0.25 the eased value
    // is 0.15625, which puts an axis going from 0 to 8 at 1.25.
    return engine::lerp(fromTarget, toTarget, engine::smoothStep(0.0f, 1.0f, t));
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
void SmoothDampLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed,
                     float deltaTime) {
    current = smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, scaledDelta());
}
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, kNoSpeedLimit, scaledDelta());
}
void SmoothDampLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed) {
    current = smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, scaledDelta());
}
void SmoothDampLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime) {
    current = smoothDampStep(current, target, currentVelocity, smoothTime, kNoSpeedLimit, scaledDelta());
}
Vec3 SmoothDampUnscaled(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, unscaledDelta());
}
Vec3 SmoothDampUnscaled(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime) {
    return smoothDampStep(current, target, currentVelocity, smoothTime, kNoSpeedLimit, unscaledDelta());
}
void SmoothDampUnscaledLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed) {
    current = smoothDampStep(current, target, currentVelocity, smoothTime, maxSpeed, unscaledDelta());
}
void SmoothDampUnscaledLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime) {
    current = smoothDampStep(current, target, currentVelocity, smoothTime, kNoSpeedLimit, unscaledDelta());
}

Vec3 Random(Vec3 close, Vec3 far) {
    const float x = ExtensionRandom::Range(close.x, far.x);
    const float y = ExtensionRandom::Range(close.y, far.y);
    const float z = ExtensionRandom::Range(close.z, far.z);
    return {x, y, z};
}
// Goes through the two-bound form, so three Range calls are made even when an axis of v is 0.
Vec3 Random(Vec3 v) { return Random(Vec3::zero(), v); }
Vec3 Random() { return Random(Vec3::zero(), Vec3::one()); }

std::vector<Vec2> ToVector2Array(std::span<const Vec3> vector) {
    std::vector<Vec2> result;
    result.reserve(vector.size());
    for (const Vec3& v : vector) result.push_back(ToVector2(v));
    return result;
}
// The vector converts to a span without a copy; the returned vector has its own storage.
std::vector<Vec2> ToVector2List(const std::vector<Vec3>& vector) { return ToVector2Array(vector); }
std::vector<Vec3> ToVector3List(const std::vector<Vec2>& vector) { return Vector2Extension::ToVector3Array(vector); }

Vec3 Compress(Vec3 v, int multiplier) {
    // The multiplier must not be 0, which would give NaN for finite input. With 100, 1.236 becomes
    // 123.6, then 124, then 1.24; with 2, 1.25 becomes the tie 2.5, which goes to the even 2 and
    // gives 1.
    const auto m = static_cast<float>(multiplier);
    return {std::nearbyint(v.x * m) / m, std::nearbyint(v.y * m) / m, std::nearbyint(v.z * m) / m};
}

}  // namespace Vector3Extension

}  // namespace bix
