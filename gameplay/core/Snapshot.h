#pragma once

// Walks a snapshot of a group in the Game context's shared buffer, so the rules may change the
// entities (and their group membership) while it runs.

#include <vector>

#include "generated/Contexts.h"

namespace bix {

template <class F>
void EachOf(Group<GameEntity>& group, F&& f) {
    std::vector<GameEntity*>& buffer = GameContext::EntityBuffer;
    group.GetEntities(buffer);
    for (GameEntity* e : buffer) f(e);
    buffer.clear();
}

}  // namespace bix
