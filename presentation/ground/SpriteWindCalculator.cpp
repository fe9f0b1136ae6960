/*
 * Replaces a sprite renderer with a child that draws the sprite's shape as a mesh. Geometry is
 * shared through the cache, while colour and sway data go into a stream made for each object. The
 * old renderer is destroyed last, because its material, order and colour are read until then.
 */
#include "presentation/ground/SpriteWindCalculator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "framework/extensions/RandomSource.h"

namespace bix {

void SpriteWindCalculator::onBegin() {
    auto* spriteRenderer = sceneObject().find<engine::SpriteDraw>();
    if (!spriteRenderer || !spriteRenderer->sprite) {
        engine::Log::warning("SpriteWindCalculator on '" + sceneObject().name() + "' has no sprite to sway",
                             &sceneObject());
        return;
    }
    const engine::Sprite& sprite = *spriteRenderer->sprite;
    // A new name inserts an empty entry, which is filled through this reference. Sprites with
    // equal names therefore share the mesh of the first.
    std::shared_ptr<engine::Mesh>& cached = meshDictionary[sprite.name];
    if (!cached) {
        cached = std::make_shared<engine::Mesh>();
        for (const engine::Vec2& v : sprite.vertices()) cached->vertices.push_back({v.x, v.y, 0.0f});
        const std::vector<int> triangles(sprite.triangles().begin(), sprite.triangles().end());
        cached->setTriangles(triangles);
        cached->uv0 = sprite.uv();
        // Happens only when the mesh is first built, and changes the shared material itself.
        if (spriteRenderer->sharedMaterial) spriteRenderer->sharedMaterial->mainTexture = sprite.texture;
        cached->recalculateBounds();
    }

    engine::SceneObject& child = world().create("Renderer", &transform());
    engine::MeshDraw& draw = child.add<engine::MeshDraw>();
    draw.sharedMaterials = {spriteRenderer->sharedMaterial};
    draw.sortingOrder = spriteRenderer->sortingOrder;
    draw.mesh = cached;

    auto stream = std::make_shared<engine::Mesh>();
    stream->vertices = cached->vertices;
    stream->colors.assign(cached->vertices.size(), spriteRenderer->color);
    const float r = ExtensionRandom::Value();
    // Vertices at or below y = 0 get weight 0; y = 0.5 gets 1. The same r goes to every vertex of
    // the object.
    for (const engine::Vec3& v : cached->vertices) stream->uv1.push_back({2.0f * std::max(0.0f, v.y), r});
    draw.additionalVertexStreams = std::move(stream);

    world().destroy(*spriteRenderer);
}

}  // namespace bix
