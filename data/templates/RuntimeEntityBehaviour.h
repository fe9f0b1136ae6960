#pragma once

// Baked level entities. Each placed object of a level scene carries a RuntimeEntityBehaviour with
// its Game entity in the stored format; the level's one RuntimeEntityInitializerBehaviour turns
// them into Game entities at the level start and links them to the views on their objects.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class ReadContext;
class TypeCatalog;
}  // namespace engine

namespace bix {

// A view told when every baked entity of its level exists.
class IMapInitializeComplete {
public:
    virtual void OnMapInitializeComplete() = 0;

protected:
    ~IMapInitializeComplete() = default;
};

class RuntimeEntityBehaviour final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    // The object's Game entity as a stored entity ({"d": [...]}).
    std::string SerializedJsonEntity;

    template <class V>
    void fields(V& v) {
        v("SerializedJsonEntity", SerializedJsonEntity);
    }
};

class RuntimeEntityInitializerBehaviour final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::vector<engine::Ref<RuntimeEntityBehaviour>> Entities;
    // The listeners of the current level, in the order their entities were made.
    static inline std::vector<IMapInitializeComplete*> Listeners;

    template <class V>
    void fields(V& v) {
        v("Entities", Entities);
    }

    // An object that Entities names more than once (a damaged or hand-merged scene) would make two
    // entities of one kind that the game holds one of: the repeats are refused in one line naming
    // the file, the object and the field, and each object is kept once, where it first stands.
    void checkReadFields(engine::ReadContext& context);

    // Makes one Game entity per entry of Entities: the stored entity applied add-only (so the
    // template of its ID is copied in the middle), then linked to the view on its object. When an
    // entry is missing, Entities is first rebuilt from the active scene's root objects, one per
    // root at most. Listeners are called once every entity exists. An entry whose text is not a
    // stored entity is reported and makes no entity.
    void Initialize();
};

// Registers the behaviours of baked levels with the catalog.
void RegisterTemplateTypes(engine::TypeCatalog& catalog);

}  // namespace bix
