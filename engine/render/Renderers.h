#pragma once

// Components that draw: sprites and meshes. Each carries a sorting layer and order; the draw
// pass of every camera sorts what it sees by layer, then order, then distance (far first).
// While switched on, a renderer is listed in its world's RenderRegistry.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace engine {

class DrawComponent : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    int sortingLayer = 0;
    int sortingOrder = 0;

    // The box in local space around what is drawn; zero extents when there is nothing to cull by.
    virtual Bounds localBounds() const = 0;
    // Set when switched on: later ones draw over earlier ones of equal sort keys.
    std::uint64_t drawSerial() const { return _serial; }

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;

private:
    friend class RenderRegistry;
    std::uint64_t _serial = 0;
    int _slot = -1;
};

class SpriteDraw final : public DrawComponent {
public:
    AssetRef<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // Shared with other renderers; none draws with the engine's default sprite material.
    AssetRef<Material> sharedMaterial;

    template <class V>
    void fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
        v("sharedMaterial", sharedMaterial);
        v("sortingLayer", sortingLayer);
        v("sortingOrder", sortingOrder);
    }

    // This renderer's own copy of its material, made on first use (it replaces the shared one).
    Material& materialInstance();
    Bounds localBounds() const override;

private:
    const Material* _instance = nullptr;  // the copy made here, while it is the one in use
};

class MeshDraw final : public DrawComponent {
public:
    // What is drawn; shared with others unless given a mesh of its own.
    AssetRef<Mesh> mesh;
    // One per submesh; a submesh without a material is not drawn.
    std::vector<AssetRef<Material>> sharedMaterials;
    // Per-object streams that override the mesh's colours and second UVs where they are given.
    AssetRef<Mesh> additionalVertexStreams;

    template <class V>
    void fields(V& v) {
        v("mesh", mesh);
        v("sharedMaterials", sharedMaterials);
        v("sortingLayer", sortingLayer);
        v("sortingOrder", sortingOrder);
    }

    // This renderer's own copy of a submesh's material, made on first use; nullptr when the
    // submesh has none.
    Material* materialInstance(int submesh);
    Bounds localBounds() const override;

private:
    std::vector<const Material*> _instances;  // per submesh, the copy made here
};

// The renderers switched on in one world.
class RenderRegistry final : public WorldModule {
public:
    explicit RenderRegistry(World&) {}
    const std::vector<DrawComponent*>& renderers() const { return _renderers; }

    void add(DrawComponent& r);
    void remove(DrawComponent& r);
    // Room for every renderer of the world, switched on or not.
    void reserve(World& world) override;

private:
    std::vector<DrawComponent*> _renderers;
    std::uint64_t _nextSerial = 1;
};

}  // namespace engine
