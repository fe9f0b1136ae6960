/*
 * Carries a cinematic between the level's content and its entity. Calls from content raise
 * Activate or Finished on the entity; the loss of Activate and the arrival of Dead come back
 * through the listeners, which play, hide or keep the scene object. Linking must come first, since
 * the content calls reach the entity through the handle it sets.
 */
#include "presentation/flow/CinematicViews.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"

namespace bix {

void CinematicViewBehaviour::OnLink() {
    _linked = EntityHandle(Entity);
    Entity->AddActivateRemovedListener(this);
    Entity->AddDeadListener(this);
    Entity->ReplaceCinematicType(CinematicType);
    if (MuteOtherAudioSources) contexts->game().isDisableAudioSource(true);
}

// Goes through the handle, so an entity already gone is skipped. After the reset, StartCinematic
// and OnCinematicEnded do nothing.
void CinematicViewBehaviour::OnUnlink() {
    if (GameEntity* e = _linked.get()) {
        e->RemoveActivateRemovedListener(this);
        e->RemoveDeadListener(this);
    }
    _linked.reset();
}

void CinematicViewBehaviour::StartCinematic() {
    if (GameEntity* e = _linked.get()) e->isActivate(true);
}

void CinematicViewBehaviour::OnCinematicEnded() {
    GameEntity* e = _linked.get();
    if (e == nullptr) return;
    e->isFinished(true);
    // Lowers the game-wide flag that OnLink raised under the same setting.
    if (MuteOtherAudioSources) contexts->game().isDisableAudioSource(false);
}

void CinematicViewBehaviour::OnActivateRemoved(GameEntity* entity) {
    if (!entity->isActive()) {
        sceneObject().setActive(false);
        return;
    }
    if (auto* animator = sceneObject().find<engine::StateAnimator>()) {
        animator->setEnabled(true);
        return;
    }
    if (auto* clips = sceneObject().find<engine::ClipPlayer>()) clips->play();
}

void CinematicViewBehaviour::OnDead(GameEntity*) {
    sceneObject().setActive(ActiveStateWhenCinematicOver);
    if (MoveToNextMapWhenFinished && contexts != nullptr) contexts->game().CreateEntity()->isMapFinished(true);
}

}  // namespace bix
