/*
 * Implements the controls that react to pointers and directional moves, and the groups that place
 * child rectangles. Events set flags on a control; state() reduces them to one visual state, and
 * applyState shows it as a tint, at once or as a fade that onFrame advances. Value controls turn a
 * pointer position into a fraction of their track, limit the resulting value and write the anchors
 * of their handle and fill. The row and grid groups compute positions with y downwards and write
 * them to the children's layout fields through place; the transforms follow when the rectangles
 * are laid out.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- UiControl ---

bool UiControl::isInteractable() const { return interactable && UiGroup::chainInteractable(sceneObject()); }

// The first match wins. A press shows only while the pointer is over the control, so dragging off
// it falls back to Selected or Normal while the button is still held.
ControlState UiControl::state() const {
    if (!isInteractable()) return ControlState::Disabled;
    if (_pressed && _over) return ControlState::Pressed;
    if (_selected) return ControlState::Selected;
    if (_over) return ControlState::Highlighted;
    return ControlState::Normal;
}

Color UiControl::tintOf(ControlState s) const {
    Color c = colors.normal;
    switch (s) {
        case ControlState::Normal:
            c = colors.normal;
            break;
        case ControlState::Highlighted:
            c = colors.highlighted;
            break;
        case ControlState::Pressed:
            c = colors.pressed;
            break;
        case ControlState::Selected:
            c = colors.selected;
            break;
        case ControlState::Disabled:
            c = colors.disabled;
            break;
    }
    return c * colors.multiplier;
}

void UiControl::applyState(bool instant) {
    const ControlState s = state();
    // Recorded even when there is no graphic, or onFrame would see a difference and call this
    // again each frame.
    _shown = s;
    UiGraphic* g = targetGraphic.get();
    if (g == nullptr) return;
    const Color target = transition == Transition::ColorTint ? tintOf(s) : Color::white();
    if (instant || colors.fadeDuration <= 0.0f || transition != Transition::ColorTint) {
        g->tint = target;
        _fading = false;
        return;
    }
    // Starts from the tint now showing, not from the old state's colour, so a fade interrupted
    // halfway does not jump.
    _fadeFrom = g->tint;
    _fadeTo = target;
    _fadeStart = world().clock().unscaledTime();
    _fading = true;
}

void UiControl::onWake() {
    // A graphic that was assigned is kept; only an empty target falls back to the one on this
    // object.
    if (!targetGraphic) targetGraphic = sceneObject().find<UiGraphic>();
}

void UiControl::onSwitchOn() { applyState(true); }

void UiControl::onSwitchOff() {
    // Cleared so that the control does not come back with an old hover, press or selection.
    _pressed = _over = _selected = false;
    applyState(true);
}

void UiControl::onFrame() {
    // Canvas groups and the interactable flag change without telling the control.
    if (state() != _shown) applyState(false);
    if (!_fading) return;
    UiGraphic* g = targetGraphic.get();
    if (g == nullptr) {
        _fading = false;
        return;
    }
    // The difference is taken before the cast to float. At 0.05 s into a 0.2 s fade, t is 0.25.
    const float t = static_cast<float>((world().clock().unscaledTime() - _fadeStart) / colors.fadeDuration);
    g->tint = lerp(_fadeFrom, _fadeTo, t);
    if (t >= 1.0f) _fading = false;
}

void UiControl::select() {
    // Does nothing without a current hub, or while the hub reports that it is selecting.
    if (UiEventHub* hub = UiEventHub::current(); hub && !hub->selecting()) hub->select(&sceneObject());
}

void UiControl::handlePointerDown(PointerData& data) {
    if (isInteractable() && navigation.mode != NavigationMode::None && data.hub != nullptr)
        data.hub->select(&sceneObject(), &data);
    // Set even when the control is not interactable: state() reports Disabled until then, and
    // Pressed if it becomes interactable with the pointer still held over it.
    _pressed = true;
    applyState(false);
}

void UiControl::handlePointerUp(PointerData&) {
    _pressed = false;
    applyState(false);
}

void UiControl::handlePointerEnter(PointerData&) {
    _over = true;
    applyState(false);
}

void UiControl::handlePointerExit(PointerData&) {
    _over = false;
    applyState(false);
}

void UiControl::handleSelect(EventData&) {
    _selected = true;
    applyState(false);
}

void UiControl::handleDeselect(EventData&) {
    _selected = false;
    applyState(false);
}

UiControl* UiControl::neighbour(MoveDirection direction) const {
    if (navigation.mode == NavigationMode::None || direction == MoveDirection::None) return nullptr;
    // Explicit links are returned as they are set; an empty one makes handleMove leave the
    // selection alone.
    if (navigation.mode == NavigationMode::Explicit) {
        switch (direction) {
            case MoveDirection::Left:
                return navigation.left.get();
            case MoveDirection::Right:
                return navigation.right.get();
            case MoveDirection::Up:
                return navigation.up.get();
            case MoveDirection::Down:
                return navigation.down.get();
            case MoveDirection::None:
                return nullptr;
        }
    }
    // Automatic: the nearest interactable control whose centre lies in that direction.
    const Vec2 dir = direction == MoveDirection::Left    ? Vec2::left()
                     : direction == MoveDirection::Right ? Vec2::right()
                     : direction == MoveDirection::Up    ? Vec2::up()
                                                         : Vec2::down();
    const Vec2 from = transform().position().xy();
    std::vector<UiControl*> all;
    world().findAll(all);
    UiControl* best = nullptr;
    float bestScore = 0.0f;
    for (UiControl* c : all) {
        if (c == this || !c->activeAndEnabled() || !c->isInteractable() || c->navigation.mode == NavigationMode::None)
            continue;
        const Vec2 d = c->transform().position().xy() - from;
        const float along = dot(d, dir);
        if (along <= 0.0f) continue;
        // Closer and straighter wins.
        const float score = along / d.sqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

void UiControl::handleMove(AxisData& data) {
    UiControl* next = neighbour(data.direction);
    if (next == nullptr || data.hub == nullptr) return;
    data.hub->select(&next->sceneObject(), &data);
    // Marked used only once the selection has been passed on, so a move that finds no neighbour
    // stays unused.
    data.used = true;
}

// --- UiButton ---

void UiButton::press() {
    // Clicks and submits both come through here, so neither fires on a button that is off or not
    // interactable.
    if (!activeAndEnabled() || !isInteractable()) return;
    clicked.fire();
}

void UiButton::handlePointerClick(PointerData&) { press(); }

void UiButton::handleSubmit(EventData& data) {
    press();
    data.used = true;
}

// --- value controls ---

float UiValueControl::fractionAt(Vec2 screen, float handleShare) const {
    UiRect* r = sceneObject().find<UiRect>();
    Vec2 local;
    // -1 means no answer: there is no rectangle, its transform cannot be inverted, or the handle
    // fills the track. Callers test for f >= 0 before using it.
    if (r == nullptr || !UiRect::screenToLocal(*r, screen, nullptr, local)) return -1.0f;
    const Rect rc = r->rect();
    const float length = horizontal() ? rc.width : rc.height;
    const float at = horizontal() ? local.x - rc.xMin() : local.y - rc.yMin();
    // The handle's centre travels only the length that the handle leaves free. With length 200 and
    // share 0.25 that is 150, from 25 to 175, so a pointer at 100 gives (100 - 25) / 150 = 0.5.
    const float free = length * (1.0f - handleShare);
    if (free <= 0.0f) return -1.0f;
    const float f = clamp01((at - length * handleShare * 0.5f) / free);
    return reversed() ? 1.0f - f : f;
}

void UiValueControl::spanAlong(UiRect& child, float lo, float hi) const {
    // Mirrors the span: 0.2 to 0.5 becomes 0.5 to 0.8. The new low end comes from the old high
    // end, so it is computed before `hi` is overwritten.
    if (reversed()) {
        const float l = 1.0f - hi;
        hi = 1.0f - lo;
        lo = l;
    }
    if (horizontal()) {
        child.anchorLo = {lo, 0.0f};
        child.anchorHi = {hi, 1.0f};
    } else {
        child.anchorLo = {0.0f, lo};
        child.anchorHi = {1.0f, hi};
    }
}

void UiValueControl::setValueWithoutNotify(float value) {
    _value = clamped(value);
    placeParts();
}

void UiValueControl::setValue(float value) {
    const float v = clamped(value);
    // Compared after limiting, so dragging within one step fires nothing. The value and the parts
    // are updated before the event, so listeners see the new state.
    if (v == _value) return;
    _value = v;
    placeParts();
    changed.fire(_value);
}

void UiValueControl::onSwitchOn() {
    UiControl::onSwitchOn();
    // Brings a value stored earlier into the present range or steps, without firing the change
    // event.
    _value = clamped(_value);
    placeParts();
}

float UiScrollbar::clamped(float v) const {
    v = clamp01(v);
    // N steps have N - 1 gaps between them: with 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. With
    // 0 or 1 steps the value stays continuous, which also avoids a division by zero.
    if (steps > 1) v = std::round(v * static_cast<float>(steps - 1)) / static_cast<float>(steps - 1);
    return v;
}

void UiScrollbar::placeParts() {
    UiRect* h = handle.get();
    if (h == nullptr) return;
    const float share = clamp01(size);
    // The value moves the handle through the share it leaves free: with share 0.25, value 0.5
    // spans 0.375 to 0.625 and value 1 ends exactly at 1.
    const float lo = _value * (1.0f - share);
    spanAlong(*h, lo, lo + share);
}

void UiScrollbar::dragTo(PointerData& data) {
    if (!isInteractable()) return;
    // Uses the same share as placeParts, so away from the track's ends and without steps the
    // handle is centred on the pointer.
    const float f = fractionAt(data.at, clamp01(size));
    if (f >= 0.0f) setValue(f);
}

float UiSlider::clamped(float v) const {
    // std::clamp needs its limits in order, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float UiSlider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Also works for a range that runs backwards: from 10 to 0, the value 8 gives (8 - 10) / (0 -
    // 10) = 0.2.
    return clamp01((_value - minValue) / (maxValue - minValue));
}

void UiSlider::placeParts() {
    const float f = normalizedValue();
    if (UiRect* r = fill.get()) spanAlong(*r, 0.0f, f);
    // The handle's anchors meet in one point along the track, so its length there comes from
    // sizeBeyondAnchors alone.
    if (UiRect* r = handle.get()) spanAlong(*r, f, f);
}

void UiSlider::dragTo(PointerData& data) {
    if (!isInteractable()) return;
    const float f = fractionAt(data.at, 0.0f);
    if (f >= 0.0f) setNormalizedValue(f);
}

// --- layout groups ---

void UiLayoutGroup::onReserve(Reservation&) { _children.reserve(static_cast<std::size_t>(transform().childCount())); }

// Inactive children and those without a rectangle are left out, so they take up no slot or cell.
void UiLayoutGroup::children(std::vector<UiRect*>& out) const {
    out.clear();
    const Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& o = t.child(i)->sceneObject();
        if (!o.activeInTree()) continue;
        if (UiRect* r = o.find<UiRect>()) out.push_back(r);
    }
}

// Only the size of the group's own rectangle is used, so its pivot has no effect: 300 by 200 with
// a padding of 10 on each side gives {10, 10, 280, 180}.
Rect UiLayoutGroup::inner() const {
    const UiRect* r = sceneObject().find<UiRect>();
    const Rect own = r ? r->rect() : Rect{};
    return {padding.left, padding.top, own.width - padding.left - padding.right,
            own.height - padding.top - padding.bottom};
}

// Pins the child to the parent's upper left corner, so that its size is sizeBeyondAnchors alone,
// and converts the downward y to the upward one of the anchor offset. For x 10, y 20, size 100 by
// 40 and a centred pivot the offset is (60, -40). The child's earlier anchors are overwritten.
void UiLayoutGroup::place(UiRect& child, float x, float y, Vec2 size) {
    child.anchorLo = {0.0f, 1.0f};
    child.anchorHi = {0.0f, 1.0f};
    child.sizeBeyondAnchors = size;
    child.anchorOffset = {x + size.x * child.pivot.x, -(y + size.y * (1.0f - child.pivot.y))};
}

void UiRowLayout::arrange() {
    children(_children);
    const std::size_t n = _children.size();
    if (n == 0) return;
    // Inner rectangle: x, y from the upper left corner, y downwards.
    const Rect in = inner();
    const float mainLength = vertical ? in.height : in.width;
    const float crossLength = vertical ? in.width : in.height;
    const bool controlMain = vertical ? controlHeight : controlWidth;
    const bool controlCross = vertical ? controlWidth : controlHeight;
    const bool expandMain = vertical ? expandHeight : expandWidth;
    const bool expandCross = vertical ? expandWidth : expandHeight;
    // The equal share of each child once the gaps are taken out: 320 long with 3 children and
    // spacing 10 gives 100.
    const float even = (mainLength - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
    const float alignMain = vertical ? alignY() : alignX();
    const float alignCross = vertical ? alignX() : alignY();

    float total = spacing * static_cast<float>(n - 1);
    for (UiRect* c : _children) {
        const Vec2 s = c->size();
        const float own = vertical ? s.y : s.x;
        const float length = controlMain && expandMain ? even : own;
        total += expandMain ? std::max(length, even) : length;
    }
    // Only spare length is shared out by the alignment; when the children need more than there is,
    // they start at the leading edge and run over the far one.
    float at = (vertical ? in.y : in.x) + std::max(0.0f, mainLength - total) * alignMain;
    for (UiRect* c : _children) {
        // place stores an uncontrolled size unchanged but without stretched anchors, so the next
        // arrange reads the same size again.
        const Vec2 s = c->size();
        const float ownMain = vertical ? s.y : s.x;
        const float ownCross = vertical ? s.x : s.y;
        const float length = controlMain && expandMain ? even : ownMain;
        // Expanding without controlling widens the slot but not the child: a child of 60 in a slot
        // of 100, aligned at 0.5, starts 20 into it.
        const float slot = expandMain ? std::max(length, even) : length;
        const float cross = controlCross && expandCross ? crossLength : ownCross;
        const float mainPos = at + (slot - length) * alignMain;
        const float crossPos = (vertical ? in.x : in.y) + (crossLength - cross) * alignCross;
        if (vertical)
            place(*c, crossPos, mainPos, {cross, length});
        else
            place(*c, mainPos, crossPos, {length, cross});
        at += slot + spacing;
    }
}

void UiGridLayout::arrange() {
    children(_children);
    const int n = static_cast<int>(_children.size());
    if (n == 0) return;
    const Rect in = inner();
    int cols = 1, rows = 1;
    if (constraint == GridConstraint::FixedColumns) {
        cols = std::max(1, constraintCount);
        // Division rounded up, so a partly filled row counts: 7 children in 3 columns need 3 rows.
        rows = (n + cols - 1) / cols;
    } else if (constraint == GridConstraint::FixedRows) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        // A row of k cells has k - 1 gaps, so one spacing is added before dividing: width 320,
        // cells of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding from losing a
        // column that fits exactly.
        cols = std::max(1, static_cast<int>(std::floor((in.width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = (n + cols - 1) / cols;
    } else {
        rows = std::max(1, static_cast<int>(std::floor((in.height + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
        cols = (n + rows - 1) / rows;
    }
    // The cells in use decide the block's size and so its place in the inner rectangle.
    const int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : (n + rows - 1) / rows;
    const int usedRows = startAxis == Axis::Horizontal ? (n + cols - 1) / cols : std::min(rows, n);
    const float blockW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    const float blockH = static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
    const float x0 = in.x + (in.width - blockW) * alignX();
    const float y0 = in.y + (in.height - blockH) * alignY();
    const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // A horizontal start fills row by row: with 3 columns, child 4 lands in column 1 of row 1.
        // A vertical start fills column by column.
        int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
        int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
        // Mirrored within the cells in use, not the full grid, so the block stays where the
        // alignment put it.
        if (fromRight) col = usedCols - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        place(*_children[static_cast<std::size_t>(i)], x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
              y0 + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

}  // namespace engine
