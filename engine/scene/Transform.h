#pragma once

// Position, rotation and scale of a scene object, relative to its parent, and the hierarchy.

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
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    // World scale as the product of the local scales up the chain (exact without skew).
    Vec3 lossyScale() const;
    void setLocalPose(Vec3 position, Quat rotation) {
        localPosition_ = position;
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

    Transform* parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: to the root of its scene), as the last child.
    // keepWorld keeps the world pose; otherwise the local values stay and the world pose moves.
    // Refused (logged) when parent is this object or one of its descendants.
    bool setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    // First direct child with that name, or nullptr.
    Transform* find(std::string_view name) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(-1); }
    Transform& root();
    bool isChildOf(const Transform& ancestor) const;

private:
    friend class World;
    friend class SceneObject;
    static void setSceneInTree(Transform& t, Scene& scene);
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
