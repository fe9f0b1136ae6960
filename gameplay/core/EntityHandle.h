#pragma once

// An entity remembered across frames. Entities are pooled and come back as other entities, so
// the handle keeps the creation index it saw and reads as none once the entity was destroyed or
// reused.

#include "ecs/Entity.h"

namespace bix {

template <class TEntity>
class EntityHandle {
public:
    EntityHandle() = default;
    explicit EntityHandle(TEntity* entity)
        : _entity(entity), _creationIndex(entity != nullptr ? entity->creationIndex() : 0) {}

    TEntity* get() const {
        if (_entity == nullptr || !_entity->isEnabled() || _entity->creationIndex() != _creationIndex) return nullptr;
        return _entity;
    }
    void reset() { _entity = nullptr; }
    bool refersTo(const Entity* entity) const { return entity != nullptr && get() == entity; }

private:
    TEntity* _entity = nullptr;
    int _creationIndex = 0;
};

}  // namespace bix
