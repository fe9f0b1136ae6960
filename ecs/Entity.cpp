/*
 * Keeps an entity as one lane in a block of component pages plus a row of presence bits, and
 * reports its changes. A change checks index and enabled state, updates the slot or flag bit,
 * raises the event and then returns a detached data component to its pool. In a raise the owning
 * context is told before the entity's own subscribers. Rarely needed state, such as events, caches
 * and counter objects, sits in the shape's cold map under the entity's address. Attach or
 * Initialize must run before components can be used; InternalDestroy empties the entity and
 * Reactivate enables it again.
 */
#include "ecs/Entity.h"

#include <bit>
#include <charconv>
#include <mutex>
#include <new>
#include <stdexcept>

#include "ecs/Context.h"
#include "ecs/MorvelException.h"

namespace bix {

namespace {
const char* const kHintAlreadyHas =
    "You should check if an entity already has the component before adding it or use entity.ReplaceComponent().";
const char* const kHintRemove = "You should check if an entity has the component before removing it.";
const char* const kHintGet = "You should check if an entity has the component before getting it.";

// Keys of entity objects: dense, and handed out again when an object goes, so that the paged
// tables of entity sets stay small.
struct KeyPool {
    std::mutex mutex;
    std::vector<std::uint32_t> free;
    std::uint32_t next = 0;
};
KeyPool& Keys() {
    static KeyPool* keys = new KeyPool;  // outlives every static entity
    return *keys;
}
// Takes the key returned last, or the next new number when none is free. With 0, 1 and 2 handed
// out and 1 returned, the next two calls give 1 and then 3.
std::uint32_t TakeKey() {
    KeyPool& keys = Keys();
    const std::lock_guard lock(keys.mutex);
    if (keys.free.empty()) return keys.next++;
    const std::uint32_t key = keys.free.back();
    keys.free.pop_back();
    return key;
}
void ReturnKey(std::uint32_t key) noexcept {
    KeyPool& keys = Keys();
    const std::lock_guard lock(keys.mutex);
    // Growing the list can fail while the caller must not throw; the key is then simply not handed
    // out again.
    try {
        keys.free.push_back(key);
    } catch (...) {}
}

// The shape and block of an entity that was made but never initialised: no components at all.
detail::EntityBlock* UnattachedBlock() {
    // One shape and block serve all unattached entities, so nothing may be stored through them;
    // Attach puts a real block in their place.
    static detail::EntityShape shape;
    static detail::EntityBlock block{&shape, false};
    return &block;
}
}  // namespace

namespace detail {

// What an entity rarely needs, kept by its shape and made on first use.
struct EntityCold {
    EntityComponentChanged added;
    EntityComponentChanged removed;
    EntityComponentReplaced replaced;
    EntityEvent released;
    EntityEvent destroy;
    // The two lists and the text count as current only while the matching cached bit in the
    // entity's _state is set.
    std::vector<IComponent*> componentsCache;
    std::vector<int> indicesCache;
    std::string text;
    std::unique_ptr<IAERC> counter;         // made by a factory, or the inline one once it was asked for
    std::unique_ptr<std::uint32_t[]> bits;  // presence bits too many for the inline words
};

// Defined here because the cold map owns EntityCold objects, a type that is complete only in this
// file.
EntityShape::EntityShape() = default;
EntityShape::~EntityShape() = default;

// The all-null page that stands in for a page not yet written. Reading a lane of it gives null
// without a special case; writing to it would show up in other blocks too.
IComponent* const EntityBlock::kNoComponents[EntityBlock::kLanes] = {};

// Allocates the header and the page pointers as one piece of memory. The pages themselves come
// later, one at a time, when SetSlot first stores a component of that index.
EntityBlock* EntityBlock::Make(EntityShape* shape, int dataComponents) {
    void* memory =
        ::operator new(sizeof(EntityBlock) + sizeof(IComponent**) * static_cast<std::size_t>(dataComponents));
    auto* block = ::new (memory) EntityBlock{shape, true};
    IComponent*** pages = block->pages();
    // The cast drops const only to fit the pointer type; SetSlot swaps this page for a real one
    // before it writes.
    for (int i = 0; i < dataComponents; ++i) pages[i] = const_cast<IComponent**>(kNoComponents);
    return block;
}

// The block of a standalone entity, which uses lane 0 only. Header, n page pointers and n slots
// share one allocation, and page i points straight at slot i. With n = 3, pages[2] is slots + 2,
// so pages[2][0] is component 2.
EntityBlock* EntityBlock::MakeSingle(EntityShape* shape, int dataComponents) {
    const auto n = static_cast<std::size_t>(dataComponents);
    void* memory = ::operator new(sizeof(EntityBlock) + sizeof(IComponent**) * n + sizeof(IComponent*) * n);
    auto* block = ::new (memory) EntityBlock{shape, false};
    IComponent*** pages = block->pages();
    auto** slots = reinterpret_cast<IComponent**>(pages + n);
    for (std::size_t i = 0; i < n; ++i) {
        slots[i] = nullptr;
        pages[i] = slots + i;
    }
    return block;
}

// The count must be the one the block was made with, as it bounds the walk over the pages. A
// single block has its slots inside its own memory, so ownsPages keeps them from being deleted
// separately. The component objects are not deleted here.
void EntityBlock::Free(EntityBlock* block, int dataComponents) noexcept {
    if (block->ownsPages) {
        IComponent*** pages = block->pages();
        for (int i = 0; i < dataComponents; ++i)
            if (pages[i] != kNoComponents) delete[] pages[i];
    }
    block->~EntityBlock();
    ::operator delete(block);
}

[[gnu::noinline]] IComponent** EntityBlock::WritablePage(IComponent**& page) {
    // The empty braces set every lane to null, so the other entities of the block still read as
    // lacking this component. The page is taken by reference because the block's own pointer has
    // to change.
    if (page == kNoComponents) page = new IComponent* [kLanes] {};
    return page;
}

}  // namespace detail

// The key belongs to the object, not to one life of the entity: it is taken here, returned by the
// destructor and untouched by Reactivate.
Entity::Entity() : _block(UnattachedBlock()), _bits(_inlineBits), _key(TakeKey()) {}

Entity::~Entity() {
    detail::EntityShape* shape = _block->shape;
    // The map is keyed by address, so an entry left behind would be found by a later entity made
    // at the same place.
    shape->cold.erase(this);
    // A shape made by Initialize belongs to this entity and goes with it; a shape from a context
    // names no standalone entity and stays. The block is freed first, because its component count
    // is read from the shape.
    if (shape->standalone == this) {
        detail::EntityBlock::Free(shape->standaloneBlock, shape->totalNonFlagComponents);
        delete shape;
    }
    ReturnKey(_key);
}

// Lays out the presence words with data words below _bits and flag words from _bits upwards. With
// 2 data words and 1 flag word, _bits is storage + 2: data word 0 is _bits[-1], data word 1 is
// _bits[-2] and flag word 0 is _bits[0]. The block must be set beforehand, since Cold() finds its
// map through it.
void Entity::SetupBits(const detail::EntityShape& shape) {
    const int words = shape.dataWords + shape.flagWords;
    // The number of flag words is kept in the top bits of the 16-bit _state, so it has to fit
    // there.
    if (shape.flagWords >= (1 << (16 - kFlagWordsShift)))
        throw std::invalid_argument("an entity holds at most " +
                                    std::to_string(((1 << (16 - kFlagWordsShift)) - 1) * FLAG_BUCKET_SIZE) + " flags");
    std::uint32_t* storage = _inlineBits;
    if (words > kInlineWords) {
        auto& cold = Cold();
        cold.bits = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(words));
        storage = cold.bits.get();
    }
    // The inline words may still hold bits from an earlier attachment.
    for (int i = 0; i < words; ++i) storage[i] = 0;
    _bits = storage + shape.dataWords;
    // Keeps the state bits below the shift and replaces just the count above it.
    _state = static_cast<std::uint16_t>((_state & ((1u << kFlagWordsShift) - 1)) |
                                        (static_cast<unsigned>(shape.flagWords) << kFlagWordsShift));
}

// Binds the entity to its lane and starts it enabled, with no component, subscriber bit or owner
// bit set. Owner bits therefore have to be set after this call. Without a counter object the count
// is kept inline and starts at 0.
void Entity::Attach(int creationIndex, detail::EntityBlock* block, unsigned lane, std::unique_ptr<IAERC> aerc) {
    _block = block;
    _lane = static_cast<std::uint16_t>(lane);
    _creationIndex = creationIndex;
    _state = kEnabled;
    SetupBits(*block->shape);
    if (aerc) {
        Cold().counter = std::move(aerc);
    } else {
        _state |= kInlineCounter;
        _retainCount = 0;
    }
}

// Makes a standalone entity with a shape and block of its own. It may be called again: what the
// former call made is freed first. Without pools the shape owns a set, and without a counter a
// SafeAERC is made, so such an entity does not start with the inline count.
void Entity::Initialize(int creationIndex, int totalComponents, std::span<IComponent* const> flagComponents,
                        ComponentStacks* componentPools, std::shared_ptr<const ContextInfo> contextInfo,
                        std::unique_ptr<IAERC> aerc) {
    const int flags = static_cast<int>(flagComponents.size());
    const int data = totalComponents - flags;
    if (data < 0) throw std::invalid_argument("more flag components than components");
    // Drops the former subscribers, caches, counter object and any presence words kept outside the
    // entity.
    _block->shape->cold.erase(this);
    if (_block->shape->standalone == this) {
        detail::EntityShape* old = _block->shape;
        detail::EntityBlock::Free(old->standaloneBlock, old->totalNonFlagComponents);
        delete old;
        _block = UnattachedBlock();
    }
    auto shape = std::make_unique<detail::EntityShape>();
    shape->totalNonFlagComponents = data;
    shape->totalFlagComponents = flags;
    shape->dataWords = GetArrayLength(data, FLAG_BUCKET_SIZE);
    shape->flagWords = GetArrayLength(flags, FLAG_BUCKET_SIZE);
    shape->flagComponents = flagComponents;
    if (componentPools) {
        shape->componentPools = componentPools;
    } else {
        shape->ownPools = std::make_unique<ComponentStacks>(static_cast<std::size_t>(totalComponents));
        shape->componentPools = shape->ownPools.get();
    }
    if (contextInfo) {
        shape->contextInfo = std::move(contextInfo);
    } else {
        std::vector<std::string> names;
        for (int i = 0; i < totalComponents; ++i) names.push_back(std::to_string(i));
        shape->contextInfo =
            std::make_shared<ContextInfo>("No Context", std::move(names),
                                          std::vector<const ComponentType*>(static_cast<std::size_t>(totalComponents)));
    }
    // This mark is what makes the destructor, or the next Initialize, free the shape and its
    // block.
    shape->standalone = this;
    shape->standaloneBlock = detail::EntityBlock::MakeSingle(shape.get(), data);
    detail::EntityBlock* block = shape->standaloneBlock;
    // Ownership passes from the smart pointer to the entity.
    shape.release();
    Attach(creationIndex, block, 0, aerc ? std::move(aerc) : std::make_unique<SafeAERC>(this));
}

// Gives a destroyed entity a new life in the same block and lane with the same key. Presence bits
// are not cleared here, so the components must already be gone, as InternalDestroy leaves them.
void Entity::Reactivate(int creationIndex) {
    _state |= kEnabled;
    _creationIndex = creationIndex;
    // The text embeds the creation index; a text cached before reuse would show the old one.
    _state &= static_cast<std::uint16_t>(~kTextCached);
}

// Looks without creating, so it allocates nothing and can serve noexcept callers.
detail::EntityCold* Entity::FindCold() const noexcept {
    auto& cold = _block->shape->cold;
    auto it = cold.find(this);
    return it == cold.end() ? nullptr : it->second.get();
}

// Creates the entry on first use, even for a const entity: the map lives in the shape, not in the
// entity.
detail::EntityCold& Entity::Cold() const {
    auto& slot = _block->shape->cold[this];
    if (!slot) slot = std::make_unique<detail::EntityCold>();
    return *slot;
}

// Merely asking for an event sets the bit, whether or not anybody subscribes, and later raises
// then take the slower path through the cold state.
detail::EntityCold& Entity::Subscribers() {
    _state |= kHasSubscribers;
    return Cold();
}
EntityComponentChanged& Entity::OnComponentAdded() { return Subscribers().added; }
EntityComponentChanged& Entity::OnComponentRemoved() { return Subscribers().removed; }
EntityComponentReplaced& Entity::OnComponentReplaced() { return Subscribers().replaced; }
EntityEvent& Entity::OnEntityReleased() { return Subscribers().released; }
EntityEvent& Entity::OnDestroyEntity() { return Subscribers().destroy; }

// Valid only while the inline count is not in use; otherwise there may be no counter object to
// refer to.
IAERC& Entity::ExternalCounter() const { return *Cold().counter; }

IAERC& Entity::aerc() const {
    auto* self = const_cast<Entity*>(this);
    // An inline count of 2 becomes an UnsafeAERC that starts at 2. The bit is cleared after the
    // object exists, so a failed allocation leaves the inline count in force.
    if (_state & kInlineCounter) {
        // The inline count becomes a counter object of its own from now on.
        self->Cold().counter = std::make_unique<UnsafeAERC>(_retainCount);
        self->_state &= static_cast<std::uint16_t>(~kInlineCounter);
    }
    return ExternalCounter();
}

// Null means that owners are not checked: the count is inline, there is no counter object, or it
// is of another type.
const SafeAERC* Entity::ownerCheckingCounter() const noexcept {
    if (_state & kInlineCounter) return nullptr;
    const detail::EntityCold* cold = FindCold();
    return cold && cold->counter ? dynamic_cast<const SafeAERC*>(cold->counter.get()) : nullptr;
}

void Entity::RetainExternal(const Object* owner) { ExternalCounter().Retain(owner); }

void Entity::ReleaseExternal(const Object* owner) {
    IAERC& counter = ExternalCounter();
    counter.Release(owner);
    // The release is reported after the counter has dropped to zero, so handlers see the final
    // count.
    if (counter.retainCount() == 0) RaiseReleased();
}

[[gnu::noinline]] void Entity::RaiseReleasedToSubscribers() {
    // Captured before the context acts, so those told are the subscribers at the moment of
    // release.
    EntityEvent::Capture subscribers = Cold().released.capture();
    if (_state & kOwnerReleased) shape().owner->HandleEntityReleased(this);
    subscribers.Invoke(this);
}

// An entity with neither subscribers nor an owner bit, such as a fresh standalone one, tells
// nobody.
void Entity::RaiseReleased() {
    if (_state & kHasSubscribers) [[unlikely]]
        RaiseReleasedToSubscribers();
    else if (_state & kOwnerReleased)
        shape().owner->HandleEntityReleased(this);
}

const std::string& Entity::NameOf(int index) const {
    static const std::string unknown = "?";
    const auto& names = shape().contextInfo->componentNames;
    // The cast turns a negative index into a huge number, so one comparison rejects both ends: -1
    // becomes 4294967295. Error messages can thus name a bad index without failing themselves.
    return static_cast<unsigned>(index) < names.size() ? names[static_cast<unsigned>(index)] : unknown;
}

void Entity::ThrowIndex(int index) const {
    throw std::out_of_range("component index " + std::to_string(index) + " is outside 0.." +
                            std::to_string(totalComponents() - 1) + " of " + ToString());
}

void Entity::ThrowDataIndex(int index) const {
    throw std::out_of_range("component index " + std::to_string(index) + " is not a data component of " + ToString());
}

void Entity::ThrowFlag(int index, int slot) const {
    throw std::out_of_range("flag index " + std::to_string(index) + " / slot " + std::to_string(slot) +
                            " is not a flag of " + ToString());
}

void Entity::ThrowNotEnabledToAdd(int index) const {
    throw EntityIsNotEnabledException("Cannot add component '" + NameOf(index) + "' to " + ToString() + "!");
}

void Entity::ThrowNotEnabledToRemove(int index) const {
    throw EntityIsNotEnabledException("Cannot remove component '" + NameOf(index) + "' from " + ToString() + "!");
}

void Entity::ThrowAlreadyHas(int index) const {
    throw EntityAlreadyHasComponentException(
        index, "Cannot add component '" + NameOf(index) + "' to " + ToString() + "!", kHintAlreadyHas);
}

void Entity::ThrowDoesNotHaveToRemove(int index) const {
    throw EntityDoesNotHaveComponentException(
        index, "Cannot remove component '" + NameOf(index) + "' from " + ToString() + "!", kHintRemove);
}

// The context hears first; the entity's own subscribers are captured before it, so that a
// subscription made while the context routes the change does not hear this change.
template <std::uint16_t OwnerBit, EntityComponentChanged detail::EntityCold::*Subscribers>
[[gnu::noinline]] void Entity::RaiseChangedToSubscribers(int index, IComponent* component) {
    EntityComponentChanged::Capture subscribers = (Cold().*Subscribers).capture();
    if (_state & OwnerBit) shape().owner->RouteAddedOrRemoved(this, index, component);
    subscribers.Invoke(this, index, component);
}

// Picks the shortest way to report an addition or removal: through the capture when the entity may
// have subscribers, straight to the context otherwise, or nowhere when the owner bit is off. The
// two template arguments must belong to the same event.
template <std::uint16_t OwnerBit, EntityComponentChanged detail::EntityCold::*Subscribers>
[[gnu::always_inline]] inline void Entity::RaiseChanged(int index, IComponent* component) {
    if (_state & kHasSubscribers) [[unlikely]]
        RaiseChangedToSubscribers<OwnerBit, Subscribers>(index, component);
    else if (_state & OwnerBit)
        shape().owner->RouteAddedOrRemoved(this, index, component);
}

inline void Entity::RaiseAdded(int index, IComponent* component) {
    RaiseChanged<kOwnerAdded, &detail::EntityCold::added>(index, component);
}

inline void Entity::RaiseRemoved(int index, IComponent* component) {
    RaiseChanged<kOwnerRemoved, &detail::EntityCold::removed>(index, component);
}

// Keeps the order used for additions and removals: capture, context, subscribers. The previous
// component is still out of its pool here, since callers push it back after the raise.
[[gnu::noinline]] void Entity::RaiseReplacedToSubscribers(int index, IComponent* previous, IComponent* replacement) {
    EntityComponentReplaced::Capture subscribers = Cold().replaced.capture();
    if (_state & kOwnerReplaced) shape().owner->RouteReplaced(this, index, previous, replacement);
    subscribers.Invoke(this, index, previous, replacement);
}

[[gnu::always_inline]] inline void Entity::RaiseReplaced(int index, IComponent* previous, IComponent* replacement) {
    if (_state & kHasSubscribers) [[unlikely]]
        RaiseReplacedToSubscribers(index, previous, replacement);
    else if (_state & kOwnerReplaced)
        shape().owner->RouteReplaced(this, index, previous, replacement);
}

// Changes the slot and its presence bit together; the two must agree, because lookups and walks
// rely on the bits. A null component means removal.
inline void Entity::SetSlot(int index, IComponent* component) {
    IComponent**& page = _block->pages()[static_cast<unsigned>(index)];
    // Data words run downwards from _bits. Index 40 gives 40 >> 5 = 1, so the word is _bits[-2],
    // and 40 & 31 = 8 is the bit.
    std::uint32_t& word = _bits[-1 - (index >> 5)];
    const std::uint32_t bit = std::uint32_t{1} << (index & 31);
    if (component) {
        if (page == detail::EntityBlock::kNoComponents) [[unlikely]]
            detail::EntityBlock::WritablePage(page);
        page[_lane] = component;
        word |= bit;
    } else {
        // A held component means the page is a real one.
        page[_lane] = nullptr;
        word &= ~bit;
    }
}

// A pool missing from the table is made by GetComponentPool on first use.
inline ComponentStack& Entity::PoolAt(int index) {
    ComponentStack* pool = (*shape().componentPools)[static_cast<unsigned>(index)].get();
    return pool ? *pool : GetComponentPool(index);
}

// Checks nothing: callers have ensured that the slot is empty and the component not null. The slot
// is filled before the raise, so listeners already find the component.
void Entity::StoreNonFlag(int index, IComponent* component) {
    SetSlot(index, component);
    ClearCaches();
    RaiseAdded(index, component);
}

// A flag has no object of its own, just this bit; listeners get the instance shared by the whole
// shape. The mask is signed, hence the cast before it meets the unsigned word.
void Entity::SetFlag(int index, int slot, std::int32_t bitMask) {
    _bits[slot] |= static_cast<std::uint32_t>(bitMask);
    ClearCaches();
    RaiseAdded(index, FlagInstance(index));
}

void Entity::ClearFlag(int index, int slot, std::int32_t bitMask) {
    _bits[slot] &= ~static_cast<std::uint32_t>(bitMask);
    ClearCaches();
    RaiseRemoved(index, FlagInstance(index));
}

// A held component is never null: removing one is its replacement by nothing.
[[gnu::always_inline]] inline void Entity::RemoveHeldNonFlag(int index) {
    // Read first, because the next step overwrites the slot with null.
    IComponent* previous = NonFlagComponentAt(index);
    SetSlot(index, nullptr);
    ClearCaches();
    RaiseRemoved(index, previous);
    // Pushed last, so that no listener can be handed the removed object again from the pool while
    // it is still being reported.
    PoolAt(index).Push(previous);
}

void Entity::AddNonFlagComponent(int index, IComponent* component) {
    CheckDataIndex(index);
    CheckEnabledToAdd(index);
    if (HasNonFlagComponentAt(index)) ThrowAlreadyHas(index);
    // SetSlot takes null for a removal, so without this check an addition would be announced that
    // never took place.
    if (!component) throw std::invalid_argument("Cannot add component '" + NameOf(index) + "': no object given");
    StoreNonFlag(index, component);
}

void Entity::RemoveNonFlagComponent(int index) {
    CheckDataIndex(index);
    CheckEnabledToRemove(index);
    if (!HasNonFlagComponentAt(index)) ThrowDoesNotHaveToRemove(index);
    RemoveHeldNonFlag(index);
}

// Takes a pooled object if there is one and makes one otherwise, so a null type matters only when
// the pool is empty. The result is not attached yet; that is the caller's next step.
IComponent* Entity::MakeNonFlagComponent(int index, const ComponentType* type) {
    CheckDataIndex(index);
    ComponentStack& pool = PoolAt(index);
    if (IComponent* pooled = pool.Pop()) return pooled;
    IComponent* made = type ? pool.Make(*type) : nullptr;
    if (!made) throw std::invalid_argument("Cannot create component '" + NameOf(index) + "': no component type given");
    return made;
}

void Entity::AddFlagComponent(int index, int slot, std::int32_t bitMask) {
    CheckFlag(index, slot);
    CheckEnabledToAdd(index);
    if (HasFlagComponent(slot, bitMask)) ThrowAlreadyHas(index);
    SetFlag(index, slot, bitMask);
}

void Entity::RemoveFlagComponent(int index, int slot, std::int32_t bitMask) {
    CheckFlag(index, slot);
    CheckEnabledToRemove(index);
    if (!HasFlagComponent(slot, bitMask)) ThrowDoesNotHaveToRemove(index);
    ClearFlag(index, slot, bitMask);
}

IComponent* Entity::GetFlagComponent(int index, int slot, std::int32_t bitMask) const {
    CheckFlag(index, slot);
    if (!HasFlagComponent(slot, bitMask))
        throw EntityDoesNotHaveComponentException(
            index, "Cannot get component '" + NameOf(index) + "' from " + ToString() + "!", kHintGet);
    return FlagInstance(index);
}

// Returns the shared instance without setting the flag, and ignores the type. Slot 0 is enough for
// the check, as it exists as soon as there is one flag.
IComponent* Entity::CreateFlagComponent(int index, const ComponentType*) const {
    CheckFlag(index, 0);
    return FlagInstance(index);
}

// For a flag the component argument is ignored and may be null; a data component must be a real
// object.
void Entity::AddComponent(int index, IComponent* component) {
    CheckIndex(index);
    CheckEnabledToAdd(index);
    if (HasComponent(index)) ThrowAlreadyHas(index);
    if (IsFlagComponent(index)) {
        // Flags are numbered from the end of the data components: with 40 of those, index 45 is
        // flag 5.
        const int k = index - totalNonFlagComponents();
        SetFlag(index, FlagSlot(k), FlagMask(k));
    } else {
        if (!component) throw std::invalid_argument("Cannot add component '" + NameOf(index) + "': no object given");
        StoreNonFlag(index, component);
    }
}

// A held component is replaced by an object (maybe the same): the page is a real one and the
// presence bit stays.
void Entity::ReplaceHeldNonFlag(int index, IComponent* replacement) {
    IComponent*& slot = _block->pages()[static_cast<unsigned>(index)][_lane];
    IComponent* previous = slot;
    // Replacing an object by itself is still announced, but it must not be pushed: it stays
    // attached, and the pool could hand it to another entity.
    if (replacement == previous) {
        RaiseReplaced(index, previous, replacement);
        return;
    }
    slot = replacement;
    // The list of indices stays valid, as the same indices are held.
    _state &= static_cast<std::uint16_t>(~kComponentsCached);
    RaiseReplaced(index, previous, replacement);
    PoolAt(index).Push(previous);
}

// A null component asks for removal. A held component is replaced or removed, a missing one is
// added, and null for a missing one does nothing and raises nothing.
void Entity::ReplaceAnyComponent(int index, IComponent* component) {
    CheckIndex(index);
    if (!isEnabled())
        throw EntityIsNotEnabledException("Cannot replace component '" + NameOf(index) + "' on " + ToString() + "!");
    if (!IsFlagComponent(index)) {
        if (HasNonFlagComponentAt(index)) {
            if (component)
                ReplaceHeldNonFlag(index, component);
            else
                RemoveHeldNonFlag(index);
        } else if (component) {
            StoreNonFlag(index, component);
        }
        return;
    }
    const int k = index - totalNonFlagComponents();
    const int slot = FlagSlot(k);
    const std::int32_t mask = FlagMask(k);
    const bool set = HasFlagComponent(slot, mask);
    // Any non-null component means the flag should be set. Its instance is shared, so it is
    // reported as both previous and replacement.
    if (set && component) {
        ClearCaches();
        RaiseReplaced(index, FlagInstance(index), FlagInstance(index));
    } else if (set) {
        ClearFlag(index, slot, mask);
    } else if (component) {
        SetFlag(index, slot, mask);
    }
}

IComponent* Entity::GetComponent(int index) const {
    CheckIndex(index);
    if (!IsFlagComponent(index)) return NonFlagComponentAt(index);
    const int k = index - totalNonFlagComponents();
    // Throws when the entity lacks the flag.
    return GetFlagComponent(index, FlagSlot(k), FlagMask(k));
}

// Answers false for an index out of range instead of throwing, unlike the other index-based calls
// here.
bool Entity::HasComponent(int index) const noexcept {
    if (index < 0 || index >= totalComponents()) return false;
    if (!IsFlagComponent(index)) return HasNonFlagComponentAt(index);
    const int k = index - totalNonFlagComponents();
    return HasFlagComponent(FlagSlot(k), FlagMask(k));
}

// True for an empty list.
bool Entity::HasComponents(std::span<const int> indices) const noexcept {
    for (int index : indices)
        if (!HasComponent(index)) return false;
    return true;
}

// False for an empty list.
bool Entity::HasAnyComponent(std::span<const int> indices) const noexcept {
    for (int index : indices)
        if (HasComponent(index)) return true;
    return false;
}

IComponent* Entity::CreateComponent(int index, const ComponentType* type) {
    CheckIndex(index);
    return IsFlagComponent(index) ? CreateFlagComponent(index, type) : CreateNonFlagComponent(index, type);
}

[[gnu::noinline]] ComponentStack& Entity::GetComponentPool(int index) {
    auto& pools = *shape().componentPools;
    const auto slot = static_cast<std::size_t>(index);
    // A pool table may start shorter than the component count and grows here. A bad index is
    // rejected before the resize; a negative one arrives as a huge slot and ends up in this branch
    // too.
    if (slot >= pools.size()) {
        CheckIndex(index);
        pools.resize(static_cast<std::size_t>(totalComponents()));
    }
    auto& entry = pools[slot];
    if (!entry) entry = std::make_unique<ComponentStack>();
    return *entry;
}

// Returns the cached list itself, not a copy: after a component change, the next call rebuilds it
// in place. Callers that change components while walking it need their own copy.
const std::vector<IComponent*>& Entity::GetComponents() const {
    detail::EntityCold& cold = Cold();
    if (!(_state & kComponentsCached)) {
        cold.componentsCache.clear();
        const detail::EntityShape& s = shape();
        // Each step takes the lowest set bit and word &= word - 1 clears it: binary 1010 yields
        // bit 1, becomes 1000 and yields bit 3. The indices thus come out ascending.
        for (int w = 0; w < s.dataWords; ++w)
            for (std::uint32_t word = _bits[-1 - w]; word != 0; word &= word - 1)
                cold.componentsCache.push_back(NonFlagComponentAt(w * FLAG_BUCKET_SIZE + std::countr_zero(word)));
        for (int slot = 0; slot < s.flagWords; ++slot)
            for (std::uint32_t word = _bits[slot]; word != 0; word &= word - 1)
                cold.componentsCache.push_back(
                    s.flagComponents[static_cast<unsigned>(slot * FLAG_BUCKET_SIZE + std::countr_zero(word))]);
        // Set after the list is complete, so a failed allocation midway leads to a rebuild on the
        // next call.
        const_cast<Entity*>(this)->_state |= kComponentsCached;
    }
    return cold.componentsCache;
}

// Walks the bits in the same order as GetComponents, so equal positions in both lists belong
// together.
const std::vector<int>& Entity::GetComponentIndices() const {
    detail::EntityCold& cold = Cold();
    if (!(_state & kIndicesCached)) {
        cold.indicesCache.clear();
        const detail::EntityShape& s = shape();
        for (int w = 0; w < s.dataWords; ++w)
            for (std::uint32_t word = _bits[-1 - w]; word != 0; word &= word - 1)
                cold.indicesCache.push_back(w * FLAG_BUCKET_SIZE + std::countr_zero(word));
        for (int slot = 0; slot < s.flagWords; ++slot)
            for (std::uint32_t word = _bits[slot]; word != 0; word &= word - 1)
                cold.indicesCache.push_back(s.totalNonFlagComponents + slot * FLAG_BUCKET_SIZE +
                                            std::countr_zero(word));
        const_cast<Entity*>(this)->_state |= kIndicesCached;
    }
    return cold.indicesCache;
}

// Does not ask whether the entity is enabled, since InternalDestroy calls it after disabling the
// entity.
void Entity::RemoveAllComponents() {
    // Done up front, so the text goes even when there is no component to remove.
    _state &= static_cast<std::uint16_t>(~kTextCached);
    const detail::EntityShape& s = shape();
    // Only the set bits are visited: data indices ascending, then flags slot by slot, bit by bit.
    for (int w = 0; w < s.dataWords; ++w)
        while (const std::uint32_t word = _bits[-1 - w])
            RemoveHeldNonFlag(w * FLAG_BUCKET_SIZE + std::countr_zero(word));
    for (int slot = 0; slot < s.flagWords; ++slot) {
        // The word is read again in each round, so a change a listener makes to it meanwhile is
        // taken into account.
        while (const std::uint32_t word = _bits[slot]) {
            const int bit = std::countr_zero(word);
            // Clears the lowest set bit, 0110 to 0100, before the raise, so listeners find the
            // flag already gone.
            _bits[slot] = word & (word - 1);
            ClearCaches();
            const int index = s.totalNonFlagComponents + slot * FLAG_BUCKET_SIZE + bit;
            RaiseRemoved(index, FlagInstance(index));
        }
        _bits[slot] = 0;
    }
}

// Caches the text in the cold state and returns a copy of it.
std::string Entity::ToString() const {
    detail::EntityCold& cold = Cold();
    if (!(_state & kTextCached)) {
        cold.text.clear();
        WriteText(cold.text);
        const_cast<Entity*>(this)->_state |= kTextCached;
    }
    return cold.text;
}

// Uses the cached text when there is one and otherwise writes directly to the output, without
// filling the cache or creating cold state.
void Entity::AppendText(std::string& out) const {
    if (_state & kTextCached)
        if (const detail::EntityCold* cold = FindCold()) {
            out += cold->text;
            return;
        }
    WriteText(out);
}

// The components in the order of GetComponents (data indices ascending, then the flags), walked
// on the bits so that no cache is filled.
void Entity::WriteText(std::string& out) const {
    // Builds a form such as Entity_7(A, B), or Entity_7() without components.
    out += "Entity_";
    // Longer than any int in decimal, so the conversion cannot run out of room and its error code
    // is not looked at.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, _creationIndex);
    out.append(digits, written.ptr);
    out += '(';
    const detail::EntityShape& s = shape();
    const auto& types = s.contextInfo->componentTypes;
    bool first = true;
    const auto append = [&](int index, const IComponent& component) {
        if (!first) out += ", ";
        first = false;
        // Types may be absent from the table; the component's own ToString then supplies the text.
        const ComponentType* type = static_cast<std::size_t>(index) < types.size() ? types[index] : nullptr;
        if (type != nullptr && type->appendText != nullptr)
            type->appendText(component, out);
        else
            out += component.ToString();
    };
    for (int w = 0; w < s.dataWords; ++w)
        for (std::uint32_t word = _bits[-1 - w]; word != 0; word &= word - 1) {
            const int index = w * FLAG_BUCKET_SIZE + std::countr_zero(word);
            append(index, *NonFlagComponentAt(index));
        }
    for (int slot = 0; slot < s.flagWords; ++slot)
        for (std::uint32_t word = _bits[slot]; word != 0; word &= word - 1) {
            const int bit = slot * FLAG_BUCKET_SIZE + std::countr_zero(word);
            append(s.totalNonFlagComponents + bit, *s.flagComponents[static_cast<unsigned>(bit)]);
        }
    out += ')';
}

[[gnu::noinline]] void Entity::RaiseDestroyToSubscribers() {
    // InternalDestroy clears this event, so the subscribers are captured before the context is
    // told.
    EntityEvent::Capture subscribers = Cold().destroy.capture();
    if (_state & kOwnerDestroy) shape().owner->HandleDestroyEntity(this);
    subscribers.Invoke(this);
}

// Checks that the entity is enabled and reports the wish to destroy it; the components and
// handlers are taken down by InternalDestroy.
void Entity::Destroy() {
    if (!isEnabled()) [[unlikely]]
        throw EntityIsNotEnabledException("Cannot destroy " + ToString() + "!");
    if (_state & kHasSubscribers) [[unlikely]]
        RaiseDestroyToSubscribers();
    else if (_state & kOwnerDestroy)
        shape().owner->HandleDestroyEntity(this);
}

void Entity::InternalDestroy() {
    // Disabled first, so that a listener reacting to the removals below cannot add components to
    // the dying entity.
    _state &= static_cast<std::uint16_t>(~kEnabled);
    // Runs before the events are cleared, so the context and the subscribers still hear of every
    // removal.
    RemoveAllComponents();
    if (_state & kHasSubscribers) {
        detail::EntityCold& cold = Cold();
        cold.added.Clear();
        cold.removed.Clear();
        cold.replaced.Clear();
        cold.destroy.Clear();
    }
    // Switches off the owner bits except the one for release: the entity may still be retained,
    // and the context has to hear when the last owner lets go.
    _state &= static_cast<std::uint16_t>(~(kOwnerAll & ~kOwnerReleased));
}

void Entity::RemoveAllOnEntityReleasedHandlers() {
    // The bit is tested first because Cold() would otherwise create an entry just to clear an
    // empty event.
    if (_state & kHasSubscribers) Cold().released.Clear();
    UnsubscribeOwnerReleased();
}

}  // namespace bix
