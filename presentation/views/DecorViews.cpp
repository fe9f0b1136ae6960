/*
 * Flags a cover's entity at link, and scales a checkpoint sprite from the nearest box collider as
 * its object wakes.
 */
#include "presentation/views/DecorViews.h"

#include "engine/core/Log.h"

namespace bix {

void CoverViewBehaviour::OnLink() { Entity->isRemoveAssetIfDestroyed(true); }

void CheckpointSpriteResizer::Resize() {
    const engine::BoxShape2D* box = sceneObject().findInAncestors<engine::BoxShape2D>(true);
    if (box == nullptr) {
        engine::Log::error("No box collider to size the checkpoint sprite " + sceneObject().name(), &sceneObject());
        return;
    }
    // A 2 by 3 box gives a scale of 50 by 75.
    cachedTransform().setLocalScale({kUnitsPerBoxUnit * box->size.x, kUnitsPerBoxUnit * box->size.y, 1.0f});
}

}  // namespace bix
