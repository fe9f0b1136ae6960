#pragma once

// How a generated typed entity calls this class (GameEntity derives from Entity; index, slot and
// mask are constants of the generated lookups):
//
//   PositionComponent* position() const {
//       return static_cast<PositionComponent*>(GetNonFlagComponent(GameComponentsLookup::Position)); }
//   bool hasPosition() const { return HasNonFlagComponent(GameComponentsLookup::Position); }
//   void AddPosition(Vector3 newPosition) {
//       auto* c = CreateNonFlagComponent<PositionComponent>(GameComponentsLookup::Position, PositionType);
//       c->Position = newPosition;                     // set every field: pooled objects keep old values
//       AddNonFlagComponent(GameComponentsLookup::Position, c); }
//   void ReplacePosition(Vector3 newPosition) {        // same, ending in ReplaceComponent(index, c)
//       ...; ReplaceComponent(GameComponentsLookup::Position, c); }
//   void RemovePosition() { RemoveNonFlagComponent(GameComponentsLookup::Position); }
//   bool isLanded() const { return HasFlagComponent(GameFlagComponentsLookup::Landed_Slot,
//                                                   GameFlagComponentsLookup::Landed_BitMask); }
//   void isLanded(bool value) {
//       if (value == isLanded()) return;
//       if (value) AddFlagComponent(GameComponentsLookup::Landed, Landed_Slot, Landed_BitMask);
//       else RemoveFlagComponent(GameComponentsLookup::Landed, Landed_Slot, Landed_BitMask); }
//
// Component objects are owned by the context's per-index pools (ComponentPool): a pointer from
// CreateNonFlagComponent stays valid as long as the context lives, attached or not.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ecs/AERC.h"
#include "ecs/Component.h"
#include "ecs/ContextInfo.h"
#include "ecs/Event.h"
#include "ecs/Object.h"

namespace bix {

class Entity;

using EntityComponentChanged = Event<Entity*, int, IComponent*>;
using EntityComponentReplaced = Event<Entity*, int, IComponent*, IComponent*>;
using EntityEvent = Event<Entity*>;

// The handlers of the context that owns an entity. They sit in a fixed place on the entity and are
// called before the entity's other subscribers, so creating an entity subscribes without allocating.
class EntityOwnerHandlers {
public:
    virtual void HandleComponentAddedOrRemoved(Entity* entity, int index, IComponent* component) = 0;
    virtual void HandleComponentReplaced(Entity* entity, int index, IComponent* previous, IComponent* replacement) = 0;
    virtual void HandleEntityReleased(Entity* entity) = 0;
    virtual void HandleDestroyEntity(Entity* entity) = 0;

protected:
    ~EntityOwnerHandlers() = default;
};

// A bag of components addressed by component index. Indices 0..N-1 are data components (pooled
// objects); N..N+F-1 are flags, one bit each in 32-bit slots, reported as one shared instance per
// flag. Every change checks first and changes nothing when a check fails; then changes the slot or
// bit, clears the caches, raises the event, and last puts a removed data object on its pool.
class Entity : public Object {
public:
    static constexpr int FLAG_BUCKET_SIZE = 32;
    // n > 0 gives (n - 1) / div + 1, else 0.
    static constexpr int GetArrayLength(int n, int div) { return n > 0 ? (n - 1) / div + 1 : 0; }

    EntityComponentChanged OnComponentAdded;
    EntityComponentChanged OnComponentRemoved;
    EntityComponentReplaced OnComponentReplaced;
    EntityEvent OnEntityReleased;
    EntityEvent OnDestroyEntity;

    Entity();
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Life cycle, called by the owning context. Without a context info a default "No Context" one is
    // made; without a counter a SafeAERC; without pools the entity keeps pools of its own.
    void Initialize(int creationIndex, int totalComponents, std::span<IComponent* const> flagComponents,
                    ComponentPools* componentPools, std::shared_ptr<const ContextInfo> contextInfo,
                    std::unique_ptr<IAERC> aerc);
    void Reactivate(int creationIndex);

    int totalComponents() const noexcept { return _totalNonFlagComponents + _totalFlagComponents; }
    int totalNonFlagComponents() const noexcept { return _totalNonFlagComponents; }
    int creationIndex() const noexcept { return _creationIndex; }
    bool isEnabled() const noexcept { return _isEnabled; }
    IAERC& aerc() const noexcept { return *_aerc; }
    int retainCount() const { return _aerc->retainCount(); }
    const ContextInfo& contextInfo() const noexcept { return *_contextInfo; }

    // Data components (index < N).
    void AddNonFlagComponent(int index, IComponent* component);
    void RemoveNonFlagComponent(int index);
    IComponent* GetNonFlagComponent(int index) const noexcept {
        return static_cast<unsigned>(index) < _components.size() ? _components[static_cast<unsigned>(index)] : nullptr;
    }
    bool HasNonFlagComponent(int index) const noexcept { return GetNonFlagComponent(index) != nullptr; }
    // The top of the index's pool, or a new object of the type; not attached.
    IComponent* CreateNonFlagComponent(int index, const ComponentType* type);
    template <class T>
    T* CreateNonFlagComponent(int index, const ComponentType& type) {
        return static_cast<T*>(CreateNonFlagComponent(index, &type));
    }

    // Flag components (index >= N), with the slot and mask the typed layer computed once.
    void AddFlagComponent(int index, int slot, std::int32_t bitMask);
    void RemoveFlagComponent(int index, int slot, std::int32_t bitMask);
    bool HasFlagComponent(int slot, std::int32_t bitMask) const noexcept {
        return static_cast<unsigned>(slot) < _flagComponentBits.size() &&
               (_flagComponentBits[static_cast<unsigned>(slot)] & static_cast<std::uint32_t>(bitMask)) != 0;
    }
    IComponent* GetFlagComponent(int index, int slot, std::int32_t bitMask) const;
    IComponent* CreateFlagComponent(int index, const ComponentType* type) const;
    bool IsFlagComponent(int index) const noexcept { return index >= _totalNonFlagComponents; }

    // Any index.
    void AddComponent(int index, IComponent* component);
    void ReplaceComponent(int index, IComponent* component);
    IComponent* GetComponent(int index) const;
    bool HasComponent(int index) const noexcept;
    bool HasComponents(std::span<const int> indices) const noexcept;
    bool HasAnyComponent(std::span<const int> indices) const noexcept;
    IComponent* CreateComponent(int index, const ComponentType* type);
    ComponentPool& GetComponentPool(int index);
    // Cached until the next change; valid until then.
    const std::vector<IComponent*>& GetComponents() const;
    const std::vector<int>& GetComponentIndices() const;
    void RemoveAllComponents();
    std::string ToString() const override;

    void Retain(const Object* owner);
    void Release(const Object* owner);
    void Destroy();
    void InternalDestroy();
    void RemoveAllOnEntityReleasedHandlers();

    // The owning context's handlers (all five subscriptions at once) and the release of one of them.
    void SubscribeOwner(EntityOwnerHandlers* owner) noexcept;
    void UnsubscribeOwnerReleased() noexcept { _ownerSubscriptions &= ~kOwnerReleased; }

    // Slot and mask of a flag ordinal.
    static constexpr int FlagSlot(int ordinal) { return ordinal / FLAG_BUCKET_SIZE; }
    static constexpr std::int32_t FlagMask(int ordinal) {
        return static_cast<std::int32_t>(std::uint32_t{1} << (ordinal % FLAG_BUCKET_SIZE));
    }

private:
    enum : unsigned {
        kOwnerAdded = 1,
        kOwnerRemoved = 2,
        kOwnerReplaced = 4,
        kOwnerReleased = 8,
        kOwnerDestroy = 16,
    };

    const std::string& NameOf(int index) const;
    void CheckIndex(int index) const;
    void CheckDataIndex(int index) const;
    void CheckFlag(int index, int slot) const;
    void CheckEnabledToAdd(int index) const;
    void CheckEnabledToRemove(int index) const;
    [[noreturn]] void ThrowAlreadyHas(int index) const;
    [[noreturn]] void ThrowDoesNotHaveToRemove(int index) const;
    IComponent* FlagInstance(int index) const noexcept {
        return _flagComponents[static_cast<unsigned>(index - _totalNonFlagComponents)];
    }
    void ClearCaches() noexcept;
    void StoreNonFlag(int index, IComponent* component);
    void SetFlag(int index, int slot, std::int32_t bitMask);
    void ClearFlag(int index, int slot, std::int32_t bitMask);
    void ReplaceNonFlag(int index, IComponent* replacement);
    void RaiseAdded(int index, IComponent* component);
    void RaiseRemoved(int index, IComponent* component);
    void RaiseReplaced(int index, IComponent* previous, IComponent* replacement);

    int _creationIndex = 0;
    bool _isEnabled = false;
    int _totalNonFlagComponents = 0;
    std::span<IComponent* const> _flagComponents;
    int _totalFlagComponents = 0;
    std::vector<IComponent*> _components;
    std::vector<std::uint32_t> _flagComponentBits;
    ComponentPools* _componentPools = nullptr;
    std::unique_ptr<ComponentPools> _ownPools;
    std::shared_ptr<const ContextInfo> _contextInfo;
    std::unique_ptr<IAERC> _aerc;
    EntityOwnerHandlers* _owner = nullptr;
    unsigned _ownerSubscriptions = 0;

    mutable std::vector<IComponent*> _componentsCache;
    mutable std::vector<int> _componentIndicesCache;
    mutable std::string _toStringCache;
    mutable bool _componentsCacheValid = false;
    mutable bool _componentIndicesCacheValid = false;
    mutable bool _toStringCacheValid = false;
};

}  // namespace bix
