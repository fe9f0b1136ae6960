#pragma once

// Systems of the view link: the two that release views as the game scene is left (they act only
// at tear-down of the game systems), and the one that links an entity's scene object to it.

#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"

namespace bix {

// Flags Destroy on every entity that shows a view.
class DestroyVisibleEntitiesBeforeSceneLoadSystem final : public ITearDownSystem {
public:
    explicit DestroyVisibleEntitiesBeforeSceneLoadSystem(Contexts& contexts);
    void TearDown() override;

private:
    Group<GameEntity>& _group;
};

// Unlinks the placed views (entities not Visible) while their scene is still loaded; the view
// pool releases the Visible ones when it sees Destroy.
class UnlinkEntitiesBeforeSceneLoadSystem final : public ITearDownSystem {
public:
    explicit UnlinkEntitiesBeforeSceneLoadSystem(Contexts& contexts);
    void TearDown() override;

private:
    Group<GameEntity>& _group;
};

// Gives each entity that gains a GameObject the EntityLink that ties that object to it.
class CreateEntityLinkSystem final : public UnfilteredReactiveSystem<GameEntity> {
public:
    explicit CreateEntityLinkSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<GameEntity*>& entities) override;
};

}  // namespace bix
