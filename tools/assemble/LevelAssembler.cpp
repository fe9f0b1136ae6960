#include "tools/assemble/LevelAssembler.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/Map.h"
#include "data/reflection/AssemblyTypeResolver.h"
#include "data/reflection/TypeRegistry.h"
#include "data/storage/JsonCodec.h"
#include "data/stored/JsonEntityExtension.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "data/templates/RuntimeEntityBehaviour.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "main/ProgramTypes.h"
#include "presentation/authoring/AuthoringComponents.h"
#include "presentation/authoring/ReferenceResolvers.h"
#include "presentation/authoring/SerializedMap.h"

namespace bix {

namespace {

// Bounds of a stored map: the whole text, its nesting, the objects (a spawn's limit) and the keys
// of one record; and of the field text of one stored component.
constexpr JsonLimits MapLimits{std::size_t{64} << 20, 32, engine::World::kMaxSpawnObjects, 128};
constexpr JsonLimits ComponentLimits{std::size_t{1} << 20, 16, 65536, 256};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Every component of the object and its descendants, inactive ones included, that is a T.
template <class T>
std::vector<T*> InTree(const engine::SceneObject& root) {
    std::vector<T*> found;
    root.findAllInTree(found, true);
    return found;
}

template <class T>
bool HasInTree(const engine::SceneObject& root) {
    return root.findInTree<T>(true) != nullptr;
}

// Components that finish themselves when the scene loads; their work is left to the load.
bool FinishedByTheLoad(engine::Component& component) {
    return dynamic_cast<engine::LoadedFieldsReceiver*>(&component) != nullptr;
}

// The components of the tree (inactive ones included) that are a Hook and not finished by the
// load, found before any of them runs: a hook may destroy other components of the tree.
template <class Hook>
std::vector<std::pair<engine::Ref<engine::Component>, Hook*>> HooksInTree(const engine::SceneObject& root) {
    std::vector<std::pair<engine::Ref<engine::Component>, Hook*>> hooks;
    for (engine::Component* component : InTree<engine::Component>(root))
        if (auto* hook = dynamic_cast<Hook*>(component); hook != nullptr && !FinishedByTheLoad(*component))
            hooks.emplace_back(component, hook);
    return hooks;
}

// Names the objects and components of the written scene by their ids; a reference that leaves
// the scene or an asset without a path cannot be written and counts as a problem.
class SceneNames final : public engine::WriteContext {
public:
    std::map<const engine::EngineObject*, int> ids;
    std::vector<std::string> problems;

    engine::Json nameObject(const engine::EngineObject* object) override {
        if (object == nullptr) return nullptr;
        auto it = ids.find(object);
        if (it == ids.end()) {
            problems.push_back("refers to " + Quoted(object->logName()) + ", which is not in the level");
            return nullptr;
        }
        engine::Json j = engine::Json::object();
        j[dynamic_cast<const engine::SceneObject*>(object) ? "obj" : "cmp"] = it->second;
        return j;
    }
    engine::Json nameAsset(const std::shared_ptr<engine::Asset>& asset) override {
        if (asset && asset->assetPath().empty()) problems.push_back("holds an asset made in code, which has no file");
        return WriteContext::nameAsset(asset);
    }
};

class Assembly {
public:
    Assembly(engine::World& world, std::string_view mapFile, int& failures)
        : _world(world), _catalog(world.catalog()), _mapFile(mapFile), _failures(failures) {}

    // Newest first: each placed object is then the last root of its scene, taken off the end of the
    // scene's list, so that the teardown is linear in the objects.
    ~Assembly() {
        for (auto placed = _placed.rbegin(); placed != _placed.rend(); ++placed)
            if (engine::SceneObject* o = placed->get()) _world.destroyNow(*o);
    }

    bool Run(std::string_view mapText, std::string& sceneText) {
        if (!Read(mapText)) return false;
        for (std::size_t i = 0; i < _map.Prefabs.size(); ++i) {
            Place(i);
            if (!WithinObjectBounds(i)) return false;
        }
        if (_failures > 0) return false;
        _objects.reserve(_map.Prefabs.size());
        for (std::size_t i = 0; i < _map.Prefabs.size(); ++i)
            _objects.emplace_back(_map.Prefabs[i], *_placed[i].get(), _game.CreateEntity(), _database,
                                  [this](DatabaseContext& db, std::string_view name) { return Template(db, name); });
        AfterDeserialize();
        ApplyLayers();
        AfterMapLoad();
        if (_failures > 0) return false;
        std::vector<engine::Ref<RuntimeEntityBehaviour>> baked;
        for (std::size_t i = 0; i < _objects.size(); ++i) Bake(i, baked);
        Strip();
        engine::SceneObject* root = MapRoot();
        if (root == nullptr || _failures > 0) return false;
        root->findOrAdd<RuntimeEntityInitializerBehaviour>().Entities = std::move(baked);
        return Write(*root, sceneText);
    }

private:
    void Fail(std::string_view message, const engine::EngineObject* object = nullptr) {
        ++_failures;
        engine::Log::error(_mapFile + ": " + std::string(message), object);
    }
    void Fail(std::size_t index, const engine::SceneObject* object, std::string_view message) {
        const std::string name = object != nullptr ? object->name() : std::string();
        Fail("object " + std::to_string(index) + " " + Quoted(name) + ": " + std::string(message), object);
    }

    bool Read(std::string_view mapText) {
        Json json;
        std::string error;
        if (!ParseBoundedJson(mapText, json, error, MapLimits) || !ReadJsonValue(json, _map, error)) {
            Fail("is not a stored map: " + error);
            return false;
        }
        return true;
    }

    // The placed object and, for an instance, the template it came from, for the bounds' messages.
    std::string Through(std::size_t index) const {
        const std::string& path = _map.Prefabs[index].Prefab.Path;
        return path.empty() ? std::string() : ", through template " + Quoted(path);
    }

    // The game's bound of a file, applied as the objects are placed so that a map far past it
    // stops before it takes the memory: the objects placed so far take at least that many bytes
    // (each as short as an object can be written). The bound on the objects of one scene load is
    // never reached first: that many objects take more bytes than a file may hold.
    bool WithinObjectBounds(std::size_t index) {
        engine::SceneObject* placed = _placed[index].get();
        if (placed == nullptr) return true;
        _objectCount += TreeSize(*placed);
        if (_objectCount * ShortestObjectBytes() > engine::AssetStore::kMaxFileBytes) {
            Fail(index, placed, TooLarge() + Through(index));
            return false;
        }
        return true;
    }

    static std::size_t TreeSize(const engine::SceneObject& o) {
        std::size_t count = 1;
        for (int i = 0; i < o.transform().childCount(); ++i) count += TreeSize(o.transform().child(i)->sceneObject());
        return count;
    }

    static std::string TooLarge() {
        return "the scene would be larger than " + std::to_string(engine::AssetStore::kMaxFileBytes) +
               " bytes, the limit of a file the game reads";
    }

    // The bytes of the shortest object the scene can hold, as written: no name, no component, at
    // the origin unrotated and unscaled, with the smallest id; every object takes at least that.
    std::size_t ShortestObjectBytes() {
        if (_shortestObject == 0) {
            engine::SceneObject& probe = _world.create("");
            SceneNames names;
            names.ids[&probe] = 1;
            _shortestObject = ObjectText(Describe(probe, names)).size() + 2;  // and the separator ",\n"
            _world.destroyNow(probe);
        }
        return _shortestObject;
    }

    // Step 1.
    void Place(std::size_t index) {
        SerializedPrefab& record = _map.Prefabs[index];
        engine::SceneObject* object = nullptr;
        if (record.Prefab.Path.empty()) {
            object = &_world.create(record.Prefab.Name.empty() ? "Object" : record.Prefab.Name);
            object->transform().setLocalPose(record.Position, record.Rotation);
        } else {
            engine::AssetFailure failure;
            auto source = _world.assets().load<engine::ObjectTemplate>(record.Prefab.Path, &failure);
            if (source) object = _world.spawnAt(*source, record.Position, record.Rotation);
            if (object == nullptr) {
                Fail(index, nullptr,
                     "the object template " + Quoted(record.Prefab.Path) + " cannot be placed" +
                         (failure.reason.empty() ? std::string() : ": " + failure.reason));
                _placed.emplace_back();
                return;
            }
            if (!record.Prefab.Name.empty()) object->rename(record.Prefab.Name);
        }
        object->transform().setLocalScale(record.Scale);
        _placed.emplace_back(object);
        record.SceneRef = engine::Ref<engine::SceneObject>(object);
        for (const DeletedComponent& deleted : record.DeletedComponents) {
            engine::Component* c = OfTypeName(*object, deleted.Name);
            if (c == nullptr)
                Fail(index, object, "the deleted component " + Quoted(deleted.Name) + " is not on the object");
            else
                _world.destroyNow(*c);
        }
        for (const SerializedComponent& stored : record.Components) SetComponent(index, *object, stored);
    }

    engine::Component* OfTypeName(const engine::SceneObject& object, std::string_view name) const {
        for (int i = 0; i < object.componentCount(); ++i) {
            const engine::TypeInfo* info = _catalog.of(object.component(i));
            if (info != nullptr && info->name() == name && !object.component(i).pendingDestroy())
                return &object.component(i);
        }
        return nullptr;
    }

    void SetComponent(std::size_t index, engine::SceneObject& object, const SerializedComponent& stored) {
        const std::string what = "the stored component " + Quoted(stored.Name);
        engine::SceneObject* holder = &object;
        std::string_view path = stored.RelativePath;
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            engine::Transform* child = holder->transform().find(path.substr(0, slash));
            if (child == nullptr) {
                Fail(index, &object, what + ": there is no child " + Quoted(stored.RelativePath));
                return;
            }
            holder = &child->sceneObject();
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        const engine::TypeInfo* info = _catalog.find(stored.Name);
        if (info == nullptr || !info->creatable()) {
            Fail(index, &object, what + ": there is no such component type");
            return;
        }
        Json fields;
        std::string error;
        if (!stored.Json.empty() && !ParseBoundedJson(stored.Json, fields, error, ComponentLimits)) {
            Fail(index, &object, what + ": its fields cannot be read: " + error);
            return;
        }
        if (stored.Json.empty()) fields = Json::object();
        if (!fields.is_object()) {
            Fail(index, &object, what + ": its fields are not a JSON object");
            return;
        }
        engine::Component* component = OfTypeName(*holder, stored.Name);
        if (component == nullptr) component = &holder->addComponent(info->create(), info->frameHooks());
        engine::WriteContext names;
        const Json known = info->hasFields() ? info->writeFields(*component, names) : Json::object();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (!known.contains(it.key())) {
                Fail(index, &object, what + " has no field " + Quoted(it.key()));
                return;
            }
        engine::AssetReadContext context(_world.assets());
        context.where = _mapFile + ": object " + std::to_string(index) + " " + Quoted(object.name()) + ": " + what;
        if (info->hasFields()) info->readFields(*component, fields, context);
        if (context.problems > 0) Fail(index, &object, what + ": some of its fields do not fit (see above)");
    }

    // Step 2's template lookup: the entity template of that name, added to the context.
    DatabaseEntity* Template(DatabaseContext& database, std::string_view name) {
        if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) return nullptr;
        // Many objects share a name that no template has: its file is looked for once.
        if (_noTemplate.contains(std::string(name))) return nullptr;
        engine::AssetFailure failure;
        const std::string path = "Generated/Database/" + std::string(name);
        auto text = _world.assets().load<engine::TextAsset>(path, &failure);
        if (!text) {
            if (failure.missing)
                _noTemplate.emplace(name);
            else
                Fail("the template " + path + " cannot be read: " + failure.reason);
            return nullptr;
        }
        const std::optional<JsonEntity> stored = JsonEntity::TryDeserialize(text->text, path);
        if (!stored) {
            Fail("the template " + path + " is not a stored entity");
            return nullptr;
        }
        DatabaseEntity* entity = database.CreateEntity();
        JsonEntityExtension::ApplyBlueprint(*entity, database, *stored, false);
        return entity;
    }

    // Step 3.
    void AfterDeserialize() {
        for (std::size_t i = 0; i < _objects.size(); ++i)
            for (auto& [component, hook] : HooksInTree<IAfterDeserialize>(*_objects[i].sceneObject))
                if (component.get() != nullptr) Guarded(i, [hook = hook] { hook->OnAfterDeserialize(); });
    }

    // Step 4.
    void ApplyLayers() {
        for (std::size_t i = 0; i < _objects.size(); ++i)
            for (AddLayerIndexComponent* layer : InTree<AddLayerIndexComponent>(*_objects[i].sceneObject))
                if (!layer->Apply()) ++_failures;
    }

    // Step 5.
    void AfterMapLoad() {
        for (std::size_t i = 0; i < _objects.size(); ++i)
            for (IAfterMapLoad* hook : InTree<IAfterMapLoad>(*_objects[i].sceneObject))
                Guarded(i, [&] { return hook->OnAfterMapLoad(_objects, *_objects[i].Prefab); });
        SerializedPrefab none;
        for (EditorSceneReferenceResolverScript& script : _map.IAfterMapLoadScripts) {
            const std::int32_t source = script.SourceObjectIndex;
            const bool inMap = source >= 0 && static_cast<std::size_t>(source) < _objects.size();
            SerializedPrefab& record = inMap ? *_objects[static_cast<std::size_t>(source)].Prefab : none;
            try {
                if (!script.OnAfterMapLoad(_objects, record)) ++_failures;
            } catch (const std::exception& e) {
                Fail(std::string("a map resolver failed: ") + e.what());
            }
        }
    }

    // Runs one hook of object i; a false result or an exception is a failure.
    template <class F>
    void Guarded(std::size_t i, F&& hook) {
        try {
            if constexpr (std::is_same_v<decltype(hook()), bool>) {
                if (!hook()) ++_failures;
            } else {
                hook();
            }
        } catch (const std::exception& e) {
            Fail(i, _objects[i].sceneObject, std::string("an authoring hook failed: ") + e.what());
        }
    }

    // Step 6.
    void Bake(std::size_t i, std::vector<engine::Ref<RuntimeEntityBehaviour>>& baked) {
        DeserializedMapObject& placed = _objects[i];
        engine::SceneObject& object = *placed.sceneObject;
        GameEntity* entity = placed.GameEntity;
        DatabaseEntity* dbEntity = placed.DatabaseEntity;
        Guarded(i, [&] {
            if (dbEntity != nullptr && dbEntity->hasID()) entity->ReplaceID(dbEntity->iD()->ID);
            if (HasInTree<AddCopyDatabaseEntityComponent>(object)) {
                if (dbEntity == nullptr)
                    Fail(i, &object, "AddCopyDatabaseEntityComponent: no entity template has the object's name");
                else
                    DatabaseToGameConverter::Convert(dbEntity, entity);
            }
            for (IAddPrefabComponent* add : InTree<IAddPrefabComponent>(object))
                add->AddPrefabComponent(dynamic_cast<engine::Component*>(add), entity);
            for (AddDroneComponent* drone : InTree<AddDroneComponent>(object)) entity->ReplaceDroneType(drone->Type);
            if (HasInTree<AddEnemyComponent>(object)) entity->isEnemy(true);
            if (HasInTree<AddSavePositionComponent>(object)) entity->ReplacePosition(object.transform().position());
            for (AddWaypointsComponent* waypoints : InTree<AddWaypointsComponent>(object))
                entity->ReplaceWaypoint(std::make_shared<std::vector<Vector3>>(waypoints->Waypoints), 0, 0.0f, 0.0f,
                                        waypoints->IsCircle, true, true);
            if (HasInTree<PersistentEntityBehaviour>(object)) entity->isPersistent(true);
            for (ISerializeRuntimeComponent* runtime : InTree<ISerializeRuntimeComponent>(object))
                runtime->OnSerializeRuntimeComponent(dbEntity, entity);
        });
        if (entity->GetComponentIndices().empty()) return;
        RuntimeEntityBehaviour& behaviour = object.findOrAdd<RuntimeEntityBehaviour>();
        behaviour.SerializedJsonEntity = JsonEntity::CreateNew(entity).Serialize();
        baked.emplace_back(&behaviour);
    }

    // Step 7.
    void Strip() {
        for (DeserializedMapObject& placed : _objects)
            for (auto& [component, strippable] : HooksInTree<IStrippable>(*placed.sceneObject))
                if (engine::Component* live = component.get()) _world.destroyNow(*live);
    }

    engine::SceneObject* MapRoot() {
        engine::SceneObject* root = nullptr;
        for (std::size_t i = 0; i < _objects.size(); ++i) {
            engine::SceneObject* object = _objects[i].sceneObject;
            if (object->find<Map>() == nullptr) continue;
            if (root != nullptr)
                Fail(i, object, "a second object with Map; the level has one, on " + Quoted(root->name()));
            else
                root = object;
        }
        if (root == nullptr) Fail("no placed object carries Map (the level's index)");
        return root;
    }

    // Step 8. Written object by object, so that a scene past the game's bounds stops at the
    // placed object that passes them (the objects with a physics body, the bytes of a file) before
    // it is held whole. What was written must then be read back by the game's own reader (its
    // nesting bound included) and fit its bounds of one scene load.
    bool Write(engine::SceneObject& root, std::string& sceneText) {
        // The placed objects with the map's first, each with its tree.
        std::vector<std::size_t> tops;
        for (std::size_t i = 0; i < _objects.size(); ++i)
            if (_objects[i].sceneObject == &root)
                tops.insert(tops.begin(), i);
            else
                tops.push_back(i);
        std::vector<std::vector<engine::SceneObject*>> trees(tops.size());
        SceneNames names;
        int next = 1;
        for (std::size_t t = 0; t < tops.size(); ++t) {
            Collect(*_objects[tops[t]].sceneObject, trees[t]);
            for (engine::SceneObject* o : trees[t]) {
                names.ids[o] = next++;
                for (int c = 0; c < o->componentCount(); ++c)
                    if (!dynamic_cast<engine::Transform*>(&o->component(c))) names.ids[&o->component(c)] = next++;
            }
        }
        std::string text = "{\n \"kind\": \"scene\",\n \"version\": 1,\n \"objects\": [";
        std::size_t bodies = 0;
        bool first = true;
        for (std::size_t t = 0; t < tops.size(); ++t) {
            const std::size_t index = tops[t];
            for (engine::SceneObject* o : trees[t]) {
                if (MakesBody(*o)) ++bodies;
                WithinPlacementRanges(index, *o);
                text += first ? "\n  " : ",\n  ";
                first = false;
                text += ObjectText(Describe(*o, names));
            }
            if (bodies > engine::World::kMaxSceneBodies) {
                Fail(index, _objects[index].sceneObject,
                     "the scene would make more than " + std::to_string(engine::World::kMaxSceneBodies) +
                         " objects with a physics body, the limit for one scene load" + Through(index));
                return false;
            }
            if (text.size() + kSceneEnd.size() > engine::AssetStore::kMaxFileBytes) {
                Fail(index, _objects[index].sceneObject, TooLarge() + Through(index));
                return false;
            }
        }
        if (_failures > 0) return false;
        text += kSceneEnd;
        // The game's own reader must take what was written, and its load must take the objects.
        engine::SceneLayout layout;
        std::string error;
        if (!engine::parseSceneLayout(text, "the assembled scene", false, layout, error)) {
            Fail("the assembled scene cannot be read back: " + error);
            return false;
        }
        if (!_world.fitsSceneLoad(layout, _mapFile + ": the assembled scene")) {
            ++_failures;
            return false;
        }
        sceneText = std::move(text);
        return true;
    }

    static constexpr std::string_view kSceneEnd = "\n ]\n}\n";

    // The game refuses to place an object whose position or scale lies outside the scene reader's
    // ranges, at every load: such a scene is not written. Named by the map object (and the child).
    void WithinPlacementRanges(std::size_t index, const engine::SceneObject& o) {
        engine::SceneObject* top = _objects[index].sceneObject;
        const std::string its = &o == top ? "its " : "its child " + Quoted(o.name()) + ": its ";
        double refused = 0.0;
        if (!engine::positionAdmitted(o.transform().localPosition(), refused))
            Fail(index, top, its + "Position " + engine::positionRefusal(refused) + ", which the game refuses");
        if (!engine::scaleAdmitted(o.transform().localScale(), refused))
            Fail(index, top, its + "Scale " + engine::scaleRefusal(refused) + ", which the game refuses");
    }

    // An object of the scene's list as the whole scene's text holds it: indented two levels.
    static std::string ObjectText(const Json& object) {
        const std::string plain = object.dump(1);
        std::string indented;
        indented.reserve(plain.size() + plain.size() / 8);
        for (const char c : plain) {
            indented += c;
            if (c == '\n') indented += "  ";
        }
        return indented;
    }

    // Whether the game counts the object against its bound of bodies: it holds a component whose
    // type gives it a physics body.
    bool MakesBody(const engine::SceneObject& o) const {
        for (int i = 0; i < o.componentCount(); ++i)
            if (const engine::TypeInfo* info = _catalog.of(o.component(i)); info != nullptr && info->physicsBody())
                return true;
        return false;
    }

    static void Collect(engine::SceneObject& o, std::vector<engine::SceneObject*>& order) {
        order.push_back(&o);
        for (int i = 0; i < o.transform().childCount(); ++i) Collect(o.transform().child(i)->sceneObject(), order);
    }

    Json Describe(engine::SceneObject& o, SceneNames& names) {
        Json j = Json::object();
        j["id"] = names.ids[&o];
        j["name"] = o.name();
        if (o.layer() != 0) j["layer"] = o.layer();
        if (!o.activeSelf()) j["active"] = false;
        if (o.staticHint) j["static"] = true;
        if (engine::Transform* parent = o.transform().parent()) j["parent"] = names.ids[&parent->sceneObject()];
        const engine::Transform& t = o.transform();
        const engine::Vec3 p = t.localPosition(), s = t.localScale();
        const engine::Quat q = t.localRotation();
        j["transform"] = Json::object({{"pos", Json::array({p.x, p.y, p.z})},
                                       {"rot", Json::array({q.x, q.y, q.z, q.w})},
                                       {"scale", Json::array({s.x, s.y, s.z})}});
        Json components = Json::array();
        for (int i = 0; i < o.componentCount(); ++i) {
            engine::Component& c = o.component(i);
            if (dynamic_cast<engine::Transform*>(&c)) continue;
            const engine::TypeInfo* info = _catalog.of(c);
            if (info == nullptr || !info->creatable()) {
                Fail("the object " + Quoted(o.name()) + " holds a component of a type the game does not know", &o);
                continue;
            }
            Json component = Json::object();
            component["id"] = names.ids[&c];
            component["type"] = info->name();
            if (auto* script = dynamic_cast<engine::Script*>(&c); script && !script->enabled())
                component["enabled"] = false;
            if (info->hasFields()) component["fields"] = info->writeFields(c, names);
            for (const std::string& problem : names.problems)
                Fail("the object " + Quoted(o.name()) + ": its " + info->name() + " " + problem, &o);
            names.problems.clear();
            components.push_back(std::move(component));
        }
        j["components"] = std::move(components);
        return j;
    }

    engine::World& _world;
    const engine::TypeCatalog& _catalog;
    std::string _mapFile;
    int& _failures;
    SerializedMap _map;
    std::vector<engine::Ref<engine::SceneObject>> _placed;
    GameContext _game;
    DatabaseContext _database;
    std::vector<DeserializedMapObject> _objects;
    std::size_t _objectCount = 0;
    std::size_t _shortestObject = 0;
    std::unordered_set<std::string> _noTemplate;  // object names without an entity template
};

}  // namespace

LevelAssembler::LevelAssembler(engine::World& world) : _world(world) {}

LevelAssembler::~LevelAssembler() = default;

bool LevelAssembler::Assemble(std::string_view mapText, std::string_view mapFile, std::string& sceneText) {
    _failures = 0;
    sceneText.clear();
    // Objects made while a wake batch is open stay asleep: no script hook of theirs runs.
    _world.beginWakeBatch();
    bool ok = false;
    try {
        if (_types == nullptr) {
            auto types = std::make_unique<TypeRegistry>();
            DescribeProgramTypes(*types, _world.catalog());
            _types = std::move(types);
        }
        AssemblyTypeResolver::UseRegistry(_types.get());
        Assembly assembly(_world, mapFile, _failures);
        ok = assembly.Run(mapText, sceneText) && _failures == 0;
    } catch (const std::exception& e) {
        ++_failures;
        engine::Log::error(std::string(mapFile) + ": the assembly failed: " + e.what());
    }
    // The registry is this assembler's; the resolver must not keep it past the call.
    AssemblyTypeResolver::UseRegistry(nullptr);
    _world.endWakeBatch();
    if (!ok) sceneText.clear();
    return ok;
}

}  // namespace bix
