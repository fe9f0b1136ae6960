/*
 * Remembers the flagged entities once, then replaces their Position from the transform on each
 * Execute; entities flagged later are not followed until Initialize runs again.
 */
#include "gameplay/physics/AutoUpdatePositionSystem.h"

#include "engine/scene/Transform.h"

namespace bix {

AutoUpdatePositionSystem::AutoUpdatePositionSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AutoUpdatePosition())) {}

void AutoUpdatePositionSystem::Initialize() {
    std::vector<GameEntity*>& buffer = GameContext::EntityBuffer;
    _group.GetEntities(buffer);
    _entities.clear();
    for (GameEntity* e : buffer) _entities.push_back({e, e->creationIndex()});
    buffer.clear();
}

void AutoUpdatePositionSystem::Execute() {
    for (const Followed& f : _entities) {
        GameEntity* e = f.entity;
        // The creation index catches an entity object that is enabled again but now stands for
        // another entity.
        if (!e->isEnabled() || e->creationIndex() != f.creationIndex || !e->hasTransform()) continue;
        if (const engine::Transform* t = e->transform()->Transform.get()) e->ReplacePosition(t->position());
    }
}

}  // namespace bix
