/*
 * Keeps a material's named textures in a short list searched from the front, and makes separately
 * editable copies of a material.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

void Material::setTexture(std::string_view name, AssetRef<Texture> texture) {
    auto it = std::find_if(_textures.begin(), _textures.end(), [&](const auto& e) { return e.first == name; });
    // An empty reference removes the entry, so a stored name has a texture behind it when set
    // here.
    if (!texture) {
        if (it != _textures.end()) _textures.erase(it);
        return;
    }
    if (it != _textures.end())
        it->second = std::move(texture);
    else
        _textures.emplace_back(std::string(name), std::move(texture));
}

// The pointer is borrowed; replacing or removing the entry may end its life.
Texture* Material::texture(std::string_view name) const {
    for (const auto& [n, t] : _textures)
        if (n == name) return t.get();
    return nullptr;
}

std::shared_ptr<Material> Material::instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->setAssetPath(assetPath().empty() ? std::string("(Instance)") : assetPath() + " (Instance)");
    return copy;
}

}  // namespace engine
