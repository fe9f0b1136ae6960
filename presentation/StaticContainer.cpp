/*
 * Defines the shared contact and hit buffers, and builds colour vectors by resolving a palette
 * colour once and handing it to the overload that fills the vector.
 */
#include "presentation/StaticContainer.h"

#include "presentation/config/BixConfiguration.h"

namespace bix {

std::array<engine::ContactPoint2D, 5> StaticContainer::Contacts{};
std::array<engine::RayHit2D, StaticContainer::MaxRaycastHits> StaticContainer::RaycastHits{};

std::vector<engine::Color> StaticContainer::CreateColorArray(int colorID, int size) {
    if (size <= 0) return {};
    const auto color = BixConfiguration::Instance()->PaletteColor(colorID);
    if (!color) return {};
    return CreateColorArray(*color, size);
}

std::vector<engine::Color> StaticContainer::CreateColorArray(engine::Color color, int size) {
    // A negative size counts as zero; cast directly, -1 would become a huge count.
    return std::vector<engine::Color>(static_cast<std::size_t>(size > 0 ? size : 0), color);
}

}  // namespace bix
