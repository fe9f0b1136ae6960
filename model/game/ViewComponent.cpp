/*
 * Builds the text form of a view component; without a view, only the label is written.
 */
#include "generated/game/GameComponents.h"

namespace bix {

std::string ViewComponent::ToString() const {
    std::string text;
    AppendText(text);
    return text;
}

void ViewComponent::AppendText(std::string& out) const {
    out += "View: ";
    if (Value != nullptr) Value->AppendText(out);
}

}  // namespace bix
