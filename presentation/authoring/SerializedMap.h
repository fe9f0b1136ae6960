#pragma once

// The stored map the level assembler reads: every placed object with its template, its pose, the
// authoring components stored with it and the template components it leaves out, and the
// reference resolvers that are kept in the map rather than on an object. The records read and
// write as JSON of their fields (the placed object itself is not stored: the assembler sets it).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/stored/ComponentTable.h"
#include "data/templates/AuthoringHooks.h"
#include "engine/core/Quat.h"
#include "engine/scene/SceneObject.h"
#include "model/types/EditorFileReference.h"
#include "model/types/Values.h"

namespace bix {

// One authoring component stored with a placed object: its type name, the path of child names
// from the placed object down to the object that holds it ("" for the placed object itself) and
// the JSON object of its fields.
struct SerializedComponent {
    std::string Name;
    std::string RelativePath;
    std::string Json;

    template <class V>
    void fields(V& v) {
        v("Name", Name);
        v("RelativePath", RelativePath);
        v("Json", Json);
    }
};

struct SerializedPrefab {
    // The placed scene object, while a map is assembled.
    engine::Ref<engine::SceneObject> SceneRef;
    std::int32_t Index = 0;
    // The object template; an empty path places an empty object named after the reference.
    EditorFileReference Prefab;
    Vector3 Position;
    engine::Quat Rotation;
    Vector3 Scale{1.0f, 1.0f, 1.0f};
    std::vector<SerializedComponent> Components;
    std::vector<DeletedComponent> DeletedComponents;

    template <class V>
    void fields(V& v) {
        v("Index", Index);
        v("Prefab", Prefab);
        v("Position", Position);
        v("Rotation", Rotation);
        v("Scale", Scale);
        v("Components", Components);
        v("DeletedComponents", DeletedComponents);
    }
};

// A resolver kept in the map: sets the field FieldName of the component TypeName on the source
// object to the component of type ReceiverTypeName on the target object, or on the target's first
// descendant named TargetTransformName when that is set.
class ReceiverTypeCache;

class EditorSceneReferenceResolverScript final : public IAfterMapLoad {
public:
    std::int32_t SourceObjectIndex = 0;
    std::int32_t TargetObjectIndex = 0;
    std::string TypeName;
    std::string FieldName;
    std::string TargetTransformName;
    std::string ReceiverTypeName;

    template <class V>
    void fields(V& v) {
        v("SourceObjectIndex", SourceObjectIndex);
        v("TargetObjectIndex", TargetObjectIndex);
        v("TypeName", TypeName);
        v("FieldName", FieldName);
        v("TargetTransformName", TargetTransformName);
        v("ReceiverTypeName", ReceiverTypeName);
    }

    // False, logged naming the resolver's source and what is missing, when an index lies outside
    // the map or a named object, component, field or type does not exist.
    bool OnAfterMapLoad(std::vector<DeserializedMapObject>& map, SerializedPrefab& record) override;
    bool TryResolve(engine::SceneObject* targetObject, engine::SceneObject* sourceObject);

    static ReceiverTypeCache& ReceiverTypes();
};

struct SerializedMap {
    std::vector<SerializedPrefab> Prefabs;
    // The map's own after-load hooks; the resolvers are the one kind a map stores.
    std::vector<EditorSceneReferenceResolverScript> IAfterMapLoadScripts;

    template <class V>
    void fields(V& v) {
        v("Prefabs", Prefabs);
        v("IAfterMapLoadScripts", IAfterMapLoadScripts);
    }
};

// Finds the template of a placed object by its name in the given context; none when there is none.
using TemplateByName = std::function<DatabaseEntity*(DatabaseContext&, std::string_view)>;

// One placed object while a map is assembled.
class DeserializedMapObject {
public:
    // The template lookup defaults to the authoring tools' template folder.
    DeserializedMapObject(SerializedPrefab& prefab, engine::SceneObject& sceneObject, GameEntity* gameEntity,
                          DatabaseContext& databaseContext, const TemplateByName& templates = {});

    SerializedPrefab* Prefab;
    engine::SceneObject* sceneObject;
    DatabaseContext* databaseContext;
    // The template whose name is the placed object's name; none when no template has it.
    ::bix::DatabaseEntity* DatabaseEntity;
    ::bix::GameEntity* GameEntity;

    // World z above 0.5: drawn behind the play plane.
    bool IsBackgroundObject() const;
    // World z below 4.
    bool IsSimulatingWind() const;
};

}  // namespace bix
