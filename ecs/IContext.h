#pragma once

#include "ecs/ContextInfo.h"
#include "ecs/Event.h"

namespace bix {

class ContextBase;
class Entity;

using ContextEntityChanged = Event<ContextBase*, Entity*>;

// What every context offers whatever its entity type: the created-entity event, its component
// count and names, and Reset.
class IContext {
public:
    virtual ~IContext() = default;

    // Raised at the end of CreateEntity, after the context's own subscriptions.
    ContextEntityChanged OnEntityCreated;

    virtual int totalComponents() const = 0;
    virtual const ContextInfo& contextInfo() const = 0;
    // Destroys every entity, then starts creation indices at 0 again.
    virtual void Reset() = 0;
};

}  // namespace bix
