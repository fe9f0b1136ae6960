#pragma once

// Screen canvases scaled to the device once, and pointer hits only on the graphics that ask for
// them: the scaler, the per-canvas registry of hit targets, the receiver that registers a graphic
// and the canvas's hit tester over those targets.

#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventHub.h"
#include "framework/core/Behaviours.h"
#include "framework/pools/BufferedList.h"

namespace bix {

// Sets its canvas's scale factor from the screen and a reference resolution when it is enabled.
class OptimizedCanvasScaler : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float kLogBase = 2.0f;

    float m_ReferencePixelsPerUnit = 100.0f;
    engine::Vec2 m_ReferenceResolution{1366.0f, 768.0f};
    float m_MatchWidthOrHeight = 0.0f;  // 0 follows the width, 1 the height
    float m_DynamicPixelsPerUnit = 1.0f;
    engine::Canvas* m_Canvas = nullptr;
    float m_PrevScaleFactor = 1.0f;
    float m_PrevReferencePixelsPerUnit = 100.0f;

    template <class V>
    void fields(V& v) {
        v("m_ReferencePixelsPerUnit", m_ReferencePixelsPerUnit);
        v("m_ReferenceResolution", m_ReferenceResolution);
        v("m_MatchWidthOrHeight", m_MatchWidthOrHeight);
        v("m_DynamicPixelsPerUnit", m_DynamicPixelsPerUnit);
    }

    // The setters only store; a new setting takes effect the next time the scaler is enabled.
    float referencePixelsPerUnit() const noexcept { return m_ReferencePixelsPerUnit; }
    void referencePixelsPerUnit(float value) noexcept { m_ReferencePixelsPerUnit = value; }
    engine::Vec2 referenceResolution() const noexcept { return m_ReferenceResolution; }
    // A component of magnitude below 0.00001 is stored as 0.00001 with its sign.
    void referenceResolution(engine::Vec2 value) noexcept;
    float matchWidthOrHeight() const noexcept { return m_MatchWidthOrHeight; }
    void matchWidthOrHeight(float value) noexcept { m_MatchWidthOrHeight = value; }
    float dynamicPixelsPerUnit() const noexcept { return m_DynamicPixelsPerUnit; }
    void dynamicPixelsPerUnit(float value) noexcept { m_DynamicPixelsPerUnit = value; }

    // 2 to the power of the match-weighted mean of log2(screen / reference) over width and height.
    static float ScaleFactorFor(engine::Vec2 screen, engine::Vec2 reference, float match);

protected:
    void onSwitchOn() override;
};

class UIRaycastReceiver;

// The hit targets of each canvas, kept by the canvas's object id, so that a canvas made later at
// the address of a destroyed one never sees the old list. Lists of destroyed canvases stay.
class UIGraphicRegistry {
public:
    using ReceiverList = BufferedList<UIRaycastReceiver*>;

    // Ignored without a canvas; the canvas's list is made on first use.
    static void RegisterGraphicForCanvas(const engine::Canvas* canvas, UIRaycastReceiver* receiver);
    static void UnregisterGraphicForCanvas(const engine::Canvas* canvas, UIRaycastReceiver* receiver);
    // The same by the canvas's id, for a canvas that may be gone already.
    static void UnregisterGraphicForCanvas(engine::ObjectId canvas, UIRaycastReceiver* receiver);
    // The canvas's list, or the shared empty one.
    static const ReceiverList& GetGraphicsForCanvas(const engine::Canvas* canvas);
    // The canvas's list made now, with room for that many receivers.
    static void ReserveForCanvas(const engine::Canvas* canvas, int receivers);

private:
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    static Key KeyOf(engine::ObjectId id) { return {id.slot, id.generation}; }
    static std::map<Key, ReceiverList>& Receivers();
    static inline ReceiverList s_EmptyList = ReceiverList(0);
};

// Marks the graphic on its object as a pointer target of its canvas.
class UIRaycastReceiver : public BaseBehaviour, public engine::UiHierarchyListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::UiGraphic* Target = nullptr;
    engine::Ref<engine::Canvas> m_Canvas;

    // The graphic's draw index in its canvas; -1 when it is not drawn.
    int Depth() const { return Target != nullptr ? Target->depth() : -1; }
    // The canvas it is registered with, looked up again when unset.
    engine::Canvas* canvas();

    void TarnAwake() override;
    // The nearest canvas may be another one now: the registration moves with it.
    void onCanvasChanged() override;

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;
    // Its canvas's list, with room for every receiver under the canvas.
    void onReserve(engine::Reservation& reservation) override;
    // Off its canvas before a new parent; on the canvas found anew after, when active.
    void onParentChanging() override;
    void onParentChanged() override;
};

// The canvas's hit tester: only the registered targets, deepest first.
class UIGraphicRaycaster : public engine::UiHitTester {
public:
    bool m_IgnoreReversedGraphics = true;

    template <class V>
    void fields(V& v) {
        v("m_IgnoreReversedGraphics", m_IgnoreReversedGraphics);
    }

    bool ignoreReversedGraphics() const noexcept { return m_IgnoreReversedGraphics; }
    void ignoreReversedGraphics(bool value) noexcept { m_IgnoreReversedGraphics = value; }

    void hitTest(const engine::PointerData& pointer, std::vector<engine::UiHit>& out) override;
    engine::Camera* hitCamera() const override { return eventCamera(); }
    // Room for every hit target of the world in a hit test's lists, so that a touch allocates nothing.
    void onReserve(engine::Reservation& reservation) override;
    // The canvas's sorting order and draw rank for an overlay canvas, else the lowest int.
    int sortPriority() const override;
    int renderPriority() const override;
    engine::Camera* eventCamera() const;

    // The registered targets of canvas hit at the screen point (inside the masks above them),
    // deepest first.
    static void HitTest(const engine::Canvas& canvas, engine::Vec2 screen, const engine::Camera* camera,
                        std::vector<UIRaycastReceiver*>& results);
    // Whether the graphic faces the way of the camera (or of the screen): the rotation decides,
    // not the scale, so an element flattened to zero depth still counts as facing forward.
    static bool FacesForward(const engine::UiGraphic& graphic, const engine::Camera* camera);

private:
    engine::Canvas* cachedCanvas() const;

    mutable engine::Canvas* m_Canvas = nullptr;
    mutable bool isCanvasCached = false;
    // Kept as a weak handle: the canvases outlive the scene whose main camera they found first.
    mutable engine::Ref<engine::Camera> m_eventCamera;
    mutable bool isEventCameraCached = false;
    std::vector<UIRaycastReceiver*> m_RaycastResults;
    static inline std::vector<UIRaycastReceiver*> s_SortedGraphics;
};

// One canvas made by a canvas pool and the settings it was made with.
struct CanvasElement {
    engine::Ref<engine::Canvas> Canvas;
    bool IsWidthMatch = false;
    bool UseRaycaster = false;
    int Width = 0;
    int Height = 0;
};

}  // namespace bix
