/*
 * Turns the object by interpolating between two rotations as the callback scheduler reports
 * progress, and keeps the vision field in step. StartRotate fixes both ends and orders the
 * callbacks; OnCallback passes progress to Turn and the end to onEndAction. Setup must run while
 * the field has its full radius, because Turn scales from the value stored there.
 */
#include "presentation/drones/DroneRotatorBehaviour.h"

#include <cmath>
#include <utility>

#include "engine/core/Math.h"

namespace bix {

float DroneRotatorBehaviour::RadiusFactor(float a) {
    // The distance from the nearest half turn, folded: the piecewise ramps of every quarter.
    float m = std::fmod(a, 180.0f);
    // fmod keeps the sign of its first operand: -45 becomes 135, which gives 0.5, as 45 does.
    if (m < 0.0f) m += 180.0f;
    return std::fabs(1.0f - m / 90.0f);
}

void DroneRotatorBehaviour::Setup(CircleShapeGenerator* visionField) {
    visionNode = engine::Ref<CircleShapeGenerator>(visionField);
    visionTransform = visionField != nullptr ? engine::Ref<engine::Transform>(&visionField->transform())
                                             : engine::Ref<engine::Transform>();
    visionRadius = visionField != nullptr ? visionField->Radius : 0.0f;
    IsLookingForward = true;
}

void DroneRotatorBehaviour::StartRotate(float angle, float delay, std::function<void()> onEnd) {
    engine::Transform& t = cachedTransform();
    startRotation = t.rotation();
    const engine::Vec3 euler = startRotation.eulerAngles();
    startAngle = euler.y;
    currentAngle = startAngle;
    endAngle = startAngle - angle;
    endRotation = engine::Quat::euler(euler.x, endAngle, euler.z);
    onEndAction = std::move(onEnd);
    FreeTokens();
    OnRotateToken = CallbackManager::PeriodicCallback(this, MID_ON_ROTATE, MID_ON_ROTATE_END, delay, false);
}

void DroneRotatorBehaviour::OnCallback(int methodID, float time) {
    if (callbackDisabled) {
        FreeTokens();
        return;
    }
    if (methodID == MID_ON_ROTATE) {
        Turn(time);
    } else if (onEndAction) {
        onEndAction();
    }
}

void DroneRotatorBehaviour::Turn(float f) {
    float a = engine::lerpUnclamped(startAngle, endAngle, f);
    // Brings the yaw back within one turn, where LooksForward can judge it: 380 would count as
    // looking back, 20 counts as forward.
    if (a > 360.0f) {
        a -= 360.0f;
    } else if (a < -360.0f) {
        a += 360.0f;
    }
    currentAngle = a;
    if (CircleShapeGenerator* field = visionNode.get()) field->Radius = visionRadius * RadiusFactor(a);
    const bool forward = LooksForward(a);
    // Mirrored only when the side changes; done at every step, the mirroring would undo itself.
    if (forward != IsLookingForward) {
        IsLookingForward = forward;
        if (engine::Transform* field = visionTransform.get()) {
            const engine::Vec3 e = field->localEulerAngles();
            field->setLocalEulerAngles({e.x, e.y, -e.z});
        }
    }
    cachedTransform().setRotation(engine::lerp(startRotation, endRotation, f));
}

}  // namespace bix
