#include "ecs/Entity.h"

#include <stdexcept>

#include "ecs/MorvelException.h"

namespace bix {

namespace {
const char* const kHintAlreadyHas =
    "You should check if an entity already has the component before adding it or use entity.ReplaceComponent().";
const char* const kHintRemove = "You should check if an entity has the component before removing it.";
const char* const kHintGet = "You should check if an entity has the component before getting it.";
}  // namespace

Entity::Entity() = default;
Entity::~Entity() = default;

void Entity::Initialize(int creationIndex, int totalComponents, std::span<IComponent* const> flagComponents,
                        ComponentPools* componentPools, std::shared_ptr<const ContextInfo> contextInfo,
                        std::unique_ptr<IAERC> aerc) {
    _isEnabled = true;
    _creationIndex = creationIndex;
    _flagComponents = flagComponents;
    _totalFlagComponents = static_cast<int>(flagComponents.size());
    _totalNonFlagComponents = totalComponents - _totalFlagComponents;
    if (_totalNonFlagComponents < 0) throw std::invalid_argument("more flag components than components");
    _components.assign(static_cast<std::size_t>(_totalNonFlagComponents), nullptr);
    _flagComponentBits.assign(static_cast<std::size_t>(GetArrayLength(_totalFlagComponents, FLAG_BUCKET_SIZE)), 0u);
    if (componentPools) {
        _componentPools = componentPools;
    } else {
        _ownPools = std::make_unique<ComponentPools>(static_cast<std::size_t>(totalComponents));
        _componentPools = _ownPools.get();
    }
    if (contextInfo) {
        _contextInfo = std::move(contextInfo);
    } else {
        std::vector<std::string> names;
        for (int i = 0; i < totalComponents; ++i) names.push_back(std::to_string(i));
        _contextInfo =
            std::make_shared<ContextInfo>("No Context", std::move(names),
                                          std::vector<const ComponentType*>(static_cast<std::size_t>(totalComponents)));
    }
    _aerc = aerc ? std::move(aerc) : std::make_unique<SafeAERC>(this);
    ClearCaches();
}

void Entity::Reactivate(int creationIndex) {
    _isEnabled = true;
    _creationIndex = creationIndex;
    // The text embeds the creation index; a text cached before reuse would show the old one.
    _toStringCacheValid = false;
}

const std::string& Entity::NameOf(int index) const {
    static const std::string unknown = "?";
    const auto& names = _contextInfo->componentNames;
    return static_cast<unsigned>(index) < names.size() ? names[static_cast<unsigned>(index)] : unknown;
}

void Entity::CheckIndex(int index) const {
    if (index < 0 || index >= totalComponents())
        throw std::out_of_range("component index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(totalComponents() - 1) + " of " + ToString());
}

void Entity::CheckDataIndex(int index) const {
    if (index < 0 || index >= _totalNonFlagComponents)
        throw std::out_of_range("component index " + std::to_string(index) + " is not a data component of " +
                                ToString());
}

void Entity::CheckFlag(int index, int slot) const {
    if (index < _totalNonFlagComponents || index >= totalComponents() ||
        static_cast<unsigned>(slot) >= _flagComponentBits.size())
        throw std::out_of_range("flag index " + std::to_string(index) + " / slot " + std::to_string(slot) +
                                " is not a flag of " + ToString());
}

void Entity::CheckEnabledToAdd(int index) const {
    if (!_isEnabled)
        throw EntityIsNotEnabledException("Cannot add component '" + NameOf(index) + "' to " + ToString() + "!");
}

void Entity::CheckEnabledToRemove(int index) const {
    if (!_isEnabled)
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

void Entity::ClearCaches() noexcept {
    _componentsCacheValid = false;
    _componentIndicesCacheValid = false;
    _toStringCacheValid = false;
}

void Entity::RaiseAdded(int index, IComponent* component) {
    const EntityComponentChanged::Snapshot subscribers = OnComponentAdded.snapshot();
    if (_ownerSubscriptions & kOwnerAdded) _owner->HandleComponentAddedOrRemoved(this, index, component);
    EntityComponentChanged::Invoke(subscribers, this, index, component);
}

void Entity::RaiseRemoved(int index, IComponent* component) {
    const EntityComponentChanged::Snapshot subscribers = OnComponentRemoved.snapshot();
    if (_ownerSubscriptions & kOwnerRemoved) _owner->HandleComponentAddedOrRemoved(this, index, component);
    EntityComponentChanged::Invoke(subscribers, this, index, component);
}

void Entity::RaiseReplaced(int index, IComponent* previous, IComponent* replacement) {
    const EntityComponentReplaced::Snapshot subscribers = OnComponentReplaced.snapshot();
    if (_ownerSubscriptions & kOwnerReplaced) _owner->HandleComponentReplaced(this, index, previous, replacement);
    EntityComponentReplaced::Invoke(subscribers, this, index, previous, replacement);
}

void Entity::StoreNonFlag(int index, IComponent* component) {
    _components[static_cast<unsigned>(index)] = component;
    ClearCaches();
    RaiseAdded(index, component);
}

void Entity::SetFlag(int index, int slot, std::int32_t bitMask) {
    _flagComponentBits[static_cast<unsigned>(slot)] |= static_cast<std::uint32_t>(bitMask);
    ClearCaches();
    RaiseAdded(index, FlagInstance(index));
}

void Entity::ClearFlag(int index, int slot, std::int32_t bitMask) {
    _flagComponentBits[static_cast<unsigned>(slot)] &= ~static_cast<std::uint32_t>(bitMask);
    ClearCaches();
    RaiseRemoved(index, FlagInstance(index));
}

void Entity::ReplaceNonFlag(int index, IComponent* replacement) {
    IComponent* previous = _components[static_cast<unsigned>(index)];
    if (replacement == previous) {
        RaiseReplaced(index, previous, replacement);
        return;
    }
    _components[static_cast<unsigned>(index)] = replacement;
    _componentsCacheValid = false;
    if (replacement) {
        RaiseReplaced(index, previous, replacement);
    } else {
        _componentIndicesCacheValid = false;
        _toStringCacheValid = false;
        RaiseRemoved(index, previous);
    }
    GetComponentPool(index).Push(previous);
}

void Entity::AddNonFlagComponent(int index, IComponent* component) {
    CheckDataIndex(index);
    CheckEnabledToAdd(index);
    if (_components[static_cast<unsigned>(index)]) ThrowAlreadyHas(index);
    if (!component) throw std::invalid_argument("Cannot add component '" + NameOf(index) + "': no object given");
    StoreNonFlag(index, component);
}

void Entity::RemoveNonFlagComponent(int index) {
    CheckDataIndex(index);
    CheckEnabledToRemove(index);
    if (!_components[static_cast<unsigned>(index)]) ThrowDoesNotHaveToRemove(index);
    ReplaceNonFlag(index, nullptr);
}

IComponent* Entity::CreateNonFlagComponent(int index, const ComponentType* type) {
    CheckDataIndex(index);
    ComponentPool& pool = GetComponentPool(index);
    if (IComponent* pooled = pool.Pop()) return pooled;
    if (!type || !type->create)
        throw std::invalid_argument("Cannot create component '" + NameOf(index) + "': no component type given");
    return pool.Adopt(type->create());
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

IComponent* Entity::CreateFlagComponent(int index, const ComponentType*) const {
    CheckFlag(index, 0);
    return FlagInstance(index);
}

void Entity::AddComponent(int index, IComponent* component) {
    CheckIndex(index);
    CheckEnabledToAdd(index);
    if (HasComponent(index)) ThrowAlreadyHas(index);
    if (IsFlagComponent(index)) {
        const int k = index - _totalNonFlagComponents;
        SetFlag(index, FlagSlot(k), FlagMask(k));
    } else {
        if (!component) throw std::invalid_argument("Cannot add component '" + NameOf(index) + "': no object given");
        StoreNonFlag(index, component);
    }
}

void Entity::ReplaceComponent(int index, IComponent* component) {
    CheckIndex(index);
    if (!_isEnabled)
        throw EntityIsNotEnabledException("Cannot replace component '" + NameOf(index) + "' on " + ToString() + "!");
    if (!IsFlagComponent(index)) {
        if (_components[static_cast<unsigned>(index)])
            ReplaceNonFlag(index, component);
        else if (component)
            StoreNonFlag(index, component);
        return;
    }
    const int k = index - _totalNonFlagComponents;
    const int slot = FlagSlot(k);
    const std::int32_t mask = FlagMask(k);
    const bool set = HasFlagComponent(slot, mask);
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
    if (!IsFlagComponent(index)) return _components[static_cast<unsigned>(index)];
    const int k = index - _totalNonFlagComponents;
    return GetFlagComponent(index, FlagSlot(k), FlagMask(k));
}

bool Entity::HasComponent(int index) const noexcept {
    if (index < 0 || index >= totalComponents()) return false;
    if (!IsFlagComponent(index)) return _components[static_cast<unsigned>(index)] != nullptr;
    const int k = index - _totalNonFlagComponents;
    return HasFlagComponent(FlagSlot(k), FlagMask(k));
}

bool Entity::HasComponents(std::span<const int> indices) const noexcept {
    for (int index : indices)
        if (!HasComponent(index)) return false;
    return true;
}

bool Entity::HasAnyComponent(std::span<const int> indices) const noexcept {
    for (int index : indices)
        if (HasComponent(index)) return true;
    return false;
}

IComponent* Entity::CreateComponent(int index, const ComponentType* type) {
    CheckIndex(index);
    return IsFlagComponent(index) ? CreateFlagComponent(index, type) : CreateNonFlagComponent(index, type);
}

ComponentPool& Entity::GetComponentPool(int index) {
    CheckIndex(index);
    auto& pools = *_componentPools;
    if (pools.size() < static_cast<std::size_t>(totalComponents()))
        pools.resize(static_cast<std::size_t>(totalComponents()));
    auto& entry = pools[static_cast<unsigned>(index)];
    if (!entry) entry = std::make_unique<ComponentPool>();
    return *entry;
}

const std::vector<IComponent*>& Entity::GetComponents() const {
    if (!_componentsCacheValid) {
        _componentsCache.clear();
        for (IComponent* c : _components)
            if (c) _componentsCache.push_back(c);
        for (std::size_t s = 0; s < _flagComponentBits.size(); ++s)
            for (int b = 0; b < FLAG_BUCKET_SIZE; ++b)
                if (_flagComponentBits[s] & (std::uint32_t{1} << b))
                    _componentsCache.push_back(_flagComponents[s * FLAG_BUCKET_SIZE + static_cast<unsigned>(b)]);
        _componentsCacheValid = true;
    }
    return _componentsCache;
}

const std::vector<int>& Entity::GetComponentIndices() const {
    if (!_componentIndicesCacheValid) {
        _componentIndicesCache.clear();
        for (int i = 0; i < _totalNonFlagComponents; ++i)
            if (_components[static_cast<unsigned>(i)]) _componentIndicesCache.push_back(i);
        for (std::size_t s = 0; s < _flagComponentBits.size(); ++s)
            for (int b = 0; b < FLAG_BUCKET_SIZE; ++b)
                if (_flagComponentBits[s] & (std::uint32_t{1} << b))
                    _componentIndicesCache.push_back(_totalNonFlagComponents + static_cast<int>(s) * FLAG_BUCKET_SIZE +
                                                     b);
        _componentIndicesCacheValid = true;
    }
    return _componentIndicesCache;
}

void Entity::RemoveAllComponents() {
    _toStringCacheValid = false;
    for (int i = 0; i < _totalNonFlagComponents; ++i)
        if (_components[static_cast<unsigned>(i)]) ReplaceNonFlag(i, nullptr);
    for (std::size_t s = 0; s < _flagComponentBits.size(); ++s) {
        for (int b = 0; b < FLAG_BUCKET_SIZE; ++b) {
            const std::uint32_t mask = std::uint32_t{1} << b;
            if (_flagComponentBits[s] & mask) {
                _flagComponentBits[s] &= ~mask;
                ClearCaches();
                const int index = _totalNonFlagComponents + static_cast<int>(s) * FLAG_BUCKET_SIZE + b;
                RaiseRemoved(index, FlagInstance(index));
            }
        }
        _flagComponentBits[s] = 0;
    }
}

std::string Entity::ToString() const {
    if (!_toStringCacheValid) {
        std::string& text = _toStringCache;
        text.clear();
        text += "Entity_";
        text += std::to_string(_creationIndex);
        text += '(';
        const auto& components = GetComponents();
        const auto& indices = GetComponentIndices();
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (i > 0) text += ", ";
            const auto& types = _contextInfo->componentTypes;
            const auto index = static_cast<unsigned>(indices[i]);
            const ComponentType* type = index < types.size() ? types[index] : nullptr;
            text += type && type->text ? type->text(*components[i]) : components[i]->ToString();
        }
        text += ')';
        _toStringCacheValid = true;
    }
    return _toStringCache;
}

void Entity::Retain(const Object* owner) { _aerc->Retain(owner); }

void Entity::Release(const Object* owner) {
    _aerc->Release(owner);
    if (_aerc->retainCount() == 0) {
        const EntityEvent::Snapshot subscribers = OnEntityReleased.snapshot();
        if (_ownerSubscriptions & kOwnerReleased) _owner->HandleEntityReleased(this);
        EntityEvent::Invoke(subscribers, this);
    }
}

void Entity::Destroy() {
    if (!_isEnabled) throw EntityIsNotEnabledException("Cannot destroy " + ToString() + "!");
    const EntityEvent::Snapshot subscribers = OnDestroyEntity.snapshot();
    if (_ownerSubscriptions & kOwnerDestroy) _owner->HandleDestroyEntity(this);
    EntityEvent::Invoke(subscribers, this);
}

void Entity::InternalDestroy() {
    _isEnabled = false;
    RemoveAllComponents();
    OnComponentAdded.Clear();
    OnComponentRemoved.Clear();
    OnComponentReplaced.Clear();
    OnDestroyEntity.Clear();
    _ownerSubscriptions &= kOwnerReleased;
}

void Entity::RemoveAllOnEntityReleasedHandlers() {
    OnEntityReleased.Clear();
    _ownerSubscriptions &= ~kOwnerReleased;
}

void Entity::SubscribeOwner(EntityOwnerHandlers* owner) noexcept {
    _owner = owner;
    _ownerSubscriptions = kOwnerAdded | kOwnerRemoved | kOwnerReplaced | kOwnerReleased | kOwnerDestroy;
}

}  // namespace bix
