#pragma once

// Shows a vision field only while its owner is near the camera: the owner's entity carries
// VisibilityRange, and the field is switched on while the entity is InVisibilityRange.

#include "generated/Contexts.h"
#include "presentation/sight/CircleShapeGenerator.h"

namespace bix {

struct VisibilityRangeEventHelper {
    // The ray length of a hidden field: it shows and reports nothing.
    static constexpr float HIDDEN_RADIUS = 0.0001f;

    // Nothing without VisibilityRange. Gives the entity a Position (the listener's object's) when
    // it has none, registers the two listeners on its range events, and calls the one that fits
    // its state at once, so the field starts right.
    static void InitializeEvent(GameEntity* entity, IInVisibilityRangeListener* listener,
                                IInVisibilityRangeRemovedListener* removedListener);
    // The field casts and rebuilds every late update again.
    static void ShowVision(CircleShapeGenerator& field) { field.setEnabled(true); }
    // The field stops and collapses to a ray length of HIDDEN_RADIUS.
    static void HideVision(CircleShapeGenerator& field) {
        field.setEnabled(false);
        field.Generate(HIDDEN_RADIUS);
    }
};

}  // namespace bix
