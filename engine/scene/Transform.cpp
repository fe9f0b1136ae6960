#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
float safeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
Vec3 divide(Vec3 a, Vec3 b) { return {safeDivide(a.x, b.x), safeDivide(a.y, b.y), safeDivide(a.z, b.z)}; }
}  // namespace

Vec3 Transform::position() const {
    Vec3 p = localPosition_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_)
        p = t->localRotation_ * scale(t->localScale_, p) + t->localPosition_;
    return p;
}

Quat Transform::rotation() const {
    Quat r = localRotation_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) r = t->localRotation_ * r;
    return r;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) s = scale(t->localScale_, s);
    return s;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    return divide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

void Transform::setPosition(Vec3 world) { localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world; }

void Transform::setRotation(Quat world) {
    localRotation_ = (parent_ ? parent_->rotation().inverse() * world : world).normalized();
}

void Transform::setPose(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    const Vec3 direction = worldPoint - position();
    if (direction.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(direction, worldUp));
}

Mat4 Transform::localToWorld() const {
    const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->sceneObject().name() == name) return c;
    return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::siblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = sceneObject().scene().roots_;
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
    if (index < 0 || index > size) index = size;
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::setSiblingIndex(int index) {
    if (parent_)
        moveWithin(parent_->children_, this, index);
    else
        moveWithin(sceneObject().scene_->roots_, &sceneObject(), index);
}

bool Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return true;
    SceneObject& object = sceneObject();
    if (newParent && newParent->isChildOf(*this)) {
        Log::error("A transform cannot become a child of itself or of its own descendant", &object);
        return false;
    }
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();

    Transform* oldParent = parent_;
    if (oldParent) {
        auto& siblings = oldParent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        auto& roots = object.scene_->roots_;
        roots.erase(std::find(roots.begin(), roots.end(), &object));
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        if (&newParent->sceneObject().scene() != object.scene_) setSceneInTree(*this, newParent->sceneObject().scene());
    } else {
        object.scene_->roots_.push_back(&object);
    }
    if (keepWorld) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        localScale_ = newParent ? divide(worldScale, newParent->lossyScale()) : worldScale;
    }
    object.world().parentChanged(object, oldParent);
    return true;
}

void Transform::setSceneInTree(Transform& t, Scene& scene) {
    t.sceneObject().scene_ = &scene;
    for (Transform* c : t.children_) setSceneInTree(*c, scene);
}

}  // namespace engine
