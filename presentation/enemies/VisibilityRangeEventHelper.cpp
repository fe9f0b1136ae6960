/*
 * Ties two range listeners to an entity, then calls the one that fits its present state, because
 * registering alone reports only later changes. The Position has to be settled before that.
 */
#include "presentation/enemies/VisibilityRangeEventHelper.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace bix {

void VisibilityRangeEventHelper::InitializeEvent(GameEntity* entity, IInVisibilityRangeListener* listener,
                                                 IInVisibilityRangeRemovedListener* removedListener) {
    if (entity == nullptr || !entity->hasVisibilityRange()) return;
    // A Position already there is kept. The cast reaches a transform only when the listener is
    // also a scene component.
    if (!entity->hasPosition()) {
        if (const auto* owner = dynamic_cast<const engine::Component*>(listener))
            entity->AddPosition(owner->transform().position());
        else
            engine::Log::warning("A visibility range listener that is no scene component gave its entity no Position");
    }
    entity->AddInVisibilityRangeListener(listener);
    entity->AddInVisibilityRangeRemovedListener(removedListener);
    if (entity->isInVisibilityRange())
        listener->OnInVisibilityRange(entity);
    else
        removedListener->OnInVisibilityRangeRemoved(entity);
}

}  // namespace bix
