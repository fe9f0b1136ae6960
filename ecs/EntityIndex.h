#pragma once

#include <functional>
#include <string>
#include <utility>

#include "ecs/AERC.h"
#include "ecs/Entity.h"
#include "ecs/Group.h"
#include "ecs/Object.h"

namespace bix {

// A named look-up structure over a group, registered on its context.
class IEntityIndex : public Object {
public:
    virtual const std::string& name() const = 0;
};

// An index over a group with one key per entity, read from the entity (and, while an entity leaves
// the group, from the component that left). Active from construction.
template <class TEntity, class TKey>
class AbstractEntityIndex : public IEntityIndex {
public:
    using GetKey = std::function<TKey(TEntity* entity, IComponent* component)>;

    AbstractEntityIndex(std::string name, GroupBase& group, GetKey getKey)
        : _name(std::move(name)), _group(group), _getKey(std::move(getKey)) {}
    AbstractEntityIndex(const AbstractEntityIndex&) = delete;
    AbstractEntityIndex& operator=(const AbstractEntityIndex&) = delete;

    const std::string& name() const override { return _name; }
    std::string ToString() const override { return _name; }

    virtual void Activate() {
        _group.OnEntityAdded.template Add<&AbstractEntityIndex::HandleAdded>(this);
        _group.OnEntityRemoved.template Add<&AbstractEntityIndex::HandleRemoved>(this);
    }
    virtual void Deactivate() {
        _group.OnEntityAdded.template Remove<&AbstractEntityIndex::HandleAdded>(this);
        _group.OnEntityRemoved.template Remove<&AbstractEntityIndex::HandleRemoved>(this);
        clear();
    }

protected:
    virtual void addEntity(const TKey& key, TEntity* entity) = 0;
    virtual void removeEntity(const TKey& key, TEntity* entity) = 0;
    virtual void clear() = 0;

    GroupBase& group() const noexcept { return _group; }
    TKey KeyOf(TEntity* entity, IComponent* component) const { return _getKey(entity, component); }

    // Whether this index counts as an owner of the entity: always with a counting-only counter; with
    // an owner-checking counter, only when it lists the index.
    bool IsRetainedByThis(const Entity* entity) const {
        const auto* safe = dynamic_cast<const SafeAERC*>(&entity->aerc());
        return safe == nullptr || safe->Contains(this);
    }

private:
    void HandleAdded(GroupBase*, Entity* entity, int, IComponent* component) {
        auto* e = static_cast<TEntity*>(entity);
        addEntity(_getKey(e, component), e);
    }
    void HandleRemoved(GroupBase*, Entity* entity, int, IComponent* component) {
        auto* e = static_cast<TEntity*>(entity);
        removeEntity(_getKey(e, component), e);
    }

    std::string _name;
    GroupBase& _group;
    GetKey _getKey;
};

}  // namespace bix
