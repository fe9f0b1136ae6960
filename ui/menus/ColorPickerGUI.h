#pragma once

// The player's colour swatches: one selection mark and one image per swatch; the mark of the stored
// colour index is shown and every image takes its player colour. Used by the paused-game screen and
// by the first-run colour choice of the start-up logo.

#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Behaviours.h"
#include "generated/Contexts.h"

namespace bix {

class ColorPickerGUI final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::vector<engine::Ref<engine::SceneObject>> ColorSelection;
    std::vector<engine::Ref<engine::UiImage>> ColorImage;
    PlayerPrefsEntity* colorEntity = nullptr;

    template <class V>
    void fields(V& v) {
        v("ColorSelection", ColorSelection);
        v("ColorImage", ColorImage);
    }
    template <class M>
    static void methods(M& m) {
        m("OnColorButton", &ColorPickerGUI::OnColorButton);
        m("Show", &ColorPickerGUI::Show);
    }

    // Stores the swatch's index as the colour index and refreshes the swatches.
    void OnColorButton(int id);
    // Binds the stored colour entity of the shared contexts and refreshes.
    void Show();
    void RefreshColors();
};

}  // namespace bix
