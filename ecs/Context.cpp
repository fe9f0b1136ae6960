/*
 * Creates, reuses and destroys entities, and keeps groups up to date with their changes.
 * CreateEntity takes a reusable object or attaches a new one to a lane of a storage block, adds it
 * to the alive set and retains it; destruction moves it to the reusable stack, or to the retained
 * set until its other owners let go. Component changes come in through
 * HandleComponentAddedOrRemoved, where the affected groups settle before subscribers hear of it.
 * GetGroup makes groups on demand, and Reserve lays out room ahead for entities, components,
 * groups, indices and registered reservers.
 */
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

// Component indices are split in two, data components first and flag components last. With 10
// components of which 3 are flags, 0 to 6 are data and 7 to 9 are flags;
// HandleComponentAddedOrRemoved relies on this order to tell them apart.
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
    // Blocks are freed with the same number of data components they were made with; it is set
    // here, before the first block is made.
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
        // Slabs grow from 8 entities to 16, 32 and so on, up to 1024.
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

// A new entity object in the next lane of the blocks, attached and enabled.
Entity* ContextBase::AttachNewObject(int creationIndex) {
    // Objects fill the blocks in the order they are made: the high bits of the running number
    // choose the block, the low bits the lane in it. A new block is added when an object falls
    // past the last one.
    const unsigned object = _entityObjects;
    const unsigned block = object >> detail::EntityBlock::kLaneBits;
    if (block == _blocks.list.size()) {
        detail::ReserveOneMore(_blocks.list);
        _blocks.list.push_back(detail::EntityBlock::Make(&_shape, _totalNonFlagComponents));
    }
    Entity* entity = NewEntityObject();
    ++_entityObjects;
    std::unique_ptr<IAERC> aerc = _aercFactory(entity);
    entity->Attach(creationIndex, _blocks.list[block], object & (detail::EntityBlock::kLanes - 1), std::move(aerc));
    return entity;
}

Entity* ContextBase::CreateEntity() {
    Entity* entity;
    if (!_reusableEntities.empty()) {
        // The object freed last comes back first. It takes a fresh creation index, which tells two
        // uses of one object apart until the index is reset.
        entity = _reusableEntities.Pop();
        entity->Reactivate(_creationIndex++);
    } else {
        // As AttachNewObject, written out: the make path stays as short as it was.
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
    // This retain is the context's own share of the count; HandleDestroyEntity gives it back. Set
    // membership, retain and subscription are all in place before OnEntityCreated, so its handlers
    // meet a complete entity.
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
    // A destroyed entity that another owner, such as an undrained collector, still retains makes
    // this throw, so owners have to let go first. Reset then leaves the creation index as it was.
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

// The number is a total, not an addition: with 5 entity objects made, Reserve(8) makes 3 more. A
// smaller later call does not lower the reservation, which GetGroup also applies to groups made
// afterwards.
void ContextBase::Reserve(int entities) {
    if (entities < 0) throw std::invalid_argument("'" + ToString() + "' cannot reserve a negative number of entities");
    const auto count = static_cast<unsigned>(entities);
    // Objects made ahead wait among the reusable ones, as destroyed and released entities do, below
    // them: an object used before (with what its uses made) is taken again first.
    _reusableEntities.Reserve(count);
    if (_entityObjects < count) {
        // The spares have to go underneath, so the stack is emptied into this list, top first, and
        // pushed back in reverse, which restores its old order above them.
        std::vector<Entity*> used;
        while (!_reusableEntities.empty()) used.push_back(_reusableEntities.Pop());
        while (_entityObjects < count) {
            // Index 0 is a placeholder; CreateEntity passes the real one to Reactivate when it
            // takes the spare.
            Entity* spare = AttachNewObject(0);
            spare->MarkSpare();
            _reusableEntities.Push(spare);
        }
        for (auto e = used.rbegin(); e != used.rend(); ++e) _reusableEntities.Push(*e);
    }
    // The sets are given a key limit as well as a count. The limit is one above the largest key
    // among the objects from the slabs and the factory, so a largest key of 41 gives 42.
    std::uint32_t keyLimit = 0;
    auto limit = [&keyLimit](const Entity& e) { keyLimit = std::max(keyLimit, e.setKey() + 1); };
    _entitySlabs.ForEach(limit);
    for (const auto& owned : _ownedEntities) limit(*owned);
    _keyLimit = std::max(_keyLimit, keyLimit);
    _reservedEntities = std::max(_reservedEntities, entities);
    const auto members = static_cast<std::uint32_t>(_reservedEntities);

    _entities.Reserve(_keyLimit, members);
    _retainedEntities.Reserve(_keyLimit, members);
    if (!_entitiesCache) _entitiesCache = std::make_shared<std::vector<Entity*>>();
    _entitiesCache->reserve(members);
    _scratch.reserve(members);
    // Every data index gets its page in every block and room in its pool: which components play
    // will add is not known ahead.
    for (detail::EntityBlock* block : _blocks.list)
        for (int i = 0; i < _totalNonFlagComponents; ++i) detail::EntityBlock::WritablePage(block->pages()[i]);
    for (int i = 0; i < _totalNonFlagComponents; ++i) {
        const ComponentType* type = _contextInfo->componentTypes[static_cast<std::size_t>(i)];
        if (type == nullptr) continue;
        auto& pool = _componentPools[static_cast<std::size_t>(i)];
        if (!pool) pool = std::make_unique<ComponentStack>();
        pool->Reserve(*type, members);
    }
    std::size_t widest = 0;
    for (const std::vector<GroupBase*>& groups : _groupsForIndex) widest = std::max(widest, groups.size());
    // A routing holds at most one entry per group of the changed index, and a subscriber's own
    // change nests a routing above it; nesting deeper than this grows the array once.
    constexpr std::size_t kRoutingDepth = 8;
    _routing.reserve(widest * kRoutingDepth);
    for (auto& [matcher, group] : _groups) group->Reserve(_keyLimit, members);
    for (auto& [name, index] : _entityIndices) index->Reserve(_reservedEntities);
    // Goes by position, since a reserver that registers another while it runs may move the list;
    // the size is read again each time, so the new one is reached too.
    for (std::size_t i = 0; i < _reservers.size(); ++i) _reservers[i]->ReserveFor(*this);
}

void ContextBase::AddReserver(IContextReserver* reserver) { _reservers.push_back(reserver); }

void ContextBase::RemoveReserver(IContextReserver* reserver) noexcept {
    const auto found = std::find(_reservers.rbegin(), _reservers.rend(), reserver);
    // The base of a reverse iterator lies one element further on, so stepping once first gives the
    // position of the match itself: with three entries and the last matching, position 2 and not
    // the end.
    if (found != _reservers.rend()) _reservers.erase(std::next(found).base());
}

// Equal matchers share one group. The index check comes before anything is made or registered, so
// a refused matcher leaves the context as it was and cannot index _groupsForIndex out of bounds.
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
    group->_context = this;
    group->CompileFor(_totalNonFlagComponents);
    if (_reservedEntities > 0) group->Reserve(_keyLimit, static_cast<std::uint32_t>(_reservedEntities));
    // A group made late catches up with the entities already alive, before changes are routed to
    // it and before OnGroupCreated handlers see it.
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
    // A nested change starts at its own base, above the entries of the change that caused it, and
    // cuts the array back to there on leaving, also on an exception. If the outer change queued 3
    // captures, the nested one works from position 3 up.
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
    // Flag words are numbered 0, 1, 2 and data words -1, -2, -3, so one offset names a word of
    // either kind. With 40 data components, data index 35 gives offset -2, and flag index 75,
    // which is flag bit 35, gives offset 1; the mask is 1 << 3, or 8, in both cases.
    const int offset = flag ? bit >> 5 : -1 - (bit >> 5);
    const std::uint32_t mask = std::uint32_t{1} << (bit & 31);
    for (GroupBase* group : groups)
        if (GroupChanged* changed = group->SettleChange(entity, offset, mask); changed && !changed->empty())
            _routing.push_back(Routed{group, changed->capture()});
    // By position: a subscriber's own changes route above this one and may move the array.
    for (std::size_t i = base; i < _routing.size(); ++i) {
        GroupBase* group = _routing[i].group;
        // Moved out of the array before the call, because a nested change may grow the array and
        // leave a reference into it dangling.
        GroupChanged::Capture subscribers = std::move(_routing[i].subscribers);
        subscribers.Invoke(group, entity, index, component);
    }
}

void ContextBase::HandleDestroyEntity(Entity* entity) {
    // Leaving the alive set comes first, so a repeated destroy, or an entity of another context,
    // is refused before any handler runs.
    if (!_entities.Remove(entity))
        throw ContextDoesNotContainEntityException("'" + ToString() + "' cannot destroy " + entity->ToString() + "!",
                                                   "This cannot happen!?!");
    _entitiesCacheValid = false;
    OnEntityWillBeDestroyed(this, entity);
    entity->InternalDestroy();
    OnEntityDestroyed(this, entity);
    // A count of 1 is the context's own retain, so the object can be reused at once. The release
    // handler is unsubscribed first, because HandleEntityReleased would push the entity onto the
    // stack a second time.
    if (entity->retainCount() == 1) {
        entity->UnsubscribeOwnerReleased();
        _reusableEntities.Push(entity);
        entity->Release(this);
        entity->RemoveAllOnEntityReleasedHandlers();
    } else {
        // Another owner still holds it; one collector beside the context makes a count of 2. It
        // enters the retained set before the context lets go, and HandleEntityReleased moves it to
        // the reusable stack after the last release.
        _retainedEntities.Add(entity);
        entity->Release(this);
    }
}

void ContextBase::HandleEntityReleased(Entity* entity) {
    // An entity that is still enabled must not reach the reusable stack, where CreateEntity could
    // hand it out again while it lives; the throw comes before the sets change.
    if (entity->isEnabled()) throw EntityIsNotDestroyedException("Cannot release " + entity->ToString() + "!");
    entity->RemoveAllOnEntityReleasedHandlers();
    _retainedEntities.Remove(entity);
    _reusableEntities.Push(entity);
}

}  // namespace bix
