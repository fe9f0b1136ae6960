/*
 * Hands out pooled canvases and brings up the UI event system with its touch and mouse input. Get
 * drops entries whose canvas is gone, looks for one with the requested key and falls back to Make,
 * which copies the pool's template and records the copy. The lists are static, one for each pool
 * type, while Make needs the live singleton for its template and world. A pool that comes up in a
 * world without an event hub starts SharedEventSystem.
 */
#include "ui/screens/ScreenCanvases.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "framework/core/TarnInput.h"

namespace bix {

namespace detail {

namespace {
// The scene layer of UI objects.
constexpr int kUiLayer = 5;
}  // namespace

template <class Derived, engine::CanvasMode Mode, bool FullKey>
engine::Canvas* CanvasPool<Derived, Mode, FullKey>::Get(int layer, bool isWidthMatch, bool useRaycaster, int width,
                                                        int height) {
    // Fetched before the list is searched: if this call brings the pool up,
    // OnSingletonInitComplete empties canvases, and a result found earlier would no longer be in
    // it.
    Derived* pool = Derived::Instance();
    // Runs backwards because erase moves the later entries down; going forwards would skip the one
    // after each removal.
    for (int i = static_cast<int>(canvases.size()) - 1; i >= 0; --i)
        if (canvases[static_cast<std::size_t>(i)].Canvas.get() == nullptr) canvases.erase(canvases.begin() + i);
    for (const CanvasElement& e : canvases) {
        const engine::Canvas* c = e.Canvas.get();
        if (c->sortOrder != layer || e.IsWidthMatch != isWidthMatch) continue;
        // The camera pool skips this test, so Get(7, true, false) after Get(7, true, true) returns
        // the first canvas, raycaster included.
        if (FullKey && (e.UseRaycaster != useRaycaster || e.Width != width || e.Height != height)) continue;
        return e.Canvas.get();
    }
    return pool != nullptr ? Make(*pool, layer, isWidthMatch, useRaycaster, width, height) : nullptr;
}

template <class Derived, engine::CanvasMode Mode, bool FullKey>
engine::Canvas* CanvasPool<Derived, Mode, FullKey>::Make(Derived& pool, int layer, bool isWidthMatch, bool useRaycaster,
                                                         int width, int height) {
    engine::SceneObject* prefab = pool.CanvasPrefab.get();
    if (prefab == nullptr) return nullptr;
    engine::World& world = pool.world();
    engine::SceneObject* made = world.clone(*prefab);
    if (made == nullptr) return nullptr;
    made->setLayer(kUiLayer);
    engine::Canvas& canvas = made->findOrAdd<engine::Canvas>();
    canvas.mode = Mode;
    canvas.sortOrder = layer;
    made->transform().setParent(&pool.transform(), true);
    // OnSingletonInitComplete switched the template off, so the copy has to be switched on itself.
    made->setActive(true);
    OptimizedCanvasScaler& scaler = made->findOrAdd<OptimizedCanvasScaler>();
    scaler.referenceResolution({static_cast<float>(width), static_cast<float>(height)});
    // As written: a width match gives the weight 1 (which follows the height).
    scaler.matchWidthOrHeight(isWidthMatch ? 1.0f : 0.0f);
    // Switched off and on again so that it computes its scale now.
    scaler.setEnabled(false);
    scaler.setEnabled(true);
    UIGraphicRaycaster* raycaster = made->find<UIGraphicRaycaster>();
    if (useRaycaster && raycaster == nullptr) {
        made->add<UIGraphicRaycaster>();
    } else if (!useRaycaster && raycaster != nullptr) {
        world.destroyNow(*raycaster);
    }
    CanvasElement element;
    element.Canvas = &canvas;
    element.IsWidthMatch = isWidthMatch;
    if (FullKey) {
        element.UseRaycaster = useRaycaster;
        element.Width = width;
        element.Height = height;
    }
    canvases.push_back(element);
    return &canvas;
}

template <class Derived, engine::CanvasMode Mode, bool FullKey>
void CanvasPool<Derived, Mode, FullKey>::OnSingletonInitComplete() {
    // An event hub already in the world is kept, so the game does not end up with two.
    if (this->world().template findFirst<engine::UiEventHub>(true) == nullptr) SharedEventSystem::Initilize();
    canvases.clear();
    if (engine::SceneObject* prefab = CanvasPrefab.get()) prefab->setActive(false);
}

// The member bodies are visible only in this source file, so each pool type has to be instantiated
// here; a new one without such a line would fail to link.
template class CanvasPool<ScreenSpaceCanvas, engine::CanvasMode::Camera, false>;
template class CanvasPool<OverlayCanvas, engine::CanvasMode::Overlay, true>;

}  // namespace detail

engine::Canvas* ScreenSpaceCanvas::DefaultCanvas() {
    // Layer 1000 lies above the whole screen table, whose highest is 110. A destroyed canvas is
    // replaced on the next call, and a failed Get is tried again.
    if (defaultCanvas.get() == nullptr) defaultCanvas = Get(1000, true, true);
    return defaultCanvas.get();
}

engine::Canvas* OverlayCanvas::DefaultCanvas() {
    if (defaultCanvas.get() == nullptr) defaultCanvas = Get(0, true, true);
    return defaultCanvas.get();
}

// ---- SharedEventSystem ----

void SharedEventSystem::Initilize() { Init(); }

void SharedEventSystem::OnSingletonInitComplete() { current = sceneObject().findInTree<engine::UiEventHub>(true); }

// ---- SharedInputModule ----

void SharedInputModule::process() {
    engine::UiEventHub* h = hub();
    if (h == nullptr) return;
    const bool used = sendUpdateToSelected();
    // One event per pass goes to the selected object: a used update suppresses both others, and a
    // used move suppresses the submit.
    if (h->navigationEvents && !used && !sendMoveToSelected()) sendSubmitToSelected();
    for (int i = 0; i < TarnInput::touchCount(); ++i) {
        const engine::TouchPoint t = TarnInput::GetTouch(i);
        if (t.kind == engine::TouchKind::Indirect) continue;
        processTouch(t);
    }
    // A synthetic touch alone does not count as touches: the mouse is still read then.
    if (input().touchCount() == 0 && input().mousePresent()) processMouse();
}

void SharedInputModule::deactivate() {
    // Has to come first, since marks set before it would be lost together with the pointers it
    // forgets.
    engine::PointerModule::deactivate();
    for (int i = 0; i < TarnInput::touchCount(); ++i) {
        const engine::TouchPoint t = TarnInput::GetTouch(i);
        if (t.kind == engine::TouchKind::Indirect) continue;
        // The standard deactivation forgot the pointer: kept, marked, its release is no new tap.
        if (engine::PointerData* p = pointerData(t.finger, true)) p->clickable = false;
    }
}

}  // namespace bix
