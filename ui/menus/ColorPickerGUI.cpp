/*
 * Redraws the colour swatches from the one player-prefs entity that holds a colour index, and
 * writes a clicked index back to it. Show has to bind that entity first; until then a click
 * returns early and changes nothing.
 */
#include "ui/menus/ColorPickerGUI.h"

#include "presentation/config/BixConfiguration.h"

namespace bix {

void ColorPickerGUI::OnColorButton(int id) {
    if (colorEntity == nullptr || !colorEntity->isEnabled()) return;
    colorEntity->ReplaceColorIndex(id);
    RefreshColors();
}

void ColorPickerGUI::Show() {
    colorEntity = Contexts::sharedInstance().playerPrefs().GetGroup(PlayerPrefsMatcher::ColorIndex()).GetSingleEntity();
    RefreshColors();
}

void ColorPickerGUI::RefreshColors() {
    // Without a stored index this is -1, which matches no swatch, so each mark is hidden.
    const int selected =
        colorEntity != nullptr && colorEntity->hasColorIndex() ? colorEntity->colorIndex()->ColorIndex : -1;
    const BixConfiguration* configuration = BixConfiguration::Instance();
    for (std::size_t k = 0; k < ColorImage.size(); ++k) {
        if (k < ColorSelection.size())
            if (engine::SceneObject* mark = ColorSelection[k].get()) mark->setActive(static_cast<int>(k) == selected);
        engine::UiImage* image = ColorImage[k].get();
        if (image == nullptr) continue;
        if (std::optional<engine::Color> color = configuration->PlayerColor(static_cast<int>(k))) image->color = *color;
    }
}

}  // namespace bix
