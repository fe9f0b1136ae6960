#pragma once

// The rectangle of a UI object, laid out in its parent's rectangle. Units are canvas units: a root
// canvas is the screen's pixel rectangle divided by its scale factor, and its transform maps canvas
// units to screen pixels (origin at the lower left), so every UI object's world position is a
// screen position in pixels.
//
// Anchors are fractions of the parent's rectangle (anchorLo the lower left corner, anchorHi the
// upper right); the pivot is a fraction of this rectangle; anchorOffset moves the pivot from the
// anchor reference point, and sizeBeyondAnchors is the size beyond the anchors' span. The layout
// writes the object's local position (x and y; z stays); moving the transform by hand moves the
// anchor offset with it. A rectangle keeps what it lays out in (its parent's rectangle, and the root
// canvas on its object) while the object trees keep their shape.

#include <array>
#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Camera;
class Canvas;
class TypeCatalog;

enum class Axis { Horizontal = 0, Vertical = 1 };

class UiRect : public Component {
public:
    Vec2 anchorLo{0.5f, 0.5f};
    Vec2 anchorHi{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorOffset;
    Vec2 sizeBeyondAnchors{100.0f, 100.0f};

    template <class V>
    void fields(V& v) {
        v("anchorLo", anchorLo);
        v("anchorHi", anchorHi);
        v("pivot", pivot);
        v("anchorOffset", anchorOffset);
        v("sizeBeyondAnchors", sizeBeyondAnchors);
    }

    // This rectangle in its own local units, relative to its pivot.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Sets the size along an axis, keeping the anchors (changes sizeBeyondAnchors).
    void setSizeAlong(Axis axis, float size);
    // The parent's rectangle (a root canvas: the screen's, in canvas units), in the parent's units.
    Rect parentRect() const;
    // Where the layout puts the pivot in the parent's local units.
    Vec2 layoutPosition() const;

    // Lays out this rectangle and the UI rectangles above it, so that its transform is current.
    void refresh();
    // Corners in world units (screen pixels): lower left, upper left, upper right, lower right.
    void worldCorners(std::array<Vec3, 4>& out);
    // The screen point in the rectangle's local units; false when the transform maps the plane to
    // a line. The camera is accepted for the API's sake: canvases lay out in screen pixels.
    static bool screenToLocal(UiRect& rect, Vec2 screen, const Camera* camera, Vec2& local);
    static bool containsScreenPoint(UiRect& rect, Vec2 screen, const Camera* camera);

    // Lays out this rectangle's position only (the parent must be current). The transform is
    // written only where the laid-out pose differs from its own.
    void applyLayout();

private:
    friend class UiWorld;
    // Finds the parent's rectangle and the root canvas on this object again once the trees changed.
    void link() const;
    // This rectangle, and the place of its pivot, in the parent's rectangle.
    Rect rectIn(const Rect& parent) const;
    Vec2 positionIn(const Rect& parent) const;
    // Lays this rectangle out in its parent's rectangle (ignored on a root canvas) and returns its
    // own, so that a walk down the tree lays each rectangle out once.
    Rect layOutIn(const Rect& parent);

    bool _applied = false;
    Vec2 _appliedPosition;
    mutable std::uint64_t _linkedAt = 0;
    mutable UiRect* _parentRect = nullptr;
    mutable const Canvas* _rootCanvas = nullptr;
};

}  // namespace engine
