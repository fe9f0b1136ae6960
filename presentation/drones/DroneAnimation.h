#pragma once

// The drone's animation: its state animator follows the drone's state through four bool
// parameters of which exactly one is true, and a float seed that varies the patrol animation;
// the death clip's end event reaches the drone's view.

#include <cstdint>

#include "engine/anim/StateAnimator.h"
#include "gameplay/core/EntityHandle.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class DroneViewBehaviour;

class DroneAnimatorEntityListenerBehaviour final : public EntityListenerBehaviour, public IDeadListener {
public:
    // The graph's parameter keys.
    static constexpr std::int32_t IsPursuingAnimKey = 1756009280;
    static constexpr std::int32_t IsPatrolingAnimKey = -299959322;
    static constexpr std::int32_t PatrolAnimRandomSeedAnimKey = -1289398033;
    static constexpr std::int32_t IsDeadAnimKey = 1270110494;
    static constexpr std::int32_t IsAttackingAnimKey = -1130678506;
    static constexpr float SEED_PERIOD = 0.5f;  // seconds of scaled time between two seeds

    engine::Ref<engine::StateAnimator> Animator;
    engine::RoutineHandle randomWalkAnimRoutine;
    bool isPursuing = false;

    void SwitchToPatrolState() { SwitchTo(false, true, false, false); }
    void SwitchToPursuingState() { SwitchTo(true, false, false, false); }
    void SwitchToAttackingState() { SwitchTo(false, false, false, true); }
    void SwitchToDeadState() { SwitchTo(false, false, true, false); }
    void OnPlayerDead() { SwitchToAttackingState(); }
    void OnDead(GameEntity* entity) override;

protected:
    void TarnAwake() override;
    void OnLink() override;
    void OnUnLink() override;

private:
    void SwitchTo(bool pursuing, bool patrolling, bool dead, bool attacking);
    engine::Routine SeedPatrolAnimation();

    EntityHandle<GameEntity> _listened;  // the entity whose Dead it hears
};

// On the object that plays the drone's clips: the death clip's end event calls OnDeathAnimEnd.
class DroneAnimEventListenerBehaviour final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    template <class M>
    static void methods(M& m) {
        m("OnDeathAnimEnd", &DroneAnimEventListenerBehaviour::OnDeathAnimEnd);
    }

    DroneViewBehaviour* behaviour = nullptr;  // among its parents
    void OnDeathAnimEnd();

protected:
    void TarnAwake() override;
};

}  // namespace bix
