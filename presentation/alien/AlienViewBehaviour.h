#pragma once

// The alien soldier as the player: its view makes the linked entity the alien player and fires
// its shots on the firing frame of the shot clip; the forwarder on the animated child passes the
// clip's events up to it.

#include "model/types/PooledViews.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct AlienViewConstants {
    static constexpr int BULLET_ID = 495;  // Alien_Soldier_Bullet
    static constexpr float BULLET_DAMAGE = 1.0f;
};

class AlienViewBehaviour final : public ViewBehaviour, public ITargetPositionProvider, public IPooledViewsUser {
public:
    engine::Ref<engine::Transform> ShootTransform;  // the muzzle
    Vector3 HitPosition;                            // offset of the aim point from the object

    template <class V>
    void fields(V& v) {
        v("ShootTransform", ShootTransform);
        v("HitPosition", HitPosition, engine::Within{-10000.0, 10000.0});
    }
    template <class M>
    static void methods(M& m) {
        m("OnReadyToAttack", &AlienViewBehaviour::OnReadyToAttack);
        m("OnAttackAnimationFinished", &AlienViewBehaviour::OnAttackAnimationFinished);
    }

    Vector3 TargetPosition() const override;
    // The shot: a lerped bullet at the target's aim point, paid with health at once. Nothing
    // without a live target whose view provides an aim point.
    void OnReadyToAttack();
    // The end of the shot clip is what ends the alien's attack.
    void OnAttackAnimationFinished();
    // The bullets and the hits they strike (a cover soldier's, a wall's): as many of each as a
    // full life's health pays shots for.
    void PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const override;

protected:
    void OnLink() override;
};

// On the animated child: the shot clip's events reach the view of its parents.
class AlienAnimationForwarder final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    template <class M>
    static void methods(M& m) {
        m("OnReadyToAttack", &AlienAnimationForwarder::OnReadyToAttack);
        m("OnAttackAnimationFinished", &AlienAnimationForwarder::OnAttackAnimationFinished);
    }
    void OnReadyToAttack();
    void OnAttackAnimationFinished();

    AlienViewBehaviour* viewBehaviour = nullptr;

protected:
    void TarnAwake() override;
};

// The aim point of the view that shows the entity, when it provides one.
const ITargetPositionProvider* TargetPositionProviderOf(const GameEntity* e);

}  // namespace bix
