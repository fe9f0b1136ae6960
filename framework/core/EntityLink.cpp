/*
 * Ties a scene object to an entity through one pointer, which between calls is set just while this
 * link holds a retain on the entity. A second Link or Unlink in a row throws instead of
 * unbalancing the retains.
 */
#include "framework/core/EntityLink.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace bix {

void EntityLink::Link(Entity* entity) {
    if (_entity != nullptr) throw std::runtime_error("EntityLink is already linked to " + _entity->ToString() + "!");
    // Retained before the pointer is stored, so a throw from Retain leaves the link unlinked.
    entity->Retain(this);
    _entity = entity;
}

void EntityLink::Unlink() {
    if (_entity == nullptr) throw std::runtime_error("EntityLink is already unlinked!");
    Entity* linked = _entity;
    linked->Release(this);
    _entity = nullptr;
}

std::string EntityLink::ToString() const { return "EntityLink(" + sceneObject().name() + ")"; }

void EntityLink::onRemoved() {
    // An object already unlinked leaves here, since Unlink would throw.
    if (_entity == nullptr) return;
    if (!_applicationIsQuitting) {
        engine::Log::warning("EntityLink got destroyed but is still linked to " + _entity->ToString() +
                                 "!\nPlease call gameObject.Unlink() before it is destroyed.",
                             &sceneObject());
    }
    Unlink();
}

EntityLink* GetEntityLink(const engine::SceneObject& gameObject) { return gameObject.find<EntityLink>(); }

EntityLink& Link(engine::SceneObject& gameObject, Entity* entity) {
    EntityLink& link = gameObject.findOrAdd<EntityLink>();
    link.Link(entity);
    return link;
}

}  // namespace bix
