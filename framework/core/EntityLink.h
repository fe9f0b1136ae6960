#pragma once

#include <string>

#include "ecs/Entity.h"
#include "ecs/Object.h"
#include "engine/scene/SceneObject.h"

namespace bix {

// Ties a scene object to an entity, which it retains while linked.
class EntityLink : public engine::Script, public Object {
public:
    Entity* entity() const noexcept { return _entity; }

    // Retains the entity with the link as owner; std::runtime_error when already linked.
    void Link(Entity* entity);
    // Releases the entity; std::runtime_error when not linked.
    void Unlink();

    // "EntityLink(" + the scene object's name + ")"
    std::string ToString() const override;

protected:
    void onAppQuit() override { _applicationIsQuitting = true; }
    // Destroyed while linked: warned about (unless the application is quitting), and the entity is
    // released all the same, so that it is not retained for ever by an owner that no longer exists.
    void onRemoved() override;

private:
    Entity* _entity = nullptr;
    bool _applicationIsQuitting = false;
};

// The object's link, or none.
EntityLink* GetEntityLink(const engine::SceneObject& gameObject);
// Links the object to the entity, adding a link to the object when it has none.
EntityLink& Link(engine::SceneObject& gameObject, Entity* entity);

}  // namespace bix
