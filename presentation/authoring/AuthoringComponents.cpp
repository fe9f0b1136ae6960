/*
 * Lets scene objects describe Game entities. One behaviour parses stored text, builds an entity
 * from it in a context reserved for authoring, and copies that entity's components onto a target;
 * others write their own fields straight to the target and add the view or physics behaviours the
 * object needs. A few act on the scene alone, setting depth or removing colliders. The authoring
 * context and its generation number are shared by all instances of the first behaviour.
 */
#include "presentation/authoring/AuthoringComponents.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "data/stored/JsonEntityExtension.h"
#include "ecs/ContextExtension.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Body2D.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "presentation/authoring/ReferenceResolvers.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/views/PickupViews.h"

namespace bix {

namespace {

// The Game context of the authoring components, apart from the game's; its generation tells the
// entities made in a context that a test has dropped since.
struct AuthoringContext {
    std::unique_ptr<GameContext> context;
    // Each behaviour stores this number beside its entity pointer. A mismatch means the pointer
    // belongs to a context that has been freed.
    std::uint64_t generation = 1;
};

// A function-local static is built at the first call, so no use depends on the initialisation
// order of other globals.
AuthoringContext& Shared() {
    static AuthoringContext shared;
    return shared;
}

GameContext& SharedContext() {
    AuthoringContext& shared = Shared();
    if (!shared.context) shared.context = std::make_unique<GameContext>();
    return *shared.context;
}

}  // namespace

// Destroys the entity only while its context lives. After an entity made at generation 1 and a
// reset to 2, the pointer dangles and must not be followed.
AddComponentBehaviour::~AddComponentBehaviour() {
    if (_entity != nullptr && _contextGeneration == Shared().generation && Shared().context) _entity->Destroy();
}

// Parses the text at the first call and keeps the result. A failed parse leaves the cache empty,
// so the next call tries again and throws again. The type is written bix::JsonEntity because this
// method hides the name inside the class.
const JsonEntity& AddComponentBehaviour::JsonEntity() {
    if (!_jsonEntity) {
        std::optional<bix::JsonEntity> stored;
        try {
            stored = bix::JsonEntity::Deserialize(SerializedJsonEntity);
        } catch (const StoredFormatError& e) {
            // The level being made must not lose the object's components without a word.
            throw StoredFormatError("Cannot read the stored entity " + sceneObject().name() +
                                    "/AddComponentBehaviour: " + e.what());
        }
        // Text that yields no entity without an error counts as a new, empty one.
        _jsonEntity = stored ? std::move(*stored) : bix::JsonEntity::CreateNew();
    }
    return *_jsonEntity;
}

// Makes the authoring entity on demand and again after a reset, since a pointer from an older
// generation counts as missing.
GameEntity* AddComponentBehaviour::Entity() {
    if (_entity == nullptr || _contextGeneration != Shared().generation) {
        // Read first: a stored entity that cannot be read leaves no entity made.
        const bix::JsonEntity& stored = JsonEntity();
        GameContext& context = SharedContext();
        _entity = context.CreateEntity();
        // Must be stored together with the pointer. With a stale number the next call would build
        // a second entity, and the destructor would leave this one in the context.
        _contextGeneration = Shared().generation;
        JsonEntityExtension::ApplyBlueprint(*_entity, context, stored, false);
    }
    return _entity;
}

// The authoring entity is the source and the argument the target. If the stored text cannot be
// read, Entity() throws before the target is touched.
void AddComponentBehaviour::AddPrefabComponent(engine::Component* /*behaviour*/, GameEntity* entity) {
    PublicMemberInfoEntityExtension::CopyTo(*Entity(), *entity, true, {});
}

// Dropping the context frees its entities; raising the generation tells the behaviours so. A null
// test alone would not do, because the next use makes a new context.
void AddComponentBehaviour::ResetForTests() {
    Shared().context.reset();
    ++Shared().generation;
}

// Center is used as the minimum corner, not the middle. With local position (10, 5), Center (1, 2)
// and Size (4, 3), the zone runs from (11, 7) to (15, 10); with IsWorldPosition set it starts at
// (1, 2).
engine::Rect AddDropZoneComponent::Zone() const {
    Vector3 corner = Center;
    if (!IsWorldPosition) corner += transform().localPosition();
    return engine::Rect(corner.x, corner.y, Size.x, Size.y);
}

// Position and Droppable written here are what the food sound system requires of an entity once it
// is dead.
void AddDropZoneComponent::OnSerializeRuntimeComponent(DatabaseEntity* /*dbEntity*/, GameEntity* gameEntity) {
    gameEntity->ReplacePosition(transform().position());
    gameEntity->ReplaceDroppable(static_cast<float>(MinHealth), static_cast<float>(MaxHealth), MinQuantity, MaxQuantity,
                                 Zone());
    gameEntity->ReplaceMaxHealth(1.0f);
    engine::SceneObject& object = sceneObject();
    // findOrAdd keeps a behaviour that is already there, so a repeated call adds no duplicates.
    object.findOrAdd<ViewBehaviour>();
    object.findOrAdd<PhysicsEntityListenerBehaviour>();
    object.findOrAdd<MarkerEntityListenerBehaviour>().LocalPosition = MarkerPosition;
}

Vector3 AddDropZoneComponent::MarkerCenter() const { return transform().position() + MarkerPosition; }

// Five points for four corners: the first is repeated to close the line. The zone from (11, 7) to
// (15, 10) gives (11, 10), (11, 7), (15, 7), (15, 10), (11, 10).
std::vector<Vector3> AddDropZoneComponent::OutlinePoints() const {
    const engine::Rect zone = Zone();
    const float xMin = zone.x, yMin = zone.y, xMax = zone.x + zone.width, yMax = zone.y + zone.height;
    return {{xMin, yMax, 0.0f}, {xMin, yMin, 0.0f}, {xMax, yMin, 0.0f}, {xMax, yMax, 0.0f}, {xMin, yMax, 0.0f}};
}

void AddHealComponent::OnSerializeRuntimeComponent(DatabaseEntity* /*dbEntity*/, GameEntity* gameEntity) {
    gameEntity->ReplaceHeal(Heal);
}

// Tells the listeners in the object's tree the current Heal. The Game entity is not changed here;
// it gets the value in OnSerializeRuntimeComponent.
void AddHealComponent::Revalidate() {
    std::vector<IAddHealComponentChangedListener*> listeners;
    sceneObject().findAllInTree(listeners);
    for (IAddHealComponentChangedListener* listener : listeners) listener->OnAddHealComponentChanged(Heal);
}

// Moves the object to the depth of its layer. With three layers the indices 0 to 2 are accepted;
// others are logged, return false and leave the position alone.
bool AddLayerIndexComponent::Apply() {
    const std::vector<float>& layers = BixConfiguration::Instance()->Layers;
    if (LayerIndex < 0 || static_cast<std::size_t>(LayerIndex) >= layers.size()) {
        engine::Log::error("AddLayerIndexComponent: the layer index " + std::to_string(LayerIndex) +
                               " lies outside Layers (" + std::to_string(layers.size()) + " layers)",
                           &sceneObject());
        return false;
    }
    engine::Transform& t = transform();
    // Depth is set in world space, so a parent's own z does not add to the layer's value.
    Vector3 p = t.position();
    p.z = layers[static_cast<std::size_t>(LayerIndex)];
    t.setPosition(p);
    return true;
}

void AddRemoveCollidersComponent::Apply() {
    // The shapes are gathered before the first is destroyed, so the search never walks a tree that
    // is being changed.
    std::vector<engine::Shape2D*> colliders;
    sceneObject().findAllInTree(colliders, true);
    for (engine::Shape2D* collider : colliders) world().destroyNow(*collider);
}

// The view is added on load, before an entity is written. An object that also carries
// AddVisibilityRangeComponent ends up sharing one view.
void AddSightComponent::OnAfterDeserialize() { sceneObject().findOrAdd<ViewBehaviour>(); }

void AddSightComponent::OnSerializeRuntimeComponent(DatabaseEntity* /*dbEntity*/, GameEntity* gameEntity) {
    gameEntity->isSight(true);
}

void AddVisibilityRangeComponent::OnAfterDeserialize() { sceneObject().findOrAdd<ViewBehaviour>(); }

void AddVisibilityRangeComponent::OnSerializeRuntimeComponent(DatabaseEntity* /*dbEntity*/, GameEntity* gameEntity) {
    gameEntity->ReplaceVisibilityRange(Left, Right);
}

// Points come in pairs, bottom then top: the first two form the left line, the last two the right.
// Left and Right are used as they are, without the object's position.
std::vector<Vector3> AddVisibilityRangeComponent::RangeLines() const {
    return {{Left, LineBottom, 0.0f}, {Left, LineTop, 0.0f}, {Right, LineBottom, 0.0f}, {Right, LineTop, 0.0f}};
}

// The strings equal the class names today but do not follow when a class is renamed.
void RegisterAuthoringTypes(engine::TypeCatalog& catalog) {
    catalog.add<AddComponentBehaviour>("AddComponentBehaviour");
    catalog.add<AddComponentHelper>("AddComponentHelper");
    catalog.add<AddCopyDatabaseEntityComponent>("AddCopyDatabaseEntityComponent");
    catalog.add<AddDroneComponent>("AddDroneComponent");
    catalog.add<AddDropZoneComponent>("AddDropZoneComponent");
    catalog.add<AddEnemyComponent>("AddEnemyComponent");
    catalog.add<AddHealComponent>("AddHealComponent");
    catalog.add<AddKeepCollidersComponent>("AddKeepCollidersComponent");
    catalog.add<AddLayerIndexComponent>("AddLayerIndexComponent");
    catalog.add<AddRemoveCollidersComponent>("AddRemoveCollidersComponent");
    catalog.add<AddSavePositionComponent>("AddSavePositionComponent");
    catalog.add<AddSightComponent>("AddSightComponent");
    catalog.add<AddVisibilityRangeComponent>("AddVisibilityRangeComponent");
    catalog.add<AddWaypointsComponent>("AddWaypointsComponent");
    catalog.add<EditorSceneReferenceResolver>("EditorSceneReferenceResolver");
    catalog.add<PersistentEntityBehaviour>("PersistentEntityBehaviour");
}

}  // namespace bix
