#pragma once

// The pools of screen canvases (one per key, surviving scene loads with their screens), the one UI
// event system of the game and its input module.

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventHub.h"
#include "framework/core/TarnSingleton.h"
#include "ui/widgets/CanvasScaling.h"

namespace bix {

namespace detail {
// The shared part of the two canvas pools. A camera pool keys its canvases by (layer, width
// match); an overlay pool by all five settings.
template <class Derived, engine::CanvasMode Mode, bool FullKey>
class CanvasPool : public TarnSingleton<Derived> {
public:
    static constexpr int DEFAULT_WIDTH = 1366;
    static constexpr int DEFAULT_HEIGHT = 768;

    // The inactive canvas object that new canvases are copied from.
    engine::Ref<engine::SceneObject> CanvasPrefab;
    static inline std::vector<CanvasElement> canvases;
    static inline engine::Ref<engine::Canvas> defaultCanvas;

    template <class V>
    void fields(V& v) {
        v("CanvasPrefab", CanvasPrefab);
    }

    static engine::Canvas* Get(int layer, bool width, bool useRaycaster) {
        return Get(layer, width, useRaycaster, DEFAULT_WIDTH, DEFAULT_HEIGHT);
    }
    // The pooled canvas for the key, made on the first request for it; the first request for a
    // key decides the settings that are not part of it.
    static engine::Canvas* Get(int layer, bool isWidthMatch, bool useRaycaster, int width, int height);

    void OnSingletonInitComplete() override;

    // Forgets the pool (for tests).
    static void ResetForTests() {
        TarnSingleton<Derived>::ResetForTests();
        canvases.clear();
        defaultCanvas.reset();
    }

private:
    static engine::Canvas* Make(Derived& pool, int layer, bool isWidthMatch, bool useRaycaster, int width, int height);
};
}  // namespace detail

// Camera-space canvases, one per (layer, width match); every screen sits on one.
class ScreenSpaceCanvas final : public detail::CanvasPool<ScreenSpaceCanvas, engine::CanvasMode::Camera, false> {
public:
    static constexpr TarnSingletonAttribute SingletonAttribute{false, false, true, "Canvases/ScreenSpaceCanvas"};
    static engine::Canvas* DefaultCanvas();
};

// The overlay twin; no screen uses it.
class OverlayCanvas final : public detail::CanvasPool<OverlayCanvas, engine::CanvasMode::Overlay, true> {
public:
    static constexpr TarnSingletonAttribute SingletonAttribute{false, true, true, "Canvases/OverlayCanvas"};
    static engine::Canvas* DefaultCanvas();
};

// The UI event system of the game, made from its template; `current` is the event hub on it.
class SharedEventSystem final : public TarnSingleton<SharedEventSystem> {
public:
    static constexpr TarnSingletonAttribute SingletonAttribute{false, true, true, "EventSystems/EventSystem"};

    static inline engine::Ref<engine::UiEventHub> current;

    // Makes sure the singleton exists (spelled so).
    static void Initilize();
    void OnSingletonInitComplete() override;
};

// Touches through the framework's input wrapper (synthetic taps included); a finger down when the
// module is switched off gives no click when it lifts.
class SharedInputModule final : public engine::PointerModule {
public:
    void process() override;
    void deactivate() override;
};

}  // namespace bix
