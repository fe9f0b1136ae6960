#pragma once

// A sprite: a rectangle of a texture with a pivot and a size in world units (pixels per unit),
// and its outline mesh (a quad: four vertices around the pivot, two triangles, their UVs).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Record.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite final : public Asset {
public:
    Sprite() = default;
    // The whole texture, pivot in the centre.
    Sprite(AssetRef<Texture> texture, float pixelsPerUnit = 100.0f, std::string name = {});

    std::string name;
    AssetRef<Texture> texture;
    Rect rect;               // pixels of the texture, from its lower left
    Vec2 pivot{0.5f, 0.5f};  // fraction of the rectangle
    float pixelsPerUnit = 100.0f;
    // A sprite file's pixels per unit lie above 0 and up to this.
    static constexpr double kMaxPixelsPerUnit = 100'000.0;

    template <class V>
    void fields(V& v) {
        v("name", name);
        v("texture", texture);
        v("rect", rect);
        v("pivot", pivot);
        v("pixelsPerUnit", pixelsPerUnit, Within{0.0, kMaxPixelsPerUnit, false});
    }

    // Rebuilds the outline from the fields; the loader and the constructor call it.
    void rebuildOutline();
    // In local units, around the pivot.
    const std::vector<Vec2>& vertices() const { return _vertices; }
    const std::vector<Vec2>& uv() const { return _uv; }
    const std::vector<std::uint16_t>& triangles() const { return _triangles; }
    // Width and height in world units.
    Vec2 size() const;

private:
    std::vector<Vec2> _vertices;
    std::vector<Vec2> _uv;
    std::vector<std::uint16_t> _triangles;
};

}  // namespace engine
