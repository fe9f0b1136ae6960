#pragma once

// A headless engine with the UI installed, a root canvas over the 1366 x 768 screen with a graphic
// hit tester, an event hub with its pointer module, and helpers that make UI objects and script
// pointers.

#include <string>

#include "engine/testing/Harness.h"
#include "engine/ui/EventHub.h"
#include "engine/ui/UiWorld.h"

namespace engine::testing {

class UiTest : public EngineTest {
protected:
    UiTest() {
        installUi(engine());
        harness.boot();
        canvasObject = &world().create("Canvas");
        canvas = &canvasObject->add<Canvas>();
        canvasObject->add<UiGraphicHitTester>();
        hubObject = &world().create("EventHub");
        hub = &hubObject->add<UiEventHub>();
        module = &hubObject->add<PointerModule>();
    }

    // A UI object with a rectangle under the parent (the canvas by default).
    SceneObject& rectObject(const std::string& name, Vec2 anchorLo, Vec2 anchorHi, Vec2 pivot, Vec2 offset, Vec2 size,
                            SceneObject* parent = nullptr) {
        SceneObject& o = world().create(name, &(parent ? parent : canvasObject)->transform());
        UiRect& r = o.add<UiRect>();
        r.anchorLo = anchorLo;
        r.anchorHi = anchorHi;
        r.pivot = pivot;
        r.anchorOffset = offset;
        r.sizeBeyondAnchors = size;
        return o;
    }
    // A hit area of that size centred on a screen point (canvas scale 1).
    SceneObject& box(const std::string& name, Vec2 centre, Vec2 size, SceneObject* parent = nullptr) {
        const Vec2 half{0.5f, 0.5f};
        Vec2 offset = centre - Vec2{683.0f, 384.0f};
        if (parent != nullptr) {
            parent->find<UiRect>()->refresh();
            offset = centre - parent->transform().position().xy();
        }
        SceneObject& o = rectObject(name, half, half, half, offset, size, parent);
        o.add<UiHitArea>();
        return o;
    }

    // The next loop frame's number; scripted input for it arrives in the next step().
    std::uint64_t next() { return clock().frame() + 1; }
    void press(int finger, Vec2 at) { backend().input().down(next(), finger, at); }
    void moveTo(int finger, Vec2 at) { backend().input().move(next(), finger, at); }
    void lift(int finger, Vec2 at) { backend().input().up(next(), finger, at); }

    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    SceneObject* hubObject = nullptr;
    UiEventHub* hub = nullptr;
    PointerModule* module = nullptr;
};

}  // namespace engine::testing
