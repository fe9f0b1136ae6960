#pragma once

// A rectangle mask: the UI objects below its object (a scroll view's content, a panel's children)
// are drawn only inside the object's rectangle and take pointers only there. A mask inside another
// one clips to the part both cover. The area is the screen box of the rectangle (axis-aligned: a
// turned rectangle clips to the box around it); the graphics of the mask's own object are not
// clipped by it. Drawing and hit tests take the area from the same computation, so a pixel is drawn
// exactly when a pointer at its centre may hit what is drawn there.

#include "engine/core/Rect.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class UiRectMask : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    // The screen box of the object's rectangle, laid out now, in pixels from the lower left.
    Rect screenRect() const;

    // The part of the screen that the enabled masks above the object (not on it) leave; false when
    // no mask is above it.
    static bool clipAbove(const SceneObject& object, Rect& clip);
    // The clip of what lies below the object, given the clip of the object itself (nullptr: none):
    // the part of it that the object's enabled mask leaves, kept in `below`; the clip unchanged
    // when the object has none.
    static const Rect* clipBelow(const SceneObject& object, const Rect* clip, Rect& below);
    // Whether a pointer at the screen point may hit the object: inside every mask above it.
    static bool passes(const SceneObject& object, Vec2 screen);

protected:
    void onSwitchOn() override;
};

}  // namespace engine
