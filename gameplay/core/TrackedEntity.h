#pragma once

// The one entity of a group (the player, the camera), followed through the group's added and
// removed events and read through a checked handle, so a destroyed or reused entity reads as none.

#include "gameplay/core/EntityHandle.h"
#include "gameplay/core/GroupWatch.h"
#include "generated/Contexts.h"

namespace bix {

class TrackedEntity {
public:
    explicit TrackedEntity(Group<GameEntity>& group)
        : _watch(
              group,
              [this](GroupBase*, Entity* e, int, IComponent*) { _entity = EntityHandle(static_cast<GameEntity*>(e)); },
              [this](GroupBase*, Entity* e, int, IComponent*) {
                  if (_entity.refersTo(e)) _entity.reset();
              }) {
        for (GameEntity* e : group.GetEntities()) _entity = EntityHandle(e);
    }

    GameEntity* get() const { return _entity.get(); }

private:
    EntityHandle<GameEntity> _entity;
    GroupWatch _watch;
};

}  // namespace bix
