#pragma once

// What a world's reservation pass (World::reserve, before play needs it) gathers from its scripts:
// the routines each may start. They are made, not started (their bodies do not run), and held until
// the pass ends; their frames then go back to the pool of recycled blocks, so that as many blocks of
// each frame size wait there as routines of that size were made, and the scheduler keeps room for
// them all.

#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class Reservation {
public:
    Reservation() = default;
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

    // One routine a script may run at once with the others it names here.
    void routine(Routine routine) { _routines.push_back(std::move(routine)); }
    int routines() const { return static_cast<int>(_routines.size()); }

private:
    std::vector<Routine> _routines;
};

}  // namespace engine
