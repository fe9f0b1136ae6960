/*
 * Runs a chase as routines that share fields instead of calling each other. A sighting only stores
 * its time and point; StateMachine turns the time since then into a FollowType, and Steering turns
 * the point, or the path point on the way back, into a heading. The way back is a chain of rotator
 * callbacks that ends in StartGoBackToPath, whose CheckTargetReached hands the drone back to its
 * view. Setup must come before Activate, which does nothing without an entity.
 */
#include "presentation/drones/DroneFollowBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameClock.h"
#include "engine/core/Math.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/Reservation.h"
#include "presentation/StaticContainer.h"
#include "presentation/drones/DroneAnimation.h"
#include "presentation/drones/DroneConstants.h"
#include "presentation/drones/DroneRotatorBehaviour.h"
#include "presentation/drones/DroneViewBehaviour.h"
#include "presentation/enemies/SightReactions.h"

namespace bix {

namespace {
float SpeedOf(const GameEntity& e) { return e.hasSpeed() ? e.speed()->Speed : 1.0f; }
engine::Vec2 Flat(engine::Vec3 v) { return {v.x, v.y}; }
constexpr const char* kWho = "DroneFollowBehaviour";
constexpr const char* kPathMissing = "path points to fly back to";
constexpr const char* kPatrolsInPlace = "it patrols where it stands";
}  // namespace

double DroneFollowBehaviour::Now() const { return engine::FrameClock::current().time(); }

void DroneFollowBehaviour::Setup(CircleShapeGenerator* generator, GameEntity* gameEntity,
                                 DroneViewBehaviour* droneBehaviour, DroneRotatorBehaviour* rotateBehaviour,
                                 DroneAnimatorEntityListenerBehaviour* animatorBehaviour) {
    visionNode = generator;
    entity = EntityHandle<GameEntity>(gameEntity);
    drone = droneBehaviour;
    rotate = rotateBehaviour;
    animator = animatorBehaviour;
    StopHearing();
    _deadHeard = EntityHandle<GameEntity>(gameEntity);
    if (gameEntity != nullptr) gameEntity->AddDeadListener(this);
    _sensorFilter.layerMask = SENSOR_MASK;
}

void DroneFollowBehaviour::StopHearing() {
    if (GameEntity* e = _deadHeard.get(); e != nullptr && e->hasDeadListener()) e->RemoveDeadListener(this, true);
    _deadHeard.reset();
}

void DroneFollowBehaviour::Activate() {
    if (isActivated) return;
    GameEntity* e = entity.get();
    if (e == nullptr) return;
    isActivated = true;
    // From here sightings reach this object instead of the view, until StartPatrol gives the field
    // back to the view.
    if (visionNode != nullptr) visionNode->SetEventListener(this);
    // The chase starts as if the player had just been seen. Left at an old value, the time would
    // put StateMachine in a later state, up to HeadingBack, on its first pass.
    lastSceneTime = Now();
    e->isMoveForward(true);
    ChangeToType(FollowType::Follow);
    StateMachineRoutine = startRoutine(StateMachine());
    PositionCacheRoutine = startRoutine(Steering());
}

void DroneFollowBehaviour::onReserve(engine::Reservation& reservation) {
    reservation.routine(StateMachine());
    reservation.routine(Steering());
    reservation.routine(SpeedChange(0.0f, 0.0f, 0.0f));
    reservation.routine(CheckTargetReached());
    // A chase of a drone without a path ends with its report, in play.
    MakeRoomToReportMissing(kWho, sceneObject(), kPathMissing, kPatrolsInPlace);
}

void DroneFollowBehaviour::Deactivate() {
    isActivated = false;
    if (GameEntity* e = entity.get()) e->isMoveForward(false);
    DisableCoroutines();
    if (rotate != nullptr) rotate->FreeTokens();
}

void DroneFollowBehaviour::DisableCoroutines() {
    stopRoutine(PositionCacheRoutine);
    stopRoutine(StateMachineRoutine);
    stopRoutine(SpeedChangeRoutine);
    stopRoutine(CheckTargetReachedRoutine);
}

void DroneFollowBehaviour::ChangeToType(FollowType t) {
    // StateMachine calls this every frame, so the entry steps below must run once per change:
    // repeated, they would restart the turn or the speed change each time.
    if (t == type) return;
    GameEntity* e = entity.get();
    const float from = e != nullptr ? SpeedOf(*e) : 1.0f;
    switch (t) {
        case FollowType::HeadingBack:
            // First of three turns chained by their callbacks: from yaw 0 to -30, then to 30, then
            // back to 0, over 0.5, 1 and 0.5 s.
            if (rotate != nullptr) rotate->StartRotate(TURN_ANGLE, TURN_DURATION, [this] { OnRightFinished(); });
            if (animator != nullptr) animator->SwitchToPatrolState();
            break;
        case FollowType::LostSigth:
            StopSpeedChange();
            // The stop starts 1 s after the last sighting and takes 2 s, so it runs on through
            // WaitBeforeTurn and ends about when HeadingBack begins, at 3 s.
            ChangeSpeed(from, 0.0f, STOP_TIME);
            break;
        case FollowType::Follow:
            StopSpeedChange();
            if (animator != nullptr) animator->SwitchToPursuingState();
            if (from != DroneConstants::CATCH_SPEED) ChangeSpeed(from, DroneConstants::CATCH_SPEED, ACCELERATE_TIME);
            break;
        default:
            break;
    }
    type = t;
}

void DroneFollowBehaviour::OnRightFinished() {
    if (rotate != nullptr) rotate->StartRotate(-2.0f * TURN_ANGLE, 2.0f * TURN_DURATION, [this] { OnLeftFinished(); });
}

void DroneFollowBehaviour::OnLeftFinished() {
    if (rotate != nullptr) rotate->StartRotate(TURN_ANGLE, TURN_DURATION, [this] { OnMiddleAgain(); });
}

int DroneFollowBehaviour::NearestInX(const std::vector<engine::Vec3>& points, float x) {
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only x counts. For points at x 0, 4 and 8 and a drone at 6 the distances are 6, 2 and 2,
        // and the strict comparison keeps index 1.
        const float d = std::fabs(x - points[i].x);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

void DroneFollowBehaviour::OnMiddleAgain() {
    GameEntity* e = entity.get();
    if (e == nullptr || e->isDead()) return;
    // A sighting during the look-around has resumed the chase: the drone stays on it.
    if (type != FollowType::HeadingBack) return;
    const WaypointComponent* w = e->hasWaypoint() ? e->waypoint() : nullptr;
    if (w == nullptr || !w->Points || w->Points->empty()) {
        PatrolInPlace(*e);
        return;
    }
    const std::vector<engine::Vec3>& points = *w->Points;
    const float px = e->hasPosition() ? e->position()->Position.x : cachedTransform().position().x;
    targetIndex = NearestInX(points, px);
    targetPosition = points[static_cast<std::size_t>(targetIndex)];
    const bool looking = rotate == nullptr || rotate->IsLookingForward;
    // Looking forward means facing lower x. A drone at x 5 that looks forward has a point at x 8
    // behind it and turns half round before it flies; at equal x it flies at once.
    const bool behind = (targetPosition.x > px && looking) || (targetPosition.x < px && !looking);
    if (behind && rotate != nullptr) {
        rotate->StartRotate(180.0f, 1.0f, [this] { StartGoBackToPath(); });
    } else {
        StartGoBackToPath();
    }
}

void DroneFollowBehaviour::PatrolInPlace(GameEntity& e) {
    ReportMissing(kWho, sceneObject(), kPathMissing, kPatrolsInPlace);
    e.ReplaceSpeed(0.0f);
    // Clears isActivated, without which the next sighting could not start a new chase, before the
    // view takes up the patrol.
    Deactivate();
    if (drone != nullptr) drone->StartPatrol();
}

void DroneFollowBehaviour::StartGoBackToPath() {
    GameEntity* e = entity.get();
    if (e == nullptr) return;
    if (e->hasPosition()) e->ReplaceHeading((targetPosition - e->position()->Position).normalized());
    // The handle holds one routine, so the old one is stopped before it is replaced; two speed
    // changes at once would both write the speed.
    StopSpeedChange();
    ChangeSpeed(0.0f, DroneConstants::PATROL_SPEED, ACCELERATE_TIME);
    stopRoutine(CheckTargetReachedRoutine);
    CheckTargetReachedRoutine = startRoutine(CheckTargetReached());
}

void DroneFollowBehaviour::OnPlayerDead() {
    if (GameEntity* e = entity.get()) e->ReplaceSpeed(0.0f);
    DisableCoroutines();
}

void DroneFollowBehaviour::OnDead(GameEntity*) { DisableCoroutines(); }

void DroneFollowBehaviour::InsideVisionField(const engine::RayHit2D& raycastHit2D) {
    lastSceneTime = Now();
    lastPlayerPosition = {raycastHit2D.point.x, raycastHit2D.point.y, 0.0f};
}

void DroneFollowBehaviour::StopSpeedChange() { stopRoutine(SpeedChangeRoutine); }

void DroneFollowBehaviour::ChangeSpeed(float from, float to, float time) {
    SpeedChangeRoutine = startRoutine(SpeedChange(from, to, time));
}

engine::Routine DroneFollowBehaviour::SpeedChange(float from, float to, float time) {
    float elapsed = 0.0f;
    while (elapsed < time) {
        elapsed += engine::FrameClock::current().delta();
        // The time is advanced first, so the first pass already changes the speed: from 1.3 to 0
        // over 2 s, frames of 0.5 s give 0.975, 0.65, 0.325 and 0. With a `time` of 0 the loop is
        // skipped and the speed stays as it was.
        if (GameEntity* e = entity.get()) e->ReplaceSpeed(engine::lerp(from, to, elapsed / time));
        if (elapsed >= time) break;
        co_await engine::NextFrame{};
    }
}

engine::Routine DroneFollowBehaviour::StateMachine() {
    for (;;) {
        const double e = Now() - lastSceneTime;
        // The comparisons are strict: 1.5 s gives LostSigth, 2.5 s WaitBeforeTurn and exactly 3 s
        // HeadingBack. A new sighting brings the time back near 0, so the next pass returns to
        // Follow from whichever state it is in.
        ChangeToType(e < LostSightDiff        ? FollowType::Follow
                     : e < WaitBeforeTurnDiff ? FollowType::LostSigth
                     : e < HeadBackDiff       ? FollowType::WaitBeforeTurn
                                              : FollowType::HeadingBack);
        co_await engine::NextFrame{};
    }
}

engine::Routine DroneFollowBehaviour::Steering() {
    engine::PhysicsWorld2D& physics = engine::PhysicsWorld2D::of(world());
    for (;;) {
        GameEntity* e = entity.get();
        if (e != nullptr && e->hasPosition() && (type == FollowType::Follow || type == FollowType::HeadingBack)) {
            const engine::Vec3 goal = type == FollowType::Follow ? lastPlayerPosition : targetPosition;
            const engine::Vec3 p = e->position()->Position;
            engine::Vec3 h = (goal - p).normalized();
            if (physics.line(Flat(p + UpSensor), Flat(goal), _sensorFilter, StaticContainer::RaycastHits) > 0) {
                // For a level heading (1, 0) a hit above gives (1, -0.5), normalized to about
                // (0.89, -0.45). If the lower sensor hits too, adding 0.5 brings y back to about
                // 0.05, so the drone flies on nearly level.
                h.y -= SENSOR_BEND;
                h = h.normalized();
            }
            if (physics.line(Flat(p + BottomSensor), Flat(goal), _sensorFilter, StaticContainer::RaycastHits) > 0) {
                h.y += SENSOR_BEND;
                h = h.normalized();
            }
            e->ReplaceHeading(h);
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine DroneFollowBehaviour::CheckTargetReached() {
    for (;;) {
        GameEntity* e = entity.get();
        if (e != nullptr && e->hasPosition() &&
            engine::distance(e->position()->Position, targetPosition) <= TARGET_REACHED) {
            e->ReplaceSpeed(0.0f);
            StopSpeedChange();
            Deactivate();  // ends this routine too, once it returns
            if (drone != nullptr) drone->StartPatrol();
            if (e->hasWaypoint()) {
                WaypointComponent* w = e->waypoint();
                const int n = w->Points ? static_cast<int>(w->Points->size()) : 0;
                w->IsForward = rotate == nullptr || rotate->IsLookingForward;
                w->IsEnabled = true;
                // Keeps the index from 0 to n - 2, so that on a path of two or more points another
                // one follows it: of 4 points, target 3 gives 2, and a single point gives 0.
                w->Index = std::max(0, std::min(targetIndex, n - 2));
                w->Percentage = 0.0f;
            }
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace bix
