#pragma once

// The event hub, its pointer module and the hit testers.
//
// The current hub (the last one switched on) runs its pointer module once a frame, before the
// frame hooks, so "is this pointer over the UI" answers for this frame's touches. The module turns
// touches (and, with no finger down, the left mouse button) into press, release, click, drag,
// drop, enter and exit events on the objects its hit testers find, deepest first.

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"

namespace engine {

class PointerModule;

class UiEventHub : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    bool navigationEvents = true;
    int dragThreshold = 12;  // pixels

    template <class V>
    void fields(V& v) {
        v("navigationEvents", navigationEvents);
        v("dragThreshold", dragThreshold);
    }

    // The hub in use: the last one switched on that is still on, or nullptr.
    static UiEventHub* current();

    SceneObject* selected() const { return _selected.get(); }
    // Deselects the old object and selects the new one (nullptr: none); ignored while a
    // selection is in progress.
    void select(SceneObject* object, EventData* data = nullptr);
    bool selecting() const { return _selecting; }

    // Whether the pointer's last hit is a UI object (finger id, -1 for the mouse).
    bool pointerOverUi(int pointerId) const;
    // Every hit at the pointer's position over the enabled hit testers, in hit order.
    void hitTestAll(const PointerData& pointer, std::vector<UiHit>& out);
    // The module the hub runs: the first enabled one on its object.
    PointerModule* module() const;

    // Engine side: one frame of input.
    void tick();

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;

private:
    Ref<SceneObject> _selected;
    bool _selecting = false;
    Ref<PointerModule> _active;
};

// The standard processing of touches and the mouse into UI events.
class PointerModule : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    virtual void process();
    virtual void activate() {}
    // Leaves every pointer: hovered objects get their exit, pointer data is dropped (so a finger
    // down now gives no click on release) and the selection is cleared.
    virtual void deactivate();

    UiEventHub* hub() const { return sceneObject().find<UiEventHub>(); }
    // The pointer's data, or nullptr (create: made when missing).
    PointerData* pointerData(int id, bool create = false);

    // The input the module reads; the engine's by default.
    void setInput(const InputState* input) { _input = input; }

protected:
    // The touch's pointer data with its position and hit brought up to date, and whether it was
    // pressed or released this frame.
    PointerData* touchData(const TouchPoint& touch, bool& pressed, bool& released);
    // One touch of this frame: press and release, then movement and dragging, or the pointer's end.
    void processTouch(const TouchPoint& touch);
    void handleTouchPress(PointerData& pointer, bool pressed, bool released);
    void handleMove(PointerData& pointer);
    void handleDrag(PointerData& pointer);
    void dropPointer(int id);
    // The left mouse button as pointer -1; its data stays between presses.
    void processMouse();
    bool sendUpdateToSelected();
    bool sendMoveToSelected();
    bool sendSubmitToSelected();
    const InputState& input() const;
    double now() const;
    // Room for a pointer and a click memory per finger and the mouse, for a hit on every graphic
    // of the world, and for each pointer's hover stack as deep as the deepest graphic.
    void onReserve(Reservation& reservation) override;

private:
    void enterExit(PointerData& pointer, SceneObject* target);
    void deselectIfChanged(SceneObject* target, PointerData& pointer);
    void updateHit(PointerData& pointer);

    struct ClickMemory {
        int id;
        Ref<SceneObject> lastPress;
        double lastClickTime;
        int clicks;
    };
    std::vector<PointerData> _pointers;
    // The hover stacks of dropped pointers, kept with their room for the next pointers.
    std::vector<std::vector<Ref<SceneObject>>> _spareHoverStacks;
    std::vector<ClickMemory> _memory;
    std::vector<UiHit> _hits;
    const InputState* _input = nullptr;
};

// A hit tester on a canvas object; the hub asks every enabled one.
class UiHitTester : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    virtual void hitTest(const PointerData& pointer, std::vector<UiHit>& out) = 0;
    virtual Camera* hitCamera() const;
    // Higher priorities come first; by default the canvas's sort layer and order decide.
    virtual int sortPriority() const { return 0; }
    virtual int renderPriority() const { return 0; }
    Canvas* canvas() const { return Canvas::nearestAbove(transform()); }

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;
};

// Tests the hit-target graphics of its canvas (nested canvases with a tester of their own are
// theirs): drawn, not culled, under groups that block hits, containing the point, inside the masks
// above them.
class UiGraphicHitTester : public UiHitTester {
public:
    void hitTest(const PointerData& pointer, std::vector<UiHit>& out) override;

private:
    void collect(SceneObject& object, const PointerData& pointer, std::vector<UiHit>& out, bool top);
};

}  // namespace engine
