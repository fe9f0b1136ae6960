/*
 * Releases views at tear-down and ties scene objects to their entities. Both tear-down systems
 * copy the View group into the shared GameContext::EntityBuffer and empty it afterwards, so
 * neither may run while other code is using that buffer.
 */
#include "presentation/view/ViewSystems.h"

#include "framework/core/EntityLink.h"

namespace bix {

DestroyVisibleEntitiesBeforeSceneLoadSystem::DestroyVisibleEntitiesBeforeSceneLoadSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::View())) {}

void DestroyVisibleEntitiesBeforeSceneLoadSystem::TearDown() {
    std::vector<GameEntity*>& buffer = GameContext::EntityBuffer;
    _group.GetEntities(buffer);
    for (GameEntity* e : buffer) e->isDestroy(true);
    buffer.clear();
}

UnlinkEntitiesBeforeSceneLoadSystem::UnlinkEntitiesBeforeSceneLoadSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::View())) {}

void UnlinkEntitiesBeforeSceneLoadSystem::TearDown() {
    std::vector<GameEntity*>& buffer = GameContext::EntityBuffer;
    _group.GetEntities(buffer);
    // Walks the copy because Unlink can remove View and so change the group. Visible entities are
    // left to the pool.
    for (GameEntity* e : buffer)
        if (!e->isVisible() && e->hasView()) e->view()->Value->Unlink();
    buffer.clear();
}

CreateEntityLinkSystem::CreateEntityLinkSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.game(), GameMatcher::GameObject())) {}

void CreateEntityLinkSystem::Execute(const std::vector<GameEntity*>& entities) {
    // This system has no filter, so a GameObject removed or emptied since the trigger is skipped
    // here.
    for (GameEntity* e : entities)
        if (e->hasGameObject())
            if (engine::SceneObject* object = e->gameObject()->GameObject.get()) e->AddEntityLink(&Link(*object, e));
}

}  // namespace bix
