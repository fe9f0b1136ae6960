#pragma once

// Turning a stored entity back into components on a live entity.

#include <span>

#include "data/stored/JsonEntity.h"
#include "ecs/Component.h"

namespace bix {

class Entity;

class JsonEntityExtension {
public:
    // Puts the stored components, in stored order, on an entity of the context: each replaces the
    // entity's component at its index when replaceComponents holds, else is added only when the
    // entity has none there (the stored one is dropped). Each add and replace raises its events at
    // once, so what handlers add counts for the components that follow. Components that cannot be
    // created are logged and skipped; the application stops when a handler destroys the entity.
    static void ApplyBlueprint(Entity& entity, IContext& context, const JsonEntity& jsonEntity, bool replaceComponents);
    // The same with the record's own context; a record without one is logged and not applied.
    static void ApplyBlueprint(Entity& entity, const GenericJsonEntity& jsonEntity, bool replaceComponents);
};

class JsonEntityUtility {
public:
    // The first position at or after index whose type is t, or -1.
    static int FindIndex(std::span<const ComponentType* const> array, const ComponentType* t, int index);
};

}  // namespace bix
