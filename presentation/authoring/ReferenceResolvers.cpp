/*
 * Sets a component field that points at another component, using only names and map indices. Both
 * resolvers check their indices, fetch the placed objects from the map and end in WireReference,
 * which finds both components through the source world's catalog and writes the field through the
 * catalog's own field reader. The objects must therefore be placed, with SceneRef set, before
 * OnAfterMapLoad runs. Each failure is logged and returned as false, and each resolver class keeps
 * one cache of receiver types for all its instances.
 */
#include "presentation/authoring/ReferenceResolvers.h"

#include <string>

#include "data/reflection/AssemblyTypeResolver.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"

namespace bix {

namespace {

// Reads the one reference of a wiring: whatever it names is the receiver component.
class ReceiverReadContext final : public engine::ReadContext {
public:
    // Holds a plain pointer and owns nothing: the receiver has to outlive the read.
    explicit ReceiverReadContext(engine::EngineObject* receiver) : _receiver(receiver) {}
    // The stored reference is ignored, so its content has no influence on which component is
    // handed out.
    engine::EngineObject* resolveObject(const engine::Json&, std::string&) override { return _receiver; }
    std::string lastProblem;

protected:
    // Keeps the text for WireReference's own error line; a later report replaces an earlier one.
    void report(const std::string& line) override { lastProblem = line; }

private:
    engine::EngineObject* _receiver;
};

// The type itself counts as a match, then its bases are followed upwards. A null type, as for a
// component the catalog does not know, gives false.
bool IsOrDerives(const engine::TypeInfo* type, const engine::TypeInfo* wanted) {
    for (; type != nullptr; type = type->base())
        if (type == wanted) return true;
    return false;
}

// Takes components in index order, so with two matches the lower index wins, even if it is a
// derived type and the later one matches exactly.
engine::Component* FirstOfType(const engine::SceneObject& object, const engine::TypeCatalog& catalog,
                               const engine::TypeInfo* type) {
    for (int i = 0; i < object.componentCount(); ++i) {
        engine::Component& c = object.component(i);
        if (IsOrDerives(catalog.of(c), type)) return &c;
    }
    return nullptr;
}

// The first object below `root` (not root itself) with that name, depth-first in child order,
// inactive ones included.
engine::SceneObject* FindDescendant(const engine::SceneObject& root, std::string_view name) {
    // Each child's whole subtree is searched before its next sibling: with children A (holding an
    // X) and X, the X inside A is returned.
    const engine::Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::SceneObject& child = t.child(i)->sceneObject();
        if (child.name() == name) return &child;
        if (engine::SceneObject* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

// True means the index is unusable and has been logged, so callers give up on true. With 3
// objects, 0 to 2 pass while -1 and 3 are reported.
bool OutsideMap(std::int32_t index, const std::vector<DeserializedMapObject>& map, std::string_view who,
                std::string_view what, const engine::EngineObject* object) {
    if (index >= 0 && static_cast<std::size_t>(index) < map.size()) return false;
    engine::Log::error(std::string(who) + ": the " + std::string(what) + " index " + std::to_string(index) +
                           " lies outside the map (" + std::to_string(map.size()) + " objects)",
                       object);
    return true;
}

// The first described type, in module order, with that full name.
const ReflectedType* DescribedNamed(std::string_view fullName) {
    return AssemblyTypeResolver::ResolveClassByType(
        [fullName](const ReflectedType& type) { return type.FullName() == fullName; });
}

// The catalog's entry of the type named in full; none for an interface or a type the catalog
// does not hold (a value type, a container, a marker).
const engine::TypeInfo* ComponentTypeNamed(const engine::TypeCatalog& catalog, std::string_view fullName) {
    const ReflectedType* type = DescribedNamed(fullName);
    // A described type may lack a C++ type, so this is tested before it is dereferenced for the
    // catalog lookup.
    if (type == nullptr || type->IsInterface() || !type->CppType()) return nullptr;
    return catalog.find(*type->CppType());
}

// Why a receiver name gives no component type. A name the catalog holds without its namespace
// gets the full name it should have been given.
std::string NoReceiverType(const engine::TypeCatalog& catalog, std::string_view name) {
    // Called after Resolve gave nothing, to tell a described type without a usable catalog entry
    // from a name nobody describes.
    std::string line = "the type '";
    line += name;
    if (DescribedNamed(name) != nullptr) {
        line += "' is no component type";
        return line;
    }
    line = "there is no type '";
    line += name;
    line += '\'';
    if (AssemblyTypeResolver::Assemblies().empty()) {
        line += " (no program types are described)";
    } else if (const engine::TypeInfo* info = catalog.find(name)) {
        // Goes from the catalog's entry back to the described type by comparing C++ types, as the
        // short name alone does not give the namespace. "SpriteDraw" would thus be answered with
        // 'engine.SpriteDraw'.
        const ReflectedType* type = AssemblyTypeResolver::ResolveClassByType(
            [info](const ReflectedType& t) { return t.CppType() == info->type(); });
        if (type != nullptr) {
            line += " (receiver types are named in full: '";
            line += type->FullName();
            line += "')";
        }
    }
    return line;
}

}  // namespace

const engine::TypeInfo* ReceiverTypeCache::Resolve(const engine::TypeCatalog& catalog, std::string_view fullName) {
    // The remembered entries belong to one catalog, so they are dropped when another asks.
    // Catalogs are told apart by address.
    if (_catalog != &catalog) {
        _types.clear();
        _catalog = &catalog;
    }
    auto it = _types.find(fullName);
    // A failed lookup is stored as null too, so a name described only afterwards stays unfound
    // until the cache is cleared. The key string is built on a miss only.
    if (it == _types.end()) it = _types.emplace(std::string(fullName), ComponentTypeNamed(catalog, fullName)).first;
    return it->second;
}

void ReceiverTypeCache::ResetForTests() {
    _types.clear();
    _catalog = nullptr;
}

bool WireReference(engine::SceneObject& source, std::string_view typeName, std::string_view fieldName,
                   engine::SceneObject& target, std::string_view receiverTypeName, ReceiverTypeCache& cache,
                   std::string_view who) {
    const engine::TypeCatalog& catalog = source.world().catalog();
    auto fail = [&](const std::string& why) {
        engine::Log::error(std::string(who) + ": " + why, &source);
        return false;
    };
    // The source type is looked up by the catalog's name for it, unlike the receiver type, which
    // needs its full described name.
    const engine::TypeInfo* type = catalog.find(typeName);
    engine::Component* component = type != nullptr ? FirstOfType(source, catalog, type) : nullptr;
    if (component == nullptr)
        return fail("the object '" + source.name() + "' has no component '" + std::string(typeName) + "'");
    engine::WriteContext names;
    // Writing the fields out shows whether the field exists before anything is changed. A type
    // without fields gives an empty object and so fails the same test.
    const engine::Json fields = type->hasFields() ? type->writeFields(*component, names) : engine::Json::object();
    if (!fields.contains(fieldName))
        return fail("the component '" + std::string(typeName) + "' has no field '" + std::string(fieldName) + "'");
    const engine::TypeInfo* receiverType = cache.Resolve(catalog, receiverTypeName);
    if (receiverType == nullptr) return fail(NoReceiverType(catalog, receiverTypeName));
    engine::Component* receiver = FirstOfType(target, catalog, receiverType);
    if (receiver == nullptr)
        return fail("the target '" + target.name() + "' has no component '" + std::string(receiverTypeName) + "'");
    ReceiverReadContext context(receiver);
    engine::Json value = engine::Json::object();
    // The value only has to look like a component reference; the 0 selects nothing, since the
    // context answers with the receiver whatever it reads.
    value[std::string(fieldName)] = engine::Json::object({{"cmp", 0}});
    type->readFields(*component, value, context);
    // The reader reports a mismatch through the context instead of a return value, so the count
    // has to be checked after the read.
    if (context.problems > 0)
        return fail("the field '" + std::string(fieldName) + "' of '" + std::string(typeName) + "' cannot hold a '" +
                    std::string(receiverTypeName) + "': " + context.lastProblem);
    return true;
}

bool EditorSceneReferenceResolver::OnAfterMapLoad(std::vector<DeserializedMapObject>& map,
                                                  SerializedPrefab& /*record*/) {
    if (OutsideMap(Value, map, "EditorSceneReferenceResolver", "object", &sceneObject())) return false;
    // A record whose scene object is gone gives null here, which TryResolve reports.
    return TryResolve(map[static_cast<std::size_t>(Value)].Prefab->SceneRef.get());
}

bool EditorSceneReferenceResolver::TryResolve(engine::SceneObject* refObject) {
    if (refObject == nullptr) {
        engine::Log::error("EditorSceneReferenceResolver: refers to no object", &sceneObject());
        return false;
    }
    return WireReference(sceneObject(), TypeName, FieldName, *refObject, ReceiverTypeName, ReceiverTypes(),
                         "EditorSceneReferenceResolver");
}

bool EditorSceneReferenceResolver::TryResolve() { return TryResolve(Test.get()); }

ReceiverTypeCache& EditorSceneReferenceResolver::ReceiverTypes() {
    // Made at the first call and kept for the whole run, so every resolver of this class shares
    // the names found.
    static ReceiverTypeCache cache;
    return cache;
}

bool EditorSceneReferenceResolverScript::OnAfterMapLoad(std::vector<DeserializedMapObject>& map,
                                                        SerializedPrefab& /*record*/) {
    constexpr std::string_view who = "EditorSceneReferenceResolverScript";
    // Stops at the first bad index, so a wrong source hides a wrong target. No scene object is at
    // hand yet to log on.
    if (OutsideMap(SourceObjectIndex, map, who, "source", nullptr) ||
        OutsideMap(TargetObjectIndex, map, who, "target", nullptr))
        return false;
    engine::SceneObject* source = map[static_cast<std::size_t>(SourceObjectIndex)].Prefab->SceneRef.get();
    engine::SceneObject* target = map[static_cast<std::size_t>(TargetObjectIndex)].Prefab->SceneRef.get();
    // A null target skips the search and is reported by TryResolve below.
    if (target != nullptr && !TargetTransformName.empty()) {
        engine::SceneObject* named = FindDescendant(*target, TargetTransformName);
        if (named == nullptr) {
            std::string message(who);
            message += ": the target '";
            message += target->name();
            message += "' has no descendant '";
            message += TargetTransformName;
            message += "'";
            engine::Log::error(message, source);
            return false;
        }
        target = named;
    }
    // The target comes first here, the source second; both are the same pointer type, so a swap
    // would compile.
    return TryResolve(target, source);
}

bool EditorSceneReferenceResolverScript::TryResolve(engine::SceneObject* targetObject,
                                                    engine::SceneObject* sourceObject) {
    if (targetObject == nullptr || sourceObject == nullptr) {
        // With the source missing, the line is logged on no object.
        engine::Log::error("EditorSceneReferenceResolverScript: refers to no object", sourceObject);
        return false;
    }
    return WireReference(*sourceObject, TypeName, FieldName, *targetObject, ReceiverTypeName, ReceiverTypes(),
                         "EditorSceneReferenceResolverScript");
}

ReceiverTypeCache& EditorSceneReferenceResolverScript::ReceiverTypes() {
    static ReceiverTypeCache cache;
    return cache;
}

}  // namespace bix
