#pragma once

// Reference resolvers: after a map has been read they wire a field of one placed object's
// component to a component of another placed object, by names. Receiver types are named in full
// ("bix.CameraSectionBehaviour", "engine.SpriteDraw") and looked up among the program's described
// types (AssemblyTypeResolver, whose registry the caller sets), once per name.

#include <map>
#include <string>
#include <string_view>

#include "engine/scene/SceneObject.h"
#include "framework/core/Behaviours.h"
#include "presentation/authoring/SerializedMap.h"

namespace engine {
class TypeCatalog;
class TypeInfo;
}  // namespace engine

namespace bix {

// A map from full type name to the catalog's entry of that type, filled on demand; a name that
// finds nothing is remembered as nothing. Each resolver class keeps its own.
class ReceiverTypeCache {
public:
    // The first described type (in module order) whose full name is `fullName`, as its entry in
    // `catalog`; none when no type has that name, or the type is an interface or has no entry.
    const engine::TypeInfo* Resolve(const engine::TypeCatalog& catalog, std::string_view fullName);
    bool Remembers(std::string_view fullName) const { return _types.find(fullName) != _types.end(); }
    // Forgets what was found (tests only; also done when another catalog asks).
    void ResetForTests();

private:
    const engine::TypeCatalog* _catalog = nullptr;
    std::map<std::string, const engine::TypeInfo*, std::less<>> _types;
};

// Sets the field `fieldName` of the first component of type `typeName` on `source` to the first
// component of `target` whose type is `receiverTypeName` or derives from it. False, logged on
// `source` with `who` and the names, when the component, the field or the receiver type does not
// exist, the target has no such component, or the field cannot hold it.
bool WireReference(engine::SceneObject& source, std::string_view typeName, std::string_view fieldName,
                   engine::SceneObject& target, std::string_view receiverTypeName, ReceiverTypeCache& cache,
                   std::string_view who);

class EditorSceneReferenceResolver final : public BaseBehaviour,
                                           public ISerializeEditorComponent,
                                           public IAfterMapLoad,
                                           public IStrippable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::string TypeName;
    std::string FieldName;
    std::string ReceiverTypeName;
    // The index in the map of the placed object referred to.
    int Value = 0;
    // The object TryResolve() refers to instead (editor tests).
    engine::Ref<engine::SceneObject> Test;

    template <class V>
    void fields(V& v) {
        v("TypeName", TypeName);
        v("FieldName", FieldName);
        v("ReceiverTypeName", ReceiverTypeName);
        v("Value", Value);
        v("Test", Test);
    }

    // Refers to map[Value]'s object; false (logged) when Value lies outside the map.
    bool OnAfterMapLoad(std::vector<DeserializedMapObject>& map, SerializedPrefab& record) override;
    bool TryResolve(engine::SceneObject* refObject);
    bool TryResolve();

    static ReceiverTypeCache& ReceiverTypes();
};

}  // namespace bix
