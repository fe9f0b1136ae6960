#pragma once

// The drone's chase. Once activated it steers toward where it last saw the player, at the catch
// speed; as the time since the last sighting passes 1, 2 and 3 s it slows to a stop, waits, looks
// around (30 degrees one way, 60 the other and back) and flies back to the path point nearest in
// x, where it resumes its patrol. Two line casts ahead of sensors above and below the drone bend
// its heading away from the front ground.

#include <cstdint>

#include "engine/core/Vector.h"
#include "framework/core/Behaviours.h"
#include "gameplay/core/EntityHandle.h"
#include "generated/Contexts.h"
#include "presentation/sight/CircleShapeGenerator.h"

namespace bix {

class DroneViewBehaviour;
class DroneRotatorBehaviour;
class DroneAnimatorEntityListenerBehaviour;

enum class FollowType : int {
    None = 0,
    Follow = 1,
    LostSigth = 2,
    WaitBeforeTurn = 3,
    HeadingBack = 4,
    Deactivating = 5
};

class DroneFollowBehaviour final : public BaseBehaviour, public ICircleVisionFieldListener, public IDeadListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float LostSightDiff = 1.0f;       // seconds without a sighting before slowing down
    static constexpr float WaitBeforeTurnDiff = 2.0f;  // ... before waiting
    static constexpr float HeadBackDiff = 3.0f;        // ... before looking around and heading back
    static constexpr float TURN_ANGLE = 30.0f;
    static constexpr float TURN_DURATION = 0.5f;
    static constexpr float STOP_TIME = 2.0f;               // from the chase speed to 0
    static constexpr float ACCELERATE_TIME = 0.3f;         // to the catch speed, or from 0 to the patrol speed
    static constexpr float SENSOR_BEND = 0.5f;             // added to the heading's y by a sensor that hits
    static constexpr float TARGET_REACHED = 0.05f;         // distance to the path point that counts as arrived
    static constexpr std::uint32_t SENSOR_MASK = 1u << 9;  // the front ground

    FollowType type = FollowType::None;
    bool isActivated = false;
    EntityHandle<GameEntity> entity;
    CircleShapeGenerator* visionNode = nullptr;
    DroneRotatorBehaviour* rotate = nullptr;
    DroneAnimatorEntityListenerBehaviour* animator = nullptr;
    DroneViewBehaviour* drone = nullptr;
    engine::RoutineHandle PositionCacheRoutine;  // the steering
    engine::RoutineHandle StateMachineRoutine;
    engine::RoutineHandle SpeedChangeRoutine;
    engine::RoutineHandle CheckTargetReachedRoutine;
    engine::Vec3 UpSensor{0.0f, 0.3f, 0.0f};
    engine::Vec3 BottomSensor{0.0f, -0.3f, 0.0f};
    double lastSceneTime = 0.0;  // scaled time of the last sighting
    engine::Vec3 lastPlayerPosition;
    engine::Vec3 targetPosition;
    int targetIndex = 0;

    template <class V>
    void fields(V& v) {
        v("UpSensor", UpSensor);
        v("BottomSensor", BottomSensor);
    }

    // Stores the drone's parts and hears its entity's Dead.
    void Setup(CircleShapeGenerator* generator, GameEntity* gameEntity, DroneViewBehaviour* droneBehaviour,
               DroneRotatorBehaviour* rotateBehaviour, DroneAnimatorEntityListenerBehaviour* animatorBehaviour);
    // Stops hearing the entity given to Setup (the view unlinks).
    void StopHearing();
    // Starts the chase; nothing while it runs.
    void Activate();
    // Ends the chase: no forward flight, no routine, no turn.
    void Deactivate();
    void DisableCoroutines();
    void ChangeToType(FollowType t);
    void OnPlayerDead();
    void InsideVisionField(const engine::RayHit2D& raycastHit2D) override;
    void OnDead(GameEntity* e) override;
    // The look-around's continuations.
    void OnRightFinished();
    void OnLeftFinished();
    void OnMiddleAgain();
    void StartGoBackToPath();

    // The index of the point nearest to x (lowest on a tie), -1 for no points.
    static int NearestInX(const std::vector<engine::Vec3>& points, float x);

    // The routines it may run at once: the state machine, the steering, a speed change and the
    // check for the target reached.
    void onReserve(engine::Reservation& reservation) override;

private:
    double Now() const;
    void StopSpeedChange();
    void ChangeSpeed(float from, float to, float time);
    // Back to patrol where the drone is, for a drone whose path cannot be returned to.
    void PatrolInPlace(GameEntity& e);
    engine::Routine StateMachine();
    engine::Routine Steering();
    engine::Routine SpeedChange(float from, float to, float time);
    engine::Routine CheckTargetReached();

    EntityHandle<GameEntity> _deadHeard;  // the entity whose Dead it hears
    engine::QueryFilter2D _sensorFilter;
};

}  // namespace bix
