#include "ecs/Component.h"

#include "ecs/ContextInfo.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace bix {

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
    if (_slabs.empty() || _slabs.back().used == _slabs.back().capacity || _slabs.back().stride != type.size) {
        // Slabs double from 8 objects up to 1024, so a pool of n objects makes about log n + n / 1024 of them.
        const std::size_t capacity = _slabs.empty() ? 8 : std::min<std::size_t>(_slabs.back().capacity * 2, 1024);
        const std::size_t align = std::max(type.align, alignof(std::max_align_t));
        detail::ReserveOneMore(_slabs);
        void* storage = ::operator new(capacity* type.size, std::align_val_t(align));
        _slabs.push_back(Slab{storage, type.size, align, capacity, 0});
    }
    Slab& slab = _slabs.back();
    IComponent* made = type.construct(static_cast<char*>(slab.storage) + slab.used * slab.stride);
    ++slab.used;
    return made;
}

ContextInfo::ContextInfo(std::string name, std::vector<std::string> componentNames,
                         std::vector<const ComponentType*> componentTypes)
    : name(std::move(name)), componentNames(std::move(componentNames)), componentTypes(std::move(componentTypes)) {}

}  // namespace bix
