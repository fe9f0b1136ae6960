#include "ecs/Group.h"

#include "ecs/Entity.h"
#include "ecs/MorvelException.h"

namespace bix {

std::shared_ptr<const std::vector<Entity*>> RebuildEntityArray(std::shared_ptr<std::vector<Entity*>>& cache,
                                                               const EntitySet& members) {
    if (!cache || cache.use_count() > 1) cache = std::make_shared<std::vector<Entity*>>();
    cache->clear();
    members.AppendTo(*cache);
    return cache;
}

GroupBase::GroupBase(const MatcherBase& matcher) : _matcher(matcher) {}
GroupBase::~GroupBase() = default;

bool GroupBase::AddSilently(Entity* entity) {
    if (!entity->isEnabled() || !_entities.Add(entity)) return false;
    _entitiesCacheValid = false;
    _singleEntityCache = nullptr;
    entity->Retain(this);
    return true;
}

bool GroupBase::RemoveSilently(Entity* entity) {
    if (!_entities.Remove(entity)) return false;
    _entitiesCacheValid = false;
    _singleEntityCache = nullptr;
    entity->Release(this);
    return true;
}

void GroupBase::HandleEntitySilently(Entity* entity) {
    if (_matcher.Matches(*entity))
        AddSilently(entity);
    else
        RemoveSilently(entity);
}

GroupChanged::Snapshot GroupBase::HandleEntity(Entity* entity) {
    if (_matcher.Matches(*entity)) return AddSilently(entity) ? OnEntityAdded.snapshot() : nullptr;
    return RemoveSilently(entity) ? OnEntityRemoved.snapshot() : nullptr;
}

void GroupBase::UpdateEntity(Entity* entity, int index, IComponent* previousComponent, IComponent* newComponent) {
    if (!_entities.Contains(entity)) return;
    OnEntityRemoved(this, entity, index, previousComponent);
    OnEntityAdded(this, entity, index, newComponent);
    OnEntityUpdated(this, entity, index, previousComponent, newComponent);
}

EntityArray<Entity> GroupBase::GetEntities() {
    if (!_entitiesCacheValid) {
        RebuildEntityArray(_entitiesCache, _entities);
        _entitiesCacheValid = true;
    }
    return EntityArray<Entity>(_entitiesCache);
}

std::vector<Entity*>& GroupBase::GetEntities(std::vector<Entity*>& buffer) const {
    buffer.clear();
    _entities.AppendTo(buffer);
    return buffer;
}

Entity* GroupBase::GetSingleEntity() {
    if (_singleEntityCache) return _singleEntityCache;
    const int c = _entities.count();
    if (c == 0) return nullptr;
    if (c > 1) throw GroupSingleEntityException(*this);
    _singleEntityCache = _entities.First();
    return _singleEntityCache;
}

std::string GroupBase::ToString() const {
    if (!_toStringCache) _toStringCache = "Group(" + _matcher.ToString() + ")";
    return *_toStringCache;
}

}  // namespace bix
