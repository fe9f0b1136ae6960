/*
 * Turns a rectangle of a texture into a quad in world units around a pivot; the outline is a
 * snapshot of the fields, so it has to be rebuilt after one changes.
 */
#include "engine/render/Sprite.h"

namespace engine {

Sprite::Sprite(AssetRef<Texture> t, float ppu, std::string n)
    : name(std::move(n)), texture(std::move(t)), pixelsPerUnit(ppu) {
    if (texture) rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    rebuildOutline();
}

Vec2 Sprite::size() const {
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return {rect.width / ppu, rect.height / ppu};
}

void Sprite::rebuildOutline() {
    const Vec2 s = size();
    const float x0 = -pivot.x * s.x, y0 = -pivot.y * s.y;
    _vertices = {{x0, y0}, {x0 + s.x, y0}, {x0 + s.x, y0 + s.y}, {x0, y0 + s.y}};
    const float tw = texture ? static_cast<float>(texture->width()) : 1.0f;
    const float th = texture ? static_cast<float>(texture->height()) : 1.0f;
    // For a texture 128 pixels wide, a rectangle at x 64 and 32 wide runs from u 0.5 to 0.75.
    const float u0 = rect.x / tw, v0 = rect.y / th, u1 = (rect.x + rect.width) / tw, v1 = (rect.y + rect.height) / th;
    _uv = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    _triangles = {0, 2, 1, 0, 3, 2};
}

}  // namespace engine
