#include "ecs/Context.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "ecs/MorvelException.h"

namespace bix {

ContextBase::ContextBase(int totalComponents, std::span<IComponent* const> flagComponents, int startCreationIndex,
                         std::shared_ptr<const ContextInfo> contextInfo, AercFactory aercFactory,
                         EntityFactory entityFactory)
    : ContextBase(totalComponents, flagComponents, startCreationIndex, std::move(contextInfo), std::move(aercFactory),
                  std::move(entityFactory), EntityLayout{sizeof(Entity), alignof(Entity), [](void* storage) -> Entity* {
                                                             return ::new (storage) Entity();
                                                         }}) {}

ContextBase::ContextBase(int totalComponents, std::span<IComponent* const> flagComponents, int startCreationIndex,
                         std::shared_ptr<const ContextInfo> contextInfo, AercFactory aercFactory,
                         EntityFactory entityFactory, EntityLayout layout)
    : _flagComponents(flagComponents.begin(), flagComponents.end()),
      _entitySlabs(layout),
      _totalComponents(totalComponents),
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
    _entityFactory = std::move(entityFactory);
    _groupsForIndex.resize(static_cast<std::size_t>(totalComponents));
    _componentPools.resize(static_cast<std::size_t>(totalComponents));
    _shape.totalNonFlagComponents = _totalNonFlagComponents;
    _shape.totalFlagComponents = _totalFlagComponents;
    _shape.dataWords = Entity::GetArrayLength(_totalNonFlagComponents, Entity::FLAG_BUCKET_SIZE);
    _shape.flagWords = Entity::GetArrayLength(_totalFlagComponents, Entity::FLAG_BUCKET_SIZE);
    _shape.flagComponents = _flagComponents;
    _shape.componentPools = &_componentPools;
    _shape.contextInfo = _contextInfo;
    _shape.owner = this;
    _blocks.dataComponents = _totalNonFlagComponents;
}

ContextBase::~ContextBase() {
    // Indices release what they hold while the entities still exist.
    _entityIndices.clear();
}

ContextBase::EntitySlabs::~EntitySlabs() {
    for (const Slab& slab : _slabs) {
        for (std::size_t i = 0; i < slab.used; ++i)
            std::launder(reinterpret_cast<Entity*>(static_cast<char*>(slab.storage) + i * _layout.size))->~Entity();
        ::operator delete(slab.storage, std::align_val_t(_layout.align));
    }
}

Entity* ContextBase::EntitySlabs::Make() {
    if (_slabs.empty() || _slabs.back().used == _slabs.back().capacity) {
        const std::size_t capacity = _slabs.empty() ? 8 : std::min<std::size_t>(_slabs.back().capacity * 2, 1024);
        detail::ReserveOneMore(_slabs);
        void* storage = ::operator new(capacity* _layout.size, std::align_val_t(_layout.align));
        _slabs.push_back(Slab{storage, capacity, 0});
    }
    Slab& slab = _slabs.back();
    Entity* made = _layout.construct(static_cast<char*>(slab.storage) + slab.used * _layout.size);
    ++slab.used;
    return made;
}

ContextBase::Blocks::~Blocks() {
    for (detail::EntityBlock* block : list) detail::EntityBlock::Free(block, dataComponents);
}

Entity* ContextBase::NewEntityObject() {
    if (!_entityFactory) return _entitySlabs.Make();
    detail::ReserveOneMore(_ownedEntities);
    _ownedEntities.push_back(_entityFactory());
    return _ownedEntities.back().get();
}

Entity* ContextBase::CreateEntity() {
    Entity* entity;
    if (!_reusableEntities.empty()) {
        entity = _reusableEntities.Pop();
        entity->Reactivate(_creationIndex++);
    } else {
        const unsigned object = _entityObjects;
        const unsigned block = object >> detail::EntityBlock::kLaneBits;
        if (block == _blocks.list.size()) {
            detail::ReserveOneMore(_blocks.list);
            _blocks.list.push_back(detail::EntityBlock::Make(&_shape, _totalNonFlagComponents));
        }
        entity = NewEntityObject();
        ++_entityObjects;
        std::unique_ptr<IAERC> aerc = _aercFactory(entity);
        entity->Attach(_creationIndex++, _blocks.list[block], object & (detail::EntityBlock::kLanes - 1),
                       std::move(aerc));
    }
    _entities.Add(entity);
    entity->Retain(this);
    _entitiesCacheValid = false;
    entity->SubscribeOwner();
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
    group->CompileFor(_totalNonFlagComponents);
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

void ContextBase::HandleComponentAddedOrRemoved(Entity* entity, int index, IComponent* component) {
    const std::vector<GroupBase*>& groups = _groupsForIndex[static_cast<std::size_t>(index)];
    // Every group settles its membership first, capturing the subscribers to tell; then they are
    // told in group order. Captures not reached because a subscriber threw are dropped.
    const std::size_t base = _routing.size();
    struct Unwind {
        std::vector<Routed>& routing;
        std::size_t base;
        ~Unwind() {
            if (routing.size() > base)
                routing.erase(routing.begin() + static_cast<std::ptrdiff_t>(base), routing.end());
        }
    } unwind{_routing, base};
    const bool flag = index >= _totalNonFlagComponents;
    const int bit = flag ? index - _totalNonFlagComponents : index;
    const int offset = flag ? bit >> 5 : -1 - (bit >> 5);
    const std::uint32_t mask = std::uint32_t{1} << (bit & 31);
    for (GroupBase* group : groups)
        if (GroupChanged* changed = group->SettleChange(entity, offset, mask); changed && !changed->empty())
            _routing.push_back(Routed{group, changed->capture()});
    // By position: a subscriber's own changes route above this one and may move the array.
    for (std::size_t i = base; i < _routing.size(); ++i) {
        GroupBase* group = _routing[i].group;
        GroupChanged::Capture subscribers = std::move(_routing[i].subscribers);
        subscribers.Invoke(group, entity, index, component);
    }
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
        _reusableEntities.Push(entity);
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
    _reusableEntities.Push(entity);
}

}  // namespace bix
