#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

// Children look-ups and destruction, the name path between two transforms, and a shake routine.
namespace bix::TransformExtension {

using engine::Transform;

// The direct child named childName.
bool TryGetChild(const Transform& go, std::string_view childName, Transform*& childTransform);

// The first T on the direct child named childName.
template <class T>
bool TryGetChild(const Transform& go, std::string_view childName, T*& child) {
    child = nullptr;
    Transform* named = go.find(childName);
    if (named == nullptr) return false;
    child = named->sceneObject().find<T>();
    return child != nullptr;
}

// The named direct child first, then the subtree of each child in order.
template <class T>
bool TryGetChildRecursive(const Transform& go, std::string_view childName, T*& child) {
    if (TryGetChild(go, childName, child)) return true;
    for (int i = 0; i < go.childCount(); ++i) {
        if (TryGetChildRecursive(*go.child(i), childName, child)) return true;
    }
    return false;
}

// Destroys (at the end of the frame) the objects of all children, last child first.
void DestroyAllChildren(Transform& transform, bool allowDestroyingAssets = false);

// The same for the children that predicate accepts.
template <class P>
requires std::is_invocable_r_v<bool, P, Transform&>
void DestroyAllChildren(Transform& transform, P predicate) {
    for (int i = transform.childCount(); i-- > 0;) {
        Transform& child = *transform.child(i);
        if (predicate(child)) transform.world().destroy(child.sceneObject());
    }
}

// Destroys the objects of all children at once, last child first.
void DestroyAllChildrenOnValidate(Transform& transform);

// The names from aParent's child on aChild's branch down to aChild, joined by "/"; aChild's name alone
// when aParent is its parent or not one of its ancestors.
std::string GetRelativePath(const Transform* aParent, const Transform& aChild);

// Shakes trans in x and y on real time (so it goes on while the time scale is 0), swings shrinking with
// the remaining time, then puts it back at its start point with z = 0 and calls OnComplete. The routine
// ends quietly when trans is destroyed while it runs.
engine::Routine Shake(Transform& trans, float time, float ampx, float ampy, float ampDuration,
                      std::function<void()> OnComplete = {});

}  // namespace bix::TransformExtension
