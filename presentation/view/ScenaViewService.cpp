/*
 * Ties placed views to entities and releases them through the entity's own destroy event: Connect
 * registers this service as listener, and OnDestroy leads to Destroy, which finds the object
 * through the View component. Initialize has to run before Connect.
 */
#include "presentation/view/ScenaViewService.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace bix {

void ScenaViewService::Connect(GameEntity* gameEntity, IView* view) {
    if (_contexts == nullptr) throw std::logic_error("ScenaViewService::Connect before Initialize");
    view->Link(gameEntity, *_contexts);
    // Comes after Link, so a link that throws leaves no listener on the entity.
    gameEntity->AddGameDestroyListener(this);
}

void ScenaViewService::Destroy(GameEntity* gameEntity) {
    if (!gameEntity->hasView()) return;
    auto* component = dynamic_cast<engine::Component*>(gameEntity->view()->Value);
    if (component == nullptr) {
        engine::Log::error("Missing view for destroyed entity " + gameEntity->ToString());
        return;
    }
    // Taken before Unlink, which in ViewBehaviour removes the entity's View; hiding still needs
    // the object.
    engine::SceneObject& object = component->sceneObject();
    if (IView* view = object.find<IView>()) {
        view->Unlink();
    } else {
        engine::Log::error("Missing view on " + object.name() + " for destroyed entity " + gameEntity->ToString(),
                           &object);
    }
    if (gameEntity->isRemoveAssetIfDestroyed()) object.setActive(false);
}

}  // namespace bix
