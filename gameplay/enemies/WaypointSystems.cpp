/*
 * Moves entities along polylines and slows patrol drones near the ends of their paths. Both
 * systems share the Waypoint component: one writes Speed and the other reads it, so an eased speed
 * counts in the same tick only if the drone system runs first. Index names the segment, and
 * Percentage is the share of it already walked, measured in walking direction.
 */
#include "gameplay/enemies/WaypointSystems.h"

#include <string>
#include <utility>

#include "data/templates/ContentReport.h"
#include "engine/core/Math.h"
#include "gameplay/core/Snapshot.h"

namespace bix {

// A path of n points has n - 1 segments, so the highest valid Index is n - 2: four points allow 0
// to 2. A null Points counts as no points.
bool CheckWalkableWaypoint(const GameEntity& e, const char* reader) {
    const WaypointComponent* w = e.waypoint();
    const int n = w->Points ? static_cast<int>(w->Points->size()) : 0;
    if (n >= 2 && w->Index >= 0 && w->Index <= n - 2) return true;
    // Reported once per reader and kind; the text is built only for such a waypoint.
    const std::string key = std::string(reader) + ": " + ContentReport::Describe(e);
    if (ContentReport::First(key))
        engine::Log::warning(key + " has a waypoint of " + std::to_string(n) + " points at segment " +
                             std::to_string(w->Index) + ", which cannot be walked; it is left where it is");
    return false;
}

namespace {
// The current segment in walking order: from the point left behind to the point walked to.
std::pair<Vector3, Vector3> Segment(const WaypointComponent& w) {
    // Dereferences Points and indexes it unchecked, so the waypoint must have passed
    // CheckWalkableWaypoint.
    const std::vector<Vector3>& points = *w.Points;
    const auto a = static_cast<std::size_t>(w.Index);
    return w.IsForward ? std::pair{points[a], points[a + 1]} : std::pair{points[a + 1], points[a]};
}
}  // namespace

PatrolDroneSpeedSystem::PatrolDroneSpeedSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _drones(contexts.game().GetGroup(GameMatcher::DroneType())) {}

void PatrolDroneSpeedSystem::Execute(float) {
    EachOf(_drones, [](GameEntity* e) {
        if (e->droneType()->Type != DroneType::Patrol || !e->hasWaypoint()) return;
        WaypointComponent* w = e->waypoint();
        if (!w->IsEnabled || !CheckWalkableWaypoint(*e, "PatrolDroneSpeedSystem")) return;
        const std::vector<Vector3>& points = *w->Points;
        const int n = static_cast<int>(points.size());
        const int i = w->Index;
        if (i != 0 && i != n - 2) return;
        const Vector3 end = i == 0 ? points.front() : points.back();
        const auto [from, to] = Segment(*w);
        // At 0.15 from the end the inverse lerp gives 0.5, so Speed becomes 0.3 + 0.7 * 0.5 =
        // 0.65.
        const float d = engine::distance(engine::lerpUnclamped(from, to, w->Percentage), end);
        w->Speed = MIN_SPEED_PERCENTAGE +
                   engine::lerp(0.0f, 1.0f - MIN_SPEED_PERCENTAGE, engine::inverseLerp(0.0f, EASE_DISTANCE, d));
    });
}

WaypointTraversalSystem::WaypointTraversalSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _walkers(contexts.game().GetGroup(GameMatcher::Waypoint())) {}

void WaypointTraversalSystem::Execute(float tick) {
    EachOf(_walkers, [tick](GameEntity* e) {
        WaypointComponent* w = e->waypoint();
        if (!w->IsEnabled || !CheckWalkableWaypoint(*e, "WaypointTraversalSystem")) return;
        const int last = static_cast<int>(w->Points->size()) - 2;
        float s = w->Speed * tick;
        for (;;) {
            const auto [from, to] = Segment(*w);
            const float r = engine::distance(engine::lerpUnclamped(from, to, w->Percentage), to);
            const float length = engine::distance(from, to);
            // A segment of no length is reached however little is travelled (a level's first tick is 0).
            if (r >= s && length > 0.0f) {
                // With a length of 4, half of it walked and 0.5 to travel, r is 2 and the new
                // share is 1 - 1.5 / 4 = 0.625.
                w->Percentage = 1.0f - (r - s) / length;
                e->ReplacePosition(engine::lerpUnclamped(from, to, w->Percentage));
                return;
            }
            const int a = w->Index;
            if (w->IsForward && a < last) {
                w->Index = a + 1;
            } else if (!w->IsForward && a > 0) {
                w->Index = a - 1;
            } else {
                // Index stays on this end segment; with the direction flipped and Percentage at 0,
                // the walk back starts from the point just reached.
                if (w->IsCircle) w->IsForward = !w->IsForward;
                w->IsEnabled = false;
                e->isWaypointEndReached(true);
            }
            e->ReplacePosition(to);
            w->Percentage = 0.0f;
            // The rest of the travel goes into the next segment: 5 to travel with 2 left here
            // leaves 3. Each pass moves Index on or disables the waypoint, so the loop ends.
            s -= r;
            if (!(s > 0.0f) || !w->IsEnabled) return;
        }
    });
}

}  // namespace bix
