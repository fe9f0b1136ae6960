#pragma once

#include <span>

#include "ecs/Context.h"
#include "ecs/Entity.h"

namespace bix {

struct PublicMemberInfoEntityExtension {
    // Copies the given components of one entity (all of them when indices is empty) onto another:
    // for each index a component object from the target (pooled, or the shared flag instance) gets a
    // shallow copy of every field, then is attached by ReplaceComponent or, without replaceExisting,
    // by AddComponent.
    static void CopyTo(Entity& entity, Entity& target, bool replaceExisting, std::span<const int> indices);
};

struct ContextExtension {
    // A new entity of the context carrying copies of the entity's components.
    static Entity* CloneEntity(ContextBase& context, Entity& entity, bool replaceExisting,
                               std::span<const int> indices);

    template <class TEntity>
    static TEntity* CloneEntity(Context<TEntity>& context, Entity& entity, bool replaceExisting,
                                std::span<const int> indices) {
        return static_cast<TEntity*>(CloneEntity(static_cast<ContextBase&>(context), entity, replaceExisting, indices));
    }
};

}  // namespace bix
