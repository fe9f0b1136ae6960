#pragma once

// Authoring components of level objects: what Game entity a placed object stands for and how the
// level assembler prepares it. The markers say which hooks each takes part in (see
// data/templates/AuthoringHooks.h); the components without markers only shape the baked entity,
// which the assembler does. The selection drawing of the editor is given as point lists.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/stored/JsonEntity.h"
#include "data/templates/AuthoringHooks.h"
#include "engine/core/Rect.h"
#include "framework/core/Behaviours.h"
#include "model/types/Enums.h"
#include "model/types/Values.h"

namespace engine {
class TypeCatalog;
}

namespace bix {

// Stored components that the baked entity receives, replacing what it has.
class AddComponentBehaviour final : public BaseBehaviour, public IAddPrefabComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    // A stored entity ({"d": [...]}); empty for none.
    std::string SerializedJsonEntity;

    template <class V>
    void fields(V& v) {
        v("SerializedJsonEntity", SerializedJsonEntity);
    }

    ~AddComponentBehaviour() override;

    // Parsed once; an empty text gives an empty stored entity. A text that is no stored entity
    // raises StoredFormatError naming the object (and is tried again at the next call).
    const bix::JsonEntity& JsonEntity();
    // Made once in the authoring Game context (one for every AddComponentBehaviour, apart from the
    // game's), the stored entity applied add-only.
    GameEntity* Entity();
    // Each component of Entity, in component-index order, replaces the target's at its index.
    void AddPrefabComponent(engine::Component* behaviour, GameEntity* entity) override;

    // Drops the shared authoring context (tests only; entities made before are gone with it).
    static void ResetForTests();

private:
    std::optional<bix::JsonEntity> _jsonEntity;
    GameEntity* _entity = nullptr;
    std::uint64_t _contextGeneration = 0;
};

class AddComponentHelper final : public BaseBehaviour, public IStrippable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

// The baked entity receives every component of the object's template, not only its ID.
class AddCopyDatabaseEntityComponent final : public BaseBehaviour,
                                             public ISerializeEditorComponent,
                                             public IStrippable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

// The baked entity receives DroneType.
class AddDroneComponent final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    bix::DroneType Type = bix::DroneType::None;

    template <class V>
    void fields(V& v) {
        v("Type", Type);
    }
};

class AddDropZoneComponent final : public BaseBehaviour,
                                   public IStrippable,
                                   public ISerializeEditorComponent,
                                   public ISerializeRuntimeComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float MarkerRadius = 0.1f;

    int MinHealth = 0;
    int MaxHealth = 0;
    int MinQuantity = 0;
    int MaxQuantity = 0;
    bool IsWorldPosition = false;
    Vector3 Center;
    Vector2 Size;
    Vector3 MarkerPosition;

    template <class V>
    void fields(V& v) {
        v("MinHealth", MinHealth);
        v("MaxHealth", MaxHealth);
        v("MinQuantity", MinQuantity);
        v("MaxQuantity", MaxQuantity);
        v("IsWorldPosition", IsWorldPosition);
        v("Center", Center);
        v("Size", Size);
        v("MarkerPosition", MarkerPosition);
    }

    // Lower-left corner (not centre) at Center, or at the local position + Center, Size large.
    engine::Rect Zone() const;
    // Position at the object's world position, Droppable over the zone, MaxHealth 1; the object
    // gets a view, a physics listener and a marker listener at MarkerPosition.
    void OnSerializeRuntimeComponent(DatabaseEntity* dbEntity, GameEntity* gameEntity) override;

    // Selection drawing: the marker sphere's centre (radius MarkerRadius) and the zone's outline
    // as a closed line from the top-left corner anticlockwise, at z 0.
    Vector3 MarkerCenter() const;
    std::vector<Vector3> OutlinePoints() const;
};

// The baked entity is flagged Enemy.
class AddEnemyComponent final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

class AddHealComponent final : public BaseBehaviour,
                               public ISerializeEditorComponent,
                               public IStrippable,
                               public ISerializeRuntimeComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    float Heal = 0.0f;

    template <class V>
    void fields(V& v) {
        v("Heal", Heal);
    }

    void OnSerializeRuntimeComponent(DatabaseEntity* dbEntity, GameEntity* gameEntity) override;
    // Tells every heal listener of the object and its active descendants the amount.
    void Revalidate();
};

// Our assembler removes no collider on its own, so keeping them asks nothing of it.
class AddKeepCollidersComponent final : public BaseBehaviour, public ISerializeEditorComponent, public IStrippable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

class AddLayerIndexComponent final : public BaseBehaviour, public ISerializeEditorComponent, public IStrippable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    int LayerIndex = 0;

    template <class V>
    void fields(V& v) {
        v("LayerIndex", LayerIndex);
    }

    // World z becomes BixConfiguration::Layers[LayerIndex], x and y kept. An index outside Layers
    // is logged, naming the object, and changes nothing: false.
    bool Apply();
};

class AddRemoveCollidersComponent final : public BaseBehaviour,
                                          public ISerializeEditorComponent,
                                          public IAfterDeserialize,
                                          public IStrippable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    void OnAfterDeserialize() override { Apply(); }
    // Destroys at once every 2D collider of the object and its descendants, inactive ones included.
    void Apply();
    void CollectAll() {}
};

// The baked entity receives the object's world position.
class AddSavePositionComponent final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

class AddSightComponent final : public BaseBehaviour,
                                public ISerializeEditorComponent,
                                public IStrippable,
                                public IAfterDeserialize,
                                public ISerializeRuntimeComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    // The object gets a view.
    void OnAfterDeserialize() override;
    void OnSerializeRuntimeComponent(DatabaseEntity* dbEntity, GameEntity* gameEntity) override;
};

class AddVisibilityRangeComponent final : public BaseBehaviour,
                                          public ISerializeEditorComponent,
                                          public IStrippable,
                                          public IAfterDeserialize,
                                          public ISerializeRuntimeComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float LineBottom = -20.0f;
    static constexpr float LineTop = 20.0f;

    float Left = 0.0f;
    float Right = 0.0f;

    template <class V>
    void fields(V& v) {
        v("Left", Left);
        v("Right", Right);
    }

    // The object gets a view.
    void OnAfterDeserialize() override;
    void OnSerializeRuntimeComponent(DatabaseEntity* dbEntity, GameEntity* gameEntity) override;
    // Selection drawing: the lines x = Left and x = Right from y LineBottom to LineTop at z 0, as
    // two pairs of end points.
    std::vector<Vector3> RangeLines() const;
};

// The baked entity receives Waypoint over these points (world positions), running forward.
class AddWaypointsComponent final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::vector<Vector3> Waypoints;
    bool IsCircle = false;

    template <class V>
    void fields(V& v) {
        v("Waypoints", Waypoints);
        v("IsCircle", IsCircle);
    }
};

// The baked entity is flagged Persistent.
class PersistentEntityBehaviour final : public BaseBehaviour, public ISerializeEditorComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

// Registers the authoring components, the reference resolver among them, with the catalog.
void RegisterAuthoringTypes(engine::TypeCatalog& catalog);

}  // namespace bix
