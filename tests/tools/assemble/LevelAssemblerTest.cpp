#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/Map.h"
#include "data/reflection/AssemblyTypeResolver.h"
#include "data/reflection/TypeRegistry.h"
#include "data/templates/RuntimeEntityBehaviour.h"
#include "data/templates/ViewToEntityService.h"
#include "engine/core/Json.h"
#include "engine/physics2d/Body2D.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/testing/Harness.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "main/ProgramTypes.h"
#include "presentation/authoring/AuthoringComponents.h"
#include "presentation/authoring/ReferenceResolvers.h"
#include "presentation/camera/CameraAuthoring.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/view/ScenaViewService.h"
#include "presentation/views/MirrorViews.h"
#include "presentation/views/PickupViews.h"
#include "tools/assemble/LevelAssembler.h"

namespace bix {
namespace {

// A soldier with a body, a box, a listener the map deletes and an inactive child with a circle; a
// food with a sprite child.
constexpr const char* kSoldier = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"Soldier","layer":10,"components":[{"id":2,"type":"Body2D"},{"id":3,"type":"BoxShape2D"},
    {"id":4,"type":"PositionEntityListenerBehaviour"}]},
  {"id":5,"name":"Eyes","parent":1,"active":false,"components":[{"id":6,"type":"CircleShape2D"}]}]})";
constexpr const char* kFood = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"BixFood","components":[{"id":2,"type":"BixFoodViewBehaviour"}]},
  {"id":3,"name":"Sprite","parent":1,"components":[{"id":4,"type":"SpriteDraw"}]}]})";

constexpr const char* kDropZone = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"DropZone","components":[{"id":2,"type":"Body2D","fields":{"type":2}},
    {"id":3,"type":"BoxShape2D","fields":{"trigger":true}}]}]})";
constexpr const char* kMarker =
    R"({"kind":"template","version":1,"objects":[{"id":1,"name":"Marker","components":[{"id":2,"type":"Marker"}]}]})";

// A stored component: its type, the path to the child that holds it, its fields.
std::string Component(const std::string& name, const std::string& fields, const std::string& path = "") {
    engine::Json j = engine::Json::object();
    j["Name"] = name;
    j["RelativePath"] = path;
    j["Json"] = fields;
    return j.dump();
}

std::string Prefab(const std::string& path, const std::string& name, const std::string& position,
                   const std::vector<std::string>& components, const std::string& deleted = "") {
    std::string list;
    for (const std::string& c : components) list += (list.empty() ? "" : ",") + c;
    return R"({"Prefab":{"Name":")" + name + R"(","Path":")" + path + R"("},"Position":)" + position +
           R"(,"Components":[)" + list + R"(],"DeletedComponents":[)" + deleted + "]}";
}

const std::string kSection = R"({"Path":[{"x":0,"y":1,"z":-8},{"x":9,"y":1,"z":-8}],"MinY":-1,"MaxY":1})";

// One of each authoring component, both resolvers, the level marker and the persistent marker:
// 0 the level, 1 the soldier, 2 the food, 3 a drop zone, 4 and 5 two camera sections.
std::vector<std::string> Objects() {
    return {
        Prefab("", "Level", R"({"x":0,"y":0,"z":0})", {Component("Map", R"({"MapIndex":3})")}),
        Prefab("Prefabs/Soldier", "", R"({"x":4,"y":1,"z":0})",
               {Component("AddEnemyComponent", "{}"), Component("AddSightComponent", "{}"),
                Component("AddVisibilityRangeComponent", R"({"Left":-2,"Right":9})"),
                Component("AddDroneComponent", R"({"Type":2})"),
                Component("AddWaypointsComponent", R"({"Waypoints":[{"x":1,"y":2,"z":0}],"IsCircle":true})"),
                Component("AddSavePositionComponent", ""), Component("AddRemoveCollidersComponent", ""),
                Component("AddKeepCollidersComponent", ""), Component("AddLayerIndexComponent", R"({"LayerIndex":1})"),
                Component("AddCopyDatabaseEntityComponent", "")},
               R"({"Name":"PositionEntityListenerBehaviour"})"),
        Prefab(
            "Prefabs/Food", "", R"({"x":6,"y":0.5,"z":0})",
            {Component(
                 "AddComponentBehaviour",
                 R"({"SerializedJsonEntity":"{\"d\":[{\"e\":19,\"f\":\"{\\\"Heal\\\":2.0}\"},{\"e\":17,\"f\":\"{}\"}]}"})"),
             Component("AddHealComponent", R"({"Heal":5})"), Component("AddComponentHelper", "{}"),
             Component("AddSavePositionComponent", "")}),
        Prefab(
            "Prefabs/DropZone", "", R"({"x":10,"y":2,"z":0})",
            {Component(
                 "AddDropZoneComponent",
                 R"({"MaxHealth":3,"MaxQuantity":2,"Center":{"x":-1,"y":-1,"z":0},"Size":{"x":4,"y":2},"MarkerPosition":{"x":0,"y":1,"z":0}})"),
             Component("PersistentEntityBehaviour", "")}),
        Prefab(
            "", "SectionA", R"({"x":0,"y":0,"z":0})",
            {Component("CameraSectionBehaviour", kSection),
             Component(
                 "EditorSceneReferenceResolver",
                 R"({"TypeName":"CameraSectionBehaviour","FieldName":"Next","ReceiverTypeName":"bix.CameraSectionBehaviour","Value":5})")}),
        Prefab("", "SectionB", R"({"x":9,"y":0,"z":0})", {Component("CameraSectionBehaviour", kSection)}),
    };
}

const std::string kScripts =
    R"({"SourceObjectIndex":5,"TargetObjectIndex":4,"TypeName":"CameraSectionBehaviour","FieldName":"Previous","ReceiverTypeName":"bix.CameraSectionBehaviour"},)"
    R"({"SourceObjectIndex":2,"TargetObjectIndex":2,"TypeName":"BixFoodViewBehaviour","FieldName":"ColorRenderer","TargetTransformName":"Sprite","ReceiverTypeName":"engine.SpriteDraw"})";

std::string MapText(const std::vector<std::string>& objects, const std::string& scripts = kScripts) {
    std::string list;
    for (const std::string& o : objects) list += (list.empty() ? "" : ",") + o;
    return R"({"Prefabs":[)" + list + R"(],"IAfterMapLoadScripts":[)" + scripts + "]}";
}

class LevelAssemblerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        Reset();
        world().catalog().add<Map>("Map");
        RegisterMainTypes(world().catalog());
        writeResource("Prefabs/Soldier.tpl.json", kSoldier);
        writeResource("Prefabs/Food.tpl.json", kFood);
        writeResource("Prefabs/DropZone.tpl.json", kDropZone);
        writeResource("Marker.tpl.json", kMarker);
        writeResource("Generated/Database/Soldier.json",
                      R"({"d":[{"e":21,"f":"{\"ID\":300}"},{"e":26,"f":"{\"MaxHealth\":3.0}"}]})");
        writeResource("Generated/Database/BixFood.json", R"({"d":[{"e":21,"f":"{\"ID\":71}"}]})");
        harness.boot();
        BixConfiguration::Instance()->Layers = {0.0f, 0.75f};
    }
    void TearDown() override {
        // The views of a loaded level let go of their entities before the contexts go.
        if (level != nullptr) world().unloadScene(*level);
        Services::ViewToEntityService = nullptr;
        Reset();
    }
    static void Reset() {
        BixConfiguration::ResetForTests();
        AddComponentBehaviour::ResetForTests();
        EditorSceneReferenceResolver::ReceiverTypes().ResetForTests();
        EditorSceneReferenceResolverScript::ReceiverTypes().ResetForTests();
        AssemblyTypeResolver::ResetForTests();
        Contexts::ResetSharedInstanceForTests();
    }

    bool Assemble(const std::string& map, std::string& scene) {
        LevelAssembler assembler(world());
        const bool ok = assembler.Assemble(map, "Level3.map.json", scene);
        EXPECT_EQ(ok, assembler.failures() == 0);
        return ok;
    }

    engine::Scene* level = nullptr;

    static GameEntity* Baked(const engine::SceneObject& object) {
        for (GameEntity* e : Contexts::sharedInstance().game().GetEntities())
            if (e->hasView() && e->view()->Value != nullptr && e->view()->Value->ToString() == object.name()) return e;
        return nullptr;
    }
};

TEST_F(LevelAssemblerTest, AMapWithOneOfEachBecomesASceneTheGameLoadsTheSameTwice) {
    std::string scene;
    ASSERT_TRUE(Assemble(MapText(Objects()), scene)) << (log().entries.empty() ? "" : log().entries[0].message);
    std::string again;
    ASSERT_TRUE(Assemble(MapText(Objects()), again));
    EXPECT_EQ(scene, again);
    EXPECT_EQ(world().findFirst<Map>(true), nullptr);  // the assembly leaves nothing behind

    // Nothing strippable is left in the level.
    for (const char* stripped :
         {"AddComponentHelper", "AddCopyDatabaseEntityComponent", "AddDropZoneComponent", "AddHealComponent",
          "AddKeepCollidersComponent", "AddLayerIndexComponent", "AddRemoveCollidersComponent", "AddSightComponent",
          "AddVisibilityRangeComponent", "EditorSceneReferenceResolver"})
        EXPECT_EQ(scene.find(std::string("\"") + stripped + "\""), std::string::npos) << stripped;

    engine::SceneLayout layout;
    std::string error;
    ASSERT_TRUE(engine::parseSceneLayout(scene, "BakedLevel3.scene.json", false, layout, error)) << error;
    ASSERT_EQ(layout.objects.size(), 8u);  // six placed objects, the soldier's eyes and the food's sprite
    EXPECT_EQ(layout.objects[0].name, "Level");
    log().clear();
    level = &world().createScene("BakedLevel3");
    ASSERT_TRUE(world().instantiate(layout, *level, "BakedLevel3.scene.json"));
    ScenaViewService service;
    service.Initialize(Contexts::sharedInstance());
    Services::ViewToEntityService = &service;
    engine::SceneObject& root = *level->root(0);
    ASSERT_NE(root.find<Map>(), nullptr);
    EXPECT_EQ(root.find<Map>()->MapIndex, 3);
    RuntimeEntityInitializerBehaviour* initializer = root.find<RuntimeEntityInitializerBehaviour>();
    ASSERT_NE(initializer, nullptr);
    // The templates written in SetUp, as the game holds them once loaded (a baked ID without one is
    // reported).
    for (const int kind : {300, 71}) Contexts::sharedInstance().database().CreateEntity()->AddID(kind);
    initializer->Initialize();
    for (const engine::LogEntry& entry : log().entries)
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 0);
    ASSERT_EQ(Contexts::sharedInstance().game().GetEntities().size(), 5u);  // all but the level

    auto named = [&](const char* name) {
        for (int i = 0; i < level->rootCount(); ++i)
            if (level->root(i)->name() == name) return level->root(i);
        return static_cast<engine::SceneObject*>(nullptr);
    };
    engine::SceneObject* soldierObject = named("Soldier");
    ASSERT_NE(soldierObject, nullptr);
    std::vector<engine::Shape2D*> colliders;
    soldierObject->findAllInTree(colliders, true);
    EXPECT_TRUE(colliders.empty());
    EXPECT_EQ(soldierObject->find<PositionEntityListenerBehaviour>(), nullptr);
    EXPECT_EQ(soldierObject->transform().position(), engine::Vec3(4, 1, 0.75f));
    GameEntity* soldier = Baked(*soldierObject);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->iD()->ID, 300);
    EXPECT_EQ(soldier->maxHealth()->MaxHealth, 3.0f);  // copied from its template
    EXPECT_TRUE(soldier->isEnemy());
    EXPECT_TRUE(soldier->isSight());
    EXPECT_EQ(soldier->visibilityRange()->Right, 9.0f);
    EXPECT_EQ(soldier->droneType()->Type, DroneType::Patrol);
    EXPECT_TRUE(soldier->waypoint()->IsCircle);
    EXPECT_EQ(*soldier->waypoint()->Points, (std::vector<engine::Vec3>{{1, 2, 0}}));
    EXPECT_EQ(soldier->position()->Position, engine::Vec3(4, 1, 0.75f));

    engine::SceneObject* foodObject = named("BixFood");
    ASSERT_NE(foodObject, nullptr);
    GameEntity* food = Baked(*foodObject);
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->iD()->ID, 71);
    EXPECT_EQ(food->heal()->Heal, 5.0f);  // the runtime contribution comes after the stored components
    EXPECT_TRUE(food->isEnemy());
    EXPECT_EQ(food->position()->Position, engine::Vec3(6, 0.5f, 0));
    ASSERT_NE(foodObject->find<BixFoodViewBehaviour>()->ColorRenderer.get(), nullptr);
    EXPECT_EQ(&foodObject->find<BixFoodViewBehaviour>()->ColorRenderer->sceneObject(),
              &foodObject->transform().find("Sprite")->sceneObject());

    engine::SceneObject* dropObject = named("DropZone");
    ASSERT_NE(dropObject, nullptr);
    GameEntity* drop = Baked(*dropObject);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->droppable()->Zone, engine::Rect(9, 1, 4, 2));
    EXPECT_EQ(drop->maxHealth()->MaxHealth, 1.0f);
    EXPECT_TRUE(drop->isPersistent());
    EXPECT_EQ(dropObject->find<MarkerEntityListenerBehaviour>()->LocalPosition, engine::Vec3(0, 1, 0));

    auto* a = named("SectionA")->find<CameraSectionBehaviour>();
    auto* b = named("SectionB")->find<CameraSectionBehaviour>();
    EXPECT_EQ(a->Next.get(), b);
    EXPECT_EQ(b->Previous.get(), a);
}

// Each problem is logged naming the object and what is missing; no scene is made.
TEST_F(LevelAssemblerTest, MissingPartsAndIndicesOutsideTheirListsFailTheAssemblyNamingTheObject) {
    struct Case {
        const char* name;
        int object;  // which object of the map to replace, -1 for the scripts
        std::string replacement;
        const char* logged;
    };
    const std::string script =
        R"({"SourceObjectIndex":5,"TargetObjectIndex":4,"TypeName":"CameraSectionBehaviour","FieldName":"Previous",)";
    // Section A with a resolver of these names and index.
    auto sectionA = [&](const std::string& type, const std::string& field, const std::string& receiver, int value) {
        const std::string fields = R"({"TypeName":")" + type + R"(","FieldName":")" + field +
                                   R"(","ReceiverTypeName":")" + receiver + R"(","Value":)" + std::to_string(value) +
                                   "}";
        return Prefab(
            "", "SectionA", "{}",
            {Component("CameraSectionBehaviour", kSection), Component("EditorSceneReferenceResolver", fields)});
    };
    const std::string section = "CameraSectionBehaviour";
    const std::string receiver = "bix.CameraSectionBehaviour";
    const Case cases[] = {
        {"layer index outside Layers", 3,
         Prefab("", "DropZone", "{}", {Component("AddLayerIndexComponent", R"({"LayerIndex":2})")}),
         "the layer index 2 lies outside Layers (2 layers)"},
        {"resolver index outside the map", 4, sectionA(section, "Next", receiver, 6),
         "EditorSceneReferenceResolver: the object index 6 lies outside the map (6 objects)"},
        {"negative resolver index", 4, sectionA(section, "Next", receiver, -1),
         "the object index -1 lies outside the map"},
        {"missing component", 4, sectionA("CameraSectionCombinerBehaviour", "Next", receiver, 5),
         "the object 'SectionA' has no component 'CameraSectionCombinerBehaviour'"},
        {"missing field", 4, sectionA(section, "Nxt", receiver, 5),
         "the component 'CameraSectionBehaviour' has no field 'Nxt'"},
        {"missing type", 4, sectionA(section, "Next", "NoSuchType", 5), "there is no type 'NoSuchType'"},
        {"receiver without its namespace", 4, sectionA(section, "Next", section, 5),
         "there is no type 'CameraSectionBehaviour' (receiver types are named in full: "
         "'bix.CameraSectionBehaviour')"},
        {"interface receiver", 4, sectionA(section, "Next", "bix.ISerializeRuntimeComponent", 5),
         "the type 'bix.ISerializeRuntimeComponent' is no component type"},
        {"receiver of no catalog entry", 4, sectionA(section, "Next", "bix.StrippableAttribute", 5),
         "the type 'bix.StrippableAttribute' is no component type"},
        {"missing target component", 4, sectionA(section, "Next", receiver, 3),
         "the target 'DropZone' has no component 'bix.CameraSectionBehaviour'"},
        {"field of another type", 4, sectionA(section, "Next", "bix.BixFoodViewBehaviour", 2),
         "the field 'Next' of 'CameraSectionBehaviour' cannot hold a 'bix.BixFoodViewBehaviour'"},
        {"script index outside the map", -1,
         script + R"("ReceiverTypeName":"bix.CameraSectionBehaviour","SourceObjectIndex":6})",
         "EditorSceneReferenceResolverScript: the source index 6 lies outside the map (6 objects)"},
        {"missing target object", -1,
         script + R"("ReceiverTypeName":"bix.CameraSectionBehaviour","TargetTransformName":"Lens"})",
         "the target 'SectionA' has no descendant 'Lens'"},
        {"stored component without that field", 3,
         Prefab("", "DropZone", "{}", {Component("AddHealComponent", R"({"Heel":5})")}),
         "object 3 'DropZone': the stored component 'AddHealComponent' has no field 'Heel'"},
        {"stored component of no type", 3, Prefab("", "DropZone", "{}", {Component("AddNothing", "{}")}),
         "object 3 'DropZone': the stored component 'AddNothing': there is no such component type"},
        {"stored component on a missing child", 2,
         Prefab("Prefabs/Food", "", "{}", {Component("AddHealComponent", "{}", "Sprite/Leaf")}),
         "there is no child 'Sprite/Leaf'"},
        {"deleted component that is not there", 1,
         Prefab("Prefabs/Soldier", "", "{}", {}, R"({"Name":"AudioListenerMover"})"),
         "object 1 'Soldier': the deleted component 'AudioListenerMover' is not on the object"},
        {"missing object template", 1, Prefab("Prefabs/Nothing", "", "{}", {}),
         "object 1 '': the object template 'Prefabs/Nothing' cannot be placed"},
        {"nothing to copy", 3, Prefab("", "DropZone", "{}", {Component("AddCopyDatabaseEntityComponent", "")}),
         "AddCopyDatabaseEntityComponent: no entity template has the object's name"},
        {"no level marker", 0, Prefab("", "Level", "{}", {}), "no placed object carries Map"},
        {"a second level marker", 3, Prefab("", "DropZone", "{}", {Component("Map", R"({"MapIndex":4})")}),
         "object 3 'DropZone': a second object with Map; the level has one, on 'Level'"},
        // Only an empty text is an empty stored entity: one that cannot be read is no entity.
        {"unreadable stored entity", 2,
         Prefab("Prefabs/Food", "", "{}", {Component("AddComponentBehaviour", R"({"SerializedJsonEntity":"{bad"})")}),
         "object 2 'BixFood': an authoring hook failed: Cannot read the stored entity BixFood/AddComponentBehaviour: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> objects = Objects();
        std::string scripts = kScripts;
        if (c.object >= 0)
            objects[static_cast<std::size_t>(c.object)] = c.replacement;
        else
            scripts = c.replacement;
        log().clear();
        std::string scene = "left over";
        EXPECT_FALSE(Assemble(MapText(objects, scripts), scene));
        EXPECT_TRUE(scene.empty());
        EXPECT_GE(log().count(engine::LogLevel::Error, c.logged), 1);
        EXPECT_EQ(world().findFirst<Map>(true), nullptr);
    }
    log().clear();
    std::string scene;
    EXPECT_FALSE(Assemble(R"({"Prefabs":[{"Index":"one"}]})", scene));
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Level3.map.json: is not a stored map"), 1);
}

// The game's bounds of one scene load hold for the scene written: at most 256 objects with a
// physics body and a file of at most 64 MiB. Past them the map is refused naming the object (and
// the template it came from) that passed them, with the game's own words.
TEST_F(LevelAssemblerTest, ScenesPastTheGamesLoadBoundsAreRefusedAtTheObjectThatPassesThem) {
    const std::string level = Prefab("", "Level", "{}", {Component("Map", R"({"MapIndex":3})")});
    // The level and `count` crates, each a body of its own, from a template or made empty.
    auto crates = [&](std::size_t count, bool fromTemplate) {
        std::vector<std::string> objects{level};
        for (std::size_t i = 0; i < count; ++i)
            objects.push_back(fromTemplate ? Prefab("Prefabs/DropZone", "Crate", "{}", {})
                                           : Prefab("", "Crate", "{}", {Component("Body2D", "{}")}));
        return MapText(objects, "");
    };
    struct Case {
        const char* name;
        std::string map;
        const char* logged;  // nullptr: assembled
    };
    const Case cases[] = {
        {"256 bodies", crates(256, false), nullptr},
        {"257 bodies", crates(257, false),
         "object 257 'Crate': the scene would make more than 256 objects with a physics body, the limit for one "
         "scene load"},
        {"257 bodies from a template", crates(257, true),
         "object 257 'Crate': the scene would make more than 256 objects with a physics body, the limit for one "
         "scene load, through template 'Prefabs/DropZone'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        std::string scene;
        EXPECT_EQ(Assemble(c.map, scene), c.logged == nullptr);
        if (c.logged != nullptr) {
            EXPECT_EQ(log().count(engine::LogLevel::Error, c.logged), 1);
            EXPECT_TRUE(scene.empty());
        }
        EXPECT_EQ(world().findFirst<Map>(true), nullptr);
    }

    // A level with a sign whose label (a child's name in its template) makes the scene exactly as
    // long as a file the game reads, and one byte longer.
    // Each length has a template of its own, the same length of path.
    auto labelled = [&](std::size_t length) {
        const std::string path = "Signs/" + std::to_string(100000000 + length);
        writeResource(path + ".tpl.json", R"({"kind":"template","version":1,"objects":[{"id":1,"name":"Sign"},)"
                                          R"({"id":2,"name":")" +
                                              std::string(length, 'n') + R"(","parent":1}]})");
        return MapText({level, Prefab(path, "", "{}", {})}, "");
    };
    std::string scene;
    log().clear();
    ASSERT_TRUE(Assemble(labelled(1), scene));
    const std::size_t fits = engine::AssetStore::kMaxFileBytes - (scene.size() - 1);
    ASSERT_TRUE(Assemble(labelled(fits), scene));
    EXPECT_EQ(scene.size(), engine::AssetStore::kMaxFileBytes);
    log().clear();
    EXPECT_FALSE(Assemble(labelled(fits + 1), scene));
    EXPECT_TRUE(scene.empty());
    EXPECT_EQ(log().count(engine::LogLevel::Error,
                          "object 1 'Sign': the scene would be larger than 67108864 bytes, the limit of a file the "
                          "game reads, through template 'Signs/1"),
              1);
}

// The game places each object of a scene by its local position and refuses one past ±10 000 at
// every load: the assembler judges a child by its local position too, not by where it stands in the
// world. A layer index on a child sets its depth in the world, so that a child of an object placed
// deep stands inside the bound with a local depth past it, or past it with a local depth inside.
TEST_F(LevelAssemblerTest, AChildIsJudgedByItsLocalPositionNotByItsPlaceInTheWorld) {
    struct Case {
        const char* name;
        float placed, layer;  // the soldier's depth, the depth its eyes are given in the world
        const char* refused;  // null: assembled
    };
    const Case cases[] = {
        {"past the bound, inside it in the world", -9500, 750,
         "object 1 'Soldier': its child 'Eyes': its Position holds 10250, outside [-10000, 10000], which the game "
         "refuses"},
        {"at the bound", -9250, 750, nullptr},
        {"inside the bound, past it in the world", 9500, 10250, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BixConfiguration::Instance()->Layers = {0.0f, c.layer};
        const std::string map =
            MapText({Prefab("", "Level", "{}", {Component("Map", R"({"MapIndex":3})")}),
                     Prefab("Prefabs/Soldier", "", R"({"x":0,"y":0,"z":)" + std::to_string(c.placed) + "}",
                            {Component("AddLayerIndexComponent", R"({"LayerIndex":1})", "Eyes")})},
                    "");
        log().clear();
        std::string scene;
        EXPECT_EQ(Assemble(map, scene), c.refused == nullptr);
        if (c.refused != nullptr) {
            EXPECT_EQ(log().count(engine::LogLevel::Error, c.refused), 1);
            EXPECT_TRUE(scene.empty());
            continue;
        }
        // The eyes are written where they stand below the soldier.
        engine::Json written;
        std::string error;
        ASSERT_TRUE(engine::parseJson(scene, written, error)) << error;
        bool found = false;
        for (const engine::Json& o : written["objects"])
            if (o.value("name", "") == "Eyes") {
                found = true;
                EXPECT_FLOAT_EQ(o["transform"]["pos"][2].get<float>(), c.layer - c.placed);
            }
        EXPECT_TRUE(found);
    }
}

// Far past the file bound the placing stops where the objects made so far could not fit, before
// they take the memory of the whole map.
TEST_F(LevelAssemblerTest, AMapFarPastTheFileBoundStopsWhileItsObjectsArePlaced) {
    // A template of 1000 objects, placed 1000 times: a million objects, a scene of hundreds of MB.
    std::string tpl = R"({"kind":"template","version":1,"objects":[{"id":1,"name":"Rack","components":[]})";
    for (int i = 2; i <= 1000; ++i)
        tpl += R"(,{"id":)" + std::to_string(i) + R"(,"name":"Shelf","parent":1,"components":[]})";
    writeResource("Prefabs/Rack.tpl.json", tpl + "]}");
    std::vector<std::string> objects{Prefab("", "Level", "{}", {Component("Map", R"({"MapIndex":3})")})};
    for (int i = 0; i < 1000; ++i) objects.push_back(Prefab("Prefabs/Rack", "", "{}", {}));
    std::string scene;
    EXPECT_FALSE(Assemble(MapText(objects, ""), scene));
    ASSERT_EQ(log().count(engine::LogLevel::Error,
                          "the scene would be larger than 67108864 bytes, the limit of a file the game reads, "
                          "through template 'Prefabs/Rack'"),
              1);
    // Stopped before the last placement: the message names an object well inside the map.
    for (const engine::LogEntry& entry : log().entries) {
        if (entry.message.find("through template 'Prefabs/Rack'") != std::string::npos) {
            EXPECT_EQ(entry.message.find("object 1000 "), std::string::npos) << entry.message;
        }
    }
    EXPECT_EQ(world().findFirst<Map>(true), nullptr);
}

// Receiver names against the registry of the program's types, as the assembler describes them.
TEST_F(LevelAssemblerTest, ReceiverTypesAreFoundByFullNameOnceAndANameThatFindsNothingIsRemembered) {
    TypeRegistry registry;
    DescribeProgramTypes(registry, world().catalog());
    AssemblyTypeResolver::UseRegistry(&registry);
    const engine::TypeCatalog& catalog = world().catalog();
    struct Case {
        const char* name;
        const engine::TypeInfo* found;
    };
    const Case cases[] = {
        {"bix.CameraSectionBehaviour", catalog.find("CameraSectionBehaviour")},
        {"engine.SpriteDraw", catalog.find("SpriteDraw")},
        {"CameraSectionBehaviour", nullptr},          // the catalog name, without its namespace
        {"bix.NoSuchType", nullptr},                  // unknown
        {"bix.ISerializeRuntimeComponent", nullptr},  // an interface
        {"bix.StrippableAttribute", nullptr},         // a class the catalog does not hold
        {"std.string", nullptr},                      // a value of the language's library
    };
    ASSERT_NE(cases[0].found, nullptr);
    ASSERT_NE(cases[1].found, nullptr);
    ReceiverTypeCache& cache = EditorSceneReferenceResolver::ReceiverTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(cache.Remembers(c.name));
        EXPECT_EQ(cache.Resolve(catalog, c.name), c.found);
        EXPECT_TRUE(cache.Remembers(c.name));
    }
    // Looked up once: without any described types the remembered answers stand, while the other
    // class's cache, which has looked up nothing, finds nothing.
    AssemblyTypeResolver::UseRegistry(nullptr);
    ReceiverTypeCache& other = EditorSceneReferenceResolverScript::ReceiverTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache.Resolve(catalog, c.name), c.found);
        EXPECT_FALSE(other.Remembers(c.name));
    }
    EXPECT_EQ(other.Resolve(catalog, "bix.CameraSectionBehaviour"), nullptr);
    // Nothing is remembered as nothing: described types added later do not change it.
    AssemblyTypeResolver::UseRegistry(&registry);
    EXPECT_EQ(other.Resolve(catalog, "bix.CameraSectionBehaviour"), nullptr);
    other.ResetForTests();
    EXPECT_EQ(other.Resolve(catalog, "bix.CameraSectionBehaviour"), cases[0].found);
    // A wiring while no types are described says so.
    AssemblyTypeResolver::UseRegistry(nullptr);
    engine::SceneObject& a = world().create("A");
    engine::SceneObject& b = world().create("B");
    a.findOrAdd<CameraSectionBehaviour>();
    b.findOrAdd<CameraSectionBehaviour>();
    ReceiverTypeCache fresh;
    EXPECT_FALSE(WireReference(a, "CameraSectionBehaviour", "Next", b, "bix.CameraSectionBehaviour", fresh, "Wiring"));
    EXPECT_EQ(log().count(engine::LogLevel::Error,
                          "Wiring: there is no type 'bix.CameraSectionBehaviour' (no program types are described)"),
              1);
}

// The assembler describes the program's types itself, and lets go of them when it is done.
TEST_F(LevelAssemblerTest, AnAssemblyDescribesTheProgramTypesAndLeavesTheResolverWithoutThem) {
    ASSERT_TRUE(AssemblyTypeResolver::Assemblies().empty());
    std::string scene;
    ASSERT_TRUE(Assemble(MapText(Objects()), scene)) << (log().entries.empty() ? "" : log().entries[0].message);
    EXPECT_EQ(EditorSceneReferenceResolver::ReceiverTypes().Resolve(world().catalog(), "bix.CameraSectionBehaviour"),
              world().catalog().find("CameraSectionBehaviour"));
    EXPECT_EQ(EditorSceneReferenceResolverScript::ReceiverTypes().Resolve(world().catalog(), "engine.SpriteDraw"),
              world().catalog().find("SpriteDraw"));
    EXPECT_TRUE(AssemblyTypeResolver::Assemblies().empty());
}

}  // namespace
}  // namespace bix
