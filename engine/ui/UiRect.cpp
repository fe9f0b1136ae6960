#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/TreeRevision.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// The root canvas on this object, if any: its rectangle is the screen's, not the parent's.
Canvas* rootCanvasOn(const SceneObject& object) {
    Canvas* c = object.find<Canvas>();
    return c != nullptr && c->enabled() && c->isRoot() ? c : nullptr;
}

float safeScale(float s) { return s > 1e-5f ? s : 1e-5f; }

// A root canvas's rectangle: the screen's pixels in canvas units.
Rect rootRect(const Canvas& root, Vec2 pivot) {
    const Vec2 size = root.pixelRect().size() / safeScale(root.scale);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace

void UiRect::link() const {
    const std::uint64_t now = TreeRevision::current();
    if (_linkedAt == now) return;
    _linkedAt = now;
    _rootCanvas = rootCanvasOn(sceneObject());
    const Transform* parent = transform().parent();
    _parentRect = parent ? parent->sceneObject().find<UiRect>() : nullptr;
}

Rect UiRect::rectIn(const Rect& parent) const {
    const Vec2 size{parent.width * (anchorHi.x - anchorLo.x) + sizeBeyondAnchors.x,
                    parent.height * (anchorHi.y - anchorLo.y) + sizeBeyondAnchors.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 UiRect::positionIn(const Rect& parent) const {
    const Vec2 lo{parent.x + parent.width * anchorLo.x, parent.y + parent.height * anchorLo.y};
    const Vec2 hi{parent.x + parent.width * anchorHi.x, parent.y + parent.height * anchorHi.y};
    return Vec2{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y} + anchorOffset;
}

Rect UiRect::rect() const {
    link();
    if (_rootCanvas != nullptr) return rootRect(*_rootCanvas, pivot);
    return rectIn(parentRect());
}

Rect UiRect::parentRect() const {
    link();
    return _parentRect ? _parentRect->rect() : Rect{};
}

void UiRect::setSizeAlong(Axis axis, float size) {
    const Rect parent = parentRect();
    if (axis == Axis::Horizontal)
        sizeBeyondAnchors.x = size - parent.width * (anchorHi.x - anchorLo.x);
    else
        sizeBeyondAnchors.y = size - parent.height * (anchorHi.y - anchorLo.y);
}

Vec2 UiRect::layoutPosition() const { return positionIn(parentRect()); }

void UiRect::applyLayout() {
    link();
    layOutIn(_rootCanvas != nullptr ? Rect{} : parentRect());
}

Rect UiRect::layOutIn(const Rect& parent) {
    link();
    Transform& t = transform();
    // Nothing is written where the pose is laid out already: a frame that changed nothing leaves
    // every transform as it was.
    if (const Canvas* root = _rootCanvas) {
        const Rect screen = root->pixelRect();
        const float s = safeScale(root->scale);
        const Vec3 at{screen.x + screen.width * pivot.x, screen.y + screen.height * pivot.y, t.position().z};
        if (t.localScale() != Vec3{s, s, 1.0f}) t.setLocalScale({s, s, 1.0f});
        // Compared in the parent's units, where the transform keeps it.
        const Transform* parent = t.parent();
        if (t.localPosition() != (parent ? parent->inverseTransformPoint(at) : at)) t.setPosition(at);
        return rootRect(*root, pivot);
    }
    Vec3 local = t.localPosition();
    // A hand-made move of the transform since the last layout moves the anchor offset.
    if (_applied && (local.x != _appliedPosition.x || local.y != _appliedPosition.y))
        anchorOffset += Vec2{local.x - _appliedPosition.x, local.y - _appliedPosition.y};
    const Vec2 p = positionIn(parent);
    if (local.x != p.x || local.y != p.y) {
        local.x = p.x;
        local.y = p.y;
        t.setLocalPosition(local);
    }
    _appliedPosition = p;
    _applied = true;
    return rectIn(parent);
}

void UiRect::refresh() {
    // Top-down along the chain of UI rectangles above this one.
    UiRect* chain[64];
    int n = 0;
    for (UiRect* r = this; r != nullptr && n < 64; r = r->_parentRect) {
        r->link();
        chain[n++] = r;
    }
    Rect parent = chain[n - 1]->parentRect();
    for (int i = n - 1; i >= 0; --i) parent = chain[i]->layOutIn(parent);
}

void UiRect::worldCorners(std::array<Vec3, 4>& out) {
    refresh();
    const Rect r = rect();
    const Mat4 m = transform().localToWorld();
    out[0] = m.multiplyPoint3x4({r.xMin(), r.yMin(), 0.0f});
    out[1] = m.multiplyPoint3x4({r.xMin(), r.yMax(), 0.0f});
    out[2] = m.multiplyPoint3x4({r.xMax(), r.yMax(), 0.0f});
    out[3] = m.multiplyPoint3x4({r.xMax(), r.yMin(), 0.0f});
}

bool UiRect::screenToLocal(UiRect& rect, Vec2 screen, const Camera* /*camera*/, Vec2& local) {
    rect.refresh();
    // The plane's own 2D mapping: a zero z scale (a pulse squashing depth) leaves it invertible.
    const Mat4 m = rect.transform().localToWorld();
    const float det = m.m00 * m.m11 - m.m01 * m.m10;
    if (std::fabs(det) < 1e-12f) return false;
    const float dx = screen.x - m.m03;
    const float dy = screen.y - m.m13;
    local = {(m.m11 * dx - m.m01 * dy) / det, (-m.m10 * dx + m.m00 * dy) / det};
    return true;
}

bool UiRect::containsScreenPoint(UiRect& rect, Vec2 screen, const Camera* camera) {
    Vec2 local;
    if (!screenToLocal(rect, screen, camera, local)) return false;
    const Rect r = rect.rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
