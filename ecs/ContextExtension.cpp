#include "ecs/ContextExtension.h"

#include <stdexcept>
#include <vector>

namespace bix {

void PublicMemberInfoEntityExtension::CopyTo(Entity& entity, Entity& target, bool replaceExisting,
                                             std::span<const int> indices) {
    // The entity's own list is copied: subscribers of the target may change the source while this
    // runs. A list the caller hands in stays the caller's.
    std::vector<int> own;
    if (indices.empty()) {
        own = entity.GetComponentIndices();
        indices = own;
    }
    const auto& types = entity.contextInfo().componentTypes;
    for (int index : indices) {
        // A listed component the source lacks has nothing to copy.
        if (!entity.HasComponent(index)) continue;
        IComponent* source = entity.GetComponent(index);
        const ComponentType* type =
            static_cast<unsigned>(index) < types.size() ? types[static_cast<unsigned>(index)] : nullptr;
        IComponent* copy = target.CreateComponent(index, type);
        if (!target.IsFlagComponent(index)) {
            if (!type || !type->copy)
                throw std::invalid_argument("Cannot copy component " + std::to_string(index) + " of " +
                                            entity.ToString() + ": its type is unknown");
            type->copy(*source, *copy);
        }
        if (replaceExisting)
            target.ReplaceComponent(index, copy);
        else
            target.AddComponent(index, copy);
    }
}

Entity* ContextExtension::CloneEntity(ContextBase& context, Entity& entity, bool replaceExisting,
                                      std::span<const int> indices) {
    Entity* target = context.CreateEntity();
    PublicMemberInfoEntityExtension::CopyTo(entity, *target, replaceExisting, indices);
    return target;
}

}  // namespace bix
