/*
 * Walks the transform tree for the canvases and groups that govern an object, and turns images
 * into batched quads. A graphic's build takes its rectangle and matrix, shapes position and uv
 * together, and hands corners in one fixed order to UiMeshBuilder::quad, with a colour whose alpha
 * already holds the group chain. The builder flips y and collects vertices, indices and batches,
 * which submit replays on a surface. The screen height must be set before a clip or quad is added,
 * since both convert with it. Canvases and groups that switch on or off tell the listeners below
 * them through tellTree.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Display.h"
#include "engine/ui/UiWorld.h"

namespace engine {

namespace {

// Calls the hook on every listener of the active objects of the tree.
void tellTree(SceneObject& object, void (UiHierarchyListener::*hook)()) {
    // An inactive object ends the walk for its whole branch, as nothing below it can be active in
    // the tree.
    if (!object.activeInTree()) return;
    for (int i = 0; i < object.componentCount(); ++i)
        if (auto* l = dynamic_cast<UiHierarchyListener*>(&object.component(i))) (l->*hook)();
    for (int i = 0; i < object.transform().childCount(); ++i)
        tellTree(object.transform().child(i)->sceneObject(), hook);
}

}  // namespace

// --- Canvas ---

bool Canvas::isRoot() const {
    // The search starts at the parent, because from its own transform an enabled canvas would find
    // itself.
    const Transform* parent = transform().parent();
    return parent == nullptr || nearestAbove(*parent) == nullptr;
}

Canvas& Canvas::rootCanvas() {
    // The loop does not stop at the first match, so the outermost enabled canvas wins: with A
    // above B above C, C gets A. A disabled canvas on the way is passed over.
    Canvas* root = this;
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent())
        if (Canvas* c = t->sceneObject().find<Canvas>(); c && c->enabled()) root = c;
    return *root;
}

Rect Canvas::pixelRect() const {
    // A camera-mode canvas with an empty camera reference falls through to the whole display.
    if (mode == CanvasMode::Camera)
        if (const Camera* cam = camera.get()) return cam->pixelRect();
    return {0.0f, 0.0f, static_cast<float>(Display::width()), static_cast<float>(Display::height())};
}

Canvas* Canvas::nearestAbove(const Transform& transform) {
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        const SceneObject& o = t->sceneObject();
        // A canvas about to be destroyed no longer counts, so objects below it resolve to the next
        // one up.
        if (Canvas* c = o.find<Canvas>(); c && c->enabled() && !c->pendingDestroy()) return c;
    }
    return nullptr;
}

void Canvas::layoutNow() {
    if (UiWorld* ui = UiWorld::of(World::current())) ui->layout();
}

void Canvas::onSwitchOn() {
    // The rectangle exists before UiWorld takes the canvas in and before any listener is told.
    sceneObject().findOrAdd<UiRect>();
    world().module<UiWorld>().canvasOn(*this);
    tellTree(sceneObject(), &UiHierarchyListener::onCanvasChanged);
}

void Canvas::onSwitchOff() {
    // Reset at once, so drawRank does not go on giving the rank of the last drawn frame.
    _drawRank = -1;
    world().module<UiWorld>().canvasOff(*this);
    tellTree(sceneObject(), &UiHierarchyListener::onCanvasChanged);
}

// --- UiGroup ---

namespace {

// Visits the enabled groups from the object upwards, nearest first. The callback runs before the
// ignoreParentGroups test, so the group that ends the chain still counts; a disabled group neither
// counts nor ends it.
template <class F>
void walkGroups(const SceneObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        for (int i = 0; i < t->sceneObject().componentCount(); ++i) {
            auto* g = dynamic_cast<UiGroup*>(&t->sceneObject().component(i));
            if (g == nullptr || !g->enabled()) continue;
            f(*g);
            if (g->ignoreParentGroups) return;
        }
    }
}

}  // namespace

void UiGroup::changed() { tellTree(sceneObject(), &UiHierarchyListener::onCanvasGroupsChanged); }

// Starts at 1, so an object without groups is unchanged. Two nested groups of alpha 0.5 give 0.25,
// but 0.5 when the inner one ignores its parents.
float UiGroup::chainAlpha(const SceneObject& object) {
    float a = 1.0f;
    walkGroups(object, [&](const UiGroup& g) { a *= g.alpha; });
    return a;
}

bool UiGroup::chainInteractable(const SceneObject& object) {
    bool on = true;
    walkGroups(object, [&](const UiGroup& g) { on = on && g.interactable; });
    return on;
}

bool UiGroup::chainBlocksHits(const SceneObject& object) {
    bool on = true;
    walkGroups(object, [&](const UiGroup& g) { on = on && g.blocksHits; });
    return on;
}

// --- UiMeshBuilder ---

void UiMeshBuilder::clear() {
    // The screen height survives a clear; the clip does not.
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _clipped = false;
}

void UiMeshBuilder::setClip(const Rect* screen) {
    _clipped = screen != nullptr;
    // The conversion uses the height of this moment, so a later setScreenHeight leaves the stored
    // clip as it was.
    if (screen) _clip = pixelsInside(*screen, _screenHeight);
}

void UiMeshBuilder::quad(const std::array<Vec2, 4>& corners, Color color, const Rect& uv, const Texture* texture) {
    // A fully transparent quad adds no vertices, so quadCount does not include it.
    if (color.a <= 0.0f) return;
    const float h = static_cast<float>(_screenHeight);
    if (_clipped) {
        // Left out when its box, in device pixels, does not reach into the clip.
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Vec2& p : corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // Flipping y swaps the edges: with a height of 600, y from 100 to 150 becomes 450 to 500,
        // and the old top gives the new smaller edge. The box only rejects whole quads; a quad
        // that straddles the clip is kept entire and cut by the surface.
        const Rect device = Rect::fromEdges(x0, h - y1, x1, h - y0);
        const Rect clip{static_cast<float>(_clip.x), static_cast<float>(_clip.y), static_cast<float>(_clip.width),
                        static_cast<float>(_clip.height)};
        if (_clip.empty() || !device.overlaps(clip)) return;
    }
    // Only the last batch can grow. Quads with textures A, B, A make three batches, because
    // joining the two A's would change what is drawn on top.
    if (_batches.empty() || _batches.back().texture != texture || _batches.back().clipped != _clipped ||
        (_clipped && _batches.back().clip != _clip))
        _batches.push_back(
            {texture, _clipped, _clip, static_cast<int>(_vertices.size()), 0, static_cast<int>(_indices.size()), 0});
    Batch& b = _batches.back();
    const Color32 c = color.to32();
    // Device uv run from the texture's upper left.
    const Vec2 uvs[4] = {{uv.xMin(), 1.0f - uv.yMin()},
                         {uv.xMin(), 1.0f - uv.yMax()},
                         {uv.xMax(), 1.0f - uv.yMax()},
                         {uv.xMax(), 1.0f - uv.yMin()}};
    // Indices count from the batch's own first vertex, matching the vertex span that submit
    // passes. The third quad of a batch has base 8 and adds 8, 9, 10, 8, 10, 11.
    const int base = b.vertexCount;
    for (int i = 0; i < 4; ++i) _vertices.push_back({corners[i].x, h - corners[i].y, c, uvs[i].x, uvs[i].y});
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
    b.vertexCount += 4;
    b.indexCount += 6;
}

void UiMeshBuilder::submit(RenderSurface& surface) const {
    bool clipped = false;
    for (const Batch& b : _batches) {
        // An unclipped batch after a clipped one must lift the clip, or it would be cut by its
        // predecessor's.
        if (b.clipped || clipped) surface.setClip(b.clipped ? &b.clip : nullptr);
        clipped = b.clipped;
        surface.drawGeometry(
            b.texture,
            std::span<const RenderVertex>(_vertices.data() + b.firstVertex, static_cast<std::size_t>(b.vertexCount)),
            std::span<const int>(_indices.data() + b.firstIndex, static_cast<std::size_t>(b.indexCount)));
    }
    // Leaves no clip behind on the surface for whoever draws next.
    if (clipped) surface.setClip(nullptr);
}

// --- UiGraphic ---

Color UiGraphic::drawnColor() const {
    Color c = color * tint;
    c.a *= rendererAlpha * UiGroup::chainAlpha(sceneObject());
    return c;
}

bool UiGraphic::hitTest(Vec2 screen, const Camera* camera) const {
    UiRect* r = rectOf();
    return r != nullptr && UiRect::containsScreenPoint(*r, screen, camera);
}

std::array<Vec2, 4> UiGraphic::mapCorners(const Mat4& m, const Rect& r) {
    std::array<Vec2, 4> out;
    // The order must match the uv order in UiMeshBuilder::quad, or the texture would appear turned
    // or mirrored.
    const Vec2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = m.multiplyPoint3x4({local[i].x, local[i].y, 0}).xy();
    return out;
}

namespace {

// The sprite's rectangle in its texture as uv from the lower left.
Rect spriteUv(const Sprite* sprite) {
    if (sprite == nullptr || !sprite->texture) return {0.0f, 0.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(sprite->texture->width());
    const float h = static_cast<float>(sprite->texture->height());
    // A sprite rectangle without width stands for the whole texture.
    const Rect r = sprite->rect.width > 0.0f ? sprite->rect : Rect{0.0f, 0.0f, w, h};
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

}  // namespace

void UiImage::build(UiMeshBuilder& out) {
    const UiRect* r = rectOf();
    if (r == nullptr) return;
    Rect area = r->rect();
    const Sprite* s = sprite.get();
    const Texture* tex = s && s->texture ? s->texture.get() : nullptr;
    Rect uv = spriteUv(s);
    const Mat4 m = transform().localToWorld();
    const Color c = drawnColor();
    // Shrinks the longer side and centres the result. A square sprite in a 200 x 100 area gets w =
    // 100 and moves right by 50.
    if (preserveAspect && s != nullptr && s->rect.height > 0.0f && area.height > 0.0f) {
        const float aspect = s->rect.width / s->rect.height;
        if (area.width / area.height > aspect) {
            const float w = area.height * aspect;
            area = {area.x + (area.width - w) * 0.5f, area.y, w, area.height};
        } else {
            const float h = area.width / aspect;
            area = {area.x, area.y + (area.height - h) * 0.5f, area.width, h};
        }
    }
    if (kind == ImageKind::Fill) {
        const float f = clamp01(fillAmount);
        if (f <= 0.0f) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Position and uv are cut by the same fraction, so the picture is uncovered, not
            // squeezed. With width 200, f = 0.25 and origin 1, the quad covers x 150 to 200 and
            // the last quarter of the uv.
            const float w = area.width * f, uw = uv.width * f;
            area =
                fillOrigin == 0 ? Rect{area.x, area.y, w, area.height} : Rect{area.xMax() - w, area.y, w, area.height};
            uv = fillOrigin == 0 ? Rect{uv.x, uv.y, uw, uv.height} : Rect{uv.xMax() - uw, uv.y, uw, uv.height};
        } else {
            const float h = area.height * f, uh = uv.height * f;
            area = fillOrigin == 0 ? Rect{area.x, area.y, area.width, h} : Rect{area.x, area.yMax() - h, area.width, h};
            uv = fillOrigin == 0 ? Rect{uv.x, uv.y, uv.width, uh} : Rect{uv.x, uv.yMax() - uh, uv.width, uh};
        }
    }
    // Without a texture there is nothing to slice, and the image falls through to the single quad
    // at the end.
    if (kind == ImageKind::NineSlice && tex != nullptr && s != nullptr) {
        // Borders in sprite pixels: left, bottom, right, top; their size on screen is the same
        // in canvas units, shrunk when the rectangle is smaller than both borders.
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        const float bl = sliceBorder.x, bb = sliceBorder.y, br = sliceBorder.z, bt = sliceBorder.w;
        // Borders of 30 and 30 in a width of 40 give sx = 40 / 60, so each takes 20 and the middle
        // column vanishes.
        const float sx = bl + br > area.width && bl + br > 0 ? area.width / (bl + br) : 1.0f;
        const float sy = bb + bt > area.height && bb + bt > 0 ? area.height / (bb + bt) : 1.0f;
        const float xs[4] = {area.xMin(), area.xMin() + bl * sx, area.xMax() - br * sx, area.xMax()};
        const float ys[4] = {area.yMin(), area.yMin() + bb * sy, area.yMax() - bt * sy, area.yMax()};
        // The uv borders are not scaled by sx and sy: a shrunken corner still shows its whole
        // piece of the texture.
        const float us[4] = {uv.xMin(), uv.xMin() + bl / tw, uv.xMax() - br / tw, uv.xMax()};
        const float vs[4] = {uv.yMin(), uv.yMin() + bb / th, uv.yMax() - bt / th, uv.yMax()};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const Rect cell = Rect::fromEdges(xs[i], ys[j], xs[i + 1], ys[j + 1]);
                if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
                out.quad(mapCorners(m, cell), c, Rect::fromEdges(us[i], vs[j], us[i + 1], vs[j + 1]), tex);
            }
        return;
    }
    out.quad(mapCorners(m, area), c, uv, tex);
}

void UiTextureView::build(UiMeshBuilder& out) {
    const UiRect* r = rectOf();
    if (r == nullptr) return;
    // The matrix and colour follow the same path as for an image, but uvRect goes through
    // unchanged.
    out.quad(mapCorners(transform().localToWorld(), r->rect()), drawnColor(), uvRect, texture.get());
}

}  // namespace engine
