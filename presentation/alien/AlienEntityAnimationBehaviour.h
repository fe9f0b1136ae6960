#pragma once

// The alien's legacy clips: whole-body clips on layer 0 (legs, shield, death) and upper-body
// clips on layer 1 that move only what lies below the spine, so the alien can shoot or flinch
// while it runs. The legs follow the speed; the shield clips take over while it defends, and the
// run clips wait behind the shield-off clip when it is lowered: the legs queued on its layer, the
// arms, on the upper-body layer where nothing waits for it, held by a routine until it has ended.

#include "engine/anim/ClipPlayer.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

enum class MovingStateEnum { Unknown = 0, Idle = 1, Forward = 2, Backward = 3 };

class AlienEntityAnimationBehaviour final : public EntityListenerBehaviour,
                                            public IGameMovementInputListener,
                                            public IDeadListener,
                                            public IMovingRemovedListener,
                                            public IDefendingListener,
                                            public IDefendingRemovedListener,
                                            public IAttackingListener,
                                            public IDamagedListener {
public:
    static constexpr const char* ANIM_IDLE = "alien_soldier_idle";
    static constexpr const char* ANIM_RUN_FORWARD_LOWER = "alien_soldier_run_lowerbody";
    static constexpr const char* ANIM_RUN_FORWARD_UPPER = "alien_soldier_run_upperbody";
    static constexpr const char* ANIM_RUN_BACKWARD_LOWER = "alien_soldier_run_back_lowerbody";
    static constexpr const char* ANIM_RUN_BACKWARD_UPPER = "alien_soldier_run_back_upperbody";
    static constexpr const char* ANIM_DAMAGE = "alien_soldier_damage_upperbody";
    static constexpr const char* ANIM_DEATH = "alien_soldier_death";
    static constexpr const char* ANIM_SHIELD_IDLE = "alien_soldier_shield_idle";
    static constexpr const char* ANIM_SHIELD_OFF = "alien_soldier_shield_off";
    static constexpr const char* ANIM_SHIELD_ON = "alien_soldier_shield_on";
    static constexpr const char* ANIM_SHIELD_HIT = "alien_soldier_shield_hit";
    static constexpr const char* ANIM_SHOOT = "alien_soldier_shot_upperbody";
    // The clips that move the upper body only.
    static constexpr const char* UPPER_BODY_CLIPS[] = {ANIM_SHOOT, ANIM_DAMAGE, ANIM_RUN_FORWARD_UPPER,
                                                       ANIM_RUN_BACKWARD_UPPER};

    engine::Ref<engine::ClipPlayer> animation;
    MovingStateEnum movingState = MovingStateEnum::Unknown;
    bool isMovingForward = false;
    bool doesMoveAnimNeedQueue = false;
    engine::ClipStateRef queuedState;
    const char* prevUpperAnimName = nullptr;  // one of the clip names above, or none
    bool isDefending = false;
    engine::Ref<engine::Transform> SpineNode;
    bool upperBodyPrepared = false;
    // The routine that holds the run's upper clip until the shield-off clip has ended, or none.
    engine::RoutineHandle upperAfterShieldOff;

    template <class V>
    void fields(V& v) {
        v("SpineNode", SpineNode);
    }

    // Restricts the state to rootNode and what lies below it, on layer 1: such a clip plays over
    // the whole-body clips of layer 0.
    static void FixMixingTransform(engine::Transform& rootNode, engine::ClipState& state);

    void OnMovementInput(GameEntity* entity, Vector2 normalizedPosition) override;
    void OnDead(GameEntity* entity) override;
    void OnMovingRemoved(GameEntity* entity) override;
    void OnDefending(GameEntity* entity) override;
    void OnDefendingRemoved(GameEntity* entity) override;
    void OnAttacking(GameEntity* entity) override;
    void OnDamaged(GameEntity* entity) override;

    void SwitchToMovingState(MovingStateEnum state);

protected:
    void TarnAwake() override;
    void OnLink() override;
    void OnUnLink() override;
    // The waiting routine, made ahead so that the first lowered shield allocates nothing.
    void onReserve(engine::Reservation& reservation) override;

private:
    // Queues the upper clip at the end of the first frame in which the shield-off clip no longer
    // plays; a clip on the upper-body layer then still waits for the others of that layer.
    engine::Routine QueueAfterShieldOff(const char* upper);
    void StopWaitingUpperClip();
    void PrepareUpperBody();
    void ClearUpperBody();
    // Each clip the content lacks is reported once, naming the object.
    bool Play(const char* clip);
    engine::ClipStateRef Queue(const char* clip);
    void Stop(const char* clip);
    void ReportMissingClip(const char* clip);
};

}  // namespace bix
