#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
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

// The store of all entities of one kind: creates, pools, reuses and destroys them, routes every
// component change to the groups that watch the changed index, keeps one group per distinct
// matcher and the named entity indices. Entity objects live as long as the context.
//
// Systems, collectors and anything else subscribed to its groups must be destroyed before it.
class ContextBase : public Object, public IContext, private EntityOwnerHandlers {
public:
    using AercFactory = std::function<std::unique_ptr<IAERC>(Entity* entity)>;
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

    void AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex);
    IEntityIndex* GetEntityIndex(const std::string& name) const;

    int totalComponents() const override { return _totalComponents; }
    const ContextInfo& contextInfo() const override { return *_contextInfo; }
    std::string ToString() const override { return _contextInfo->name; }

protected:
    virtual std::unique_ptr<GroupBase> MakeGroup(const MatcherBase& matcher);
    [[noreturn]] static void ThrowArrayTooShort(std::size_t length, std::size_t count);

private:
    void HandleComponentAddedOrRemoved(Entity* entity, int index, IComponent* component) override;
    void HandleComponentReplaced(Entity* entity, int index, IComponent* previous, IComponent* replacement) override;
    void HandleEntityReleased(Entity* entity) override;
    void HandleDestroyEntity(Entity* entity) override;

    using CallbackList = std::vector<GroupChanged::Snapshot>;
    std::unique_ptr<CallbackList> TakeCallbackList();
    void ReturnCallbackList(std::unique_ptr<CallbackList> list) noexcept;

    // Declared first so that everything below is destroyed before the components and entities.
    ComponentPools _componentPools;
    std::vector<std::unique_ptr<Entity>> _ownedEntities;
    int _totalComponents;
    std::vector<IComponent*> _flagComponents;
    int _totalFlagComponents;
    int _totalNonFlagComponents;
    std::shared_ptr<const ContextInfo> _contextInfo;
    AercFactory _aercFactory;
    EntityFactory _entityFactory;
    EntitySet _entities;
    std::vector<Entity*> _reusableEntities;
    EntitySet _retainedEntities;
    std::unordered_map<MatcherBase, std::unique_ptr<GroupBase>, MatcherHash> _groups;
    std::vector<std::vector<GroupBase*>> _groupsForIndex;
    std::vector<std::unique_ptr<CallbackList>> _groupChangedListPool;
    std::map<std::string, std::unique_ptr<IEntityIndex>> _entityIndices;
    int _creationIndex;
    std::shared_ptr<std::vector<Entity*>> _entitiesCache;
    bool _entitiesCacheValid = false;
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
                      std::move(aercFactory), Wrap(std::move(entityFactory))) {}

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
        if (!factory) return [] { return std::unique_ptr<Entity>(std::make_unique<TEntity>()); };
        return [f = std::move(factory)] { return std::unique_ptr<Entity>(f()); };
    }
    mutable std::vector<Entity*> _scratch;
};

}  // namespace bix
