#pragma once

// A camera: it looks along its object's local +z, with +x right and +y up. Viewport points run
// from (0, 0) at the lower left to (1, 1); screen points are pixels with the same origin; the z
// of a viewport or screen point is the distance along the camera's forward axis.

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/World.h"

namespace engine {

class TypeCatalog;

class Camera : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    float verticalFov = 20.0f;  // degrees
    bool orthographic = false;
    float orthoHalfHeight = 1.5f;
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    Rect viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    float drawOrder = 0.0f;
    std::uint32_t layerMask = ~0u;
    Color background{0.0f, 0.0f, 0.0f, 1.0f};
    bool isMain = false;
    // Where the camera draws; none: the screen.
    std::shared_ptr<RenderTarget> target;

    template <class V>
    void fields(V& v) {
        v("verticalFov", verticalFov);
        v("orthographic", orthographic);
        v("orthoHalfHeight", orthoHalfHeight);
        v("nearPlane", nearPlane);
        v("farPlane", farPlane);
        v("viewportRect", viewportRect);
        v("drawOrder", drawOrder);
        v("layerMask", layerMask);
        v("background", background);
        v("isMain", isMain);
    }

    // Width over height of the camera's pixel rectangle.
    float aspect() const;
    // The camera's part of the screen (or of its target) in pixels.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    // Draws what the camera sees at once into its target (or onto the screen), enabled or not,
    // through its post-process hooks; without a picture to draw on (no renderer) nothing happens.
    void renderNow();

    // Height of the visible area at a distance (perspective: 2 d tan(fov / 2)).
    float visibleHeight(float distance) const;

    Vec3 worldToViewport(Vec3 world) const;
    Vec3 viewportToWorld(Vec3 viewport) const;
    Vec3 screenToViewport(Vec3 screen) const;
    Vec3 viewportToScreen(Vec3 viewport) const;
    Vec3 screenToWorld(Vec3 screen) const { return viewportToWorld(screenToViewport(screen)); }
    Vec3 worldToScreen(Vec3 world) const { return viewportToScreen(worldToViewport(world)); }

    // The first enabled camera marked main, or nullptr.
    static Camera* main();
    // Every enabled camera on an active object, by draw order, then by the order they were enabled.
    static void all(std::vector<Camera*>& out);

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;

private:
    friend class FrameRenderer;
    bool _rendering = false;  // drawing now: a hook that asks it to draw again is refused
};

// Registers the render components in the catalog.
void registerRenderTypes(TypeCatalog& catalog);

}  // namespace engine
