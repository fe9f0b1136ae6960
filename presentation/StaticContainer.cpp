#include "presentation/StaticContainer.h"

namespace bix {

std::array<engine::ContactPoint2D, 5> StaticContainer::Contacts{};
std::array<engine::RayHit2D, StaticContainer::MaxRaycastHits> StaticContainer::RaycastHits{};

}  // namespace bix
