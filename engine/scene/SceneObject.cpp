/*
 * Builds a scene object around its transform, takes ownership of added components and reports
 * state changes to the world. The setters store the new state before calling the world, so the
 * world's follow-up work sees it. Components reach the world through their owner and so must be
 * added to an object first.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/scene/TreeRevision.h"
#include "engine/scene/World.h"

namespace engine {

// The transform goes in first, which is what makes it the last to be destroyed.
SceneObject::SceneObject(World& world, Scene& scene, std::string name)
    : _world(&world), _scene(&scene), _name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->_owner = this;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Components go in reverse order, the transform last.
    while (!_components.empty()) _components.pop_back();
}

void SceneObject::setLayer(int layer) {
    _layer = clamp(layer, 0, 31);
    Transform::noteChange();
}

void SceneObject::setLayerInTree(int layer) {
    setLayer(layer);
    for (Transform* child : _transform->_children) child->sceneObject().setLayerInTree(layer);
}

void SceneObject::setActive(bool on) {
    if (_activeSelf == on) return;
    _activeSelf = on;
    TreeRevision::note();
    _world->activationChanged(*this);
}

// Owner and frame hooks are set before the world is told, since the component may wake during that
// call.
Component& SceneObject::addComponent(std::unique_ptr<Component> component, std::uint32_t frameHooks) {
    Component& c = *component;
    c._owner = this;
    if (auto* script = dynamic_cast<Script*>(&c)) script->_frameHooks = frameHooks;
    _components.push_back(std::move(component));
    _world->componentAdded(*this, c);
    return c;
}

// --- Component and Script ---

Transform& Component::transform() const { return _owner->transform(); }
World& Component::world() const { return _owner->world(); }
// Before the component is added there is no owner, and the name is empty.
std::string_view Component::logName() const { return _owner ? _owner->logName() : std::string_view{}; }

void Script::setEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    TreeRevision::note();
    world().scriptEnabledChanged(*this);
}

bool Script::activeAndEnabled() const { return _switchedOn; }

RoutineHandle Script::startRoutine(Routine routine) { return world().routines().start(*this, std::move(routine)); }

// Clearing the caller's handle keeps it from naming a stopped routine.
void Script::stopRoutine(RoutineHandle& handle) {
    world().routines().stop(handle);
    handle = {};
}

void Script::stopAllRoutines() { world().routines().stopAll(*this); }

}  // namespace engine
