/*
 * Keeps a view and its entity pointing at each other, and passes each link and unlink on to the
 * listeners gathered when the view wakes. Listeners that join the object later are not told.
 */
#include "presentation/view/ViewBehaviour.h"

#include "engine/core/Log.h"

namespace bix {

void EntityListenerBehaviour::Link(GameEntity* e, Contexts& ctxs) {
    entity = e;
    contexts = &ctxs;
    OnLink();
}

void EntityListenerBehaviour::UnLink() {
    // Runs while entity is still set, so a subclass can detach from it here.
    OnUnLink();
    entity = nullptr;
}

void ViewBehaviour::onWake() {
    std::vector<EntityListenerBehaviour*> found;
    sceneObject().findAllInTree(found, true);
    entityListeners.assign(found.begin(), found.end());
    OnAwake();
}

void ViewBehaviour::onRemoved() {
    if (isLinked) Unlink();
}

void ViewBehaviour::Link(GameEntity* e, Contexts& ctx) {
    if (isLinked) {
        engine::Log::error("Gameobject is already linked to entity. " + sceneObject().name(), &sceneObject());
        // The old entity must not keep a View that points here.
        Unlink();
    }
    // Comes before any field is set: if it throws, this view still counts as unlinked.
    e->AddView(this);
    Entity = e;
    contexts = &ctx;
    isLinked = true;
    for (const auto& listener : entityListeners)
        if (EntityListenerBehaviour* l = listener.get()) l->Link(e, ctx);
    OnLink();
}

void ViewBehaviour::Unlink() {
    if (!isLinked) {
        engine::Log::error("Gameobject is not linked to entity. " + sceneObject().name(), &sceneObject());
        return;
    }
    // Only this view's View: a destroyed entity may have been reused since.
    if (Entity != nullptr && Entity->hasView() && Entity->view()->Value == this) Entity->RemoveView();
    for (const auto& listener : entityListeners)
        if (EntityListenerBehaviour* l = listener.get()) l->UnLink();
    isLinked = false;
    OnUnlink();
}

GameEntity* LinkedEntityOf(const engine::SceneObject& object) {
    // Entity outlives the link, so isLinked decides whether it may be handed out.
    const ViewBehaviour* view = object.find<ViewBehaviour>();
    return view != nullptr && view->isLinked ? view->Entity : nullptr;
}

}  // namespace bix
