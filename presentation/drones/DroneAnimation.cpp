/*
 * Drives the drone's state animator from two sides: the switch calls made by the chase and the
 * view, and the linked entity's Dead, all ending in SwitchTo, which rewrites the four flags
 * together. While linked, a routine also feeds the patrol animation a new random seed. The second
 * class passes the end of the death clip on to the drone's view.
 */
#include "presentation/drones/DroneAnimation.h"

#include "engine/core/FrameClock.h"
#include "engine/core/Random.h"
#include "presentation/drones/DroneViewBehaviour.h"
#include "presentation/enemies/SightReactions.h"

namespace bix {

void DroneAnimatorEntityListenerBehaviour::TarnAwake() {
    Animator = engine::Ref<engine::StateAnimator>(sceneObject().findInTree<engine::StateAnimator>(true));
}

void DroneAnimatorEntityListenerBehaviour::OnLink() {
    if (entity != nullptr) entity->AddDeadListener(this);
    // Keeps the entity in a handle, so that OnUnLink takes the listener off the one it was added
    // to, even if `entity` has changed by then.
    _listened = EntityHandle<GameEntity>(entity);
    randomWalkAnimRoutine = startRoutine(SeedPatrolAnimation());
}

void DroneAnimatorEntityListenerBehaviour::OnUnLink() {
    stopRoutine(randomWalkAnimRoutine);
    if (GameEntity* e = _listened.get(); e != nullptr && e->hasDeadListener()) e->RemoveDeadListener(this, true);
    _listened.reset();
}

void DroneAnimatorEntityListenerBehaviour::OnDead(GameEntity*) { SwitchToDeadState(); }

void DroneAnimatorEntityListenerBehaviour::SwitchTo(bool pursuing, bool patrolling, bool dead, bool attacking) {
    // Recorded before the animator is looked up, so the flag is right even for a drone without
    // one.
    isPursuing = pursuing;
    engine::StateAnimator* animator = Animator.get();
    if (animator == nullptr) {
        ReportMissing("DroneAnimatorEntityListenerBehaviour", sceneObject(), "state animator",
                      "its animation does not follow the drone");
        return;
    }
    // A key the graph lacks is reported by the animator, once.
    animator->set(IsPursuingAnimKey, pursuing);
    animator->set(IsPatrolingAnimKey, patrolling);
    animator->set(IsDeadAnimKey, dead);
    animator->set(IsAttackingAnimKey, attacking);
}

engine::Routine DroneAnimatorEntityListenerBehaviour::SeedPatrolAnimation() {
    for (;;) {
        if (engine::StateAnimator* animator = Animator.get())
            animator->set(PatrolAnimRandomSeedAnimKey, engine::Random::value());
        float waited = 0.0f;
        // Waits at least one frame and counts from 0 again each round: with frames of 0.2 s the
        // seed changes after three of them, at 0.6 s.
        do {
            co_await engine::NextFrame{};
            waited += engine::FrameClock::current().delta();
        } while (waited < SEED_PERIOD);
    }
}

void DroneAnimEventListenerBehaviour::TarnAwake() { behaviour = sceneObject().findInAncestors<DroneViewBehaviour>(); }

void DroneAnimEventListenerBehaviour::OnDeathAnimEnd() {
    if (behaviour == nullptr) {
        ReportMissing("DroneAnimEventListenerBehaviour", sceneObject(), "DroneViewBehaviour among its parents",
                      "the end of the death animation leaves no debris");
        return;
    }
    behaviour->OnDeathAnimEnd();
}

}  // namespace bix
