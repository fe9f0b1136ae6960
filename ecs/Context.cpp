#include "ecs/Context.h"

#include <stdexcept>

#include "ecs/MorvelException.h"

namespace bix {

ContextBase::ContextBase(int totalComponents, std::span<IComponent* const> flagComponents, int startCreationIndex,
                         std::shared_ptr<const ContextInfo> contextInfo, AercFactory aercFactory,
                         EntityFactory entityFactory)
    : _totalComponents(totalComponents),
      _flagComponents(flagComponents.begin(), flagComponents.end()),
      _totalFlagComponents(static_cast<int>(flagComponents.size())),
      _totalNonFlagComponents(totalComponents - static_cast<int>(flagComponents.size())),
      _creationIndex(startCreationIndex) {
    if (totalComponents < 0 || _totalNonFlagComponents < 0)
        throw std::invalid_argument("a context needs at least as many components as flag components");
    if (contextInfo) {
        _contextInfo = std::move(contextInfo);
        if (_contextInfo->componentNames.size() != static_cast<std::size_t>(totalComponents))
            throw ContextInfoException(_contextInfo->name, totalComponents, *_contextInfo);
    } else {
        std::vector<std::string> names;
        for (int i = 0; i < totalComponents; ++i) names.push_back("Index " + std::to_string(i));
        _contextInfo =
            std::make_shared<ContextInfo>("Unnamed Context", std::move(names),
                                          std::vector<const ComponentType*>(static_cast<std::size_t>(totalComponents)));
    }
    _aercFactory = aercFactory ? std::move(aercFactory)
                               : AercFactory([](Entity* entity) { return std::make_unique<SafeAERC>(entity); });
    _entityFactory =
        entityFactory ? std::move(entityFactory) : EntityFactory([] { return std::make_unique<Entity>(); });
    _groupsForIndex.resize(static_cast<std::size_t>(totalComponents));
    _componentPools.resize(static_cast<std::size_t>(totalComponents));
}

ContextBase::~ContextBase() {
    // Indices release what they hold while the entities still exist.
    _entityIndices.clear();
}

Entity* ContextBase::CreateEntity() {
    Entity* entity;
    if (!_reusableEntities.empty()) {
        entity = _reusableEntities.back();
        _reusableEntities.pop_back();
        entity->Reactivate(_creationIndex++);
    } else {
        std::unique_ptr<Entity> made = _entityFactory();
        entity = made.get();
        std::unique_ptr<IAERC> aerc = _aercFactory(entity);
        _ownedEntities.push_back(std::move(made));
        entity->Initialize(_creationIndex++, _totalComponents, _flagComponents, &_componentPools, _contextInfo,
                           std::move(aerc));
    }
    _entities.Add(entity);
    entity->Retain(this);
    _entitiesCacheValid = false;
    entity->SubscribeOwner(this);
    OnEntityCreated(this, entity);
    return entity;
}

void ContextBase::DestroyAllEntities() {
    // Destroys until none is alive, so entities made by handlers during the destruction are
    // destroyed too rather than dropped from the alive set while they still live in groups.
    while (Entity* entity = _entities.First()) entity->Destroy();
    if (!_retainedEntities.empty()) {
        std::vector<Entity*> retained;
        _retainedEntities.AppendTo(retained);
        throw ContextStillHasRetainedEntitiesException(*this, retained);
    }
}

void ContextBase::Reset() {
    DestroyAllEntities();
    ResetCreationIndex();
}

EntityArray<Entity> ContextBase::GetEntities() {
    if (!_entitiesCacheValid) {
        RebuildEntityArray(_entitiesCache, _entities);
        _entitiesCacheValid = true;
    }
    return EntityArray<Entity>(_entitiesCache);
}

void ContextBase::ThrowArrayTooShort(std::size_t length, std::size_t count) {
    throw std::invalid_argument("The array of " + std::to_string(length) + " elements is too short for " +
                                std::to_string(count) + " entities.");
}

int ContextBase::GetEntities(std::span<Entity*> array) const {
    const auto count = static_cast<std::size_t>(_entities.count());
    if (array.size() < count) ThrowArrayTooShort(array.size(), count);
    std::size_t i = 0;
    for (Entity* e : _entities) array[i++] = e;
    return static_cast<int>(count);
}

std::vector<Entity*>& ContextBase::GetEntities(std::vector<Entity*>& list) const {
    list.clear();
    _entities.AppendTo(list);
    return list;
}

std::unique_ptr<GroupBase> ContextBase::MakeGroup(const MatcherBase& matcher) {
    return std::make_unique<GroupBase>(matcher);
}

GroupBase& ContextBase::GetGroup(const MatcherBase& matcher) {
    auto found = _groups.find(matcher);
    if (found != _groups.end()) return *found->second;
    for (int index : matcher.indices())
        if (index < 0 || index >= _totalComponents)
            throw std::out_of_range("Matcher " + matcher.ToString() + " names index " + std::to_string(index) +
                                    " outside the " + std::to_string(_totalComponents) + " components of '" +
                                    ToString() + "'");
    std::unique_ptr<GroupBase> made = MakeGroup(matcher);
    GroupBase* group = made.get();
    for (Entity* entity : _entities) group->HandleEntitySilently(entity);
    _groups.emplace(matcher, std::move(made));
    for (int index : matcher.indices()) _groupsForIndex[static_cast<std::size_t>(index)].push_back(group);
    OnGroupCreated(this, group);
    return *group;
}

void ContextBase::AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex) {
    const std::string& name = entityIndex->name();
    if (_entityIndices.count(name)) throw ContextEntityIndexDoesAlreadyExistException(*this, name);
    _entityIndices.emplace(name, std::move(entityIndex));
}

IEntityIndex* ContextBase::GetEntityIndex(const std::string& name) const {
    auto it = _entityIndices.find(name);
    return it == _entityIndices.end() ? nullptr : it->second.get();
}

std::unique_ptr<ContextBase::CallbackList> ContextBase::TakeCallbackList() {
    if (_groupChangedListPool.empty()) return std::make_unique<CallbackList>();
    std::unique_ptr<CallbackList> list = std::move(_groupChangedListPool.back());
    _groupChangedListPool.pop_back();
    return list;
}

void ContextBase::ReturnCallbackList(std::unique_ptr<CallbackList> list) noexcept {
    list->clear();
    // The pool's capacity covers the deepest nesting seen so far; growing it is the only allocation.
    try {
        _groupChangedListPool.push_back(std::move(list));
    } catch (...) {}
}

void ContextBase::HandleComponentAddedOrRemoved(Entity* entity, int index, IComponent* component) {
    const auto slot = static_cast<std::size_t>(index);
    if (_groupsForIndex[slot].empty()) return;
    // The list goes back to the pool also when a subscriber throws.
    struct Lease {
        ContextBase& context;
        std::unique_ptr<CallbackList> list;
        ~Lease() { context.ReturnCallbackList(std::move(list)); }
    } lease{*this, TakeCallbackList()};
    CallbackList& callbacks = *lease.list;
    for (GroupBase* group : _groupsForIndex[slot]) callbacks.push_back(group->HandleEntity(entity));
    // Groups made by a subscriber are appended behind; index access stays valid.
    for (std::size_t i = 0; i < callbacks.size(); ++i)
        if (callbacks[i]) GroupChanged::Invoke(callbacks[i], _groupsForIndex[slot][i], entity, index, component);
}

void ContextBase::HandleComponentReplaced(Entity* entity, int index, IComponent* previous, IComponent* replacement) {
    const auto slot = static_cast<std::size_t>(index);
    for (std::size_t i = 0; i < _groupsForIndex[slot].size(); ++i)
        _groupsForIndex[slot][i]->UpdateEntity(entity, index, previous, replacement);
}

void ContextBase::HandleDestroyEntity(Entity* entity) {
    if (!_entities.Remove(entity))
        throw ContextDoesNotContainEntityException("'" + ToString() + "' cannot destroy " + entity->ToString() + "!",
                                                   "This cannot happen!?!");
    _entitiesCacheValid = false;
    OnEntityWillBeDestroyed(this, entity);
    entity->InternalDestroy();
    OnEntityDestroyed(this, entity);
    if (entity->retainCount() == 1) {
        entity->UnsubscribeOwnerReleased();
        _reusableEntities.push_back(entity);
        entity->Release(this);
        entity->RemoveAllOnEntityReleasedHandlers();
    } else {
        _retainedEntities.Add(entity);
        entity->Release(this);
    }
}

void ContextBase::HandleEntityReleased(Entity* entity) {
    if (entity->isEnabled()) throw EntityIsNotDestroyedException("Cannot release " + entity->ToString() + "!");
    entity->RemoveAllOnEntityReleasedHandlers();
    _retainedEntities.Remove(entity);
    _reusableEntities.push_back(entity);
}

}  // namespace bix
