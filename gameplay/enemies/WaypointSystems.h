#pragma once

// Walking along authored paths. A Waypoint is a polyline walked at its Speed, forwards or
// backwards, that stops at either end with WaypointEndReached until its owner enables it again;
// a patrolling drone slows down near the ends of its path.

#include "generated/Contexts.h"
#include "loop/TickReactiveSystem.h"

namespace bix {

// Whether the waypoint can be walked: at least two points and a segment index inside them. A
// system that meets one that cannot reports it once per kind of entity (naming `reader`) and
// leaves it alone.
bool CheckWalkableWaypoint(const GameEntity& e, const char* reader);

// Eases a patrol drone's waypoint Speed from MIN_SPEED_PERCENTAGE at a path end up to 1 at
// EASE_DISTANCE from it, on the first and the last segment; the middle segments keep their speed.
// A path of two points has only a first segment: it eases near Points[0] only, both ways.
class PatrolDroneSpeedSystem final : public TickReactiveSystem {
public:
    static constexpr float MIN_SPEED_PERCENTAGE = 0.3f;
    static constexpr float EASE_DISTANCE = 0.3f;

    explicit PatrolDroneSpeedSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _drones;
};

// Moves every enabled waypoint Speed × tick along its path (several segments in one tick when
// fast), replacing Position; at an end it stops: IsEnabled false and WaypointEndReached, a
// circular path turned round for the walk back.
class WaypointTraversalSystem final : public TickReactiveSystem {
public:
    explicit WaypointTraversalSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _walkers;
};

}  // namespace bix
