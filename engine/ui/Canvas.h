#pragma once

// Canvases, canvas groups and graphics.
//
// A canvas lays out and draws the UI objects below it. A root canvas (no enabled canvas above it)
// covers the screen, or the pixel rectangle of its camera in camera mode, and its rectangle is
// that size divided by its scale factor. Canvases draw after the cameras, root canvases by sorting
// layer and sorting order, each one's graphics in tree order (later ones on top).
//
// A canvas group multiplies the alpha of everything below it, and can make it not interactable or
// not hit by pointers; the chain stops at the first group that ignores its parents.

#include <array>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawPass.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class CanvasMode { Overlay = 0, Camera = 1 };

// A component told when the canvases or canvas groups above it change: a canvas or group switched
// on or off, or a group's setting changed through its setters. Components of active objects are
// told, enabled or not.
class UiHierarchyListener {
public:
    virtual ~UiHierarchyListener() = default;
    virtual void onCanvasChanged() {}
    virtual void onCanvasGroupsChanged() {}
};

class Canvas : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    CanvasMode mode = CanvasMode::Overlay;
    int sortOrder = 0;
    int sortLayer = 0;
    float scale = 1.0f;
    float refPixelsPerUnit = 100.0f;
    Ref<Camera> camera;
    int display = 0;

    template <class V>
    void fields(V& v) {
        v("mode", mode);
        v("sortOrder", sortOrder);
        v("sortLayer", sortLayer);
        v("scale", scale);
        v("refPixelsPerUnit", refPixelsPerUnit);
        v("camera", camera);
        v("display", display);
    }

    // No enabled canvas above this one.
    bool isRoot() const;
    // The root canvas this one draws in (itself when root).
    Canvas& rootCanvas();
    // The root canvas's rank among the drawn root canvases of the last frame (-1: not drawn).
    int drawRank() const { return _drawRank; }
    // The screen pixels a root canvas covers.
    Rect pixelRect() const;
    // The nearest enabled canvas on the object or above it, or nullptr.
    static Canvas* nearestAbove(const Transform& transform);
    // Runs pending layout now: layout groups, rectangles and depth indices of every canvas.
    static void layoutNow();

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;

private:
    friend class UiWorld;
    int _drawRank = -1;
    int _firstStep = 0, _endStep = 0;  // the layout's steps of a root canvas's tree
};

class UiGroup : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksHits = true;
    bool ignoreParentGroups = false;

    template <class V>
    void fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksHits", blocksHits);
        v("ignoreParentGroups", ignoreParentGroups);
    }

    // Change a setting and tell the listeners below.
    void setAlpha(float value) { set(alpha, value); }
    void setInteractable(bool value) { set(interactable, value); }
    void setBlocksHits(bool value) { set(blocksHits, value); }
    void setIgnoreParentGroups(bool value) { set(ignoreParentGroups, value); }

    // The chain of enabled groups on the object and above it, up to and including the first that
    // ignores its parents: the product of their alphas, and whether all of them are interactable
    // or block hits.
    static float chainAlpha(const SceneObject& object);
    static bool chainInteractable(const SceneObject& object);
    static bool chainBlocksHits(const SceneObject& object);

protected:
    void onSwitchOn() override { changed(); }
    void onSwitchOff() override { changed(); }

private:
    void changed();
    template <class T>
    void set(T& field, T value) {
        if (field == value) return;
        field = value;
        if (activeAndEnabled()) changed();
    }
};

// Quads of a canvas in screen pixels (lower left origin), batched by texture and clip, ready for
// the draw pass's surface.
class UiMeshBuilder {
public:
    // Corners lower left, upper left, upper right, lower right; uv as a rectangle of the texture
    // in [0, 1] from its lower left. No texture: a plain colour. A quad wholly outside the clip is
    // left out.
    void quad(const std::array<Vec2, 4>& corners, Color color, const Rect& uv, const Texture* texture);
    void clear();
    void setScreenHeight(int height) { _screenHeight = height; }
    // The quads from now on show only the pixels whose centres lie in the screen rectangle
    // (pixelsInside); nullptr: unclipped.
    void setClip(const Rect* screen);
    bool empty() const { return _batches.empty(); }
    // Submits every batch in order.
    void submit(RenderSurface& surface) const;
    int quadCount() const { return static_cast<int>(_vertices.size() / 4); }

private:
    struct Batch {
        const Texture* texture;
        bool clipped;
        PixelRect clip;
        int firstVertex;
        int vertexCount;
        int firstIndex;
        int indexCount;
    };
    std::vector<RenderVertex> _vertices;
    std::vector<int> _indices;
    std::vector<Batch> _batches;
    int _screenHeight = 0;
    bool _clipped = false;
    PixelRect _clip;
};

class UiGraphic : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    Color color = Color::white();
    bool hitTarget = true;
    float rendererAlpha = 1.0f;
    bool culled = false;
    // Laid over the colour by a control's transition; not stored.
    Color tint = Color::white();

    template <class V>
    void fields(V& v) {
        v("color", color);
        v("hitTarget", hitTarget);
        v("rendererAlpha", rendererAlpha);
        v("culled", culled);
    }

    // Draw index in its canvas at the last layout; -1 when not drawn.
    int depth() const { return _depth; }
    // The colour drawn: colour x tint x renderer alpha x the canvas group chain's alpha.
    Color drawnColor() const;
    UiRect* rectOf() const { return sceneObject().find<UiRect>(); }
    // Whether a pointer at the screen point hits this graphic (its rectangle by default).
    virtual bool hitTest(Vec2 screen, const Camera* camera) const;
    // Adds what this graphic draws; its rectangle is current when called.
    virtual void build(UiMeshBuilder& /*out*/) {}

protected:
    void onSwitchOff() override { _depth = -1; }
    // A local rectangle's corners through a local-to-screen matrix, in the builder's order.
    static std::array<Vec2, 4> mapCorners(const Mat4& m, const Rect& r);

private:
    friend class UiWorld;
    int _depth = -1;
};

enum class ImageKind { Plain = 0, NineSlice = 1, Fill = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

// A sprite (or a plain colour without one) stretched over the rectangle, cut in nine by the
// slice border (pixels of the sprite: left, bottom, right, top), or filled to a fraction.
class UiImage : public UiGraphic {
public:
    AssetRef<Sprite> sprite;
    ImageKind kind = ImageKind::Plain;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: from the left or bottom, 1: from the right or top
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    Vec4 sliceBorder;

    template <class V>
    void fields(V& v) {
        UiGraphic::fields(v);
        v("sprite", sprite);
        v("kind", kind);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillAmount", fillAmount);
        v("preserveAspect", preserveAspect);
        v("sliceBorder", sliceBorder);
    }

    void build(UiMeshBuilder& out) override;
};

// A texture, or a rectangle of it, stretched over the rectangle.
class UiTextureView : public UiGraphic {
public:
    AssetRef<Texture> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    template <class V>
    void fields(V& v) {
        UiGraphic::fields(v);
        v("texture", texture);
        v("uvRect", uvRect);
    }

    void build(UiMeshBuilder& out) override;
};

// A graphic that draws nothing but can be hit (full-screen tap areas).
class UiHitArea : public UiGraphic {};

}  // namespace engine
