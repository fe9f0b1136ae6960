#pragma once

// The game's look, one settings record loaded from the resource "BixConfiguration": the depth of
// each drawing layer, the scenery palette, the colours the player can pick and shared materials.
// Its listener keeps the player-colour material in the colour the stored colour index names.
//
// Indices from data that lie outside a list are clamped into it; an empty list gives no colour,
// which is logged once per list and is never a failure.

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "framework/core/ScriptableObjectBase.h"
#include "generated/Contexts.h"

namespace bix {

class BixConfiguration final : public ScriptableObjectBase<BixConfiguration>, public IAnyColorIndexListener {
public:
    std::vector<float> Layers;
    std::vector<engine::Color> Colors;
    std::vector<engine::Color> PlayerColors;
    engine::AssetRef<engine::Material> EnemyMaterial;
    engine::AssetRef<engine::Material> ElementMaterial;
    engine::AssetRef<engine::Material> PlayerColorMaterial;

    template <class V>
    void fields(V& v) {
        v("Layers", Layers);
        v("Colors", Colors);
        v("PlayerColors", PlayerColors);
        v("EnemyMaterial", EnemyMaterial);
        v("ElementMaterial", ElementMaterial);
        v("PlayerColorMaterial", PlayerColorMaterial);
    }

    // Once at start, after the contexts exist: a PlayerPrefs entity that listens to every
    // colour index change; the colour is applied when the saved index is added, not here.
    void Initialize(Contexts& contexts);
    void OnAnyColorIndex(PlayerPrefsEntity* entity, std::int32_t colorIndex) override;

    // The palette colour of an index, clamped into the palette; none for an empty palette.
    std::optional<engine::Color> PaletteColor(int colorID) const;
    // The player colour of a stored index, clamped into the list; none for an empty list.
    std::optional<engine::Color> PlayerColor(int colorIndex) const;

private:
    std::optional<engine::Color> Pick(const std::vector<engine::Color>& list, int index, const char* name,
                                      bool& reported) const;
    mutable bool _emptyColorsReported = false;
    mutable bool _emptyPlayerColorsReported = false;
};

}  // namespace bix
