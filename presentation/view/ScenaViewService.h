#pragma once

// Links the views placed in a level scene to their entities and unlinks them when the entity is
// destroyed. The application controller makes one and keeps it in Services::ViewToEntityService.

#include "data/templates/ViewToEntityService.h"
#include "generated/Contexts.h"

namespace bix {

class ScenaViewService final : public IGameDestroyListener, public IViewToEntityService {
public:
    void Initialize(Contexts& contexts) { _contexts = &contexts; }
    // Links the view, then listens for the entity's destruction.
    void Connect(GameEntity* gameEntity, IView* view) override;
    void OnDestroy(GameEntity* entity) override { Destroy(entity); }
    // Unlinks the view of an entity that has one and, with RemoveAssetIfDestroyed, hides its object.
    // The object itself is never destroyed.
    void Destroy(GameEntity* gameEntity);

private:
    Contexts* _contexts = nullptr;
};

}  // namespace bix
