#pragma once

// The draw pass. For each enabled camera by draw order: the visible renderers (switched on, on a
// layer of the camera's mask, bounds in front of it) are sorted by sorting layer, sorting order
// and distance (far first, later-enabled last on ties); their vertices are projected into pixels
// on the CPU (perspective divides by depth, so things farther away are drawn smaller), coloured
// by the material kind, and handed to a surface in one call per run of equal material and texture.
// Painter's order only: there is no depth buffer. Every buffer is kept between frames, so a warm
// frame allocates nothing.
//
// A camera with a target draws into the target. A camera whose object carries post-process hooks
// (active, enabled scripts that implement PostProcessHook) draws into a temporary source picture of
// its destination's size instead; its hooks then run in component order, each handed the picture
// of the one before, and the last one draws into the camera's destination (its target, or the
// screen), usually with copyThrough. A hook that draws nothing leaves the destination as it was.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderers.h"

namespace engine {

// One vertex as the device takes it: pixels from the upper left, bytes of colour, texture
// coordinates from the texture's upper left, each in [0, 1].
struct RenderVertex {
    float x = 0.0f, y = 0.0f;
    Color32 color;
    float u = 0.0f, v = 0.0f;
};

struct DrawBatch {
    const Material* material = nullptr;
    const Texture* texture = nullptr;  // none: untextured
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;  // indices are relative to firstVertex
};

struct FrameGeometry {
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawBatch> batches;
    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// A rectangle of whole device pixels, counted from the upper left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The device pixels whose centres lie in a rectangle of screen pixels (from the lower left, lower
// edges in and upper edges out, as Rect::contains) on a screen of that height: a clip that keeps
// exactly the pixels a point test of the rectangle takes.
PixelRect pixelsInside(const Rect& screen, int screenHeight);

// How drawn pixels meet what is there: blended by their alpha, or replacing it (alpha too).
enum class BlendMode { Alpha, Replace };

// Where a frame is drawn: a window, or a surface in memory; the screen or a render target on it.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    // Of the target drawn into, else of the screen.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void clear(Color color) = 0;
    virtual void drawGeometry(const Texture* texture, std::span<const RenderVertex> vertices,
                              std::span<const int> indices, BlendMode blend) = 0;
    // Blended by alpha.
    void drawGeometry(const Texture* texture, std::span<const RenderVertex> vertices, std::span<const int> indices) {
        drawGeometry(texture, vertices, indices, BlendMode::Alpha);
    }
    // Drawing changes only the pixels inside the rectangle from now on (an empty one: none);
    // nullptr: all of them again.
    virtual void setClip(const PixelRect* clip) = 0;
    // Drawing goes into the target from now on, unclipped; nullptr: onto the screen.
    virtual void setTarget(RenderTarget* target) = 0;
    virtual RenderTarget* target() const = 0;
};

// Implemented by a script on a camera's object to take the camera's picture and draw it into the
// destination (nullptr: the screen) in its own way.
class PostProcessHook {
public:
    virtual ~PostProcessHook() = default;
    virtual void onPostProcess(RenderTarget& source, RenderTarget* destination) = 0;
};

class FrameRenderer {
public:
    // The renderer of the running engine, which Camera::renderNow draws with; nullptr: none.
    static FrameRenderer* current();
    static void setCurrent(FrameRenderer* renderer);
    // Where renderNow and copyThrough draw outside render(), asked at each call; none, or one that
    // gives nullptr: they draw nothing.
    void setSurfaceSource(std::function<RenderSurface*()> source) { _surfaceSource = std::move(source); }

    // Every camera into its target or onto the screen (which the first camera drawing there clears
    // to its background, black without one); then a new frame begins for the targets' clearing.
    void render(World& world, RenderSurface& surface);
    // One camera into its target or onto the screen, at once, as in the frame.
    void renderNow(Camera& camera);
    // Draws the whole source over the whole destination (nullptr: the screen). Without a material
    // the source replaces what is there; with one, the material's kind says how (a Composite lays
    // its "_OriginalImage" under the source), tinted by its colour and blended by alpha.
    void copyThrough(const Texture& source, RenderTarget* destination, const Material* material = nullptr);

    // One camera's geometry for a screen of that height (pixels), ready to submit.
    const FrameGeometry& build(World& world, const Camera& camera, int screenHeight);

    // Of the last render: device calls and triangles.
    int drawCalls() const { return _drawCalls; }
    int triangles() const { return _triangles; }

private:
    struct Item {
        int sortingLayer;
        int sortingOrder;
        float distance;
        std::uint64_t serial;
        int submesh;
        const DrawComponent* renderer;
        const Material* material;
    };
    struct View;
    struct Drawing;
    void drawCamera(World& world, Camera& camera);
    // The camera's geometry into the target (nullptr: the screen).
    void drawInto(World& world, const Camera& camera, RenderTarget* into);
    void submit(const Texture* texture, Color32 color, BlendMode blend);
    void collect(World& world, const Camera& camera);
    void emitSprite(const View& view, const SpriteDraw& sprite, const Material& material);
    void emitMesh(const View& view, const MeshDraw& draw, int submesh, const Material& material, float time);
    // Opens a batch for the material and texture, or continues the last one.
    DrawBatch& batchFor(const Material* material, const Texture* texture);

    std::vector<Camera*> _cameras;
    std::vector<Item> _items;
    FrameGeometry _geometry;
    std::vector<int> _projected;  // per mesh vertex: its index in the frame, -1 when behind the camera
    Material _defaultSprite;
    RenderSurface* _surface = nullptr;  // while drawing
    std::function<RenderSurface*()> _surfaceSource;
    std::uint64_t _frame = 1;  // numbers the frames for "the first camera into a target clears it"
    std::array<RenderVertex, 4> _quad;
    int _drawCalls = 0;
    int _triangles = 0;
};

}  // namespace engine
