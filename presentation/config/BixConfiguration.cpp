/*
 * Applies the player's stored colour choice to a shared material and serves bounded colour
 * lookups. A listener entity made at start brings in index changes, and both public lookups go
 * through one helper that handles bad indices and empty lists.
 */
#include "presentation/config/BixConfiguration.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace bix {

void BixConfiguration::Initialize(Contexts& contexts) {
    // The entity is never destroyed: the record listens for the whole run.
    contexts.playerPrefs().CreateEntity()->AddAnyColorIndexListener(this);
}

void BixConfiguration::OnAnyColorIndex(PlayerPrefsEntity*, std::int32_t colorIndex) {
    // Checked first, so without a material an empty colour list is not even looked up or logged.
    if (!PlayerColorMaterial) return;
    if (const auto color = PlayerColor(colorIndex)) PlayerColorMaterial->color = *color;
}

std::optional<engine::Color> BixConfiguration::Pick(const std::vector<engine::Color>& list, int index, const char* name,
                                                    bool& reported) const {
    if (list.empty()) {
        if (!reported) engine::Log::warning(std::string("BixConfiguration has no ") + name + "; no colour is applied");
        reported = true;
        return std::nullopt;
    }
    // With four colours, -1 gives the first and 9 the last. The empty check must come earlier,
    // because the upper bound would be -1, below the lower one, which std::clamp does not allow.
    return list[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

std::optional<engine::Color> BixConfiguration::PaletteColor(int colorID) const {
    return Pick(Colors, colorID, "Colors", _emptyColorsReported);
}

std::optional<engine::Color> BixConfiguration::PlayerColor(int colorIndex) const {
    return Pick(PlayerColors, colorIndex, "PlayerColors", _emptyPlayerColorsReported);
}

}  // namespace bix
