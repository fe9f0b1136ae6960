#pragma once

// A scene object: a name, a layer, an active flag, a transform and components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;
class World;

namespace detail {
template <class C>
constexpr std::uint32_t frameHooksOf() {
    if constexpr (requires { C::kFrameHooks; })
        return C::kFrameHooks;
    else
        return FrameHook::All;
}
}  // namespace detail

class SceneObject final : public EngineObject {
public:
    ~SceneObject() override;

    const std::string& name() const { return _name; }
    void rename(std::string name) { _name = std::move(name); }
    std::string_view logName() const override { return _name; }

    // Layer 0..31; values outside are clamped.
    int layer() const { return _layer; }
    void setLayer(int layer);
    void setLayerInTree(int layer);

    bool activeSelf() const { return _activeSelf; }
    bool activeInTree() const { return _activeInTree; }
    // Activation runs the hooks of the subtree at once (see World).
    void setActive(bool on);

    Transform& transform() const { return *_transform; }
    Scene& scene() const { return *_scene; }
    World& world() const { return *_world; }

    // Adds a component. On an object active in the tree it wakes at once and, when enabled,
    // switches on and joins the next start pass.
    template <class C, class... A>
    C& add(A&&... args);
    // Adds a component made elsewhere (type catalog); frame hooks as given.
    Component& addComponent(std::unique_ptr<Component> component, std::uint32_t frameHooks = FrameHook::All);

    // First component of this object that is a T (class or interface), or nullptr.
    template <class T>
    T* find() const;
    template <class T>
    void findAll(std::vector<T*>& out) const;
    template <class T>
    T& findOrAdd();
    // Self, then the children depth-first in child order; inactive objects only when asked. These
    // searches (and the world's) skip objects and components whose destruction is pending; find()
    // and findAll() on one object do not, so destroy hooks still reach their siblings.
    template <class T>
    T* findInTree(bool includeInactive = false) const;
    template <class T>
    void findAllInTree(std::vector<T*>& out, bool includeInactive = false) const;
    // The direct children only (not self).
    template <class T>
    void findAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Self (when includeSelf), then the parent chain upwards.
    template <class T>
    T* findInAncestors(bool includeSelf = true) const;

    int componentCount() const { return static_cast<int>(_components.size()); }
    Component& component(int index) const { return *_components[static_cast<std::size_t>(index)]; }

    // Hints with no run-time effect: "marked static" and "hidden, never saved".
    bool staticHint = false;
    bool transientHint = false;

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, Scene& scene, std::string name);
    template <class T>
    static void collect(const SceneObject& o, std::vector<T*>& out, bool includeInactive);
    // Whether a tree search looks at this object.
    bool searchable(bool includeInactive) const { return !pendingDestroy() && (includeInactive || _activeInTree); }
    template <class T>
    T* findLive() const;
    template <class T>
    void findAllLive(std::vector<T*>& out) const;

    World* _world;
    Scene* _scene;
    std::string _name;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInTree = false;
    bool _destroying = false;
    bool _awaitingWake = false;  // made inside an open wake batch
    std::size_t _index = 0;      // position in the world's object list
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class C, class... A>
C& SceneObject::add(A&&... args) {
    static_assert(std::is_base_of_v<Component, C>, "add<C>() needs a component type");
    static_assert(!std::is_base_of_v<Transform, C>, "an object has exactly one transform");
    auto owned = std::make_unique<C>(std::forward<A>(args)...);
    C& c = *owned;
    addComponent(std::move(owned), detail::frameHooksOf<C>());
    return c;
}

template <class T>
T* SceneObject::find() const {
    for (const auto& c : _components)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void SceneObject::findAll(std::vector<T*>& out) const {
    for (const auto& c : _components)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* SceneObject::findLive() const {
    for (const auto& c : _components)
        if (T* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) return t;
    return nullptr;
}

template <class T>
void SceneObject::findAllLive(std::vector<T*>& out) const {
    for (const auto& c : _components)
        if (T* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) out.push_back(t);
}

template <class T>
T& SceneObject::findOrAdd() {
    if (T* t = find<T>()) return *t;
    return add<T>();
}

template <class T>
T* SceneObject::findInTree(bool includeInactive) const {
    if (!searchable(includeInactive)) return nullptr;
    if (T* t = findLive<T>()) return t;
    for (Transform* child : _transform->_children)
        if (T* t = child->sceneObject().findInTree<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::collect(const SceneObject& o, std::vector<T*>& out, bool includeInactive) {
    if (!o.searchable(includeInactive)) return;
    o.findAllLive<T>(out);
    for (Transform* child : o._transform->_children) collect(child->sceneObject(), out, includeInactive);
}

template <class T>
void SceneObject::findAllInTree(std::vector<T*>& out, bool includeInactive) const {
    collect(*this, out, includeInactive);
}

template <class T>
void SceneObject::findAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    for (Transform* child : _transform->_children) {
        const SceneObject& o = child->sceneObject();
        if (o.searchable(includeInactive)) o.findAllLive<T>(out);
    }
}

template <class T>
T* SceneObject::findInAncestors(bool includeSelf) const {
    const Transform* t = includeSelf ? _transform : _transform->_parent;
    for (; t != nullptr; t = t->_parent)
        if (T* found = t->sceneObject().find<T>()) return found;
    return nullptr;
}

}  // namespace engine
