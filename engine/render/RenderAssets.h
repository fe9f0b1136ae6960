#pragma once

// The render asset kinds of a store: textures (.png, decoded by the backend's image decoder,
// with an optional sidecar <path>.texture.json {"filter": 0|1, "wrap": 0|1}), sprites
// (.sprite.json: texture, rect, pivot, pixelsPerUnit, name; the whole texture when no rect is
// given) and materials (.mat.json: kind, color, mainTexture, windStrength, windSpeed).

#include <functional>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

class AssetStore;

// Fills the texture from an encoded image; false with the reason, which starts with `name` (the
// file, for messages), when it cannot.
using ImageDecoder =
    std::function<bool(std::string_view bytes, const std::string& name, Texture& out, std::string& error)>;

// Without a decoder, textures cannot be loaded (the reason says so).
void registerRenderAssets(AssetStore& store, ImageDecoder decoder);

}  // namespace engine
