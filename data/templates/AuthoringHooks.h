#pragma once

// Hooks the level bake calls on the authoring components of a placed object.

#include "generated/Contexts.h"

namespace bix {

// Writes the component's contribution into the object's Game entity before it is baked.
class ISerializeRuntimeComponent {
public:
    virtual void OnSerializeRuntimeComponent(DatabaseEntity* dbEntity, GameEntity* gameEntity) = 0;

protected:
    ~ISerializeRuntimeComponent() = default;
};

}  // namespace bix
