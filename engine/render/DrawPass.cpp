/*
 * Turns a world seen by a camera into batches of pixel-space triangles and hands them to a
 * surface, with an optional chain of picture hooks between the two. In a frame, render() binds the
 * surface and calls drawCamera(), which reaches build() through drawInto(); build() collects and
 * sorts the items, then projects them in that order. The scratch lists, the geometry and the bound
 * surface are members shared by these steps, so the geometry that build() returns holds only until
 * its next call. drawCamera(), drawInto() and submit() need a bound surface, which a Drawing
 * object on the caller's stack provides.
 */
#include "engine/render/DrawPass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Display.h"
#include "engine/core/Log.h"
#include "engine/core/Mat4.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// The images of the three unit axes give the scale along each. collect() multiplies a bounding
// radius by the largest, so a mesh stretched along one axis, say by (1, 3, 1), is culled with
// three times its radius.
float maxColumnScale(const Mat4& m) {
    const float sx = m.multiplyVector({1, 0, 0}).magnitude();
    const float sy = m.multiplyVector({0, 1, 0}).magnitude();
    const float sz = m.multiplyVector({0, 0, 1}).magnitude();
    return std::max(sx, std::max(sy, sz));
}

float clampUnit(float f) { return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

// Held without ownership: whoever sets it must set another or nullptr before that renderer is
// destroyed.
FrameRenderer* g_current = nullptr;

// The first pixel column (or row) whose centre is at or past the edge; far and broken edges are held
// to a range the device's ints take (NaN to the low end, so a NaN rectangle holds no pixel).
int firstCentreFrom(float edge) {
    // The bound is exact as a float and small enough that the differences taken in pixelsInside()
    // stay far inside an int.
    constexpr float kFar = 1.0e8f;
    // Pixel n has its centre at n + 0.5. An edge at 2.5 gives 2, since that centre lies on the
    // edge, while 2.6 gives 3.
    const float c = std::ceil(edge - 0.5f);
    return c > kFar ? static_cast<int>(kFar) : c > -kFar ? static_cast<int>(c) : -static_cast<int>(kFar);
}
}  // namespace

PixelRect pixelsInside(const Rect& screen, int screenHeight) {
    // The upper edge goes through the same rounding and is then the first column left out, so two
    // rectangles that share an edge never share a pixel. With a height of 10, rows 2 to 5 from the
    // bottom give y = 5 and height 3, which are rows 5, 6 and 7 from the top.
    const int x0 = firstCentreFrom(screen.xMin()), x1 = firstCentreFrom(screen.xMax());
    const int y0 = firstCentreFrom(screen.yMin()), y1 = firstCentreFrom(screen.yMax());
    // Rows y0 .. y1 - 1 from the bottom are rows height - y1 .. height - 1 - y0 from the top.
    return {x0, screenHeight - y1, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

// What a camera sees, in the terms the projection needs.
struct FrameRenderer::View {
    Vec3 position;
    // Inverted once here, so that each point costs a subtraction and one rotation.
    Quat inverseRotation;
    float tanHalfFov = 0.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    float orthoHalfHeight = 1.0f;
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    Rect pixels;
    // Only project() reads this; culling does not, which is why collect() can pass a height of 1.
    float screenHeight = 0.0f;

    View(const Camera& camera, int height)
        : position(camera.transform().position()),
          inverseRotation(camera.transform().rotation().inverse()),
          tanHalfFov(std::tan(camera.verticalFov * 0.5f * kDeg2Rad)),
          aspect(camera.aspect()),
          orthographic(camera.orthographic),
          orthoHalfHeight(camera.orthoHalfHeight),
          nearPlane(camera.nearPlane),
          farPlane(camera.farPlane),
          pixels(camera.pixelRect()),
          screenHeight(static_cast<float>(height)) {}

    Vec3 toCamera(Vec3 world) const { return inverseRotation * (world - position); }
    // Half the height of the visible slice at a depth: constant for an orthographic camera,
    // growing in proportion to depth for a perspective one.
    float halfHeightAt(float depth) const { return orthographic ? orthoHalfHeight : depth * tanHalfFov; }

    // Pixels from the upper left; false when the point is not in front of the camera.
    bool project(Vec3 world, RenderVertex& out) const {
        const Vec3 c = toCamera(world);
        // A perspective point at or behind the eye would divide by zero or come out mirrored, so
        // it is refused before the division. Orthographic size does not depend on depth, so such
        // points pass. On false, `out` is left untouched.
        if (!orthographic && c.z < nearPlane) return false;
        const float halfH = halfHeightAt(c.z);
        const float halfW = halfH * aspect;
        // Maps the visible width to 0..1 with the view axis at 0.5. With a 90 degree field of
        // view, aspect 1 and a point at x = 2, depth 4, halfW is 4 and vx is 0.5 + 2 / 8 = 0.75,
        // or pixel 600 of a view 800 wide.
        const float vx = 0.5f + c.x / (2.0f * halfW);
        const float vy = 0.5f + c.y / (2.0f * halfH);
        out.x = pixels.x + vx * pixels.width;
        // The camera's rectangle counts from the lower left and the device from the upper left,
        // hence the subtraction from the screen's height.
        out.y = screenHeight - (pixels.y + vy * pixels.height);
        return true;
    }

    // Whether a sphere can be seen at all.
    bool mayShow(Vec3 c, float radius) const {
        if (c.z + radius < nearPlane || c.z - radius > farPlane) return false;
        // The slice is measured at the sphere's far side, where a perspective view is widest. The
        // test may therefore keep a sphere that is just out of sight, but does not drop one that
        // reaches into view.
        const float halfH = halfHeightAt(c.z + radius);
        return std::fabs(c.y) - radius <= halfH && std::fabs(c.x) - radius <= halfH * aspect;
    }
};

// Fills _items with one entry per sprite and one per submesh that has a material, in painting
// order. The entries hold plain pointers into the world, so nothing they point at may be destroyed
// before build() has used them.
void FrameRenderer::collect(World& world, const Camera& camera) {
    _items.clear();
    RenderRegistry* registry = world.findModule<RenderRegistry>();
    if (!registry) return;
    const View view(camera, 1);
    for (const DrawComponent* r : registry->renderers()) {
        const SceneObject& object = r->sceneObject();
        // Masking the layer to 0..31 keeps the shift within the width of the mask.
        if ((camera.layerMask & (1u << static_cast<unsigned>(object.layer() & 31))) == 0) continue;
        const Mat4 m = r->transform().localToWorld();
        const Bounds b = r->localBounds();
        const Vec3 c = view.toCamera(m.multiplyPoint3x4(b.center));
        // The length of the extents reaches the corners of the box: extents (3, 4, 0) under a
        // scale of 2 give a radius of 10.
        const float radius = b.extents.magnitude() * maxColumnScale(m);
        // Zero extents: nothing to cull by (a mesh whose bounds were never computed).
        if (b.extents != Vec3::zero() && !view.mayShow(c, radius)) continue;
        // The sort distance is the depth along the view axis, not the straight line to the camera,
        // so objects in a plane facing the camera tie. The null material is replaced before the
        // item is pushed.
        Item item{r->sortingLayer, r->sortingOrder, c.z, r->drawSerial(), 0, r, nullptr};
        if (const auto* sprite = dynamic_cast<const SpriteDraw*>(r)) {
            if (!sprite->sprite || !sprite->sprite->texture) continue;
            // Sprites without a material share the address of one default, so neighbours with the
            // same texture can still join a batch.
            item.material = sprite->sharedMaterial ? sprite->sharedMaterial.get() : &_defaultSprite;
            _items.push_back(item);
        } else if (const auto* mesh = dynamic_cast<const MeshDraw*>(r)) {
            if (!mesh->mesh) continue;
            // Submeshes and materials are paired by index and the longer list's surplus is
            // ignored: 3 submeshes with 2 materials draw the first 2.
            const int count = std::min(mesh->mesh->subMeshCount(), static_cast<int>(mesh->sharedMaterials.size()));
            for (int s = 0; s < count; ++s) {
                const Material* material = mesh->sharedMaterials[static_cast<std::size_t>(s)].get();
                if (!material) continue;
                item.submesh = s;
                item.material = material;
                _items.push_back(item);
            }
        }
    }
    // std::sort does not keep the order of equal elements, so the serial and then the submesh
    // settle ties; without them overlapping items at one depth could swap between frames.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.submesh < b.submesh;
    });
}

// Only the last batch may be continued: joining an earlier one would paint this item beneath those
// that came between. The returned reference holds until the next batch is added, so the emit
// methods call this once and keep it.
DrawBatch& FrameRenderer::batchFor(const Material* material, const Texture* texture) {
    if (!_geometry.batches.empty()) {
        DrawBatch& last = _geometry.batches.back();
        if (last.material == material && last.texture == texture) return last;
    }
    DrawBatch b;
    b.material = material;
    b.texture = texture;
    b.firstVertex = static_cast<int>(_geometry.vertices.size());
    b.firstIndex = static_cast<int>(_geometry.indices.size());
    _geometry.batches.push_back(b);
    return _geometry.batches.back();
}

void FrameRenderer::emitSprite(const View& view, const SpriteDraw& draw, const Material& material) {
    const Sprite& sprite = *draw.sprite;
    const Mat4 m = draw.transform().localToWorld();
    const Color32 color = (draw.color * material.color).to32();
    const std::vector<Vec2>& local = sprite.vertices();
    const std::vector<Vec2>& uv = sprite.uv();
    const std::vector<std::uint16_t>& triangles = sprite.triangles();
    DrawBatch& batch = batchFor(&material, sprite.texture.get());
    // Here the entries are indices relative to the batch, whereas emitMesh() stores positions in
    // the whole vertex list.
    _projected.assign(local.size(), -1);
    for (std::size_t i = 0; i < local.size(); ++i) {
        // Flipping negates the local coordinate before the transform, so the sprite mirrors about
        // its own origin and stays in place in the world.
        const Vec3 p{draw.flipX ? -local[i].x : local[i].x, draw.flipY ? -local[i].y : local[i].y, 0.0f};
        RenderVertex v;
        if (!view.project(m.multiplyPoint3x4(p), v)) continue;
        v.color = color;
        v.u = clampUnit(uv[i].x);
        // Sprite coordinates count v from the bottom and the device from the top.
        v.v = clampUnit(1.0f - uv[i].y);
        // The count before the increment is the index of the vertex about to be added: in a batch
        // that already holds 4 vertices, a quad gets 4 to 7.
        _projected[i] = batch.vertexCount++;
        _geometry.vertices.push_back(v);
    }
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = _projected[triangles[t]], b = _projected[triangles[t + 1]], c = _projected[triangles[t + 2]];
        // Triangles are not clipped at the near plane: one refused corner drops the whole
        // triangle.
        if (a < 0 || b < 0 || c < 0) continue;
        _geometry.indices.insert(_geometry.indices.end(), {a, b, c});
        batch.indexCount += 3;
    }
}

void FrameRenderer::emitMesh(const View& view, const MeshDraw& draw, int submesh, const Material& material,
                             float time) {
    const Mesh& mesh = *draw.mesh;
    const Mesh* stream = draw.additionalVertexStreams.get();
    const std::size_t n = mesh.vertices.size();
    // A per-vertex list is used only when it has exactly one entry per vertex, which makes
    // indexing it by vertex number valid below. Lists from the additional stream win over the
    // mesh's own; a missing colour list means white.
    const auto given = [n](const auto& list) { return list.size() == n; };
    const std::vector<Color>* colors = stream && given(stream->colors) ? &stream->colors
                                       : given(mesh.colors)            ? &mesh.colors
                                                                       : nullptr;
    const std::vector<Vec2>* uv2 = stream && given(stream->uv1) ? &stream->uv1 : given(mesh.uv1) ? &mesh.uv1 : nullptr;
    const bool hasUv = given(mesh.uv0);
    const Texture* texture = material.textured() ? material.mainTexture.get() : nullptr;
    const bool repeat = texture && texture->wrap == TextureWrap::Repeat;
    const bool wind = material.kind == MaterialKind::Wind && uv2;
    const Mat4 m = draw.transform().localToWorld();

    DrawBatch& batch = batchFor(&material, texture);
    const std::span<const int> triangles = mesh.triangles(submesh);
    // Project each used vertex once; with a repeating texture each triangle gets its own corners
    // so that its texture coordinates can be shifted into the one tile the device accepts.
    const int base = static_cast<int>(_geometry.vertices.size()) - batch.firstVertex;
    // -2 marks a vertex not met yet and -1 one that project() refused; other values are positions
    // in the whole vertex list. The separate mark keeps a refused vertex from being projected
    // again for each triangle that uses it.
    _projected.assign(n, -2);
    const std::size_t firstProjected = _geometry.vertices.size();
    for (int index : triangles) {
        const auto i = static_cast<std::size_t>(index);
        if (_projected[i] != -2) continue;
        Vec3 p = mesh.vertices[i];
        if (wind) {
            const Vec2 w = (*uv2)[i];
            // The second coordinates hold the sway's weight in x and its phase in y, counted in
            // full turns. With strength 0.2, weight 0.5, speed 1, phase 0 and time 0.25, the sine
            // is 1 and the vertex moves 0.1 along the mesh's local x.
            p.x += material.windStrength * w.x * std::sin(kTwoPi * (time * material.windSpeed + w.y));
        }
        RenderVertex v;
        if (!view.project(m.multiplyPoint3x4(p), v)) {
            _projected[i] = -1;
            continue;
        }
        v.color = ((colors ? (*colors)[i] : Color::white()) * material.color).to32();
        const Vec2 uv = hasUv ? mesh.uv0[i] : Vec2{};
        v.u = uv.x;
        v.v = uv.y;
        _projected[i] = static_cast<int>(_geometry.vertices.size());
        _geometry.vertices.push_back(v);
    }
    if (!repeat) {
        // Starts at this draw's first vertex: earlier ones in the same batch already have v
        // flipped, and flipping them again would undo it.
        for (std::size_t k = firstProjected; k < _geometry.vertices.size(); ++k) {
            RenderVertex& v = _geometry.vertices[k];
            v.u = clampUnit(v.u);
            v.v = clampUnit(1.0f - v.v);
        }
        batch.vertexCount += static_cast<int>(_geometry.vertices.size() - firstProjected);
        // Turns positions in the whole list into indices relative to the batch: with firstVertex
        // 100, position 103 becomes 3.
        const int offset = -batch.firstVertex;
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const int a = _projected[static_cast<std::size_t>(triangles[t])];
            const int b = _projected[static_cast<std::size_t>(triangles[t + 1])];
            const int c = _projected[static_cast<std::size_t>(triangles[t + 2])];
            if (a < 0 || b < 0 || c < 0) continue;
            _geometry.indices.insert(_geometry.indices.end(), {a + offset, b + offset, c + offset});
            batch.indexCount += 3;
        }
        return;
    }
    // Repeating: the projected corners stay where they are as a scratch list; the triangles'
    // own corners follow them and the scratch is dropped.
    const std::size_t scratchEnd = _geometry.vertices.size();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int corners[3] = {_projected[static_cast<std::size_t>(triangles[t])],
                                _projected[static_cast<std::size_t>(triangles[t + 1])],
                                _projected[static_cast<std::size_t>(triangles[t + 2])]};
        if (corners[0] < 0 || corners[1] < 0 || corners[2] < 0) continue;
        float uMin = _geometry.vertices[static_cast<std::size_t>(corners[0])].u;
        float vMin = _geometry.vertices[static_cast<std::size_t>(corners[0])].v;
        for (int c : corners) {
            uMin = std::min(uMin, _geometry.vertices[static_cast<std::size_t>(c)].u);
            vMin = std::min(vMin, _geometry.vertices[static_cast<std::size_t>(c)].v);
        }
        // One whole-number shift for all three corners leaves a repeating picture unchanged.
        // Corners with u from 2.25 to 2.75 are shifted by 2 and become 0.25 to 0.75.
        const float du = std::floor(uMin), dv = std::floor(vMin);
        for (int c : corners) {
            // Taken by value, because the push_back below may reallocate the list and would leave
            // a reference dangling.
            RenderVertex v = _geometry.vertices[static_cast<std::size_t>(c)];
            v.u = clampUnit(v.u - du);
            v.v = clampUnit(1.0f - (v.v - dv));
            // Numbered as if the scratch were already gone. When the batch held 4 vertices before
            // this draw, base is 4 and the first own corner, just past scratchEnd, gets index 4;
            // the erase below moves it to that place.
            _geometry.indices.push_back(static_cast<int>(_geometry.vertices.size() - scratchEnd) + base);
            _geometry.vertices.push_back(v);
        }
        batch.indexCount += 3;
    }
    _geometry.vertices.erase(_geometry.vertices.begin() + static_cast<std::ptrdiff_t>(firstProjected),
                             _geometry.vertices.begin() + static_cast<std::ptrdiff_t>(scratchEnd));
    // Counted only after the erase, so the scratch vertices are left out and each kept triangle
    // adds three.
    batch.vertexCount += static_cast<int>(_geometry.vertices.size() - firstProjected);
}

const FrameGeometry& FrameRenderer::build(World& world, const Camera& camera, int screenHeight) {
    _geometry.clear();
    collect(world, camera);
    const View view(camera, screenHeight);
    // Read once, so that the whole picture sways at one moment.
    const float time = static_cast<float>(world.clock().time());
    for (const Item& item : _items) {
        // collect() pushes only sprites and meshes, so what is not a sprite can be cast to a mesh
        // without a check.
        if (const auto* sprite = dynamic_cast<const SpriteDraw*>(item.renderer))
            emitSprite(view, *sprite, *item.material);
        else
            emitMesh(view, static_cast<const MeshDraw&>(*item.renderer), item.submesh, *item.material, time);
    }
    // Batches that lost every triangle to the near plane are dropped.
    _geometry.batches.erase(std::remove_if(_geometry.batches.begin(), _geometry.batches.end(),
                                           [](const DrawBatch& b) { return b.indexCount == 0; }),
                            _geometry.batches.end());
    return _geometry;
}

// Binds the surface for the time of one entry into drawing (render(), renderNow(), copyThrough()),
// unless one is bound already (a hook drawing while its camera draws).
struct FrameRenderer::Drawing {
    FrameRenderer& renderer;
    // The surface bound on entry, put back on exit, so a nested entry leaves the outer one's
    // binding intact.
    RenderSurface* previous;
    Drawing(FrameRenderer& r, RenderSurface* surface) : renderer(r), previous(r._surface) {
        if (!renderer._surface) renderer._surface = surface ? surface : r._surfaceSource ? r._surfaceSource() : nullptr;
    }
    ~Drawing() { renderer._surface = previous; }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
};

FrameRenderer* FrameRenderer::current() { return g_current; }
void FrameRenderer::setCurrent(FrameRenderer* renderer) { g_current = renderer; }

void FrameRenderer::drawInto(World& world, const Camera& camera, RenderTarget* into) {
    _surface->setTarget(into);
    // The first camera into a target in a frame clears it and later ones paint over the result.
    // The screen is not cleared here, because render() does that once before the cameras.
    if (into && into->_drawnInFrame != _frame) {
        _surface->clear(camera.background);
        into->_drawnInFrame = _frame;
    }
    // Must follow setTarget(): the surface reports the height of what it draws into, and the
    // projection flips y by that height.
    const FrameGeometry& g = build(world, camera, _surface->height());
    for (const DrawBatch& b : g.batches) {
        _surface->drawGeometry(
            b.texture,
            std::span<const RenderVertex>(g.vertices)
                .subspan(static_cast<std::size_t>(b.firstVertex), static_cast<std::size_t>(b.vertexCount)),
            std::span<const int>(g.indices).subspan(static_cast<std::size_t>(b.firstIndex),
                                                    static_cast<std::size_t>(b.indexCount)),
            BlendMode::Alpha);
        ++_drawCalls;
        _triangles += b.indexCount / 3;
    }
}

namespace {
// The component as a post-process hook, when it is a script that takes part now.
Script* hookOf(Component& c) {
    auto* script = dynamic_cast<Script*>(&c);
    return script && dynamic_cast<PostProcessHook*>(script) && script->activeAndEnabled() ? script : nullptr;
}
}  // namespace

void FrameRenderer::drawCamera(World& world, Camera& camera) {
    // A hook may call renderNow() on its own camera; without this stop it would recurse without
    // end.
    if (camera._rendering) {
        Log::error("A camera was asked to draw while it draws; it is not drawn again", &camera.sceneObject());
        return;
    }
    // Whatever a hook does, the camera ends up idle and drawing goes where it went before.
    struct Restore {
        Camera& camera;
        RenderSurface& surface;
        RenderTarget* previous;
        ~Restore() {
            camera._rendering = false;
            surface.setTarget(previous);
        }
    } restore{camera, *_surface, _surface->target()};
    camera._rendering = true;
    // The camera's target is held for the time of the drawing: a hook may let go of it.
    const std::shared_ptr<RenderTarget> destination = camera.target;
    SceneObject& object = camera.sceneObject();
    int hooks = 0;
    // Counted beforehand because the number decides whether a temporary picture is needed and
    // which hook is the last.
    for (int i = 0; i < object.componentCount(); ++i) hooks += hookOf(object.component(i)) ? 1 : 0;
    if (hooks == 0) {
        drawInto(world, camera, destination.get());
    } else {
        const int w = destination ? destination->width() : Display::width();
        const int h = destination ? destination->height() : Display::height();
        std::shared_ptr<RenderTarget> source = RenderTarget::acquireTemporary(w, h);
        drawInto(world, camera, source.get());
        // Each hook gets the picture of the one before; the last draws into the destination.
        for (int i = 0; i < object.componentCount() && hooks > 0; ++i) {
            Script* script = hookOf(object.component(i));
            if (!script) continue;
            std::shared_ptr<RenderTarget> next;
            // With two hooks the count goes from 2 to 1 and the first draws into a new temporary;
            // then it goes from 1 to 0, no temporary is taken and the second draws into the
            // destination.
            if (--hooks > 0) next = RenderTarget::acquireTemporary(w, h);
            RenderTarget* into = next ? next.get() : destination.get();
            world.guarded(*script, [&] { dynamic_cast<PostProcessHook&>(*script).onPostProcess(*source, into); });
            RenderTarget::releaseTemporary(source);
            if (!next) break;
            source = std::move(next);
        }
        if (source) RenderTarget::releaseTemporary(source);
    }
}

void FrameRenderer::renderNow(Camera& camera) {
    const Drawing drawing(*this, nullptr);
    if (!_surface) return;
    drawCamera(camera.world(), camera);
}

// Changes only the quad's colours; copyThrough() must have set its corners for the current target
// first.
void FrameRenderer::submit(const Texture* texture, Color32 color, BlendMode blend) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (RenderVertex& v : _quad) v.color = color;
    _surface->drawGeometry(texture, _quad, kQuadIndices, blend);
    ++_drawCalls;
    _triangles += 2;
}

void FrameRenderer::copyThrough(const Texture& source, RenderTarget* destination, const Material* material) {
    const Drawing drawing(*this, nullptr);
    if (!_surface) return;
    if (&source == destination) {
        Log::error("A picture cannot be copied into itself");
        return;
    }
    RenderTarget* const previous = _surface->target();
    _surface->setTarget(destination);
    // Marks the target as drawn in this frame, so that a camera drawing into it later paints over
    // the copy instead of clearing it.
    if (destination) destination->_drawnInFrame = _frame;
    // Read after setTarget(), so the quad covers the destination and not what was bound before.
    const auto w = static_cast<float>(_surface->width());
    const auto h = static_cast<float>(_surface->height());
    // Corners from the upper left, clockwise; the texture's upper left is its (0, 0).
    _quad[0] = {0, 0, {}, 0, 0};
    _quad[1] = {w, 0, {}, 1, 0};
    _quad[2] = {w, h, {}, 1, 1};
    _quad[3] = {0, h, {}, 0, 1};
    if (!material) {
        submit(&source, Color32{255, 255, 255, 255}, BlendMode::Replace);
    } else {
        if (material->kind == MaterialKind::Composite) {
            // The original goes down first and replaces what was there; the source is then blended
            // over it. Without that texture the source blends over the destination's existing
            // content.
            if (const Texture* original = material->texture("_OriginalImage"))
                submit(original, Color32{255, 255, 255, 255}, BlendMode::Replace);
        }
        submit(&source, material->color.to32(), BlendMode::Alpha);
    }
    _surface->setTarget(previous);
}

void FrameRenderer::render(World& world, RenderSurface& surface) {
    // Drawing keeps a surface that is already bound, so this is emptied first to make the given
    // surface the one used.
    _surface = nullptr;
    const Drawing drawing(*this, &surface);
    _drawCalls = 0;
    _triangles = 0;
    _cameras.clear();
    Camera::all(_cameras);
    // The first camera without a target supplies the screen's background, even when cameras with
    // targets come before it in the list.
    const auto onScreen = std::find_if(_cameras.begin(), _cameras.end(), [](const Camera* c) { return !c->target; });
    surface.setTarget(nullptr);
    surface.clear(onScreen == _cameras.end() ? Color::black() : (*onScreen)->background);
    // A hook may switch cameras on or off: the list stays as it was at the start.
    for (Camera* camera : _cameras) drawCamera(world, *camera);
    surface.setTarget(nullptr);
    RenderTarget::endFrame();
    // Advanced after the last camera, so each target is cleared again by the first camera that
    // draws into it in the next frame.
    ++_frame;
}

}  // namespace engine
