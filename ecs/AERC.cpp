/*
 * Keeps the list of owners that hold an entity and checks each retain and release against it by
 * linear search; a refused call throws before the list changes, so the count stays right.
 */
#include "ecs/AERC.h"

#include <algorithm>

#include "ecs/Entity.h"
#include "ecs/MorvelException.h"

namespace bix {

bool SafeAERC::Contains(const Object* owner) const noexcept {
    return std::find(_owners.begin(), _owners.end(), owner) != _owners.end();
}

void SafeAERC::Retain(const Object* owner) {
    if (Contains(owner)) throw EntityIsAlreadyRetainedByOwnerException(*_entity, owner);
    _owners.push_back(owner);
}

void SafeAERC::Release(const Object* owner) {
    auto it = std::find(_owners.begin(), _owners.end(), owner);
    if (it == _owners.end()) throw EntityIsNotRetainedByOwnerException(*_entity, owner);
    _owners.erase(it);
}

}  // namespace bix
