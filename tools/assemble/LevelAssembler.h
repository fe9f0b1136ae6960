#pragma once

// The level assembler: turns a stored map (SerializedMap as JSON) into a level scene file the game
// loads. Before the first assembly it describes the program's types (every type of the world's
// catalog, DescribeProgramTypes) and, while it assembles, the type resolver searches them.
// In this order, each step over the placed objects in map order:
//  1. places each object: an instance of its object template at its pose (an empty object when the
//     template path is empty), without the template components its DeletedComponents name, with
//     its stored components set or added (on the child its RelativePath names);
//  2. makes its Game entity and finds its template by the object's name among the entity
//     templates ("Generated/Database/<name>");
//  3. calls OnAfterDeserialize on the authoring components of the object's tree;
//  4. applies AddLayerIndexComponent (the world z of its layer);
//  5. calls OnAfterMapLoad on the object's resolvers, then on the map's resolvers in list order;
//     a resolver's ReceiverTypeName is the full name of a described component type, namespace
//     included ("bix.CameraSectionBehaviour", "engine.SpriteDraw"); a catalog name without its
//     namespace is not accepted (its problem line gives the full name). TypeName, like the
//     stored and deleted components' Name, is the catalog name ("CameraSectionBehaviour");
//  6. bakes the entity: the template's ID; with AddCopyDatabaseEntityComponent every template
//     component; the stored components of IAddPrefabComponent; then the plain markers
//     (AddDroneComponent: DroneType; AddEnemyComponent: Enemy; AddSavePositionComponent: Position
//     at the object's world position; AddWaypointsComponent: Waypoint over its points, forward and
//     enabled; PersistentEntityBehaviour: Persistent; AddKeepCollidersComponent and
//     AddComponentHelper: nothing); then OnSerializeRuntimeComponent. An entity that holds anything
//     goes into a RuntimeEntityBehaviour on the object as a stored entity;
//  7. strips every strippable component;
//  8. writes the scene: the object with Map first (it gets the RuntimeEntityInitializerBehaviour
//     listing every baked entity), then the other objects.
// Components that finish themselves when a scene loads (the colour components, the ground) are
// left to the load: the assembler neither runs their after-deserialise hook nor strips them, since
// what they make (meshes) is not written into scene files.
// Every problem is logged naming the object and what is missing; the scene is then not made. The
// scene must fit the game's bounds of one scene load: at most World::kMaxSceneBodies objects with
// a physics body and AssetStore::kMaxFileBytes of text (the placing stops as soon as the objects
// placed so far cannot fit in that many bytes), read back by the game's scene reader.
// Script hooks of the placed objects (wake, start, frame) never run.

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace bix {

class TypeRegistry;

class LevelAssembler {
public:
    // The world's catalog knows the game's types; its assets are the game's resources.
    explicit LevelAssembler(engine::World& world);
    ~LevelAssembler();
    LevelAssembler(const LevelAssembler&) = delete;
    LevelAssembler& operator=(const LevelAssembler&) = delete;

    // The scene text of the map, the same bytes for the same input; false when anything failed.
    // mapFile names the map in messages. The type resolver uses this assembler's description of
    // the program's types during the call and none after it.
    bool Assemble(std::string_view mapText, std::string_view mapFile, std::string& sceneText);
    int failures() const { return _failures; }

private:
    engine::World& _world;
    // The program's types, described on the first assembly.
    std::unique_ptr<TypeRegistry> _types;
    int _failures = 0;
};

}  // namespace bix
