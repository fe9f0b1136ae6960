#pragma once

// Views and behaviours of level decor: covers that hide the player, and checkpoint sprites sized
// to the checkpoint's box.

#include "framework/core/Behaviours.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

// A cover disappears from the scene when its entity is destroyed.
class CoverViewBehaviour final : public ViewBehaviour {
protected:
    void OnLink() override;
};

// Scales its object to the 2D box collider on it or on a parent: 25 sprite units per world unit.
class CheckpointSpriteResizer final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float kUnitsPerBoxUnit = 25.0f;

    void Resize();

protected:
    void TarnAwake() override { Resize(); }
};

}  // namespace bix
