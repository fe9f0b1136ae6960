#pragma once

// A drone: it patrols its path with a vision field ahead of it, turning round at each end of the
// path; when the field first reaches the player it hands over to its follow behaviour, which
// chases and brings it back to the path. Off screen its field sees nothing. When it dies it plays
// its death animation, and at that animation's end leaves a debris entity in its place.

#include "engine/physics2d/Body2D.h"
#include "gameplay/core/EntityHandle.h"
#include "presentation/drones/DroneAnimation.h"
#include "presentation/drones/DroneFollowBehaviour.h"
#include "presentation/drones/DroneRotatorBehaviour.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class DroneViewBehaviour final : public ViewBehaviour,
                                 public ICircleVisionFieldListener,
                                 public IDeadListener,
                                 public IInVisibilityRangeListener,
                                 public IInVisibilityRangeRemovedListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;
    static constexpr int DEBRIS_ID = 477;      // the debris template
    static constexpr float TURN_TIME = 1.0f;   // of the half turn at a path end
    static constexpr float MOVE_DELAY = 1.0f;  // from a path end to walking on
    static constexpr float DEAD_DEPTH = 0.2f;  // the dead drone's z

    // Found in its children when it wakes.
    engine::Ref<CircleShapeGenerator> visionNode;
    engine::Ref<DroneFollowBehaviour> followBehaviour;
    engine::Ref<DroneRotatorBehaviour> rotateBehaviour;
    engine::Ref<DroneAnimatorEntityListenerBehaviour> animatorBehaviour;
    engine::RoutineHandle moveRoutine;
    engine::Ref<engine::SceneObject> DeathParticle;  // switched on at death

    template <class V>
    void fields(V& v) {
        v("DeathParticle", DeathParticle);
    }

    void StartPatrol();
    // A half turn over TURN_TIME.
    void StartRotate();
    // The path is walked again.
    void StartMove();
    void DisableCoroutines() { stopRoutine(moveRoutine); }
    // The debris takes the drone's place; the object goes off a frame later.
    void OnDeathAnimEnd();

    void InsideVisionField(const engine::RayHit2D& raycastHit2D) override;
    void OnDead(GameEntity* entity) override;
    void OnInVisibilityRange(GameEntity* entity) override;
    void OnInVisibilityRangeRemoved(GameEntity* entity) override;

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override;
    void onFrame() override;
    // The routines it may run at once: the wait before walking on and the switch-off after death.
    void onReserve(engine::Reservation& reservation) override;

private:
    engine::Routine MoveLater();
    engine::Routine DeactivateNextFrame();
    void StopHearingPlayer();
    // Reports once that the drone lacks `what` and does `instead`.
    void Missing(const char* what, const char* instead) const;

    EntityHandle<GameEntity> _self;
    EntityHandle<GameEntity> _player;
    bool _rangeEvents = false;
};

}  // namespace bix
