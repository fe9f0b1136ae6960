/*
 * Walks and edits the scene hierarchy: searching up and down by name, setting layers, destroying
 * children, building paths and shaking a transform. The searches and edits finish within the call,
 * while Shake is a coroutine that runs over many frames and has to cope with its target
 * disappearing.
 */
#include <cmath>

#include "engine/core/FrameClock.h"
#include "engine/core/Math.h"
#include "framework/extensions/GameObjectExtension.h"
#include "framework/extensions/RandomSource.h"
#include "framework/extensions/TransformExtension.h"

namespace bix {

namespace GameObjectExtension {

// The search starts at go itself and accepts any name that contains the text, so the nearest match
// wins.
SceneObject& FindParentWithName(SceneObject& go, std::string_view name) {
    for (Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        if (t->sceneObject().name().find(name) != std::string::npos) return t->sceneObject();
    }
    throw std::runtime_error("No " + std::string(name) + "found in parents name. " + go.name());
}

void SetLayerRecursively(SceneObject* obj, int newLayer) {
    if (obj == nullptr) return;
    obj->setLayer(newLayer);
    const Transform& t = obj->transform();
    for (int i = 0; i < t.childCount(); ++i) SetLayerRecursively(&t.child(i)->sceneObject(), newLayer);
}

// Adds 2 to count for each ancestor: an object with two ancestors and count 0 gives 4, a root
// gives count unchanged.
int Depth(const SceneObject& go, int count) {
    for (const Transform* t = go.transform().parent(); t != nullptr; t = t->parent()) count += 2;
    return count;
}

void TryDestroyComponent(SceneObject& go, Component* c) {
    if (c != nullptr) go.world().destroy(*c);
}

// Depth first with an exact name: a match deep under the first child wins over a direct second
// child. transform itself is not tested.
Transform* GetFirstChildByNameRecursive(const Transform& transform, std::string_view childName) {
    for (int i = 0; i < transform.childCount(); ++i) {
        Transform* child = transform.child(i);
        if (child->sceneObject().name() == childName) return child;
        if (Transform* deeper = GetFirstChildByNameRecursive(*child, childName)) return deeper;
    }
    return nullptr;
}

}  // namespace GameObjectExtension

namespace TransformExtension {

// On a miss childTransform is overwritten with null.
bool TryGetChild(const Transform& go, std::string_view childName, Transform*& childTransform) {
    childTransform = go.find(childName);
    return childTransform != nullptr;
}

void DestroyAllChildren(Transform& transform, bool /*allowDestroyingAssets*/) {
    DestroyAllChildren(transform, [](Transform&) { return true; });
}

void DestroyAllChildrenOnValidate(Transform& transform) {
    // Goes from the last child to the first, so a removal does not shift the indices still to be
    // visited.
    for (int i = transform.childCount(); i-- > 0;) transform.world().destroyNow(transform.child(i)->sceneObject());
}

// Joins the names below aParent: for Root/A/B, the path of B relative to Root is "A/B".
std::string GetRelativePath(const Transform* aParent, const Transform& aChild) {
    std::string path = aChild.sceneObject().name();
    const Transform* c = &aChild;
    while (c->parent() != aParent && c->parent() != nullptr) {
        c = c->parent();
        path = c->sceneObject().name() + "/" + path;
    }
    // The walk reached a root without meeting aParent, so the result is only the child's own name.
    if (c->parent() == nullptr) return aChild.sceneObject().name();
    return path;
}

engine::Routine Shake(Transform& trans, float time, float ampx, float ampy, float ampDuration,
                      std::function<void()> OnComplete) {
    // The transform may be destroyed while the routine waits, so after each wait it is fetched
    // again through this reference.
    const engine::Ref<Transform> target(&trans);
    const engine::FrameClock& clock = trans.sceneObject().world().clock();
    float elapsed = 0.0f;
    const engine::Vec3 scale = trans.lossyScale();
    ampx *= scale.x;
    ampy *= scale.y;
    const engine::Vec2 start = trans.position().xy();
    while (elapsed < time) {
        float progress = 0.0f;
        const double legStart = clock.realSinceBoot();
        const float offsetX = ExtensionRandom::Range(-ampx, ampx);
        const float offsetY = ExtensionRandom::Range(-ampy, ampy);
        // Offsets shrink with the time left: an amplitude of 0.1 with 2 seconds remaining allows
        // up to 0.2 per axis.
        const engine::Vec2 end = start + engine::Vec2{offsetX, offsetY} * (time - elapsed);
        const float legDuration = (end - start).magnitude() * ampDuration;
        while (progress < 1.0f) {
            Transform* t = target.get();
            if (t == nullptr) co_return;
            elapsed += clock.unscaledDelta();
            // A leg of no length or no duration is over at once.
            const float u =
                legDuration > 0.0f ? static_cast<float>(clock.realSinceBoot() - legStart) / legDuration : 1.0f;
            const float s = engine::clamp01(u);
            // Smoothstep easing; the factor 1.01 lets the leg end at about 94% of its duration.
            // The total time is checked only between legs, so the last leg may overrun it.
            progress = 1.01f * s * s * (3.0f - 2.0f * s);
            t->setPosition(engine::lerp(t->position(), engine::Vec3{end.x, end.y, 0.0f}, progress));
            co_await engine::NextFrame{};
        }
    }
    Transform* t = target.get();
    if (t == nullptr) co_return;
    t->setPosition({start.x, start.y, 0.0f});
    // Runs only if the target survived, after it is back at its starting x and y.
    if (OnComplete) OnComplete();
}

}  // namespace TransformExtension

}  // namespace bix
