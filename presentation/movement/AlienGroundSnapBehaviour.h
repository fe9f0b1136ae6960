#pragma once

// Keeps the linked alien SnapDistance above the ground straight below it, every frame while linked.

#include <array>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class AlienGroundSnapBehaviour : public EntityListenerBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    static constexpr engine::Within kSnapRange{0.0, 10.0};  // what content may set
    float SnapDistance = 0.0f;

    template <class V>
    void fields(V& v) {
        v("SnapDistance", SnapDistance, kSnapRange);
    }

    void SnapToGround(Vector3 position);

protected:
    void TarnAwake() override { setEnabled(false); }
    void OnLink() override { setEnabled(true); }
    void OnUnLink() override { setEnabled(false); }
    void onFrame() override;

private:
    static inline std::array<engine::RayHit2D, 30> hits{};
};

}  // namespace bix
