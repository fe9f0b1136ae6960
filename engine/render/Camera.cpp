/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Cameras enter and leave the list through their switch hooks, and main and all read it. The
 * conversions build on pixelRect, which supplies the aspect ratio and the pixel scale.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Display.h"
#include "engine/render/DrawPass.h"
#include "engine/render/Renderers.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

namespace {
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::onSwitchOn() { enabledCameras().push_back(this); }

void Camera::onSwitchOff() {
    auto& list = enabledCameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    for (Camera* c : enabledCameras())
        if (c->isMain) return c;
    return nullptr;
}

void Camera::all(std::vector<Camera*>& out) {
    // Only the part appended here is sorted; whatever the caller already had in out stays in
    // front, untouched.
    const std::size_t first = out.size();
    out.insert(out.end(), enabledCameras().begin(), enabledCameras().end());
    // An insertion sort: stable, and unlike std::stable_sort it needs no buffer (the draw pass
    // asks every frame). Cameras are few.
    for (std::size_t i = first + 1; i < out.size(); ++i)
        for (std::size_t j = i; j > first && out[j]->drawOrder < out[j - 1]->drawOrder; --j)
            std::swap(out[j], out[j - 1]);
}

Rect Camera::pixelRect() const {
    // Sizes are read at each call, so a resized screen or a new target counts at once.
    const float w = static_cast<float>(target ? target->width() : Display::width());
    const float h = static_cast<float>(target ? target->height() : Display::height());
    return {viewportRect.x * w, viewportRect.y * h, viewportRect.width * w, viewportRect.height * h};
}

void Camera::renderNow() {
    if (FrameRenderer* renderer = FrameRenderer::current()) renderer->renderNow(*this);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // A rectangle without height gives 1 instead of a division by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

float Camera::visibleHeight(float distance) const {
    if (orthographic) return orthoHalfHeight * 2.0f;
    // A field of view of 90 degrees at distance 5 shows 2 * 5 * tan(45) = 10 units; the
    // orthographic height ignores the distance.
    return 2.0f * distance * std::tan(verticalFov * 0.5f * kDeg2Rad);
}

Vec3 Camera::worldToViewport(Vec3 world) const {
    const Transform& t = transform();
    // The point in camera space, from position and rotation alone; a scale on the object has no
    // effect.
    const Vec3 c = t.rotation().inverse() * (world - t.position());
    // With a 90 degree view and aspect 1, the camera-space point (0, 2, 4) has halfHeight 4 and
    // lands at y = 0.5 + 2 / 8 = 0.75.
    const float halfHeight = orthographic ? orthoHalfHeight : c.z * std::tan(verticalFov * 0.5f * kDeg2Rad);
    const float halfWidth = halfHeight * aspect();
    // A perspective point level with the camera has no extent to divide by, so it maps to the
    // centre.
    if (halfHeight == 0.0f) return {0.5f, 0.5f, c.z};
    return {0.5f + c.x / (2.0f * halfWidth), 0.5f + c.y / (2.0f * halfHeight), c.z};
}

// Undoes worldToViewport for the depth in v.z; in perspective a depth of 0 gives the camera's own
// position.
Vec3 Camera::viewportToWorld(Vec3 v) const {
    const Transform& t = transform();
    const float halfHeight = orthographic ? orthoHalfHeight : v.z * std::tan(verticalFov * 0.5f * kDeg2Rad);
    const float halfWidth = halfHeight * aspect();
    const Vec3 c{(v.x - 0.5f) * 2.0f * halfWidth, (v.y - 0.5f) * 2.0f * halfHeight, v.z};
    return t.position() + t.rotation() * c;
}

Vec3 Camera::screenToViewport(Vec3 s) const {
    const Rect r = pixelRect();
    return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::viewportToScreen(Vec3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

void registerRenderTypes(TypeCatalog& catalog) {
    catalog.add<Camera>("Camera");
    catalog.add<SpriteDraw>("SpriteDraw");
    catalog.add<MeshDraw>("MeshDraw");
}

}  // namespace engine
