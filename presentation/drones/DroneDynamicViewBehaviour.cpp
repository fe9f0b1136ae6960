/*
 * Records the local poses of a tree of pieces once and, at each link, puts the tree back into them
 * before blowing it apart. Record and Restore walk the tree in the same order, so a pose is
 * matched to its piece by its place in the list alone; the debris objects must therefore share one
 * hierarchy.
 */
#include "presentation/drones/DroneDynamicViewBehaviour.h"

#include <cstddef>

#include "framework/extensions/Physics2DExtension.h"
#include "presentation/enemies/SightReactions.h"

namespace bix {

namespace {
void Record(engine::Transform& t, std::vector<HierarchyCache>& out) {
    // The parent goes before its children: a root with children A and B, where A has a child C,
    // gives root, A, C, B.
    out.push_back({t.localPosition(), t.localRotation()});
    for (int i = 0; i < t.childCount(); ++i) Record(*t.child(i), out);
}
// Restores the poses from `next` on, in the order they were recorded; stops where the cache ends.
void Restore(engine::Transform& t, const std::vector<HierarchyCache>& cache, std::size_t& next) {
    if (next >= cache.size()) return;
    t.setLocalPosition(cache[next].Position);
    t.setLocalRotation(cache[next].Rotation);
    ++next;
    for (int i = 0; i < t.childCount(); ++i) Restore(*t.child(i), cache, next);
}
}  // namespace

void DroneDynamicViewBehaviour::OnAwake() {
    if (CacheRecorded) return;
    if (engine::Transform* root = RigidbodyRoot.get()) {
        Record(*root, Cache);
        CacheRecorded = true;
    }
}

void DroneDynamicViewBehaviour::OnLink() {
    engine::Transform& t = cachedTransform();
    const engine::Vec3 at = Entity->hasPosition() ? Entity->position()->Position : t.position();
    t.setPosition(at);
    engine::Transform* root = RigidbodyRoot.get();
    if (root == nullptr) {
        ReportMissing("DroneDynamicViewBehaviour", sceneObject(), "RigidbodyRoot", "its pieces do not fly apart");
        return;
    }
    std::size_t next = 0;
    Restore(*root, Cache, next);
    _bodies.clear();
    sceneObject().findAllInTree(_bodies, true);
    const engine::Vec3 centre = at + ExplosionCenter;
    for (engine::Body2D* body : _bodies) {
        // A piece may still be moving from an earlier link; without the stop that speed would add
        // to the new push.
        body->setVelocity({0.0f, 0.0f});
        Rigidbody2DExtension::AddExplosionForce(*body, ExplosionForce, centre, ExplosionRadius);
    }
}

}  // namespace bix
