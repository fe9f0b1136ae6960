/*
 * Keeps a new drop from colliding until a short delay has passed. Linking looks up the body and
 * shape and starts the LifeCycle coroutine of the concrete class, which waits frame by frame on a
 * sum of frame deltas. Unlinking stops it through ScaleUp, a handle that a routine reaching its
 * end clears itself.
 */
#include "presentation/drops/DropViews.h"

#include "engine/core/FrameClock.h"

namespace bix {

namespace {
float FrameDelta() { return engine::FrameClock::current().delta(); }
void SwitchCollider(engine::Shape2D* collider, bool on) {
    if (collider != nullptr) collider->setEnabled(on);
}
}  // namespace

void DropViewBehaviour::OnLink() {
    cachedTransform().setLocalRotation(Quaternion::identity());
    RB = sceneObject().find<engine::Body2D>();
    Collider = sceneObject().find<engine::Shape2D>();
    ScaleUp = startRoutine(LifeCycle());
}

void DropViewBehaviour::OnUnlink() {
    if (ScaleUp) stopRoutine(ScaleUp);
    ScaleUp = {};
}

engine::Routine StoneDropViewBehaviour::LifeCycle() {
    SwitchCollider(Collider, false);
    // The sum is tested before the next delta is added. At 0.125 s a frame the tests see 0.125,
    // 0.25 and 0.375, so the collider comes on at the third resume.
    float elapsed = FrameDelta();
    for (;;) {
        co_await engine::NextFrame{};
        if (elapsed >= StoneDropConstants::ACTIVATE_COLLIDER_AFTER_SCALE) break;
        elapsed += FrameDelta();
    }
    SwitchCollider(Collider, true);
    ScaleUp = {};
}

engine::Routine WaterDropViewBehaviour::LifeCycle() {
    if (RB != nullptr) RB->setSimulated(false);
    SwitchCollider(Collider, false);
    engine::Transform& t = cachedTransform();
    t.setLocalScale({0.0f, 0.0f, 1.0f});
    float elapsed = FrameDelta();
    for (;;) {
        co_await engine::NextFrame{};
        if (elapsed >= WaterDropConstants::SCALE_UP_TIME) break;
        // The break above keeps s below 1. At 0.04 s a frame the scale goes 0.4, 0.8, and the line
        // after the loop then sets exactly 1.
        const float s = elapsed / WaterDropConstants::SCALE_UP_TIME;
        t.setLocalScale({s, s, 1.0f});
        elapsed += FrameDelta();
    }
    t.setLocalScale({1.0f, 1.0f, 1.0f});
    if (RB != nullptr) RB->setSimulated(true);
    elapsed = FrameDelta();
    for (;;) {
        co_await engine::NextFrame{};
        if (elapsed >= WaterDropConstants::ACTIVATE_COLLIDER_AFTER_SCALE) break;
        elapsed += FrameDelta();
    }
    SwitchCollider(Collider, true);
    ScaleUp = {};
}

}  // namespace bix
