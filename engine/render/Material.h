#pragma once

// How a renderer's geometry is coloured. There are no shaders: each kind is a fixed rule that the
// CPU draw pass applies per vertex before the geometry goes to the device.
//   Sprite                 texture x vertex colour x tint (the sprite renderer's colour)
//   VertexColour           vertex colour x material colour, no texture
//   TexturedVertexColour   texture x vertex colour x material colour (the ground)
//   Wind                   as TexturedVertexColour, the vertices swayed along x by the second
//                          texture coordinate of the renderer's additional vertex stream:
//                          x += windStrength * uv2.x * sin(2 pi (time * windSpeed + uv2.y))
//   Composite              for copying pictures (FrameRenderer::copyThrough): the named texture
//                          "_OriginalImage" is laid down as it is, and the source picture is blended
//                          over it by its alpha times the material colour. On a mesh it draws as
//                          TexturedVertexColour.
// Materials are shared by reference: a change of a shared material's colour reaches every
// renderer that uses it. A renderer asked for its own instance gets a copy.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Record.h"
#include "engine/render/Texture.h"

namespace engine {

enum class MaterialKind { Sprite = 0, VertexColour = 1, TexturedVertexColour = 2, Wind = 3, Composite = 4 };

class Material final : public Asset {
public:
    MaterialKind kind = MaterialKind::Sprite;
    Color color = Color::white();
    AssetRef<Texture> mainTexture;
    float windStrength = 0.0f;  // world units at uv2.x = 1
    float windSpeed = 0.0f;     // sways per second
    // The sane ranges of a material file's numbers: a sway of up to 10 units either way, up to 100
    // sways a second, and the kinds there are.
    static constexpr double kMaxWindStrength = 10.0;
    static constexpr double kMaxWindSpeed = 100.0;
    static constexpr int kLastKind = static_cast<int>(MaterialKind::Composite);

    template <class V>
    void fields(V& v) {
        v("kind", kind);
        v("color", color);
        v("mainTexture", mainTexture);
        v("windStrength", windStrength, Within{-kMaxWindStrength, kMaxWindStrength});
        v("windSpeed", windSpeed, Within{-kMaxWindSpeed, kMaxWindSpeed});
    }

    // A texture under a name besides the main one (a render target too); none clears the name.
    // Setting a name that is there already allocates nothing.
    void setTexture(std::string_view name, AssetRef<Texture> texture);
    // The texture under the name, or nullptr.
    Texture* texture(std::string_view name) const;

    // Whether the kind samples the main texture.
    bool textured() const { return kind != MaterialKind::VertexColour; }
    // A copy that can be changed without touching this one (named after it).
    std::shared_ptr<Material> instance() const;

private:
    std::vector<std::pair<std::string, AssetRef<Texture>>> _textures;
};

}  // namespace engine
