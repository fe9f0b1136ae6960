#include "ecs/Component.h"

#include "ecs/ContextInfo.h"

namespace bix {

IComponent* ComponentPool::Pop() noexcept {
    if (_spare.empty()) return nullptr;
    IComponent* top = _spare.back();
    _spare.pop_back();
    return top;
}

void ComponentPool::Push(IComponent* component) { _spare.push_back(component); }

IComponent* ComponentPool::Adopt(std::unique_ptr<IComponent> component) {
    _owned.push_back(std::move(component));
    return _owned.back().get();
}

ContextInfo::ContextInfo(std::string name, std::vector<std::string> componentNames,
                         std::vector<const ComponentType*> componentTypes)
    : name(std::move(name)), componentNames(std::move(componentNames)), componentTypes(std::move(componentTypes)) {}

}  // namespace bix
