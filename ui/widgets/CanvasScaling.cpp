/*
 * Fits root canvases to the screen and decides which graphics a pointer hits. The scaler computes
 * one factor when it is switched on and writes it to its canvas. Receivers enter themselves in a
 * registry of lists kept per canvas id, and move or leave as they are switched off, reparented or
 * put under another canvas. The raycaster's hitTest rejects pointers outside its view, lets the
 * static HitTest filter and sort that canvas's list, then turns the survivors into hits. The
 * sorting list is one static buffer shared by the raycasters, so hit tests must not overlap or
 * nest.
 */
#include "ui/widgets/CanvasScaling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRectMask.h"

namespace bix {

namespace {
constexpr float kMinReference = 0.00001f;

// The reference resolution is a divisor in ScaleFactorFor, so a stored zero would make the ratio
// infinite. Zero itself comes out positive: 0 gives 0.00001, -0.000001 gives -0.00001.
float KeepAwayFromZero(float value) {
    if (std::fabs(value) >= kMinReference) return value;
    return value < 0.0f ? -kMinReference : kMinReference;
}
}  // namespace

// ---- OptimizedCanvasScaler ----

void OptimizedCanvasScaler::referenceResolution(engine::Vec2 value) noexcept {
    m_ReferenceResolution = {KeepAwayFromZero(value.x), KeepAwayFromZero(value.y)};
}

// Blending the logarithms gives equal and opposite ratios equal weight: twice the reference width
// and half its height at match 0.5 give 1 and -1, a mean of 0 and a scale of 1, where a plain mean
// of 2 and 0.5 would give 1.25. Screen and reference must have the same sign on each axis, as the
// logarithm of a negative ratio is not a number.
float OptimizedCanvasScaler::ScaleFactorFor(engine::Vec2 screen, engine::Vec2 reference, float match) {
    const float weight = std::clamp(match, 0.0f, 1.0f);
    const float wl = std::log(screen.x / reference.x) / std::log(kLogBase);
    const float hl = std::log(screen.y / reference.y) / std::log(kLogBase);
    return std::pow(kLogBase, wl + (hl - wl) * weight);
}

void OptimizedCanvasScaler::onSwitchOn() {
    m_Canvas = sceneObject().find<engine::Canvas>();
    if (m_Canvas == nullptr || !m_Canvas->isRoot()) return;
    // One display only: a canvas aimed at another one takes the screen's size.
    const engine::Vec2 screen{static_cast<float>(engine::Display::width()),
                              static_cast<float>(engine::Display::height())};
    const float scaleFactor = ScaleFactorFor(screen, m_ReferenceResolution, m_MatchWidthOrHeight);
    // Compared with the factor this scaler wrote last, starting from 1, so switching it on again
    // at an unchanged screen size leaves the canvas alone.
    if (scaleFactor != m_PrevScaleFactor) {
        m_Canvas->scale = scaleFactor;
        m_PrevScaleFactor = scaleFactor;
    }
    if (m_ReferencePixelsPerUnit != m_PrevReferencePixelsPerUnit) {
        m_Canvas->refPixelsPerUnit = m_ReferencePixelsPerUnit;
        m_PrevReferencePixelsPerUnit = m_ReferencePixelsPerUnit;
    }
}

// ---- UIGraphicRegistry ----

std::map<UIGraphicRegistry::Key, UIGraphicRegistry::ReceiverList>& UIGraphicRegistry::Receivers() {
    // Built on the first call, so a registration cannot run ahead of the map's construction.
    static std::map<Key, ReceiverList> receivers;
    return receivers;
}

void UIGraphicRegistry::RegisterGraphicForCanvas(const engine::Canvas* canvas, UIRaycastReceiver* receiver) {
    if (canvas == nullptr) return;
    auto [it, made] = Receivers().try_emplace(KeyOf(canvas->id()));
    // Only a list made just now gets the starting buffer; doing this to an existing one would drop
    // its receivers.
    if (made) it->second = ReceiverList(ReceiverList::MinimumBufferSize);
    it->second.Add(receiver);
}

void UIGraphicRegistry::ReserveForCanvas(const engine::Canvas* canvas, int receivers) {
    if (canvas == nullptr) return;
    auto [it, made] = Receivers().try_emplace(KeyOf(canvas->id()));
    if (made) it->second = ReceiverList(ReceiverList::MinimumBufferSize);
    if (it->second.Capacity() < receivers) it->second.MakeLargerThan(receivers);
}

void UIGraphicRegistry::UnregisterGraphicForCanvas(const engine::Canvas* canvas, UIRaycastReceiver* receiver) {
    if (canvas != nullptr) UnregisterGraphicForCanvas(canvas->id(), receiver);
}

void UIGraphicRegistry::UnregisterGraphicForCanvas(engine::ObjectId canvas, UIRaycastReceiver* receiver) {
    auto it = Receivers().find(KeyOf(canvas));
    // A canvas that never had a list is passed over, so callers may unregister without checking
    // that they were registered.
    if (it != Receivers().end()) it->second.Remove(receiver);
}

const UIGraphicRegistry::ReceiverList& UIGraphicRegistry::GetGraphicsForCanvas(const engine::Canvas* canvas) {
    if (canvas == nullptr) return s_EmptyList;
    auto it = Receivers().find(KeyOf(canvas->id()));
    return it != Receivers().end() ? it->second : s_EmptyList;
}

// ---- UIRaycastReceiver ----

void UIRaycastReceiver::TarnAwake() {
    BaseBehaviour::TarnAwake();
    Target = sceneObject().find<engine::UiGraphic>();
}

engine::Canvas* UIRaycastReceiver::canvas() {
    // Only looks the canvas up. It does not register the receiver, which is left to the switch-on
    // and hierarchy handlers.
    if (m_Canvas.get() == nullptr) m_Canvas = engine::Canvas::nearestAbove(transform());
    return m_Canvas.get();
}

void UIRaycastReceiver::onSwitchOn() {
    // Looked up afresh, because onCanvasChanged ignores changes while the receiver is inactive and
    // the kept handle may name a former canvas.
    m_Canvas = engine::Canvas::nearestAbove(transform());
    UIGraphicRegistry::RegisterGraphicForCanvas(m_Canvas.get(), this);
}

void UIRaycastReceiver::onReserve(engine::Reservation&) {
    engine::Canvas* found = engine::Canvas::nearestAbove(transform());
    if (found == nullptr) return;
    std::vector<UIRaycastReceiver*> receivers;
    found->sceneObject().findAllInTree(receivers, true);
    // Each receiver under the canvas asks for room for the whole group, so the first request makes
    // the list large enough and later ones for the same count find the capacity there.
    UIGraphicRegistry::ReserveForCanvas(found, static_cast<int>(receivers.size()));
}

void UIRaycastReceiver::onCanvasChanged() {
    if (!activeAndEnabled()) return;
    engine::Canvas* found = engine::Canvas::nearestAbove(transform());
    if (found == m_Canvas.get()) return;
    // Must come before m_Canvas is overwritten, since the old id is the only way back to the old
    // list. The id also works when that canvas is already destroyed.
    UIGraphicRegistry::UnregisterGraphicForCanvas(m_Canvas.id(), this);
    m_Canvas = found;
    UIGraphicRegistry::RegisterGraphicForCanvas(found, this);
}

// Runs while m_Canvas still names the old canvas; onParentChanged resets the handle, after which
// the old list could no longer be found.
void UIRaycastReceiver::onParentChanging() { UIGraphicRegistry::UnregisterGraphicForCanvas(m_Canvas.id(), this); }

void UIRaycastReceiver::onParentChanged() {
    // Reset even when inactive, so that canvas() looks the new one up instead of returning the
    // canvas of the former parent.
    m_Canvas.reset();
    if (!activeAndEnabled()) return;
    m_Canvas = engine::Canvas::nearestAbove(transform());
    UIGraphicRegistry::RegisterGraphicForCanvas(m_Canvas.get(), this);
}

void UIRaycastReceiver::onSwitchOff() { UIGraphicRegistry::UnregisterGraphicForCanvas(m_Canvas.id(), this); }

// ---- UIGraphicRaycaster ----

engine::Canvas* UIGraphicRaycaster::cachedCanvas() const {
    if (!isCanvasCached) {
        m_Canvas = sceneObject().find<engine::Canvas>();
        // Only a canvas that was found is remembered; a miss is looked up again on the next call.
        isCanvasCached = m_Canvas != nullptr;
    }
    return m_Canvas;
}

engine::Camera* UIGraphicRaycaster::eventCamera() const {
    // Looked up once; a camera destroyed since reads as none.
    if (isEventCameraCached) return m_eventCamera.get();
    engine::Canvas* c = cachedCanvas();
    if (c == nullptr) return nullptr;
    // Overlay canvases need none; a camera canvas uses its own camera, else the main one.
    m_eventCamera = engine::Ref<engine::Camera>(c->mode == engine::CanvasMode::Overlay ? nullptr
                                                : c->camera.get() != nullptr           ? c->camera.get()
                                                                                       : engine::Camera::main());
    // The flag, not the handle, records that the lookup was made, because null is a valid answer
    // for an overlay canvas.
    isEventCameraCached = true;
    return m_eventCamera.get();
}

int UIGraphicRaycaster::sortPriority() const {
    const engine::Canvas* c = cachedCanvas();
    return c != nullptr && c->mode == engine::CanvasMode::Overlay ? c->sortOrder : INT_MIN;
}

int UIGraphicRaycaster::renderPriority() const {
    const engine::Canvas* c = cachedCanvas();
    return c != nullptr && c->mode == engine::CanvasMode::Overlay ? c->drawRank() : INT_MIN;
}

void UIGraphicRaycaster::HitTest(const engine::Canvas& canvas, engine::Vec2 screen, const engine::Camera* camera,
                                 std::vector<UIRaycastReceiver*>& results) {
    s_SortedGraphics.clear();
    const UIGraphicRegistry::ReceiverList& receivers = UIGraphicRegistry::GetGraphicsForCanvas(&canvas);
    for (int i = 0; i < receivers.Length; ++i) {
        UIRaycastReceiver* receiver = receivers[i];
        // Target is null when the object had no graphic at TarnAwake. The null test has to stay
        // first, as the later tests use the graphic; the rectangle test precedes the graphic's own
        // hitTest and the mask test, so those two run only for graphics under the pointer.
        engine::UiGraphic* graphic = receiver->Target;
        if (graphic == nullptr || graphic->culled || receiver->Depth() == -1) continue;
        engine::UiRect* rect = graphic->rectOf();
        if (rect == nullptr || !engine::UiRect::containsScreenPoint(*rect, screen, camera)) continue;
        if (!graphic->hitTest(screen, camera) || !engine::UiRectMask::passes(graphic->sceneObject(), screen)) continue;
        s_SortedGraphics.push_back(receiver);
    }
    // Deepest first, equal depths in the registry's order: an insertion sort, stable and, unlike
    // std::stable_sort, with no buffer to allocate at every touch.
    std::vector<UIRaycastReceiver*>& sorted = s_SortedGraphics;
    // Depths 3, 7a, 7b, 5 become 7a, 7b, 5, 3. The strict comparison stops a receiver behind one
    // of equal depth, which keeps 7a ahead of 7b.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        for (std::size_t j = i; j > 0 && sorted[j]->Depth() > sorted[j - 1]->Depth(); --j)
            std::swap(sorted[j], sorted[j - 1]);
    // Appends, so the caller has to clear results first if it wants this canvas's hits alone.
    results.insert(results.end(), s_SortedGraphics.begin(), s_SortedGraphics.end());
}

bool UIGraphicRaycaster::FacesForward(const engine::UiGraphic& graphic, const engine::Camera* camera) {
    const engine::Vec3 forward = graphic.transform().rotation() * engine::Vec3::forward();
    const engine::Vec3 view =
        camera != nullptr ? camera->transform().rotation() * engine::Vec3::forward() : engine::Vec3::forward();
    // Both vectors have length one, so an unrotated graphic gives 1 and one turned half round its
    // y axis gives -1. A graphic seen exactly edge-on gives 0 and counts as reversed.
    return engine::dot(forward, view) > 0.0f;
}

void UIGraphicRaycaster::onReserve(engine::Reservation&) {
    std::vector<UIRaycastReceiver*> receivers;
    world().findAll(receivers, true);
    m_RaycastResults.reserve(receivers.size());
    s_SortedGraphics.reserve(receivers.size());
}

void UIGraphicRaycaster::hitTest(const engine::PointerData& pointer, std::vector<engine::UiHit>& out) {
    engine::Canvas* c = cachedCanvas();
    if (c == nullptr) return;
    // Every pointer is on the one display.
    if (c->display != 0) return;
    engine::Camera* camera = eventCamera();
    engine::Vec2 viewport;
    if (camera == nullptr) {
        viewport = {pointer.at.x / static_cast<float>(engine::Display::width()),
                    pointer.at.y / static_cast<float>(engine::Display::height())};
    } else {
        const engine::Vec3 v = camera->screenToViewport({pointer.at.x, pointer.at.y, 0.0f});
        viewport = {v.x, v.y};
    }
    // The viewport runs from 0 to 1 with both edges included: on a screen 1920 wide without a
    // camera, x 960 gives 0.5 and passes, while 1930 gives about 1.005 and ends the test.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f) return;

    m_RaycastResults.clear();
    HitTest(*c, pointer.at, camera, m_RaycastResults);
    for (UIRaycastReceiver* receiver : m_RaycastResults) {
        engine::UiGraphic& graphic = *receiver->Target;
        if (m_IgnoreReversedGraphics && !FacesForward(graphic, camera)) continue;
        float distance = 0.0f;
        if (camera != nullptr && c->mode != engine::CanvasMode::Overlay) {
            const engine::Vec3 forward = camera->transform().rotation() * engine::Vec3::forward();
            // Measured along the view direction to the graphic's position, not to the point under
            // the pointer. With the camera at z 0 looking along +z, a graphic at z 10 has distance
            // 10 and one at z -2 is dropped.
            distance = engine::dot(graphic.transform().position() - camera->transform().position(), forward);
            if (distance < 0.0f) continue;  // behind the camera
        }
        engine::UiHit hit;
        hit.object = &graphic.sceneObject();
        hit.graphic = &graphic;
        hit.tester = this;
        hit.sortPriority = sortPriority();
        hit.renderPriority = renderPriority();
        hit.sortLayer = c->sortLayer;
        hit.sortOrder = c->sortOrder;
        hit.depth = receiver->Depth();
        hit.distance = distance;
        hit.screen = pointer.at;
        // Counts the hits already in out, including any put there before this call, so each index
        // is the hit's own place in the list.
        hit.index = static_cast<int>(out.size());
        out.push_back(hit);
    }
}

}  // namespace bix
