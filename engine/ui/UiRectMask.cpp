/*
 * Turns a mask object's rectangle into a box on the screen and intersects such boxes along a chain
 * of parents. The drawing walk carries its clip downwards through clipBelow; hit tests climb from
 * the object through clipAbove, which repeats the same step for each parent.
 */
#include "engine/ui/UiRectMask.h"

#include <algorithm>
#include <array>

#include "engine/ui/UiRect.h"

namespace engine {

namespace {

// The part both rectangles cover; a zero size where they do not overlap.
Rect overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

}  // namespace

void UiRectMask::onSwitchOn() { sceneObject().findOrAdd<UiRect>(); }

Rect UiRectMask::screenRect() const {
    UiRect* r = sceneObject().find<UiRect>();
    if (r == nullptr) return {};
    std::array<Vec3, 4> corners;
    r->worldCorners(corners);
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    // Any corner of a turned rectangle can be an extreme, so all four count: (0,5), (5,10), (10,5)
    // and (5,0) give the box from (0,0) to (10,10).
    for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    return Rect::fromEdges(x0, y0, x1, y1);
}

const Rect* UiRectMask::clipBelow(const SceneObject& object, const Rect* clip, Rect& below) {
    const UiRectMask* m = object.find<UiRectMask>();
    if (m == nullptr || !m->activeAndEnabled()) return clip;
    // In clipAbove `clip` and `below` are one Rect from the second mask on; overlap returns a new
    // value, so nothing is overwritten while still being read.
    below = clip ? overlap(*clip, m->screenRect()) : m->screenRect();
    return &below;
}

bool UiRectMask::clipAbove(const SceneObject& object, Rect& clip) {
    // The overlap does not depend on the order: walking up gives what walking down would.
    const Rect* c = nullptr;
    for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        c = clipBelow(t->sceneObject(), c, clip);
    return c != nullptr;
}

bool UiRectMask::passes(const SceneObject& object, Vec2 screen) {
    Rect clip;
    return !clipAbove(object, clip) || clip.contains(screen);
}

}  // namespace engine
