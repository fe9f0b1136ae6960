#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ecs/EntityArray.h"
#include "ecs/EntitySet.h"
#include "ecs/Event.h"
#include "ecs/Matcher.h"
#include "ecs/Object.h"

namespace bix {

class Entity;
class IComponent;
class GroupBase;

using GroupChanged = Event<GroupBase*, Entity*, int, IComponent*>;
using GroupUpdated = Event<GroupBase*, Entity*, int, IComponent*, IComponent*>;

// Which announcement of a group a collector listens to.
enum class GroupEvent : std::uint8_t { Added = 0, Removed = 1, AddedOrRemoved = 2 };

// The live set of a context's entities that a matcher accepts. Only its context changes the
// membership; each member is retained by the group.
class GroupBase : public Object {
public:
    GroupChanged OnEntityAdded;
    GroupChanged OnEntityRemoved;
    GroupUpdated OnEntityUpdated;

    explicit GroupBase(const MatcherBase& matcher);
    ~GroupBase() override;
    GroupBase(const GroupBase&) = delete;
    GroupBase& operator=(const GroupBase&) = delete;

    const MatcherBase& matcher() const noexcept { return _matcher; }
    int count() const noexcept { return _entities.count(); }
    bool ContainsEntity(const Entity* entity) const noexcept { return _entities.Contains(entity); }

    // Adds or removes the entity as the matcher says, without events.
    void HandleEntitySilently(Entity* entity);
    // As HandleEntitySilently, and returns the subscribers to tell (added or removed) when the
    // membership changed, else nothing. The caller calls them.
    GroupChanged::Snapshot HandleEntity(Entity* entity);
    // A member's matched component was replaced: removed (previous), added (new), updated.
    void UpdateEntity(Entity* entity, int index, IComponent* previousComponent, IComponent* newComponent);

    // The members in set order, cached until membership changes.
    EntityArray<Entity> GetEntities();
    // Empties the buffer and fills it with the members.
    std::vector<Entity*>& GetEntities(std::vector<Entity*>& buffer) const;
    // The one member; nullptr when empty; GroupSingleEntityException when there are more.
    Entity* GetSingleEntity();
    EntitySet::iterator begin() const { return _entities.begin(); }
    EntitySet::iterator end() const { return _entities.end(); }
    std::string ToString() const override;

private:
    bool AddSilently(Entity* entity);
    bool RemoveSilently(Entity* entity);

    MatcherBase _matcher;
    EntitySet _entities;
    std::shared_ptr<std::vector<Entity*>> _entitiesCache;
    bool _entitiesCacheValid = false;
    Entity* _singleEntityCache = nullptr;
    mutable std::optional<std::string> _toStringCache;
};

// The group of one context's entity type.
template <class TEntity>
class Group final : public GroupBase {
public:
    using GroupBase::GroupBase;

    EntityArray<TEntity> GetEntities() { return EntityArray<TEntity>(GroupBase::GetEntities()); }
    std::vector<TEntity*>& GetEntities(std::vector<TEntity*>& buffer) const {
        buffer.clear();
        for (Entity* e : *this) buffer.push_back(static_cast<TEntity*>(e));
        return buffer;
    }
    TEntity* GetSingleEntity() { return static_cast<TEntity*>(GroupBase::GetSingleEntity()); }
};

}  // namespace bix
