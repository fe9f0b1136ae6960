#include "generated/contexts/input/InputContext.h"

namespace bix {

// The one movement entity: made on first need, kept while it exists.
InputEntity* InputContext::getMovementEntity() {
    if (InputEntity* existing = movementEntity()) return existing;
    InputEntity* entity = CreateEntity();
    entity->isMovement(true);
    entity->isPersistent(true);
    return entity;
}

}  // namespace bix
