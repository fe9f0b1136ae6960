/*
 * Pools component objects so that attaching and dropping them rarely allocates. Make places
 * objects side by side in slabs when the type can be built in place, and otherwise adopts heap
 * objects; Pop and Push pass spare ones around without touching ownership. Reserve does the same
 * work ahead of time.
 */
#include "ecs/Component.h"

#include "ecs/ContextInfo.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace bix {

// Only the first used slots of a slab hold objects, so destructors run for those alone before the
// raw storage goes back. Objects in _owned are freed by their unique_ptr.
ComponentStack::~ComponentStack() {
    for (const Slab& slab : _slabs) {
        for (std::size_t i = 0; i < slab.used; ++i)
            std::launder(reinterpret_cast<IComponent*>(static_cast<char*>(slab.storage) + i * slab.stride))
                ->~IComponent();
        ::operator delete(slab.storage, std::align_val_t(slab.align));
    }
}

IComponent* ComponentStack::Adopt(std::unique_ptr<IComponent> component) {
    _owned.push_back(std::move(component));
    return _owned.back().get();
}

IComponent* ComponentStack::Make(const ComponentType& type) {
    if (!type.construct || type.size == 0) {
        if (!type.create) return nullptr;
        return Adopt(type.create());
    }
    // Slabs double from 8 objects up to 1024, so a pool of n objects makes about log n + n / 1024 of them.
    if (_slabs.empty() || _slabs.back().used == _slabs.back().capacity || _slabs.back().stride != type.size)
        AddSlab(type, _slabs.empty() ? 8 : std::min<std::size_t>(_slabs.back().capacity * 2, 1024));
    Slab& slab = _slabs.back();
    IComponent* made = type.construct(static_cast<char*>(slab.storage) + slab.used * slab.stride);
    // Counted after construct returns, so a constructor that throws leaves the slot unused and the
    // destructor skips it.
    ++slab.used;
    return made;
}

void ComponentStack::AddSlab(const ComponentType& type, std::size_t capacity) {
    const std::size_t align = std::max(type.align, alignof(std::max_align_t));
    // Room for the entry comes first: once the storage exists, push_back must not fail and leak
    // it.
    detail::ReserveOneMore(_slabs);
    void* storage = ::operator new(capacity* type.size, std::align_val_t(align));
    _slabs.push_back(Slab{storage, type.size, align, capacity, 0});
}

void ComponentStack::Reserve(const ComponentType& type, std::size_t objects) {
    _spare.Reserve(objects);
    if (!type.construct || type.size == 0) {
        if (!type.create) return;
        _owned.reserve(objects);
        while (_owned.size() < objects) Push(Adopt(type.create()));
    } else {
        std::size_t made = _owned.size();
        for (const Slab& slab : _slabs) made += slab.used;
        const std::size_t room =
            _slabs.empty() || _slabs.back().stride != type.size ? 0 : _slabs.back().capacity - _slabs.back().used;
        // Make looks at the last slab alone, so free slots in an older slab are given up. With 5
        // objects in a slab of 8, Reserve(20) finds room for 3 and adds a slab of 15, not 12.
        if (made + room < objects) AddSlab(type, objects - made);
        // The slab after the reserved one is made only past the reservation; its entry is room already.
        detail::ReserveOneMore(_slabs);
        if (type.reserve)
            for (; made < objects; ++made) Push(Make(type));
    }
    if (!type.reserve) return;
    // Applies to attached and spare objects alike: a reservation of 1000 objects readies them with
    // room for 16 entries, one of 10 with room for 10.
    const std::size_t ready = std::min(objects, kMostReadyRoom);
    for (const auto& owned : _owned) type.reserve(*owned, ready);
    for (const Slab& slab : _slabs)
        for (std::size_t i = 0; i < slab.used; ++i)
            type.reserve(
                *std::launder(reinterpret_cast<IComponent*>(static_cast<char*>(slab.storage) + i * slab.stride)),
                ready);
}

ContextInfo::ContextInfo(std::string name, std::vector<std::string> componentNames,
                         std::vector<const ComponentType*> componentTypes)
    : name(std::move(name)), componentNames(std::move(componentNames)), componentTypes(std::move(componentTypes)) {}

}  // namespace bix
