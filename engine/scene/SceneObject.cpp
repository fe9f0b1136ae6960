#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Components go in reverse order, the transform last.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::setLayer(int layer) { layer_ = clamp(layer, 0, 31); }

void SceneObject::setLayerInTree(int layer) {
    setLayer(layer);
    for (Transform* child : transform_->children_) child->sceneObject().setLayerInTree(layer);
}

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    world_->activationChanged(*this);
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component, std::uint32_t frameHooks) {
    Component& c = *component;
    c.owner_ = this;
    if (auto* script = dynamic_cast<Script*>(&c)) script->frameHooks_ = frameHooks;
    components_.push_back(std::move(component));
    world_->componentAdded(*this, c);
    return c;
}

// --- Component and Script ---

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
std::string_view Component::logName() const { return owner_ ? owner_->logName() : std::string_view{}; }

void Script::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    world().scriptEnabledChanged(*this);
}

bool Script::activeAndEnabled() const { return switchedOn_; }

RoutineHandle Script::startRoutine(Routine routine) { return world().routines().start(*this, std::move(routine)); }

void Script::stopRoutine(RoutineHandle& handle) {
    world().routines().stop(handle);
    handle = {};
}

void Script::stopAllRoutines() { world().routines().stopAll(*this); }

}  // namespace engine
