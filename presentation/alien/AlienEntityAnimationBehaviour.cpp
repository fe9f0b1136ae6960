/*
 * Turns the linked entity's events into clip calls: the movement, defence, attack, damage and
 * death callbacks choose clips, and SwitchToMovingState changes the run clips. Three fields carry
 * state between callbacks: movingState suppresses repeated switches, prevUpperAnimName tells
 * ClearUpperBody which upper clip to stop, and doesMoveAnimNeedQueue makes the next switch queue
 * behind the shield-off clip instead of playing at once. Preparing the upper-body clips needs a
 * woken clip player, so it is tried at wake, at link and before a clip is played, until it has
 * been done once.
 */
#include "presentation/alien/AlienEntityAnimationBehaviour.h"

#include <string>

#include "data/templates/ContentReport.h"
#include "engine/scene/Reservation.h"

namespace bix {

void AlienEntityAnimationBehaviour::FixMixingTransform(engine::Transform& rootNode, engine::ClipState& state) {
    state.addMixingRoot(rootNode, true);
    state.layer = 1;
}

void AlienEntityAnimationBehaviour::TarnAwake() {
    animation = engine::Ref<engine::ClipPlayer>(sceneObject().findInTree<engine::ClipPlayer>(true));
    if (!animation) {
        ContentReport::Once(engine::LogLevel::Warning,
                            "AlienEntityAnimationBehaviour on " + sceneObject().name() +
                                " has no clip animation below it; the alien stays still",
                            &sceneObject());
        return;
    }
    PrepareUpperBody();
}

// The clip player makes its states when it wakes, which may come after this behaviour's wake:
// what is not ready then is prepared at the link or the first clip played.
void AlienEntityAnimationBehaviour::PrepareUpperBody() {
    if (upperBodyPrepared || !animation || !animation->woken()) return;
    // Set before the SpineNode check, so a missing node is not examined again at each later Play.
    upperBodyPrepared = true;
    if (!SpineNode) {
        ContentReport::Once(engine::LogLevel::Warning,
                            "AlienEntityAnimationBehaviour on " + sceneObject().name() +
                                " has no SpineNode; its upper-body clips move the whole body",
                            &sceneObject());
        return;
    }
    for (const char* clip : UPPER_BODY_CLIPS) {
        if (engine::ClipState* state = animation->state(clip))
            FixMixingTransform(*SpineNode, *state);
        else
            ReportMissingClip(clip);
    }
}

void AlienEntityAnimationBehaviour::ReportMissingClip(const char* clip) {
    ContentReport::Once(engine::LogLevel::Warning,
                        "AlienEntityAnimationBehaviour on " + sceneObject().name() + " has no clip " + clip,
                        &sceneObject());
}

bool AlienEntityAnimationBehaviour::Play(const char* clip) {
    if (!animation) return false;
    PrepareUpperBody();
    if (animation->play(clip)) return true;
    ReportMissingClip(clip);
    return false;
}

engine::ClipStateRef AlienEntityAnimationBehaviour::Queue(const char* clip) {
    if (!animation) return {};
    engine::ClipStateRef queued = animation->queue(clip);
    if (!queued) ReportMissingClip(clip);
    return queued;
}

void AlienEntityAnimationBehaviour::Stop(const char* clip) {
    if (animation) animation->stop(clip);
}

void AlienEntityAnimationBehaviour::OnLink() {
    PrepareUpperBody();
    entity->AddGameMovementInputListener(this);
    entity->AddDeadListener(this);
    entity->AddMovingRemovedListener(this);
    entity->AddDefendingListener(this);
    entity->AddDefendingRemovedListener(this);
    entity->AddAttackingListener(this);
    entity->AddDamagedListener(this);
}

// Each removal does nothing when the listener is no longer registered.
void AlienEntityAnimationBehaviour::OnUnLink() {
    // Done before the entity check, so that the waiting routine ends even when the entity is
    // already gone or disabled.
    StopWaitingUpperClip();
    if (entity == nullptr || !entity->isEnabled()) return;
    entity->RemoveGameMovementInputListener(this, true);
    entity->RemoveDeadListener(this, true);
    entity->RemoveMovingRemovedListener(this, true);
    entity->RemoveDefendingListener(this, true);
    entity->RemoveDefendingRemovedListener(this, true);
    entity->RemoveAttackingListener(this, true);
    entity->RemoveDamagedListener(this, true);
}

void AlienEntityAnimationBehaviour::OnMovementInput(GameEntity* e, Vector2) {
    // An entity without a speed counts as standing: 0 selects Idle below, 2 selects Forward and -2
    // selects Backward.
    const float speed = e->hasSpeed() ? e->speed()->Speed : 0.0f;
    isMovingForward = speed > 0.0f;
    // While the alien defends, the shield clips own the body, so movement input must not switch
    // the legs.
    if (!e->isMoving() || e->isDefending()) return;
    SwitchToMovingState(speed > 0.0f   ? MovingStateEnum::Forward
                        : speed < 0.0f ? MovingStateEnum::Backward
                                       : MovingStateEnum::Idle);
}

void AlienEntityAnimationBehaviour::OnMovingRemoved(GameEntity* e) {
    if (!e->isDefending()) SwitchToMovingState(MovingStateEnum::Idle);
}

void AlienEntityAnimationBehaviour::OnDefending(GameEntity*) {
    // The run's upper clip sits on the layer above the shield clips and would keep the arms
    // running over them. Clearing also ends a routine still holding such a clip from the previous
    // shield.
    ClearUpperBody();
    Play(ANIM_SHIELD_ON);
    isDefending = true;
}

void AlienEntityAnimationBehaviour::OnDefendingRemoved(GameEntity* e) {
    Play(ANIM_SHIELD_OFF);
    // Unknown differs from the states requested here and on movement, so the next switch passes
    // the equality check even if the alien ran forward before the shield and runs forward again.
    movingState = MovingStateEnum::Unknown;
    // Must be set before the switch below, so that a standing alien queues idle behind the
    // shield-off clip. For a moving one the flag stays set until a later switch picks the run
    // clips.
    doesMoveAnimNeedQueue = true;
    if (!e->isMoving()) SwitchToMovingState(MovingStateEnum::Idle);
    isDefending = false;
}

void AlienEntityAnimationBehaviour::OnAttacking(GameEntity*) {
    // Stopped first, so that a shot clip still playing from the last attack does not stand in the
    // way of the new one.
    Stop(ANIM_SHOOT);
    Play(ANIM_SHOOT);
}

void AlienEntityAnimationBehaviour::OnDamaged(GameEntity* e) {
    if (isDefending) {
        // A run clip queued by an earlier flinch would otherwise start on the upper-body layer
        // while the shield is up.
        if (engine::ClipState* queued = queuedState.get(); queued != nullptr && animation) animation->stop(*queued);
        queuedState = {};
        ClearUpperBody();
        Play(ANIM_SHIELD_HIT);
        Queue(ANIM_SHIELD_IDLE);
        return;
    }
    // A shot in progress keeps the upper body: damage then shows no flinch.
    if (e->isAttacking()) return;
    // Copied before ClearUpperBody resets the field. Running forward, the name is the forward
    // upper clip: it is stopped, the damage clip plays and the run clip is queued after it.
    // Standing, the name is null and nothing is queued.
    const char* remembered = prevUpperAnimName;
    ClearUpperBody();
    Play(ANIM_DAMAGE);
    if (remembered != nullptr) queuedState = Queue(remembered);
}

void AlienEntityAnimationBehaviour::OnDead(GameEntity*) {
    // The listeners go first, so that later movement or damage events cannot replace the death
    // clip.
    OnUnLink();
    Play(ANIM_DEATH);
}

void AlienEntityAnimationBehaviour::SwitchToMovingState(MovingStateEnum state) {
    // Repeated input with the same direction ends here and leaves the running clips alone.
    if (state == movingState) return;
    movingState = state;
    const char* lower = ANIM_IDLE;
    const char* upper = nullptr;
    switch (state) {
        case MovingStateEnum::Backward:
            lower = ANIM_RUN_BACKWARD_LOWER;
            upper = ANIM_RUN_BACKWARD_UPPER;
            break;
        case MovingStateEnum::Forward:
            lower = ANIM_RUN_FORWARD_LOWER;
            upper = ANIM_RUN_FORWARD_UPPER;
            break;
        default:
            break;
    }
    // A clip still held belongs to the state being left; if kept, it would later join the new
    // state's clips.
    StopWaitingUpperClip();
    if (doesMoveAnimNeedQueue) {
        Queue(lower);
        // The upper clip's layer has no shield-off clip to wait for: it is held until that ends.
        if (upper != nullptr && animation) upperAfterShieldOff = startRoutine(QueueAfterShieldOff(upper));
    } else {
        Play(lower);
        ClearUpperBody();
        // An attack keeps its shot clip on the upper body.
        if (upper != nullptr && !(entity != nullptr && entity->isAttacking())) Play(upper);
    }
    // Written after ClearUpperBody, which needs the old name to stop the old clip. It is also set
    // while the routine still holds the clip, so a flinch during the wait can queue it again.
    prevUpperAnimName = upper;
    doesMoveAnimNeedQueue = false;
}

void AlienEntityAnimationBehaviour::ClearUpperBody() {
    StopWaitingUpperClip();
    if (prevUpperAnimName != nullptr) Stop(prevUpperAnimName);
    prevUpperAnimName = nullptr;
}

void AlienEntityAnimationBehaviour::StopWaitingUpperClip() {
    if (upperAfterShieldOff) stopRoutine(upperAfterShieldOff);
    upperAfterShieldOff = {};
}

void AlienEntityAnimationBehaviour::onReserve(engine::Reservation& reservation) {
    // Either run clip would do here: the argument does not change the size of the routine.
    reservation.routine(QueueAfterShieldOff(ANIM_RUN_FORWARD_UPPER));
}

engine::Routine AlienEntityAnimationBehaviour::QueueAfterShieldOff(const char* upper) {
    // Waits before the first test, so the clip is queued at the end of a frame at the earliest,
    // even if shield-off is not playing.
    do {
        co_await engine::EndOfFrame{};
    } while (animation && animation->isPlaying(ANIM_SHIELD_OFF));
    // The routine is about to end by itself; with the handle dropped, StopWaitingUpperClip will
    // not try to stop it afterwards.
    upperAfterShieldOff = {};
    Queue(upper);
}

}  // namespace bix
