#pragma once

// Turns a drone about its yaw over time through a periodic job. While it turns, the vision field
// shrinks as the drone faces sideways (gone at 90 degrees, whole again at 0 and 180), and the
// field is mirrored each time the drone passes from looking forward to looking back.

#include <functional>

#include "engine/core/Quat.h"
#include "framework/core/Behaviours.h"
#include "framework/jobs/CallbackManager.h"
#include "presentation/sight/CircleShapeGenerator.h"

namespace bix {

class DroneRotatorBehaviour final : public BaseBehaviour, public ICallbackReceiver, public ICallbackJobsUser {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float FORWARD_ANGLE = 0.0f;
    static constexpr float MID_ANGLE = -90.0f;
    static constexpr float BACKWARD_ANGLE = -180.0f;
    static constexpr int MID_ON_ROTATE = 0;
    static constexpr int MID_ON_ROTATE_END = 1;

    std::function<void()> onEndAction;
    float visionRadius = 0.0f;  // the field's authored radius
    engine::Ref<CircleShapeGenerator> visionNode;
    engine::Ref<engine::Transform> visionTransform;
    engine::Quat startRotation;
    engine::Quat endRotation;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float currentAngle = 0.0f;
    bool IsLookingForward = true;
    JobCancellationToken OnRotateToken;
    bool callbackDisabled = false;

    // Remembers the field (none: the turn moves the object only) and its authored radius.
    void Setup(CircleShapeGenerator* visionField);
    // Turns by `angle` degrees (the yaw falls by it) over `delay` seconds of scaled time, then
    // calls onEnd; a turn in progress is cancelled.
    void StartRotate(float angle, float delay, std::function<void()> onEnd);
    void OnCallback(int methodID, float time) override;
    void FreeTokens() { OnRotateToken.Cancel(); }
    // A turn, and the next one started from its end while it still runs.
    int CallbackJobsNeeded() const override { return 2; }

    // The share of the authored radius the field keeps at yaw `a` degrees: 1 at 0, ±180 and 360,
    // falling linearly to 0 at ±90 and 270.
    static float RadiusFactor(float a);
    static bool LooksForward(float a) { return (a >= -90.0f && a <= 90.0f) || (a >= 270.0f && a <= 360.0f); }

protected:
    void onSwitchOff() override { FreeTokens(); }
    // The scheduler keeps a plain pointer to its receiver.
    void onRemoved() override {
        callbackDisabled = true;
        FreeTokens();
    }

private:
    void Turn(float f);
};

}  // namespace bix
