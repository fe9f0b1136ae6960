#pragma once

// The marker on the first root object of every level scene: its level index.

#include <cstdint>

#include "data/templates/AuthoringHooks.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeCatalog;
}

namespace bix {

class Map final : public engine::Script, public ISerializeEditorComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::int32_t MapIndex = 0;

    template <class V>
    void fields(V& v) {
        v("MapIndex", MapIndex);
    }
};

}  // namespace bix
