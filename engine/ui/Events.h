#pragma once

// UI events: what a pointer carries, the handler interfaces components implement, and dispatch.
// Dispatch calls every component of the target object that implements the handler and is enabled
// on an active object, in component order.

#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class UiEventHub;
class UiGraphic;
class UiHitTester;

struct EventData {
    UiEventHub* hub = nullptr;
    // A handler took the event; later stages of the same input leave it alone.
    bool used = false;
};

// One hit of a pointer on a graphic, with what orders it among hits.
struct UiHit {
    Ref<SceneObject> object;
    Ref<UiGraphic> graphic;
    UiHitTester* tester = nullptr;
    int sortPriority = 0;
    int renderPriority = 0;
    int sortLayer = 0;
    int sortOrder = 0;
    int depth = 0;
    float distance = 0.0f;
    Vec2 screen;
    int index = 0;  // order of discovery, the last tie-break
    explicit operator bool() const { return static_cast<bool>(object); }
};

struct PointerData : EventData {
    int id = 0;  // the finger id; -1 the left mouse button
    Vec2 at;
    Vec2 moved;  // since the last frame
    Vec2 pressAt;
    UiHit hitNow;
    UiHit hitAtPress;
    Ref<SceneObject> over;
    Ref<SceneObject> pressTarget;
    Ref<SceneObject> rawPressTarget;
    Ref<SceneObject> dragTarget;
    Ref<SceneObject> lastPress;
    bool clickable = false;
    bool isDragging = false;
    bool waitDragThreshold = true;
    int clicks = 0;
    double lastClickTime = -1.0e9;
    std::vector<Ref<SceneObject>> hoverStack;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

struct AxisData : EventData {
    MoveDirection direction = MoveDirection::None;
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void handlePointerDown(PointerData&) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void handlePointerUp(PointerData&) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void handlePointerClick(PointerData&) = 0;
};
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void handlePointerEnter(PointerData&) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void handlePointerExit(PointerData&) = 0;
};
struct PotentialDragHandler {
    virtual ~PotentialDragHandler() = default;
    virtual void handlePotentialDrag(PointerData&) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void handleBeginDrag(PointerData&) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void handleDrag(PointerData&) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void handleEndDrag(PointerData&) = 0;
};
struct DropHandler {
    virtual ~DropHandler() = default;
    virtual void handleDrop(PointerData&) = 0;
};
struct SelectHandler {
    virtual ~SelectHandler() = default;
    virtual void handleSelect(EventData&) = 0;
};
struct DeselectHandler {
    virtual ~DeselectHandler() = default;
    virtual void handleDeselect(EventData&) = 0;
};
struct UpdateSelectedHandler {
    virtual ~UpdateSelectedHandler() = default;
    virtual void handleUpdateSelected(EventData&) = 0;
};
struct MoveHandler {
    virtual ~MoveHandler() = default;
    virtual void handleMove(AxisData&) = 0;
};
struct SubmitHandler {
    virtual ~SubmitHandler() = default;
    virtual void handleSubmit(EventData&) = 0;
};

namespace ui_events {

// Whether a component takes events: enabled on an active object (plain components: the object).
bool receives(Component& component);

// Calls the handler on every receiving component of the object that implements H; true when
// there was at least one.
template <class H, class D>
bool send(SceneObject* target, D& data, void (H::*handle)(D&)) {
    if (target == nullptr || !target->activeInTree()) return false;
    bool any = false;
    for (int i = 0; i < target->componentCount(); ++i) {
        Component& c = target->component(i);
        H* h = dynamic_cast<H*>(&c);
        if (h == nullptr || !receives(c)) continue;
        any = true;
        (h->*handle)(data);
    }
    return any;
}

// The object itself or the nearest one above it with a receiving H, or nullptr.
template <class H>
SceneObject* handlerFor(SceneObject* start) {
    for (SceneObject* o = start; o != nullptr;
         o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr) {
        if (!o->activeInTree()) continue;
        for (int i = 0; i < o->componentCount(); ++i) {
            Component& c = o->component(i);
            if (dynamic_cast<H*>(&c) != nullptr && receives(c)) return o;
        }
    }
    return nullptr;
}

// Sends to handlerFor<H>(start); returns the object that took it, or nullptr.
template <class H, class D>
SceneObject* sendUpHierarchy(SceneObject* start, D& data, void (H::*handle)(D&)) {
    SceneObject* target = handlerFor<H>(start);
    if (target != nullptr) send<H>(target, data, handle);
    return target;
}

}  // namespace ui_events

}  // namespace engine
