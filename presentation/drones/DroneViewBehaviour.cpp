/*
 * Coordinates one drone: it finds the parts in its tree, joins them to the entity at link and
 * passes control between them. Patrol is the state it returns to; a sighting hands the drone to
 * DroneFollowBehaviour, which calls StartPatrol when it is back on its path. The view also turns
 * the drone at a path's end, and on death it leaves a debris entity and switches its object off. A
 * missing part is reported at link, and later uses check for it.
 */
#include "presentation/drones/DroneViewBehaviour.h"

#include "engine/core/FrameClock.h"
#include "engine/input/Input.h"
#include "engine/scene/Reservation.h"
#include "presentation/drones/DroneConstants.h"
#include "presentation/enemies/SightReactions.h"
#include "presentation/enemies/VisibilityRangeEventHelper.h"

namespace bix {

namespace {
template <class T>
engine::Ref<T> FindIn(engine::SceneObject& o) {
    return engine::Ref<T>(o.findInTree<T>(true));
}
constexpr const char* kWho = "DroneViewBehaviour";
constexpr const char* kPathMissing = "path (a Waypoint with points)";
constexpr const char* kPatrolsInPlace = "it patrols where it stands";
void RemoveDeadListenerFrom(const EntityHandle<GameEntity>& handle, IDeadListener* listener) {
    if (GameEntity* e = handle.get(); e != nullptr && e->hasDeadListener()) e->RemoveDeadListener(listener, true);
}
}  // namespace

void DroneViewBehaviour::Missing(const char* what, const char* instead) const {
    ReportMissing(kWho, sceneObject(), what, instead);
}

void DroneViewBehaviour::OnAwake() {
    engine::SceneObject& o = sceneObject();
    visionNode = FindIn<CircleShapeGenerator>(o);
    followBehaviour = FindIn<DroneFollowBehaviour>(o);
    rotateBehaviour = FindIn<DroneRotatorBehaviour>(o);
    animatorBehaviour = FindIn<DroneAnimatorEntityListenerBehaviour>(o);
}

void DroneViewBehaviour::OnLink() {
    _self = EntityHandle<GameEntity>(Entity);
    GameEntity* player = contexts->game().playerEntity();
    _player = EntityHandle<GameEntity>(player);
    // The drone's own Dead is registered on the next line, so a player that is this same entity is
    // not registered twice.
    if (player != nullptr && player != Entity) player->AddDeadListener(this);
    Entity->AddDeadListener(this);
    if (!followBehaviour) Missing("DroneFollowBehaviour", "it does not chase");
    if (!rotateBehaviour) Missing("DroneRotatorBehaviour", "it does not turn");
    if (!animatorBehaviour) Missing("DroneAnimatorEntityListenerBehaviour", "its animation does not follow it");
    if (!visionNode) Missing("vision field (CircleShapeGenerator)", "it sees nothing");
    if (DroneFollowBehaviour* follow = followBehaviour.get())
        follow->Setup(visionNode.get(), Entity, this, rotateBehaviour.get(), animatorBehaviour.get());
    if (DroneRotatorBehaviour* rotator = rotateBehaviour.get()) rotator->Setup(visionNode.get());
    if (Entity->hasDroneType() && Entity->droneType()->Type == DroneType::Patrol) StartPatrol();
    // Remembered, so that OnUnlink removes the range listeners only if this link added them,
    // whatever the entity has by then.
    _rangeEvents = Entity->hasVisibilityRange();
    if (_rangeEvents) VisibilityRangeEventHelper::InitializeEvent(Entity, this, this);
}

void DroneViewBehaviour::OnUnlink() {
    if (visionNode) {
        // Silenced first, so that no sighting reaches the view while it comes apart.
        visionNode->SetEventListener(nullptr);
        visionNode->sceneObject().setActive(false);
    }
    DisableCoroutines();
    if (DroneFollowBehaviour* follow = followBehaviour.get()) {
        follow->DisableCoroutines();
        follow->StopHearing();
    }
    StopHearingPlayer();
    RemoveDeadListenerFrom(_self, this);
    if (GameEntity* e = _self.get(); e != nullptr && _rangeEvents) {
        if (e->hasInVisibilityRangeListener()) e->RemoveInVisibilityRangeListener(this, true);
        if (e->hasInVisibilityRangeRemovedListener()) e->RemoveInVisibilityRangeRemovedListener(this, true);
    }
    _rangeEvents = false;
    // Last, because the removals above find the entity through it.
    _self.reset();
}

void DroneViewBehaviour::StopHearingPlayer() {
    // When both are one entity there is a single registration, and it must outlast this call:
    // OnUnlink removes it through _self.
    if (!_player.refersTo(Entity)) RemoveDeadListenerFrom(_player, this);
    _player.reset();
}

void DroneViewBehaviour::StartPatrol() {
    GameEntity* e = _self.get();
    if (e == nullptr) return;
    e->ReplaceDroneType(DroneType::Patrol);
    e->ReplaceSpeed(DroneConstants::PATROL_SPEED);
    // Without path points the drone still goes into patrol, with its speed, animation and field
    // set; the gap is only reported.
    if (e->hasWaypoint() && e->waypoint()->Points && !e->waypoint()->Points->empty()) {
        e->waypoint()->Speed = DroneConstants::PATROL_SPEED;
    } else {
        Missing(kPathMissing, kPatrolsInPlace);
    }
    if (DroneAnimatorEntityListenerBehaviour* animator = animatorBehaviour.get()) animator->SwitchToPatrolState();
    // Takes the field's events back from the chase, which claims them in Activate.
    if (visionNode) visionNode->SetEventListener(this);
}

void DroneViewBehaviour::StartRotate() {
    if (DroneRotatorBehaviour* rotator = rotateBehaviour.get()) rotator->StartRotate(180.0f, TURN_TIME, nullptr);
}

void DroneViewBehaviour::StartMove() {
    if (GameEntity* e = _self.get(); e != nullptr && e->hasWaypoint()) e->waypoint()->IsEnabled = true;
}

engine::Routine DroneViewBehaviour::MoveLater() {
    float waited = 0.0f;
    do {
        co_await engine::NextFrame{};
        waited += engine::FrameClock::current().delta();
    } while (waited < MOVE_DELAY);
    // Given up before the routine ends, so that the handle no longer names it when onFrame next
    // calls stopRoutine.
    moveRoutine = {};
    StartMove();
}

void DroneViewBehaviour::onReserve(engine::Reservation& reservation) {
    reservation.routine(MoveLater());
    reservation.routine(DeactivateNextFrame());
    // A drone without a path reports it when a patrol starts, which a chase's end may do in play.
    MakeRoomToReportMissing(kWho, sceneObject(), kPathMissing, kPatrolsInPlace);
}

void DroneViewBehaviour::onFrame() {
    GameEntity* e = _self.get();
    if (!isLinked || e == nullptr) return;
    if (e->isWaypointEndReached()) {
        // Cleared at once, so that one path end starts one turn and one move.
        e->isWaypointEndReached(false);
        StartRotate();
        // The turn and the restart of the path run on separate timers; a restart still waiting is
        // replaced, so that only one is pending.
        stopRoutine(moveRoutine);
        moveRoutine = startRoutine(MoveLater());
    }
    // A debugging kill, kept in every build.
    if (engine::InputState::current().keyDown(engine::Key::D)) e->isDead(true);
}

void DroneViewBehaviour::InsideVisionField(const engine::RayHit2D&) {
    GameEntity* e = _self.get();
    if (e == nullptr) return;
    e->ReplaceDroneType(DroneType::Following);
    if (e->hasWaypoint()) e->waypoint()->IsEnabled = false;
    if (DroneFollowBehaviour* follow = followBehaviour.get()) follow->Activate();
    // A MoveLater still waiting since the last path end would enable the waypoint again during the
    // chase.
    DisableCoroutines();
}

void DroneViewBehaviour::OnDead(GameEntity* entity) {
    // Tells the two registrations apart. The player's death only stops a chase and changes the
    // animation; anything else is taken as the drone's own death.
    if (entity != nullptr && _player.refersTo(entity) && entity != _self.get()) {
        GameEntity* e = _self.get();
        if (e != nullptr && e->hasDroneType() && e->droneType()->Type == DroneType::Following)
            if (DroneFollowBehaviour* follow = followBehaviour.get()) follow->OnPlayerDead();
        if (DroneAnimatorEntityListenerBehaviour* animator = animatorBehaviour.get()) animator->OnPlayerDead();
        return;
    }
    if (visionNode) visionNode->Disable();
    if (engine::Shape2D* collider = sceneObject().find<engine::Shape2D>()) collider->setEnabled(false);
    if (engine::SceneObject* particle = DeathParticle.get()) {
        particle->setActive(true);
    } else {
        Missing("DeathParticle", "its death shows no particles");
    }
    engine::Transform& t = cachedTransform();
    const engine::Vec3 p = t.position();
    // Only the depth changes; OnDeathAnimEnd later reads this position for the debris.
    t.setPosition({p.x, p.y, DEAD_DEPTH});
    DisableCoroutines();
    // Otherwise the player's death would switch the animation from dead to attacking.
    StopHearingPlayer();
}

void DroneViewBehaviour::OnDeathAnimEnd() {
    const engine::Vec3 p = cachedTransform().position();
    if (contexts != nullptr) {
        GameEntity* debris = contexts->game().CreateEntity();
        debris->AddID(DEBRIS_ID);
        debris->isVisible(true);
        debris->AddPosition(p);
    }
    // Waits a frame, so that the object is not switched off from within the clip event that led
    // here.
    startRoutine(DeactivateNextFrame());
}

engine::Routine DroneViewBehaviour::DeactivateNextFrame() {
    co_await engine::NextFrame{};
    sceneObject().setActive(false);
}

void DroneViewBehaviour::OnInVisibilityRange(GameEntity*) {
    if (visionNode) VisibilityRangeEventHelper::ShowVision(*visionNode);
}

void DroneViewBehaviour::OnInVisibilityRangeRemoved(GameEntity*) {
    if (visionNode) VisibilityRangeEventHelper::HideVision(*visionNode);
}

}  // namespace bix
