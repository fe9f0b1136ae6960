#pragma once

// The asset registry: the screens' canvas templates, the object templates by GUID and the ground
// materials. One record per run, loaded from the resource "AssetResolver" or empty.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneFile.h"
#include "framework/core/ScriptableObjectBase.h"

namespace bix {

struct GuidObjectMap {
    std::string GUID;
    engine::AssetRef<engine::ObjectTemplate> Object;

    template <class V>
    void fields(V& v) {
        v("GUID", GUID);
        v("Object", Object);
    }
};

struct MaterialMap {
    engine::AssetRef<engine::Material> Front;
    engine::AssetRef<engine::Material> BackWithWind;
    engine::AssetRef<engine::Material> Back;

    template <class V>
    void fields(V& v) {
        v("Front", Front);
        v("BackWithWind", BackWithWind);
        v("Back", Back);
    }
};

class AssetResolver final : public ScriptableObjectBase<AssetResolver> {
public:
    std::vector<engine::AssetRef<engine::ObjectTemplate>> Canvases;
    std::vector<GuidObjectMap> AssetMap;
    std::vector<engine::AssetRef<engine::Material>> FrontGroundMaterials;
    std::vector<MaterialMap> MaterialMapBasedOnLayer;

    template <class V>
    void fields(V& v) {
        v("Canvases", Canvases);
        v("AssetMap", AssetMap);
        v("FrontGroundMaterials", FrontGroundMaterials);
        v("MaterialMapBasedOnLayer", MaterialMapBasedOnLayer);
    }

    // The template of the first entry whose GUID equals hash exactly; none, reported, when there is none.
    engine::AssetRef<engine::ObjectTemplate> GetAsset(const std::string& hash) const {
        for (const GuidObjectMap& entry : AssetMap)
            if (entry.GUID == hash) return entry.Object;
        engine::Log::error("No object template has the GUID " + hash);
        return nullptr;
    }
};

}  // namespace bix
