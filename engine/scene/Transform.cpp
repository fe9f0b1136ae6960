/*
 * Works out world poses from local ones by walking up the parent links on each call, and converts
 * world values back into the parent's space before storing them. Nothing is cached, so a write
 * needs only to store the local value and raise the shared change count. Reordering and
 * reparenting also note a tree revision. Reparenting takes an object off one child or root list,
 * appends it to another, and tells the world before and after, so that hooks run and activation
 * follows the new parent.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/TreeRevision.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A zero divisor gives 0 instead of infinity or NaN, so an object flattened on one axis still
// yields finite local values.
float safeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
Vec3 divide(Vec3 a, Vec3 b) { return {safeDivide(a.x, b.x), safeDivide(a.y, b.y), safeDivide(a.z, b.z)}; }
}  // namespace

Vec3 Transform::position() const {
    Vec3 p = _localPosition;
    // Each step applies the parent's scale, then its rotation, then its offset. A local (1, 0, 0)
    // under an unrotated parent at (5, 0, 0) with scale 2 becomes (2, 0, 0), then (7, 0, 0).
    for (const Transform* t = _parent; t != nullptr; t = t->_parent)
        p = t->_localRotation * scale(t->_localScale, p) + t->_localPosition;
    return p;
}

Quat Transform::rotation() const {
    Quat r = _localRotation;
    for (const Transform* t = _parent; t != nullptr; t = t->_parent) r = t->_localRotation * r;
    return r;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = _localScale;
    for (const Transform* t = _parent; t != nullptr; t = t->_parent) s = scale(t->_localScale, s);
    return s;
}

// The recursion brings the point into the parent's space first, then undoes this transform's own
// offset, rotation and scale, the reverse of the order in position().
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = _parent ? _parent->inverseTransformPoint(world) : world;
    return divide(_localRotation.inverse() * (inParent - _localPosition), _localScale);
}

void Transform::setPosition(Vec3 world) {
    _localPosition = _parent ? _parent->inverseTransformPoint(world) : world;
    ++s_changes;
}

void Transform::setRotation(Quat world) {
    // The world rotation is parent times local, so the parent's inverse must stand on the left.
    // Normalizing keeps rounding errors from piling up over repeated writes.
    _localRotation = (_parent ? _parent->rotation().inverse() * world : world).normalized();
    ++s_changes;
}

void Transform::setPose(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    const Vec3 direction = worldPoint - position();
    // The limit is on the squared length, so a point closer than about 1e-6 units gives no usable
    // direction and the rotation stays.
    if (direction.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(direction, worldUp));
}

Mat4 Transform::localToWorld() const {
    const Mat4 local = Mat4::trs(_localPosition, _localRotation, _localScale);
    return _parent ? _parent->localToWorld() * local : local;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : _children)
        if (c->sceneObject().name() == name) return c;
    return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

int Transform::siblingIndex() const {
    if (_parent) {
        // A linear search, so the cost grows with the number of siblings.
        auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
        return static_cast<int>(it - _parent->_children.begin());
    }
    const auto& roots = sceneObject().scene()._roots;
    auto it = std::find(roots.begin(), roots.end(), &sceneObject());
    return static_cast<int>(it - roots.begin());
}

namespace {
template <class T>
void moveWithin(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const int size = static_cast<int>(list.size());
    // The index counts places after the item was taken out. In A, B, C, moving A to 1 gives B, A,
    // C; -1 or anything above 2 puts it last.
    if (index < 0 || index > size) index = size;
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::setSiblingIndex(int index) {
    TreeRevision::note();
    if (_parent)
        moveWithin(_parent->_children, this, index);
    else
        moveWithin(sceneObject()._scene->_roots, &sceneObject(), index);
}

bool Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == _parent) return true;
    SceneObject& object = sceneObject();
    // isChildOf counts the transform itself, so this one test refuses both self-parenting and a
    // cycle, which would make the upward walks endless.
    if (newParent && newParent->isChildOf(*this)) {
        Log::error("A transform cannot become a child of itself or of its own descendant", &object);
        return false;
    }
    object.world().parentChanging(object);
    // Taken before the links change, because all three are computed through _parent.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();

    Transform* oldParent = _parent;
    if (oldParent) {
        auto& siblings = oldParent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        // A root of a scene being unloaded is off its list already.
        auto& roots = object._scene->_roots;
        if (auto it = std::find(roots.begin(), roots.end(), &object); it != roots.end()) roots.erase(it);
    }
    _parent = newParent;
    ++s_changes;
    TreeRevision::note();
    if (newParent) {
        newParent->_children.push_back(this);
        // Descendants carry their own scene pointer, so a move between scenes must update the
        // whole subtree.
        if (&newParent->sceneObject().scene() != object._scene) setSceneInTree(*this, newParent->sceneObject().scene());
    } else {
        object._scene->_roots.push_back(&object);
    }
    // The setters convert through _parent, so the new link must already be in place. The scale is
    // divided per axis: world scale 6 under a parent of 2 becomes local 3.
    if (keepWorld) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        _localScale = newParent ? divide(worldScale, newParent->lossyScale()) : worldScale;
    }
    object.world().parentChanged(object, oldParent);
    return true;
}

void Transform::setSceneInTree(Transform& t, Scene& scene) {
    t.sceneObject()._scene = &scene;
    for (Transform* c : t._children) setSceneInTree(*c, scene);
}

}  // namespace engine
