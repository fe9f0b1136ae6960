#include "generated/game/GameComponents.h"

namespace bix {

std::string ViewComponent::ToString() const {
    std::string text = "View: ";
    if (Value != nullptr) text += Value->ToString();
    return text;
}

}  // namespace bix
