#pragma once

// Turns a decor sprite into a mesh that sways in the wind: when its object starts, the sprite's
// mesh (cached per sprite name for the whole run, shared by every object of that sprite) is
// drawn by a child "Renderer", with a per-object vertex stream whose second texture coordinate
// (2 max(0, y), r) the wind material reads, r one random value per object. The sprite renderer
// is then destroyed.

#include <map>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "framework/core/Behaviours.h"

namespace bix {

class SpriteWindCalculator final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    static inline std::map<std::string, std::shared_ptr<engine::Mesh>> meshDictionary;
    static void ResetForTests() { meshDictionary.clear(); }

protected:
    void onBegin() override;
};

}  // namespace bix
