#pragma once

// Soldiers behind cover: once on screen a soldier repeats random actions (a burst of bullets at
// the player, a reload, or a throw of grenades), each ended by its clip, with a random pause
// between; off screen or dead it stops. Its clips play on an animated child whose forwarder
// passes the clip events up to the view.

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Routine.h"
#include "model/types/PooledViews.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

// A pair of whole numbers (a range from x up to y - 1).
struct Vector2Int {
    int x = 0;
    int y = 0;
    template <class V>
    void fields(V& v) {
        v("x", x);
        v("y", y);
    }
};

class SoldierCoverAnimationBehaviour;

class SoldierCoverViewBehaviour final : public ViewBehaviour,
                                        public ITargetPositionProvider,
                                        public IOnScreenListener,
                                        public IOnScreenRemovedListener,
                                        public IDeadListener,
                                        public IPooledViewsUser {
public:
    Vector2Int ShootQuantity;
    Vector2Int GrenadeQuantity;
    Vector2 TimeBetweenActions;
    float GrenadePercentage = 0.0f;
    engine::Ref<engine::Transform> ThrowTransform;
    engine::Ref<engine::Transform> ShootTransform;
    Vector3 HitPosition;

    engine::RoutineHandle behaviourEnumerator;
    SoldierCoverAnimationBehaviour* animationBehavior = nullptr;
    bool isActionFinished = false;
    bool couldReload = false;
    int shootingCount = 0;
    int maxCount = 0;

    template <class V>
    void fields(V& v) {
        v("ShootQuantity", ShootQuantity, kQuantityRange);
        v("GrenadeQuantity", GrenadeQuantity, kQuantityRange);
        v("TimeBetweenActions", TimeBetweenActions, kSecondsRange);
        v("GrenadePercentage", GrenadePercentage, kPercentRange);
        v("ThrowTransform", ThrowTransform);
        v("ShootTransform", ShootTransform);
        v("HitPosition", HitPosition, kPlacementRange);
    }
    // What content may set: shots and grenades a burst, seconds between actions, a percentage.
    static constexpr engine::Within kQuantityRange{0.0, 100.0};
    static constexpr engine::Within kSecondsRange{0.0, 60.0};
    static constexpr engine::Within kPercentRange{0.0, 100.0};
    static constexpr engine::Within kPlacementRange{-10000.0, 10000.0};
    template <class M>
    static void methods(M& m) {
        m("OnShootFired", &SoldierCoverViewBehaviour::OnShootFired);
        m("OnShootFiredFinished", &SoldierCoverViewBehaviour::OnShootFiredFinished);
        m("OnShootFinished", &SoldierCoverViewBehaviour::OnShootFinished);
        m("OnReloadFinished", &SoldierCoverViewBehaviour::OnReloadFinished);
        m("OnThrowGrenade", &SoldierCoverViewBehaviour::OnThrowGrenade);
        m("OnThrowGrenadeFinished", &SoldierCoverViewBehaviour::OnThrowGrenadeFinished);
    }

    Vector3 TargetPosition() const override { return HitPosition; }
    void OnOnScreen(GameEntity* entity) override;
    void OnOnScreenRemoved(GameEntity* entity) override;
    void OnDead(GameEntity* entity) override;
    void StopBehaviour();

    // Clip events.
    void OnShootFired() { OnReadyToAttack(); }
    void OnShootFiredFinished();
    void OnShootFinished() { FinishAction(); }
    void OnReloadFinished() { FinishAction(); }
    void OnThrowGrenadeFinished() { FinishAction(); }
    void OnThrowGrenade();
    void FinishAction() { isActionFinished = true; }

    // One bullet at the player's aim point; nothing without a player whose view provides one.
    void OnReadyToAttack();
    // A burst's bullets may all be in the air at once, each striking a spark off the shield; so may
    // a throw's grenades.
    void PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const override;

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override;
    // Its action loop, made ahead so that the first screen entry allocates nothing.
    void onReserve(engine::Reservation& reservation) override;

private:
    engine::Routine ActionLoop();
    void ChooseAction();
};

class SoldierCoverAnimationBehaviour final : public EntityListenerBehaviour, public IDeadListener {
public:
    static constexpr const char* ANIM_IDLE = "soldier_cover_idle";
    static constexpr const char* ANIM_SHOOT_START = "soldier_cover_shoot_start";
    static constexpr const char* ANIM_SHOOT_LOOP = "soldier_cover_shoot_loop";
    static constexpr const char* ANIM_SHOOT_END = "soldier_cover_shoot_end";
    static constexpr const char* ANIM_THROW = "soldier_cover_throw";
    static constexpr const char* ANIM_RELOAD = "soldier_cover_reload";
    static constexpr const char* ANIM_DEATH = "soldier_cover_death";
    static constexpr float CROSS_FADE = 0.1f;

    engine::Ref<engine::ClipPlayer> animation;

    void OnDead(GameEntity* entity) override;
    void Shoot();
    void FinishShoot();
    void Reload();
    void Throw();

protected:
    void TarnAwake() override;
    void OnLink() override;
    void OnUnLink() override;

private:
    void Play(const char* clip);
    void FadeTo(const char* clip);
    void Queue(const char* clip, bool fade);
    void ReportMissingClip(const char* clip);
};

// On the animated child: the clip events reach the soldier's view.
class SoldierCoverAnimationForwarder final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    template <class M>
    static void methods(M& m) {
        m("OnShootFired", &SoldierCoverAnimationForwarder::OnShootFired);
        m("OnShootFiredFinished", &SoldierCoverAnimationForwarder::OnShootFiredFinished);
        m("OnShootFinished", &SoldierCoverAnimationForwarder::OnShootFinished);
        m("OnReloadFinished", &SoldierCoverAnimationForwarder::OnReloadFinished);
        m("OnThrowGrenade", &SoldierCoverAnimationForwarder::OnThrowGrenade);
        m("OnThrowGrenadeFinished", &SoldierCoverAnimationForwarder::OnThrowGrenadeFinished);
    }
    void OnShootFired();
    void OnShootFiredFinished();
    void OnShootFinished();
    void OnReloadFinished();
    void OnThrowGrenade();
    void OnThrowGrenadeFinished();

    SoldierCoverViewBehaviour* behaviour = nullptr;

protected:
    void TarnAwake() override;
};

}  // namespace bix
