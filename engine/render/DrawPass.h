#pragma once

// The draw pass. For each enabled camera by draw order: the visible renderers (switched on, on a
// layer of the camera's mask, bounds in front of it) are sorted by sorting layer, sorting order
// and distance (far first, later-enabled last on ties); their vertices are projected into pixels
// on the CPU (perspective divides by depth, so things farther away are drawn smaller), coloured
// by the material kind, and handed to a surface in one call per run of equal material and texture.
// Painter's order only: there is no depth buffer. Every buffer is kept between frames, so a warm
// frame allocates nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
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

// Where a frame is drawn: a window, or a surface in memory.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void clear(Color color) = 0;
    virtual void drawGeometry(const Texture* texture, std::span<const RenderVertex> vertices,
                              std::span<const int> indices) = 0;
};

class FrameRenderer {
public:
    // Every camera into the surface; the first clears to its background, none clears to black.
    void render(World& world, RenderSurface& surface);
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
    int _drawCalls = 0;
    int _triangles = 0;
};

}  // namespace engine
