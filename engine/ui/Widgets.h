#pragma once

// Controls (buttons, scroll bars, sliders) with colour-tint transitions and navigation, and the
// row and grid layout groups.

#include "engine/scene/Signal.h"
#include "engine/ui/EventHub.h"
#include "engine/ui/Text.h"

namespace engine {

enum class ControlState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
enum class Transition { None = 0, ColorTint = 1 };
enum class NavigationMode { None = 0, Explicit = 1, Automatic = 2 };

struct TintColors {
    Color normal = Color::white();
    Color highlighted{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressed{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selected{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabled{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float multiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of unscaled time

    template <class V>
    void fields(V& v) {
        v("normal", normal);
        v("highlighted", highlighted);
        v("pressed", pressed);
        v("selected", selected);
        v("disabled", disabled);
        v("multiplier", multiplier);
        v("fadeDuration", fadeDuration);
    }
};

// Space inside a layout group's rectangle, in canvas units.
struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;

    template <class V>
    void fields(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

class UiControl;

struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<UiControl> left, right, up, down;

    template <class V>
    void fields(V& v) {
        v("mode", mode);
        v("left", left);
        v("right", right);
        v("up", up);
        v("down", down);
    }
};

// A control the pointer presses and the hub selects. Its target graphic takes the tint of its
// state: disabled when not interactable (itself or through a canvas group), pressed while a
// pointer holds it, highlighted while one is over it, selected while the hub selects it.
class UiControl : public Script,
                  public PointerDownHandler,
                  public PointerUpHandler,
                  public PointerEnterHandler,
                  public PointerExitHandler,
                  public SelectHandler,
                  public DeselectHandler,
                  public MoveHandler {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::Frame;

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<UiGraphic> targetGraphic;
    TintColors colors;
    Navigation navigation;

    template <class V>
    void fields(V& v) {
        v("interactable", interactable);
        v("transition", transition);
        v("targetGraphic", targetGraphic);
        v("colors", colors);
        v("navigation", navigation);
    }

    // Interactable itself and through every canvas group above it.
    bool isInteractable() const;
    ControlState state() const;
    // The control navigation moves to in a direction, or nullptr.
    UiControl* neighbour(MoveDirection direction) const;
    void select();

    void handlePointerDown(PointerData& data) override;
    void handlePointerUp(PointerData& data) override;
    void handlePointerEnter(PointerData& data) override;
    void handlePointerExit(PointerData& data) override;
    void handleSelect(EventData& data) override;
    void handleDeselect(EventData& data) override;
    void handleMove(AxisData& data) override;

protected:
    void onWake() override;
    void onSwitchOn() override;
    void onSwitchOff() override;
    void onFrame() override;
    // Sets the tint of the current state (at once when instant).
    void applyState(bool instant);

private:
    Color tintOf(ControlState s) const;
    bool _pressed = false;
    bool _over = false;
    bool _selected = false;
    ControlState _shown = ControlState::Normal;
    Color _fadeFrom = Color::white(), _fadeTo = Color::white();
    double _fadeStart = 0.0;
    bool _fading = false;
};

class UiButton : public UiControl, public PointerClickHandler, public SubmitHandler {
public:
    Signal<> clicked;

    template <class V>
    void fields(V& v) {
        UiControl::fields(v);
        v("clicked", clicked);
    }

    // Fires clicked when enabled and interactable.
    void press();
    void handlePointerClick(PointerData& data) override;
    void handleSubmit(EventData& data) override;
};

enum class BarDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// Shared by the scroll bar and the slider: a value along a direction that a drag sets.
class UiValueControl : public UiControl, public PotentialDragHandler, public DragHandler {
public:
    BarDirection direction = BarDirection::LeftToRight;
    Signal<float> changed;

    float value() const { return _value; }
    // Clamps the value to the control's range; fires changed once when the value differs.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // Places the handle (and fill) for the value.
    virtual void placeParts() = 0;

    void handlePotentialDrag(PointerData& data) override { data.waitDragThreshold = false; }
    void handleDrag(PointerData& data) override { dragTo(data); }

protected:
    void onSwitchOn() override;
    virtual float clamped(float v) const = 0;
    // The pointer's fraction along the control's rectangle, in the direction, or -1 when the
    // point maps to no position.
    float fractionAt(Vec2 screen, float handleShare) const;
    virtual void dragTo(PointerData& data) = 0;
    bool horizontal() const { return direction == BarDirection::LeftToRight || direction == BarDirection::RightToLeft; }
    bool reversed() const { return direction == BarDirection::RightToLeft || direction == BarDirection::TopToBottom; }
    // Anchors of a child rectangle spanning [lo, hi] of the bar along its direction.
    void spanAlong(UiRect& child, float lo, float hi) const;

    float _value = 0.0f;
};

// A scroll bar: value 0..1 (in steps when steps > 1) and a handle of `size` of the bar.
class UiScrollbar : public UiValueControl {
public:
    float size = 0.2f;
    int steps = 0;
    Ref<UiRect> handle;

    template <class V>
    void fields(V& v) {
        UiControl::fields(v);
        v("value", _value);
        v("size", size);
        v("steps", steps);
        v("direction", direction);
        v("handle", handle);
        v("changed", changed);
    }

    void placeParts() override;

protected:
    float clamped(float v) const override;
    void dragTo(PointerData& data) override;
};

// A slider: a value between min and max (whole numbers when asked), with a fill and a handle.
class UiSlider : public UiValueControl {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<UiRect> fill;
    Ref<UiRect> handle;

    template <class V>
    void fields(V& v) {
        UiControl::fields(v);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("wholeNumbers", wholeNumbers);
        v("value", _value);
        v("direction", direction);
        v("fill", fill);
        v("handle", handle);
        v("changed", changed);
    }

    // The value as a fraction of min..max.
    float normalizedValue() const;
    void setNormalizedValue(float fraction) { setValue(minValue + (maxValue - minValue) * fraction); }
    void placeParts() override;

protected:
    float clamped(float v) const override;
    void dragTo(PointerData& data) override;
};

// A layout group places the UI rectangles of its object's active children when the canvases lay
// out (once a frame, or at Canvas::layoutNow()).
class UiLayoutGroup : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void arrange() = 0;

protected:
    // Room for every child, so that arranging them allocates nothing.
    void onReserve(Reservation& reservation) override;
    // The children laid out, and the inner rectangle (the own rectangle less the padding).
    void children(std::vector<UiRect*>& out) const;
    Rect inner() const;
    // Puts the child's rectangle with its upper left corner at (x, y) from the own rectangle's
    // upper left corner (y downwards), with that size.
    static void place(UiRect& child, float x, float y, Vec2 size);
    float alignX() const { return static_cast<float>(static_cast<int>(childAlignment) % 3) * 0.5f; }
    float alignY() const { return static_cast<float>(static_cast<int>(childAlignment) / 3) * 0.5f; }
    mutable std::vector<UiRect*> _children;
};

// Children in a row (or a column when vertical), with spacing; sizes controlled or kept.
class UiRowLayout : public UiLayoutGroup {
public:
    bool vertical = false;
    float spacing = 0.0f;
    bool controlWidth = false;
    bool controlHeight = false;
    bool expandWidth = true;
    bool expandHeight = true;

    template <class V>
    void fields(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
        v("vertical", vertical);
        v("spacing", spacing);
        v("controlWidth", controlWidth);
        v("controlHeight", controlHeight);
        v("expandWidth", expandWidth);
        v("expandHeight", expandHeight);
    }

    void arrange() override;
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridConstraint { Flexible = 0, FixedColumns = 1, FixedRows = 2 };

// Children in cells of one size, filled along rows (or columns) from a start corner.
class UiGridLayout : public UiLayoutGroup {
public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing;
    GridCorner startCorner = GridCorner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    template <class V>
    void fields(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("startCorner", startCorner);
        v("startAxis", startAxis);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }

    void arrange() override;
};

}  // namespace engine
