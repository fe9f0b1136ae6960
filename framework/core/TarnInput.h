#pragma once

#include "engine/core/Vector.h"
#include "engine/input/Input.h"

namespace bix {

// The engine's touch and mouse queries, with room for one synthetic click and one synthetic tap
// that reach every reader of touches through touchCount and GetTouch like real ones.
class TarnInput {
public:
    // Frame numbers until which a synthetic press is pending; 0 for none.
    static inline int simulateNextMouseButtonDownFrame = 0;
    static inline int simulateNextTouchPressFrame = 0;
    static inline int simulateNextTouchReleaseFrame = 0;
    static inline engine::Vec2 simulatedTouchPoint;

    // A button press reported once, to the first query in this frame or the next.
    static void SimulateMouseButtonDown();
    static bool GetMouseButtonDown(int index);
    static bool mousePresent() { return GetMouseButtonDown(0); }

    // A tap at a random point of the screen: pressed in the next frame, lifted in the one after.
    static void SimulateTouchClick();
    static int touchCount();
    static engine::TouchPoint GetTouch(int index);

    // Drops pending synthetic input (for tests).
    static void ResetForTests();
};

}  // namespace bix
