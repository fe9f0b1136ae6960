#pragma once

// Views of dropping stones and water drops: linked, they switch their collider on after a delay
// (a water drop first grows in from nothing with its body out of the simulation). The collider
// is off while the drop is scaled, so no shape is ever built at size 0.

#include "engine/physics2d/Body2D.h"
#include "engine/scene/Routine.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct StoneDropConstants {
    static constexpr float ACTIVATE_COLLIDER_AFTER_SCALE = 0.3f;
};

struct WaterDropConstants {
    static constexpr float SCALE_UP_TIME = 0.1f;
    static constexpr float ACTIVATE_COLLIDER_AFTER_SCALE = 0.1f;
};

class DropViewBehaviour : public ViewBehaviour {
public:
    engine::RoutineHandle ScaleUp;
    engine::Body2D* RB = nullptr;
    engine::Shape2D* Collider = nullptr;

protected:
    void OnLink() override;
    void OnUnlink() override;
    virtual engine::Routine LifeCycle() = 0;
};

class StoneDropViewBehaviour : public DropViewBehaviour {
protected:
    engine::Routine LifeCycle() override;
};

class WaterDropViewBehaviour : public DropViewBehaviour {
protected:
    engine::Routine LifeCycle() override;
};

}  // namespace bix
