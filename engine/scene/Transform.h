#pragma once

// Position, rotation and scale of a scene object, relative to its parent, and the hierarchy.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Mat4.h"
#include "engine/core/Quat.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

class Transform : public Component {
public:
    Vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(Vec3 p) {
        _localPosition = p;
        ++s_changes;
    }
    Quat localRotation() const { return _localRotation; }
    void setLocalRotation(Quat q) {
        _localRotation = q.normalized();
        ++s_changes;
    }
    Vec3 localScale() const { return _localScale; }
    void setLocalScale(Vec3 s) {
        _localScale = s;
        ++s_changes;
    }
    Vec3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) {
        _localRotation = Quat::euler(degrees);
        ++s_changes;
    }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    // World scale as the product of the local scales up the chain (exact without skew).
    Vec3 lossyScale() const;
    void setLocalPose(Vec3 position, Quat rotation) {
        _localPosition = position;
        setLocalRotation(rotation);
    }
    void setPose(Vec3 position, Quat rotation);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    // Turns local +z towards the world point, local +y towards worldUp.
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());
    void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 local) const { return localToWorld().multiplyPoint3x4(local); }
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    Transform* parent() const { return _parent; }
    // Moves this object under `parent` (nullptr: to the root of its scene), as the last child.
    // keepWorld keeps the world pose; otherwise the local values stay and the world pose moves.
    // Refused (logged) when parent is this object or one of its descendants.
    bool setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    // Room for `count` children, so that taking up to that many allocates nothing (a node made
    // ready at a level's warm-up for an object it will hold).
    void reserveChildren(int count) {
        if (count > 0) _children.reserve(static_cast<std::size_t>(count));
    }
    Transform* child(int index) const;
    // First direct child with that name, or nullptr.
    Transform* find(std::string_view name) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(-1); }
    Transform& root();
    bool isChildOf(const Transform& ancestor) const;

    // Counts every change of any transform's local values or parent (and of an object's layer), so
    // that a reader of many poses, as the physics world before a query, can tell that none moved
    // since it last looked.
    static std::uint64_t changes() { return s_changes; }
    static void noteChange() { ++s_changes; }

private:
    friend class World;
    friend class SceneObject;
    static void setSceneInTree(Transform& t, Scene& scene);
    Vec3 _localPosition;
    Quat _localRotation;
    Vec3 _localScale{1.0f, 1.0f, 1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    static inline std::uint64_t s_changes = 0;
};

}  // namespace engine
