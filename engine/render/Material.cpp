#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->setAssetPath(assetPath().empty() ? std::string("(Instance)") : assetPath() + " (Instance)");
    return copy;
}

}  // namespace engine
