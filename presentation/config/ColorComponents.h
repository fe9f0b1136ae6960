#pragma once

// Authoring components that recolour level objects from the palette once the level's objects
// have been read back (a scene load finishes them): by palette index, by an explicit colour, or
// per submesh with palette offsets. Meshes are recoloured in copies with one colour per vertex,
// so that objects of different colours share their materials and nothing is done per frame.

#include <vector>

#include "data/templates/AuthoringHooks.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "framework/core/Behaviours.h"

namespace bix {

class AddColorIndexComponent final : public BaseBehaviour,
                                     public engine::LoadedFieldsReceiver,
                                     public ISerializeEditorComponent,
                                     public IStrippable,
                                     public IAfterDeserialize {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    int ColorIndex = 0;

    template <class V>
    void fields(V& v) {
        v("ColorIndex", ColorIndex);
    }

    // Leaves a ground alone; hands the index to per-material customisers when the object or its
    // active descendants have any; else recolours meshes, or else the object's sprite.
    void Apply();
    void OnAfterDeserialize() override { Apply(); }
    void onFieldsLoaded() override { OnAfterDeserialize(); }
};

class AddCustomColorComponent final : public BaseBehaviour,
                                      public engine::LoadedFieldsReceiver,
                                      public ISerializeEditorComponent,
                                      public IStrippable,
                                      public IAfterDeserialize {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Color Color = engine::Color::white();

    template <class V>
    void fields(V& v) {
        v("Color", Color);
    }

    void Apply();
    void OnAfterDeserialize() override { Apply(); }
    void onFieldsLoaded() override { OnAfterDeserialize(); }
};

class AddCustomizeColorPerMaterialComponent final : public BaseBehaviour, public IStrippable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    // Working record: one vertex index and its colour.
    struct ColorInfo {
        int Index = 0;
        engine::Color Color;
    };

    // Per submesh, an offset added to the colour index given; a missing entry counts as 0.
    std::vector<int> ColorDiffPerMaterial;

    template <class V>
    void fields(V& v) {
        v("ColorDiffPerMaterial", ColorDiffPerMaterial);
    }

    // Each mesh of the object and its active descendants gets a copy whose vertices take the
    // palette colour of the last submesh that uses them.
    void Customize(int colorIndex);
};

}  // namespace bix
