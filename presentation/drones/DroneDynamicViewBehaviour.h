#pragma once

// The debris a dead drone leaves: pieces with 2D bodies under one root. Every debris object
// starts from the same poses, those the first debris object had when it woke; each link puts the
// pieces back into them at the entity's position, stops them and blows them apart.

#include <vector>

#include "engine/core/Quat.h"
#include "engine/physics2d/Body2D.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct HierarchyCache {
    engine::Vec3 Position;  // local
    engine::Quat Rotation;  // local
};

class DroneDynamicViewBehaviour final : public ViewBehaviour {
public:
    engine::Ref<engine::Transform> RigidbodyRoot;
    // What content may set: the push of the explosion, its centre and reach in world units.
    static constexpr engine::Within kForceRange{0.0, 1000.0};
    static constexpr engine::Within kCenterRange{-100.0, 100.0};
    static constexpr engine::Within kRadiusRange{0.0, 100.0};
    float ExplosionForce = 1.0f;
    engine::Vec3 ExplosionCenter;  // from the entity's position
    float ExplosionRadius = 1.0f;

    template <class V>
    void fields(V& v) {
        v("RigidbodyRoot", RigidbodyRoot);
        v("ExplosionForce", ExplosionForce, kForceRange);
        v("ExplosionCenter", ExplosionCenter, kCenterRange);
        v("ExplosionRadius", ExplosionRadius, kRadiusRange);
    }

    // The poses of the root and its descendants, depth first in child order, shared by every
    // debris object (there is one debris template). Recorded once, by the first that wakes.
    static inline std::vector<HierarchyCache> Cache;
    static inline bool CacheRecorded = false;
    static void ResetCacheForTests() {
        Cache.clear();
        CacheRecorded = false;
    }

protected:
    void OnAwake() override;
    void OnLink() override;

private:
    std::vector<engine::Body2D*> _bodies;  // reused by every link
};

}  // namespace bix
