#pragma once

// How a generated typed entity calls this class (GameEntity derives from Entity; index, slot and
// mask are constants of the generated lookups):
//
//   PositionComponent* position() const {
//       return static_cast<PositionComponent*>(NonFlagComponentAt(GameComponentsLookup::Position)); }
//   bool hasPosition() const { return HasNonFlagComponentAt(GameComponentsLookup::Position); }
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
// Component objects are owned by the context's per-index pools (ComponentStack): a pointer from
// CreateNonFlagComponent stays valid as long as the context lives, attached or not.
//
// Layout. An entity keeps one presence bit per component: the flag slots (32 bits each, the layout
// the typed layer's slot and mask constants name) at _bits[0], _bits[1], ..., and the data bits
// below them, data word w (indices 32w..32w+31) at _bits[-1 - w]. Its data-component pointers live
// in its block: the context hands out entity objects in blocks of up to 1024, and a block keeps,
// per data index, one page of 1024 pointers (one per entity of the block), made when an entity of
// the block first holds that index; the entity keeps its block and its lane in it. Everything the
// entity rarely needs (subscribers other than its context, the cached arrays and text, a counter
// made by a factory) lives in a side record its context keeps, made on first use.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ecs/AERC.h"
#include "ecs/Component.h"
#include "ecs/ContextInfo.h"
#include "ecs/Event.h"
#include "ecs/Object.h"

namespace bix {

class Entity;
class ContextBase;

using EntityComponentChanged = Event<Entity*, int, IComponent*>;
using EntityComponentReplaced = Event<Entity*, int, IComponent*, IComponent*>;
using EntityEvent = Event<Entity*>;

namespace detail {

struct EntityCold;
struct EntityBlock;

// What every entity of one context shares; a standalone entity has one of its own.
struct EntityShape {
    EntityShape();
    ~EntityShape();
    int totalNonFlagComponents = 0;
    int totalFlagComponents = 0;
    int dataWords = 0;
    int flagWords = 0;
    std::span<IComponent* const> flagComponents;
    ComponentStacks* componentPools = nullptr;
    std::shared_ptr<const ContextInfo> contextInfo;
    ContextBase* owner = nullptr;
    std::unordered_map<const Entity*, std::unique_ptr<EntityCold>> cold;
    // Set for the shape of a standalone entity, which owns the shape, its block and these pools.
    const Entity* standalone = nullptr;
    EntityBlock* standaloneBlock = nullptr;
    std::unique_ptr<ComponentStacks> ownPools;
};

// The shape, followed by one page pointer per data index.
struct EntityBlock {
    static constexpr unsigned kLaneBits = 10;
    static constexpr unsigned kLanes = 1u << kLaneBits;
    // The page of an index no entity of the block holds: all empty, never written.
    static IComponent* const kNoComponents[kLanes];

    EntityShape* shape;
    bool ownsPages;  // false when the pages are the block's own trailing slots (a standalone entity)

    IComponent** const* pages() const noexcept { return reinterpret_cast<IComponent** const*>(this + 1); }
    IComponent*** pages() noexcept { return reinterpret_cast<IComponent***>(this + 1); }
    // A block of `dataComponents` page pointers, every one on the empty page.
    static EntityBlock* Make(EntityShape* shape, int dataComponents);
    // A block for one entity: each page is one slot of the block itself.
    static EntityBlock* MakeSingle(EntityShape* shape, int dataComponents);
    static void Free(EntityBlock* block, int dataComponents) noexcept;
    // The page of an index, made when it is still the empty one.
    static IComponent** WritablePage(IComponent**& page);
};

}  // namespace detail

// A bag of components addressed by component index. Indices 0..N-1 are data components (pooled
// objects); N..N+F-1 are flags, one bit each in 32-bit slots, reported as one shared instance per
// flag. Every change checks first and changes nothing when a check fails; then changes the slot or
// bit, clears the caches, raises the event, and last puts a removed data object on its pool.
class Entity : public Object {
public:
    static constexpr int FLAG_BUCKET_SIZE = 32;
    // n > 0 gives (n - 1) / div + 1, else 0.
    static constexpr int GetArrayLength(int n, int div) { return n > 0 ? (n - 1) / div + 1 : 0; }

    // The entity's own subscribers; the owning context is told first, without subscribing here.
    EntityComponentChanged& OnComponentAdded();
    EntityComponentChanged& OnComponentRemoved();
    EntityComponentReplaced& OnComponentReplaced();
    EntityEvent& OnEntityReleased();
    EntityEvent& OnDestroyEntity();

    Entity();
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Life cycle of an entity without a context. Without a context info a default "No Context" one
    // is made; without a counter a SafeAERC; without pools the entity keeps pools of its own.
    void Initialize(int creationIndex, int totalComponents, std::span<IComponent* const> flagComponents,
                    ComponentStacks* componentPools, std::shared_ptr<const ContextInfo> contextInfo,
                    std::unique_ptr<IAERC> aerc);
    void Reactivate(int creationIndex);

    int totalComponents() const noexcept { return shape().totalNonFlagComponents + shape().totalFlagComponents; }
    int totalNonFlagComponents() const noexcept { return shape().totalNonFlagComponents; }
    int creationIndex() const noexcept { return _creationIndex; }
    bool isEnabled() const noexcept { return (_state & kEnabled) != 0; }
    IAERC& aerc() const;
    // The counter when it checks owners, else nullptr.
    const SafeAERC* ownerCheckingCounter() const noexcept;
    int retainCount() const { return (_state & kInlineCounter) ? _retainCount : ExternalCounter().retainCount(); }
    const ContextInfo& contextInfo() const noexcept { return *shape().contextInfo; }

    // Data components (index < N).
    void AddNonFlagComponent(int index, IComponent* component);
    void RemoveNonFlagComponent(int index);
    IComponent* GetNonFlagComponent(int index) const noexcept {
        return IsDataIndex(index) ? NonFlagComponentAt(index) : nullptr;
    }
    bool HasNonFlagComponent(int index) const noexcept { return IsDataIndex(index) && HasNonFlagComponentAt(index); }
    // The same for an index known to be a data index of the entity's context (the typed layer's
    // constants): no range check.
    IComponent* NonFlagComponentAt(int index) const noexcept {
        return _block->pages()[static_cast<unsigned>(index)][_lane];
    }
    bool HasNonFlagComponentAt(int index) const noexcept {
        return (_bits[-1 - (index >> 5)] & (std::uint32_t{1} << (index & 31))) != 0;
    }
    // The top of the index's pool, or a new object of the type; not attached.
    IComponent* CreateNonFlagComponent(int index, const ComponentType* type) {
        if (IsDataIndex(index)) [[likely]] {
            ComponentStack* pool = (*shape().componentPools)[static_cast<unsigned>(index)].get();
            if (pool && !pool->empty()) [[likely]]
                return pool->Pop();
        }
        return MakeNonFlagComponent(index, type);
    }
    template <class T>
    T* CreateNonFlagComponent(int index, const ComponentType& type) {
        return static_cast<T*>(CreateNonFlagComponent(index, &type));
    }

    // Flag components (index >= N), with the slot and mask the typed layer computed once.
    void AddFlagComponent(int index, int slot, std::int32_t bitMask);
    void RemoveFlagComponent(int index, int slot, std::int32_t bitMask);
    bool HasFlagComponent(int slot, std::int32_t bitMask) const noexcept {
        return static_cast<unsigned>(slot) < (static_cast<unsigned>(_state) >> kFlagWordsShift) &&
               (_bits[slot] & static_cast<std::uint32_t>(bitMask)) != 0;
    }
    IComponent* GetFlagComponent(int index, int slot, std::int32_t bitMask) const;
    IComponent* CreateFlagComponent(int index, const ComponentType* type) const;
    bool IsFlagComponent(int index) const noexcept { return index >= shape().totalNonFlagComponents; }

    // Any index.
    void AddComponent(int index, IComponent* component);
    void ReplaceComponent(int index, IComponent* component) {
        // The typed layer's replace of a held data component by another object goes straight on.
        if (IsDataIndex(index) && (_state & kEnabled) && component && HasNonFlagComponentAt(index)) [[likely]]
            ReplaceHeldNonFlag(index, component);
        else
            ReplaceAnyComponent(index, component);
    }
    IComponent* GetComponent(int index) const;
    bool HasComponent(int index) const noexcept;
    bool HasComponents(std::span<const int> indices) const noexcept;
    bool HasAnyComponent(std::span<const int> indices) const noexcept;
    IComponent* CreateComponent(int index, const ComponentType* type);
    ComponentStack& GetComponentPool(int index);
    // Cached until the next change; valid until then.
    const std::vector<IComponent*>& GetComponents() const;
    const std::vector<int>& GetComponentIndices() const;
    void RemoveAllComponents();
    std::string ToString() const override;
    // Appends the same text as ToString to `out`; allocates nothing beyond what `out` needs to grow.
    void AppendText(std::string& out) const;

    void Retain(const Object* owner) {
        if (_state & kInlineCounter)
            ++_retainCount;
        else
            RetainExternal(owner);
    }
    void Release(const Object* owner) {
        if (_state & kInlineCounter) {
            if (--_retainCount == 0) RaiseReleased();
        } else {
            ReleaseExternal(owner);
        }
    }
    void Destroy();
    void InternalDestroy();
    void RemoveAllOnEntityReleasedHandlers();

    // Slot and mask of a flag ordinal.
    static constexpr int FlagSlot(int ordinal) { return ordinal / FLAG_BUCKET_SIZE; }
    static constexpr std::int32_t FlagMask(int ordinal) {
        return static_cast<std::int32_t>(std::uint32_t{1} << (ordinal % FLAG_BUCKET_SIZE));
    }

    // A number unique to this entity object among all entity objects alive, for entity sets.
    std::uint32_t setKey() const noexcept { return _key; }
    // The presence bits (see Layout above), for matching groups.
    const std::uint32_t* presenceBits() const noexcept { return _bits; }

private:
    friend class ContextBase;

    enum : std::uint16_t {
        kEnabled = 1u << 0,
        kOwnerAdded = 1u << 1,
        kOwnerRemoved = 1u << 2,
        kOwnerReplaced = 1u << 3,
        kOwnerReleased = 1u << 4,
        kOwnerDestroy = 1u << 5,
        kOwnerAll = kOwnerAdded | kOwnerRemoved | kOwnerReplaced | kOwnerReleased | kOwnerDestroy,
        kInlineCounter = 1u << 6,
        kHasSubscribers = 1u << 7,
        kComponentsCached = 1u << 8,
        kIndicesCached = 1u << 9,
        kTextCached = 1u << 10,
        kCaches = kComponentsCached | kIndicesCached | kTextCached,
    };
    static constexpr unsigned kFlagWordsShift = 11;
    static constexpr int kInlineWords = 6;

    // Called by the context for an entity of one of its blocks: the shape and lane are the
    // context's; the counter is the inline one when `aerc` is null and `inlineCounter` is set.
    void Attach(int creationIndex, detail::EntityBlock* block, unsigned lane, std::unique_ptr<IAERC> aerc);
    void SetupBits(const detail::EntityShape& shape);
    // The context's handlers (all five at once) and the release of one of them.
    void SubscribeOwner() noexcept { _state |= kOwnerAll; }
    // An attached object made ahead of use: destroyed and released, as a reusable entity is.
    void MarkSpare() noexcept { _state &= static_cast<std::uint16_t>(~kEnabled); }
    void UnsubscribeOwnerReleased() noexcept { _state &= static_cast<std::uint16_t>(~kOwnerReleased); }

    const detail::EntityShape& shape() const noexcept { return *_block->shape; }
    detail::EntityCold& Cold() const;
    void WriteText(std::string& out) const;
    detail::EntityCold* FindCold() const noexcept;
    IAERC& ExternalCounter() const;
    void RetainExternal(const Object* owner);
    void ReleaseExternal(const Object* owner);
    void RaiseReleased();

    bool IsDataIndex(int index) const noexcept {
        return static_cast<unsigned>(index) < static_cast<unsigned>(shape().totalNonFlagComponents);
    }
    const std::string& NameOf(int index) const;
    void CheckIndex(int index) const {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(totalComponents())) [[unlikely]]
            ThrowIndex(index);
    }
    void CheckDataIndex(int index) const {
        if (!IsDataIndex(index)) [[unlikely]]
            ThrowDataIndex(index);
    }
    void CheckFlag(int index, int slot) const {
        const detail::EntityShape& s = shape();
        if (index < s.totalNonFlagComponents || index >= s.totalNonFlagComponents + s.totalFlagComponents ||
            static_cast<unsigned>(slot) >= static_cast<unsigned>(s.flagWords)) [[unlikely]]
            ThrowFlag(index, slot);
    }
    void CheckEnabledToAdd(int index) const {
        if (!isEnabled()) [[unlikely]]
            ThrowNotEnabledToAdd(index);
    }
    void CheckEnabledToRemove(int index) const {
        if (!isEnabled()) [[unlikely]]
            ThrowNotEnabledToRemove(index);
    }
    [[noreturn]] void ThrowIndex(int index) const;
    [[noreturn]] void ThrowDataIndex(int index) const;
    [[noreturn]] void ThrowFlag(int index, int slot) const;
    [[noreturn]] void ThrowNotEnabledToAdd(int index) const;
    [[noreturn]] void ThrowNotEnabledToRemove(int index) const;
    [[noreturn]] void ThrowAlreadyHas(int index) const;
    [[noreturn]] void ThrowDoesNotHaveToRemove(int index) const;
    IComponent* FlagInstance(int index) const noexcept {
        return shape().flagComponents[static_cast<unsigned>(index - shape().totalNonFlagComponents)];
    }
    void ClearCaches() noexcept { _state &= static_cast<std::uint16_t>(~kCaches); }
    void SetSlot(int index, IComponent* component);
    ComponentStack& PoolAt(int index);
    void StoreNonFlag(int index, IComponent* component);
    void SetFlag(int index, int slot, std::int32_t bitMask);
    void ClearFlag(int index, int slot, std::int32_t bitMask);
    void RemoveHeldNonFlag(int index);
    void ReplaceHeldNonFlag(int index, IComponent* replacement);
    void ReplaceAnyComponent(int index, IComponent* component);
    IComponent* MakeNonFlagComponent(int index, const ComponentType* type);
    detail::EntityCold& Subscribers();
    template <std::uint16_t OwnerBit, EntityComponentChanged detail::EntityCold::*Subscribers>
    void RaiseChanged(int index, IComponent* component);
    template <std::uint16_t OwnerBit, EntityComponentChanged detail::EntityCold::*Subscribers>
    void RaiseChangedToSubscribers(int index, IComponent* component);
    void RaiseReplacedToSubscribers(int index, IComponent* previous, IComponent* replacement);
    void RaiseReleasedToSubscribers();
    void RaiseDestroyToSubscribers();
    void RaiseAdded(int index, IComponent* component);
    void RaiseRemoved(int index, IComponent* component);
    void RaiseReplaced(int index, IComponent* previous, IComponent* replacement);

    detail::EntityBlock* _block;
    std::uint32_t* _bits;
    int _creationIndex = 0;
    std::uint32_t _key;
    int _retainCount = 0;
    std::uint16_t _lane = 0;
    std::uint16_t _state = 0;
    std::uint32_t _inlineBits[kInlineWords] = {};
};

}  // namespace bix
