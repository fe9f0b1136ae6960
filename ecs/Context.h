#pragma once

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/EntityArray.h"
#include "ecs/EntityIndex.h"
#include "ecs/EntitySet.h"
#include "ecs/Event.h"
#include "ecs/Group.h"
#include "ecs/IContext.h"
#include "ecs/Matcher.h"

namespace bix {

using ContextGroupChanged = Event<ContextBase*, GroupBase*>;

// Something that keeps room for the entities of one context (a collector's set, a system's buffer)
// and makes it when its context reserves room; it registers with the context for its whole life.
class IContextReserver {
public:
    virtual void ReserveFor(const ContextBase& context) = 0;

protected:
    ~IContextReserver() = default;
};

// The store of all entities of one kind: creates, pools, reuses and destroys them, routes every
// component change to the groups that watch the changed index, keeps one group per distinct
// matcher and the named entity indices. Entity objects live as long as the context; unless a
// factory makes them, they are laid out in slabs, and their component pointers in the context's
// blocks (see Entity.h).
//
// Systems, collectors and anything else subscribed to its groups must be destroyed before it.
class ContextBase : public Object, public IContext {
public:
    // Makes each new entity's retain counter. Unsafe() gives every entity its own counting-only
    // counter, kept inside the entity; a function makes a counter object per entity; none means a
    // SafeAERC per entity.
    class AercFactory {
    public:
        using Make = std::function<std::unique_ptr<IAERC>(Entity* entity)>;
        AercFactory() = default;
        AercFactory(std::nullptr_t) {}
        template <class F, class = std::enable_if_t<std::is_constructible_v<Make, F>>>
        AercFactory(F make) : _make(std::move(make)) {}
        static AercFactory Unsafe() {
            AercFactory factory;
            factory._unsafe = true;
            return factory;
        }
        bool unsafe() const noexcept { return _unsafe; }
        explicit operator bool() const noexcept { return _unsafe || static_cast<bool>(_make); }
        // The counter object of a new entity; nothing for the counting-only counters kept inline.
        std::unique_ptr<IAERC> operator()(Entity* entity) const { return _unsafe ? nullptr : _make(entity); }

    private:
        Make _make;
        bool _unsafe = false;
    };
    using EntityFactory = std::function<std::unique_ptr<Entity>()>;

    ContextEntityChanged OnEntityWillBeDestroyed;
    ContextEntityChanged OnEntityDestroyed;
    ContextGroupChanged OnGroupCreated;

    // Without a context info a default "Unnamed Context" one is made; without a counter factory each
    // entity gets a SafeAERC; without an entity factory plain entities are made.
    ContextBase(int totalComponents, std::span<IComponent* const> flagComponents, int startCreationIndex,
                std::shared_ptr<const ContextInfo> contextInfo, AercFactory aercFactory, EntityFactory entityFactory);
    ~ContextBase() override;
    ContextBase(const ContextBase&) = delete;
    ContextBase& operator=(const ContextBase&) = delete;

    Entity* CreateEntity();
    void DestroyAllEntities();
    void Reset() override;
    void ResetCreationIndex() noexcept { _creationIndex = 0; }

    // The alive entities in set order, cached until an entity is created or destroyed.
    EntityArray<Entity> GetEntities();
    // Copies the alive entities to the front of the array and returns their number;
    // std::invalid_argument, before anything is copied, when the array is too short.
    int GetEntities(std::span<Entity*> array) const;
    std::vector<Entity*>& GetEntities(std::vector<Entity*>& list) const;

    GroupBase& GetGroup(const MatcherBase& matcher);

    // Makes room for `entities` entities alive at once, before play needs it (at a level's start):
    // entity objects made ahead, every data component's page and pool, and the tables of the
    // groups, the indices and the registered reservers. Creating, changing and destroying entities
    // within that bound allocates nothing afterwards. Never shrinks.
    void Reserve(int entities);
    // The most entities room was made for (0 before any reservation).
    int reservedEntities() const noexcept { return _reservedEntities; }
    // Above the set key of every entity object of the context, as of the last reservation.
    std::uint32_t keyLimit() const noexcept { return _keyLimit; }
    // A reserver is given room at every later reservation, until it is removed.
    void AddReserver(IContextReserver* reserver);
    void RemoveReserver(IContextReserver* reserver) noexcept;

    void AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex);
    IEntityIndex* GetEntityIndex(const std::string& name) const;

    int totalComponents() const override { return _totalComponents; }
    const ContextInfo& contextInfo() const override { return *_contextInfo; }
    std::string ToString() const override { return _contextInfo->name; }

protected:
    // How the context lays out entity objects of its own type in its slabs.
    struct EntityLayout {
        std::size_t size;
        std::size_t align;
        Entity* (*construct)(void* storage);
    };
    ContextBase(int totalComponents, std::span<IComponent* const> flagComponents, int startCreationIndex,
                std::shared_ptr<const ContextInfo> contextInfo, AercFactory aercFactory, EntityFactory entityFactory,
                EntityLayout layout);
    virtual std::unique_ptr<GroupBase> MakeGroup(const MatcherBase& matcher);
    [[noreturn]] static void ThrowArrayTooShort(std::size_t length, std::size_t count);

private:
    friend class Entity;

    // An index that no group mentions costs one array read.
    void RouteAddedOrRemoved(Entity* entity, int index, IComponent* component) {
        if (!_groupsForIndex[static_cast<std::size_t>(index)].empty())
            HandleComponentAddedOrRemoved(entity, index, component);
    }
    // Membership cannot change by a replacement: each group that mentions the index, in creation
    // order, tells its subscribers when the entity is a member (groups made meanwhile included).
    void RouteReplaced(Entity* entity, int index, IComponent* previous, IComponent* replacement) {
        const std::vector<GroupBase*>& groups = _groupsForIndex[static_cast<std::size_t>(index)];
        for (std::size_t i = 0; i < groups.size(); ++i) groups[i]->UpdateEntity(entity, index, previous, replacement);
    }
    void HandleComponentAddedOrRemoved(Entity* entity, int index, IComponent* component);
    void HandleEntityReleased(Entity* entity);
    void HandleDestroyEntity(Entity* entity);
    Entity* NewEntityObject();
    Entity* AttachNewObject(int creationIndex);

    // Entity objects made in place, in slabs that double up to 1024 objects; destroyed with the context.
    class EntitySlabs {
    public:
        explicit EntitySlabs(EntityLayout layout) : _layout(layout) {}
        EntitySlabs(const EntitySlabs&) = delete;
        EntitySlabs& operator=(const EntitySlabs&) = delete;
        ~EntitySlabs();
        Entity* Make();
        template <class F>
        void ForEach(F f) const {
            for (const Slab& slab : _slabs)
                for (std::size_t i = 0; i < slab.used; ++i)
                    f(*std::launder(reinterpret_cast<Entity*>(static_cast<char*>(slab.storage) + i * _layout.size)));
        }

    private:
        struct Slab {
            void* storage;
            std::size_t capacity;
            std::size_t used;
        };
        EntityLayout _layout;
        std::vector<Slab> _slabs;
    };

    // The blocks of component pages, one per 1024 entity objects; freed after the entities.
    class Blocks {
    public:
        Blocks() = default;
        Blocks(const Blocks&) = delete;
        Blocks& operator=(const Blocks&) = delete;
        ~Blocks();
        std::vector<detail::EntityBlock*> list;
        int dataComponents = 0;
    };

    // One group's share of routing one change: the group and the subscribers it captured.
    struct Routed {
        GroupBase* group;
        GroupChanged::Capture subscribers;
    };

    // Declared first so that everything below is destroyed before the components and entities.
    ComponentStacks _componentPools;
    std::vector<IComponent*> _flagComponents;
    detail::EntityShape _shape;
    Blocks _blocks;
    EntitySlabs _entitySlabs;
    std::vector<std::unique_ptr<Entity>> _ownedEntities;
    unsigned _entityObjects = 0;
    int _totalComponents;
    int _totalFlagComponents;
    int _totalNonFlagComponents;
    std::shared_ptr<const ContextInfo> _contextInfo;
    AercFactory _aercFactory;
    EntityFactory _entityFactory;
    EntitySet _entities;
    detail::Stack<Entity*> _reusableEntities;
    EntitySet _retainedEntities;
    std::unordered_map<MatcherBase, std::unique_ptr<GroupBase>, MatcherHash> _groups;
    std::vector<std::vector<GroupBase*>> _groupsForIndex;
    // The routings in progress, nested ones above the outer ones; its capacity is reused.
    std::vector<Routed> _routing;
    std::map<std::string, std::unique_ptr<IEntityIndex>> _entityIndices;
    int _creationIndex;
    std::shared_ptr<std::vector<Entity*>> _entitiesCache;
    bool _entitiesCacheValid = false;
    int _reservedEntities = 0;
    std::uint32_t _keyLimit = 0;
    std::vector<IContextReserver*> _reservers;

protected:
    // The typed copies' working list, sized with the context's reservation.
    mutable std::vector<Entity*> _scratch;
};

// The context of one entity type (a generated context derives from it).
template <class TEntity>
class Context : public ContextBase {
public:
    using TypedEntityFactory = std::function<std::unique_ptr<TEntity>()>;

    Context(int totalComponents, std::span<IComponent* const> flagComponents, int startCreationIndex,
            std::shared_ptr<const ContextInfo> contextInfo, AercFactory aercFactory,
            TypedEntityFactory entityFactory = nullptr)
        : ContextBase(totalComponents, flagComponents, startCreationIndex, std::move(contextInfo),
                      std::move(aercFactory), Wrap(std::move(entityFactory)),
                      EntityLayout{sizeof(TEntity), alignof(TEntity),
                                   [](void* storage) -> Entity* { return ::new (storage) TEntity(); }}) {}

    TEntity* CreateEntity() { return static_cast<TEntity*>(ContextBase::CreateEntity()); }
    Group<TEntity>& GetGroup(const MatcherBase& matcher) {
        return static_cast<Group<TEntity>&>(ContextBase::GetGroup(matcher));
    }
    EntityArray<TEntity> GetEntities() { return EntityArray<TEntity>(ContextBase::GetEntities()); }
    int GetEntities(std::span<TEntity*> array) const {
        ContextBase::GetEntities(_scratch);
        if (array.size() < _scratch.size()) ThrowArrayTooShort(array.size(), _scratch.size());
        for (std::size_t i = 0; i < _scratch.size(); ++i) array[i] = static_cast<TEntity*>(_scratch[i]);
        return static_cast<int>(_scratch.size());
    }
    std::vector<TEntity*>& GetEntities(std::vector<TEntity*>& list) const {
        list.clear();
        for (Entity* e : ContextBase::GetEntities(_scratch)) list.push_back(static_cast<TEntity*>(e));
        return list;
    }

protected:
    std::unique_ptr<GroupBase> MakeGroup(const MatcherBase& matcher) override {
        return std::make_unique<Group<TEntity>>(matcher);
    }

private:
    static EntityFactory Wrap(TypedEntityFactory factory) {
        if (!factory) return nullptr;
        return [f = std::move(factory)] { return std::unique_ptr<Entity>(f()); };
    }
};

}  // namespace bix
