#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

// Component look-ups on a scene object, its direct children and its chain of parents; get-or-add; layers
// over a hierarchy; component destruction (deferred to the end of the frame). T may be a component class
// or an interface that components implement.
namespace bix::GameObjectExtension {

using engine::Component;
using engine::SceneObject;
using engine::Transform;

// Its T, or a new T added to it.
template <class T>
T& CastOrGetOrAddComponent(SceneObject& gameObject) {
    if (T* found = gameObject.find<T>()) return *found;
    return gameObject.add<T>();
}

// checkObject itself when it is a T; otherwise checkObject is destroyed and a new T added to gameObject.
// Without a checkObject, as the first form.
template <class T>
T& CastOrGetOrAddComponent(SceneObject& gameObject, Component* checkObject) {
    if (checkObject == nullptr) return CastOrGetOrAddComponent<T>(gameObject);
    if (T* cast = dynamic_cast<T*>(checkObject)) return *cast;
    checkObject->world().destroy(*checkObject);
    return gameObject.add<T>();
}

// A new T on the object of the transform's parent; a root transform throws std::logic_error.
template <class T>
T& AddComponentInParent(Transform& transform) {
    if (transform.parent() == nullptr) throw std::logic_error("AddComponentInParent: the transform has no parent");
    return transform.parent()->sceneObject().template add<T>();
}

// The T components that the children search (self first, then depth-first) finds on direct children of go.
template <class T>
std::vector<T*> GetComponentsInImmmediateChildren(const SceneObject& go, bool includeInactive = false) {
    std::vector<T*> all;
    go.findAllInTree<T>(all, includeInactive);
    std::vector<T*> result;
    for (T* c : all) {
        const Transform* parent = dynamic_cast<const Component*>(c)->transform().parent();
        if (parent == &go.transform()) result.push_back(c);
    }
    return result;
}

template <class T>
T* GetComponentInImmmediateChildren(const SceneObject& go, bool includeInactive = false) {
    const std::vector<T*> found = GetComponentsInImmmediateChildren<T>(go, includeInactive);
    return found.empty() ? nullptr : found.front();
}

// The children search from go's object without its first entry when that sits on go's own object.
template <class T>
std::vector<T*> GetComponentsInChildrenWithoutSelf(const Component& go, bool includeInactive = false) {
    std::vector<T*> found;
    go.sceneObject().findAllInTree<T>(found, includeInactive);
    if (!found.empty() && &dynamic_cast<const Component*>(found.front())->sceneObject() == &go.sceneObject()) {
        found.erase(found.begin());
    }
    return found;
}

namespace detail {
template <class T>
void firstOfEach(const Transform& t, std::vector<T*>& out) {
    if (T* c = t.sceneObject().find<T>()) out.push_back(c);
    for (int i = 0; i < t.childCount(); ++i) firstOfEach(*t.child(i), out);
}
}  // namespace detail

// Pre-order over the whole hierarchy under to (switched-off objects included): each object's first T.
template <class T>
std::vector<T*> FindComponentsInPrefab(const Transform& to) {
    std::vector<T*> out;
    detail::firstOfEach(to, out);
    return out;
}

// go itself, then its parent and upwards; nothing for an absent go.
template <class T>
T* GetComponentInParentOrSelf(const SceneObject* go) {
    return go == nullptr ? nullptr : go->findInAncestors<T>(true);
}
template <class T>
T* GetInterfaceInParentOrSelf(const SceneObject* go) {
    return GetComponentInParentOrSelf<T>(go);
}
// From go's parent upwards; go itself is not looked at.
template <class T>
T* GetComponentInParents(const SceneObject& go) {
    return go.findInAncestors<T>(false);
}
template <class T>
T* GetInterface(const SceneObject& go) {
    return go.find<T>();
}

// The first object from go's parent upwards that has a T.
template <class T>
SceneObject* FindParentOfType(const SceneObject& go) {
    for (Transform* t = go.transform().parent(); t != nullptr; t = t->parent()) {
        if (t->sceneObject().find<T>() != nullptr) return &t->sceneObject();
    }
    return nullptr;
}

// go when go or its parent has a T; otherwise the ancestor whose parent has one; nothing when none has.
template <class T>
SceneObject* FindGameObjectParentOfType(SceneObject& go) {
    if (go.find<T>() != nullptr) return &go;
    for (Transform* x = &go.transform(); x->parent() != nullptr; x = x->parent()) {
        if (x->parent()->sceneObject().find<T>() != nullptr) return &x->sceneObject();
    }
    return nullptr;
}

// go itself first, then upwards: the first object whose name contains name. Throws std::runtime_error
// when there is none.
SceneObject& FindParentWithName(SceneObject& go, std::string_view name);

// Sets the layer of obj and then, child by child, of every descendant; nothing for an absent obj.
void SetLayerRecursively(SceneObject* obj, int newLayer);

// t and then every descendant transform, pre-order, children in order.
template <class F>
void ForEach(Transform& t, F action) {
    action(t);
    for (int i = 0; i < t.childCount(); ++i) ForEach(*t.child(i), action);
}

// count plus two for every ancestor of go.
int Depth(const SceneObject& go, int count = 0);

template <class T>
void TryDestroyComponent(SceneObject& go) {
    if (T* c = go.find<T>()) go.world().destroy(*dynamic_cast<Component*>(c));
}
void TryDestroyComponent(SceneObject& go, Component* c);

// The first descendant of transform, depth-first in child order, named childName.
Transform* GetFirstChildByNameRecursive(const Transform& transform, std::string_view childName);

}  // namespace bix::GameObjectExtension
