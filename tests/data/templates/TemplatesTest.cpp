/*
 * Tests how stored JSON becomes entities: templates go into the database context, a game entity
 * gains an ID, and the components of the template with that ID are copied onto it within that same
 * add. The base fixture clears static state, hooks the copy and makes templates and placed
 * entities from text; derived fixtures add recorders for views or a folder of template files.
 * Contexts, look-up and listeners are static, so a reset has to come before the hook, and the hook
 * before the entities it is to serve. Later tests reach the same copy through baked level objects
 * and loaded scenes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "data/stored/JsonEntityExtension.h"
#include "data/templates/ContentReport.h"
#include "data/templates/DatabaseSystems.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "data/templates/RuntimeEntityBehaviour.h"
#include "data/templates/TemplateTools.h"
#include "data/templates/ViewToEntityService.h"
#include "engine/core/Json.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "generated/Contexts.h"
#include "tests/data/storage/SaveFolder.h"

namespace bix {
namespace {

// Stored entities: templates and placed objects.
constexpr const char* kPlayerTemplate =
    R"({"d":[{"e":0,"f":"{\"ID\":7}"},{"e":20,"f":"{\"Health\":10.0}"},{"e":21,"f":"{\"ID\":69}"},)"
    R"({"e":26,"f":"{\"MaxHealth\":40.0}"},{"e":30,"f":"{}"},)"
    R"({"e":33,"f":"{\"Position\":{\"x\":9.0,\"y\":9.0,\"z\":0.0}}"}]})";
// Entries 18 and 34 carry empty fields: they are flags, seen later as isFood and
// isRemoveAssetIfDestroyed. There is no Position here, so a placed food keeps its own even where
// it is stored after the ID.
constexpr const char* kFoodTemplate = R"({"d":[{"e":18,"f":"{}"},{"e":21,"f":"{\"ID\":71}"},{"e":34,"f":"{}"}]})";
// Placed player: Health before ID is kept, Position and MaxHealth after ID give way to the template.
constexpr const char* kPlacedPlayer =
    R"({"d":[{"e":20,"f":"{\"Health\":3.0}"},{"e":21,"f":"{\"ID\":69}"},{"e":26,"f":"{\"MaxHealth\":5.0}"},)"
    R"({"e":33,"f":"{\"Position\":{\"x\":1.0,\"y\":0.1,\"z\":0.0}}"}]})";

// ID is written before Position, so the template copy runs before the position is applied. The
// float goes through std::to_string, which gives six decimals: 4.0f becomes 4.000000, still a
// valid JSON number.
std::string Positioned(int id, float x) {
    return R"({"d":[{"e":21,"f":"{\"ID\":)" + std::to_string(id) + R"(}"},{"e":33,"f":"{\"Position\":{\"x\":)" +
           std::to_string(x) + R"(,\"y\":0.0,\"z\":0.0}}"}]})";
}

// The shared contexts with the template copy hooked on the Game group of ID, as at start-up.
class TemplatesTest : public ::testing::Test {
protected:
    // The member folder is already built when this body runs, so its world can be given the asset
    // root here. Reset precedes the hook because the hook is tied to the shared contexts passed to
    // it; after any later Reset it has to be set again.
    TemplatesTest() {
        Reset();
        folder.world.assets().setRoot(folder.root / "Resources");
        DatabaseToGameConverter::ConvertWhenIDIsAdded(game(), db());
    }
    // Runs while folder still exists, and leaves the next test no entities, look-up or listeners
    // from this one.
    ~TemplatesTest() override { Reset(); }
    // Clears what outlives a fixture because it is static: the shared contexts, the converter's
    // state, the template creator's state and the list of listeners.
    static void Reset() {
        Contexts::ResetSharedInstanceForTests();
        DatabaseToGameConverter::ResetForTests();
        BixTemplateCreator::ResetForTests();
        RuntimeEntityInitializerBehaviour::Listeners.clear();
    }
    // Asked of the shared instance at each call rather than kept as a member, so the helpers work
    // on the current contexts after a Reset in the middle of a test.
    static GameContext& game() { return Contexts::sharedInstance().game(); }
    static DatabaseContext& db() { return Contexts::sharedInstance().database(); }
    // Taking value() presumes that the text parsed, so pass well-formed text only. Tests of
    // malformed text go through files or a baked object's string instead.
    static JsonEntity Stored(std::string_view text) { return JsonEntity::Deserialize(text).value(); }
    // Makes a template without a file: the entity is created empty and gains its components, ID
    // among them, as the stored list is applied.
    static DatabaseEntity* Template(std::string_view text) {
        DatabaseEntity* entity = db().CreateEntity();
        JsonEntityExtension::ApplyBlueprint(*entity, db(), Stored(text), false);
        return entity;
    }
    // Applies the list in its stored order to a live game entity. The ID entry sets off the
    // template copy at that point, so entries before it find an entity without template components
    // and entries after it find one already filled.
    static GameEntity* Baked(std::string_view text) {
        GameEntity* entity = game().CreateEntity();
        JsonEntityExtension::ApplyBlueprint(*entity, game(), Stored(text), false);
        return entity;
    }
    // The path is relative to the asset root set in the constructor, and here it carries its
    // extension.
    void Resource(const std::string& path, std::string_view text) {
        testing::SaveFolder::Write(folder.root / "Resources" / path, text);
    }
    // Tests pass fragments of a message as well as whole lines, so a count covers the entries of
    // that level in which the text occurs.
    int Logged(engine::LogLevel level, std::string_view text) const { return folder.log.sink.count(level, text); }

    testing::SaveFolder folder;
};

TEST_F(TemplatesTest, WhatAnEntityHasBeforeItsIDStaysAndWhatComesAfterGivesWay) {
    EntityResolverManager::PARTIAL_CreateContextFromDatabaseEntities(db(), folder.world.assets());
    Template(kPlayerTemplate);

    // By hand: Position and Health first, then ID.
    GameEntity* byHand = game().CreateEntity();
    byHand->AddPosition(Vector3{2.0f, 3.0f, 0.0f});
    byHand->AddHealth(15.0f);
    // The copy happens inside this call. The template's Position 9, 9 and Health 10 are passed
    // over because the entity has both; Asset 7, MaxHealth 40 and the Player flag are missing and
    // are filled in.
    byHand->AddID(69);
    EXPECT_EQ(byHand->position()->Position, (Vector3{2.0f, 3.0f, 0.0f}));
    EXPECT_FLOAT_EQ(byHand->health()->Health, 15.0f);
    ASSERT_TRUE(byHand->hasAsset());
    EXPECT_EQ(byHand->asset()->ID, 7);
    EXPECT_FLOAT_EQ(byHand->maxHealth()->MaxHealth, 40.0f);
    EXPECT_TRUE(byHand->isPlayer());

    // Baked: the stored list's Health (before ID) stays; MaxHealth and Position (after ID) are
    // dropped for the template's values.
    GameEntity* placed = Baked(kPlacedPlayer);
    // Health 3 was applied before entry 21 gave the ID, so the copy found it and left out the
    // template's 10. When the list reached entries 26 and 33, the copy had already put MaxHealth
    // and Position there, so 5 and 1, 0.1 were not used.
    EXPECT_FLOAT_EQ(placed->health()->Health, 3.0f);
    EXPECT_FLOAT_EQ(placed->maxHealth()->MaxHealth, 40.0f);
    EXPECT_EQ(placed->position()->Position, (Vector3{9.0f, 9.0f, 0.0f}));

    // A kind without a template keeps its own components only.
    GameEntity* unknown = Baked(Positioned(300, 4.0f));
    // Position follows ID in this list too, yet survives: without a template for 300 nothing had
    // taken its place first.
    EXPECT_EQ(unknown->position()->Position, (Vector3{4.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(unknown->hasAsset());
}

TEST_F(TemplatesTest, ComponentsAreCopiedInTheFixedOrderEachRaisingItsEventAtOnce) {
    // The components are added in a different order from the one expected below, so the result
    // shows the converter's own order and not that of the template's making.
    DatabaseEntity* t = db().CreateEntity();
    t->AddID(5);
    t->isMap(true);
    t->AddPosition(Vector3{1.0f, 2.0f, 3.0f});
    t->isDestroy(true);
    t->AddPoints(std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{0, 1, 2}}));
    t->isCheckpoint(true);
    t->AddAsset(11);
    DatabaseToGameConverter::BuildCache(db());

    GameEntity* e = game().CreateEntity();
    std::vector<int> added;
    // Subscribes before the ID is added, since the whole copy is over by the time AddID returns.
    e->OnComponentAdded().Add([&](Entity*, int index, IComponent*) { added.push_back(index); });
    e->AddID(5);
    // The copy runs inside the add of ID, from the context's group, before the entity's own
    // subscribers hear of the ID.
    EXPECT_EQ(added,
              (std::vector<int>{GameComponentsLookup::Asset, GameComponentsLookup::Checkpoint,
                                GameComponentsLookup::Points, GameComponentsLookup::Position,
                                GameComponentsLookup::Destroy, GameComponentsLookup::Map, GameComponentsLookup::ID}));
    // The points are shared with the template, the position is a copy.
    EXPECT_EQ(e->points()->Points, t->points()->Points);
    // Overwriting the game entity's position has to leave the template's 1, 2, 3 alone; a
    // component held by both would change for every later entity of the kind.
    e->ReplacePosition(Vector3{});
    EXPECT_EQ(t->position()->Position, (Vector3{1.0f, 2.0f, 3.0f}));
}

TEST_F(TemplatesTest, TheLookUpFollowsTemplatesAddedAfterItWasBuilt) {
    // Built before any template exists, as when a Game entity gains an ID before the load.
    Baked(Positioned(71, 0.0f));
    // The baked entity above asked for ID 71 and found nothing. An empty look-up must not count as
    // final, or the food added next would never be found.
    EXPECT_TRUE(DatabaseToGameConverter::cache().empty());
    Template(kFoodTemplate);
    GameEntity* food = Baked(Positioned(71, 6.0f));
    EXPECT_TRUE(food->isFood());
    EXPECT_TRUE(food->isRemoveAssetIfDestroyed());
    EXPECT_EQ(DatabaseToGameConverter::cache().size(), 1u);
    // A template that changes its ID is found under the new one.
    db().GetGroup(DatabaseMatcher::ID()).GetEntities()[0]->ReplaceID(72);
    // ReplaceID moved the key: 72 now leads to the food template and 71 to none. An old key left
    // behind would fail the second check.
    EXPECT_TRUE(Baked(Positioned(72, 0.0f))->isFood());
    EXPECT_FALSE(Baked(Positioned(71, 0.0f))->isFood());
}

// The second template is refused as a whole and not merged. It alone has entry 17, the Enemy flag,
// so a rat with Asset 1 and no Enemy flag took everything from the first.
TEST_F(TemplatesTest, OfTwoTemplatesWithOneIDTheFirstIsKept) {
    Template(R"({"d":[{"e":0,"f":"{\"ID\":1}"},{"e":21,"f":"{\"ID\":4}"}]})");
    Template(R"({"d":[{"e":0,"f":"{\"ID\":2}"},{"e":21,"f":"{\"ID\":4}"},{"e":17,"f":"{}"}]})");
    GameEntity* rat = Baked(Positioned(4, 0.0f));
    EXPECT_EQ(rat->asset()->ID, 1);
    EXPECT_FALSE(rat->isEnemy());
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Duplicate template ID 4"), 1);
}

TEST_F(TemplatesTest, TemplatesLoadInFileNameOrderAndBadAssetsAreSkipped) {
    // Written with B before A, so that the order of loading cannot come from the order of writing.
    Resource("Generated/Database/B_Food.json", kFoodTemplate);
    Resource("Generated/Database/A_Player.json", kPlayerTemplate);
    // Three ways for an asset to fail: no text, JSON cut short, and valid JSON whose list is a
    // string. Each logs one error, adds no entity and leaves the others to load.
    Resource("Generated/Database/C_Empty.json", "");
    Resource("Generated/Database/D_Broken.json", R"({"d":[{"e":21,"f":)");
    Resource("Generated/Database/E_Wrong.json", R"({"d":"none"})");
    Resource("Generated/Database/Sub/F_Checkpoint.json", R"({"d":[{"e":5,"f":"{}"},{"e":21,"f":"{\"ID\":227}"}]})");
    Resource("Generated/Other.json", kFoodTemplate);
    DatabaseSystems systems(db());
    systems.Initialize();
    std::vector<int> ids;
    for (DatabaseEntity* e : db().GetEntities()) ids.push_back(e->iD()->ID);
    // A_Player gives 69, B_Food 71 and Sub/F_Checkpoint 227, so subfolders count.
    // Generated/Other.json lies outside the database folder; had it been read, 71 would appear
    // twice.
    EXPECT_EQ(ids, (std::vector<int>{69, 71, 227}));
    EXPECT_EQ(Logged(engine::LogLevel::Error, "C_Empty is empty"), 1);
    EXPECT_EQ(Logged(engine::LogLevel::Error, "D_Broken"), 1);
    EXPECT_EQ(Logged(engine::LogLevel::Error, "E_Wrong"), 1);
    EXPECT_EQ(Logged(engine::LogLevel::Info, "Loaded 3 entity templates from Generated/Database/"), 1);
    // The look-up is there before the first conversion.
    EXPECT_EQ(DatabaseToGameConverter::cache().size(), 3u);
}

// Messages about an entity name its template, read from the asset's name; a template without ID is
// reported, since no entity can take it.
TEST_F(TemplatesTest, TemplatesAreNamedInReportsAndOneWithoutIDIsReported) {
    Resource("Generated/Database/Player.json", kPlayerTemplate);
    // This food has no entry 21. That draws the warning below, and it also leaves ID 71 without a
    // template for the description further down.
    Resource("Generated/Database/Food.json", R"({"d":[{"e":18,"f":"{}"}]})");
    Resource("Generated/Database/Rat.json", "{}");
    DatabaseSystems(db()).Initialize();
    EXPECT_EQ(Logged(engine::LogLevel::Warning,
                     "The entity template Generated/Database/Food has no ID; no entity takes "
                     "its components"),
              1);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "The entity template Generated/Database/Rat has no ID"), 1);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "Player has no ID"), 0);

    GameEntity* player = Baked(kPlacedPlayer);
    EXPECT_EQ(ContentReport::Describe(*player), "the entity of template Player (ID 69)");
    EXPECT_EQ(ContentReport::Describe(*Baked(Positioned(71, 0.0f))), "the entity of ID 71 (no template has it)");
    EXPECT_EQ(ContentReport::Describe(*game().CreateEntity()), "an entity without ID");

    // A reader's report of a missing component comes once per reader, kind and component.
    const char* const kLine = "Reader: the entity of template Player (ID 69) has no Heal; it does without";
    // Three separate entities of one kind are reported, so a single line shows that repeats are
    // judged by kind and not by entity.
    for (int i = 0; i < 3; ++i)
        ReportMissingComponent("Reader", *Baked(kPlacedPlayer), GameComponentsLookup::Heal, "it does without");
    EXPECT_EQ(Logged(engine::LogLevel::Warning, kLine), 1);
    ReportMissingComponent("Other reader", *player, GameComponentsLookup::Heal, "it does without");
    ReportMissingComponent("Reader", *player, GameComponentsLookup::Speed, "it does without");
    // One line from each of the two readers. Speed is counted apart, as a missing component of its
    // own.
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "has no Heal"), 2);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "has no Speed"), 1);
    // Read again, the templates are named anew and the reports are made again.
    DatabaseSystems(db()).Initialize();
    // Same reader, kind and component as in the loop. It is logged again only because the second
    // Initialize cleared what had been reported: one line before and one after make two.
    ReportMissingComponent("Reader", *player, GameComponentsLookup::Heal, "it does without");
    EXPECT_EQ(Logged(engine::LogLevel::Warning, kLine), 2);
}

// One Game entity at most holds Player or Camera: a template that gives one of them to an entity of
// another kind leaves it off, reported once for the kind, and the first holder stays the one.
TEST_F(TemplatesTest, AUniqueComponentIsLeftOffASecondHolder) {
    Resource("Generated/Database/Player.json", kPlayerTemplate);
    Resource("Generated/Database/Rat.json",
             R"({"d":[{"e":2,"f":"{\"Camera\":{}}"},{"e":17,"f":"{}"},{"e":21,"f":"{\"ID\":4}"},{"e":30,"f":"{}"}]})");
    Resource("Generated/Database/Camera.json", R"({"d":[{"e":2,"f":"{\"Camera\":{}}"},{"e":21,"f":"{\"ID\":68}"}]})");
    DatabaseSystems(db()).Initialize();
    // The player and the camera are baked before the rats, so both unique places are taken when
    // the rat template, which carries entries 2 and 30, is copied.
    GameEntity* player = Baked(kPlacedPlayer);
    GameEntity* camera = Baked(Positioned(68, 0.0f));
    GameEntity* rats[] = {Baked(Positioned(4, 8.0f)), Baked(Positioned(4, 9.0f))};
    for (GameEntity* rat : rats) {
        // The Enemy flag still arrives: leaving off a component that is already held does not stop
        // the rest of the copy.
        EXPECT_TRUE(rat->isEnemy());
        EXPECT_FALSE(rat->isPlayer());
        EXPECT_FALSE(rat->hasCamera());
    }
    EXPECT_EQ(game().playerEntity(), player);
    EXPECT_EQ(game().cameraEntity(), camera);
    // Two rats were refused, but the line is expected once. It names the kind that was refused and
    // the entity that holds the component.
    EXPECT_EQ(Logged(engine::LogLevel::Warning,
                     "The template copy leaves Player off the entity of template Rat (ID 4): "
                     "only one entity holds it, and the entity of template Player (ID 69) "
                     "does"),
              1);
    EXPECT_EQ(
        Logged(engine::LogLevel::Warning, "The template copy leaves Camera off the entity of template Rat (ID 4)"), 1);
    // Once the holder is gone, the next entity of the kind takes it.
    player->Destroy();
    EXPECT_TRUE(Baked(Positioned(4, 10.0f))->isPlayer());
}

// The fixture hooks the copy on the Game context only, so Convert is called by hand here. The
// cases are a template with the Map flag (54), one without it (55) and an ID without a template
// (56).
TEST_F(TemplatesTest, ThePlayerPrefsConverterTakesTheMapFlagOfTheFirstTemplate) {
    Template(R"({"d":[{"e":21,"f":"{\"ID\":54}"},{"e":60,"f":"{}"}]})");
    Template(R"({"d":[{"e":21,"f":"{\"ID\":55}"}]})");
    PlayerPrefsContext& prefs = Contexts::sharedInstance().playerPrefs();
    const std::pair<int, bool> cases[] = {{54, true}, {55, false}, {56, false}};
    for (const auto& [id, map] : cases) {
        PlayerPrefsEntity* e = prefs.CreateEntity();
        e->AddID(id);
        DatabaseToPlayerPrefsConverter::Convert(db(), e);
        EXPECT_EQ(e->isMap(), map) << id;
    }
    // An entity without an ID has nothing to look up; Convert has to accept it and leave the flag
    // off.
    PlayerPrefsEntity* none = prefs.CreateEntity();
    DatabaseToPlayerPrefsConverter::Convert(db(), none);
    EXPECT_FALSE(none->isMap());
}

TEST_F(TemplatesTest, AssetLookUpByGuid) {
    AssetResolver resolver;
    auto object = std::make_shared<engine::ObjectTemplate>();
    // The GUID b2 stands twice, first with an object and then with null. The look-up has to return
    // the first; were the later entry to win, the result would be null.
    resolver.AssetMap = {{"a1", nullptr}, {"b2", object}, {"b2", nullptr}};
    EXPECT_EQ(resolver.GetAsset("b2"), object);
    EXPECT_EQ(resolver.GetAsset("B2"), nullptr);
    // The GUID is compared with regard to case, so B2 is unknown. The miss returns null and logs
    // one error, while the successful look-up logs none.
    EXPECT_EQ(Logged(engine::LogLevel::Error, "No object template has the GUID B2"), 1);
}

// A placed view that records its link and its completion call.
class RecordingView final : public engine::Script, public IView, public IMapInitializeComplete {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    void Link(GameEntity*, Contexts&) override {}
    void Unlink() override {}
    // The count of entities goes into the record, so a call made before the last entity existed
    // would show up as a smaller number.
    void OnMapInitializeComplete() override {
        calls->push_back(sceneObject().name() + " complete, entities " +
                         std::to_string(Contexts::sharedInstance().game().GetEntities().size()));
    }
    // Not owned: Place points it at the fixture's list, and it has to be set before the completion
    // call writes through it.
    std::vector<std::string>* calls = nullptr;
};

class RecordingService final : public IViewToEntityService {
public:
    // Reads the entity's ID and casts the view without a check, so it serves only entities that
    // already have an ID and views that are RecordingView. It records the pair and does not call
    // Link.
    void Connect(GameEntity* gameEntity, IView* view) override {
        calls->push_back("connect " + std::to_string(gameEntity->iD()->ID) + " " +
                         dynamic_cast<RecordingView*>(view)->sceneObject().name());
    }
    std::vector<std::string>* calls = nullptr;
};

// Puts a recording service in the static slot and adds the food template, so that baked objects of
// ID 71 become foods. Views and service write to one list, which shows their calls in order.
class BakedLevelTest : public TemplatesTest {
protected:
    BakedLevelTest() {
        service.calls = &calls;
        Services::ViewToEntityService = &service;
        Template(kFoodTemplate);
    }
    // The static slot points at a member of this fixture, so it is emptied before that member is
    // destroyed.
    ~BakedLevelTest() override { Services::ViewToEntityService = nullptr; }
    // Makes a scene object that holds an entity's stored text; its entity is made only when an
    // initializer runs. With view false there is nothing to connect and no listener, and without a
    // parent the object is a root of the scene.
    RuntimeEntityBehaviour& Place(const std::string& name, std::string text, bool view = true,
                                  engine::Transform* parent = nullptr) {
        engine::SceneObject& object = folder.world.create(name, parent);
        if (view) object.add<RecordingView>().calls = &calls;
        RuntimeEntityBehaviour& baked = object.add<RuntimeEntityBehaviour>();
        baked.SerializedJsonEntity = std::move(text);
        return baked;
    }

    std::vector<std::string> calls;
    RecordingService service;
};

TEST_F(BakedLevelTest, EntitiesAreMadeLinkedAndTheListenersCalledOnceAllExist) {
    RuntimeEntityInitializerBehaviour& initializer =
        folder.world.create("Map").add<RuntimeEntityInitializerBehaviour>();
    initializer.Entities = {&Place("FoodA", Positioned(71, 1.0f)), &Place("Marker", Positioned(300, 2.0f), false),
                            &Place("FoodB", Positioned(71, 3.0f)), &Place("Broken", "{\"d\":7}")};
    initializer.Initialize();
    // Three entities come from four entries: Marker has one but no view, so it makes no call, and
    // Broken has a view but no readable entity. Both connects precede both completions, and each
    // completion already counts three.
    EXPECT_EQ(calls, (std::vector<std::string>{"connect 71 FoodA", "connect 71 FoodB", "FoodA complete, entities 3",
                                               "FoodB complete, entities 3"}));
    EXPECT_EQ(RuntimeEntityInitializerBehaviour::Listeners.size(), 2u);
    std::vector<float> xs;
    for (GameEntity* e : game().GetEntities()) xs.push_back(e->position()->Position.x);
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Broken"), 1);
    // Unreadable text is not a missing entry: the object is there, so the list is kept and only
    // the error for Broken is logged.
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "Detected an invalid scene entry!"), 0);
}

TEST_F(BakedLevelTest, AMissingEntryRebuildsTheListFromTheRootsOnceAndLogsIt) {
    RuntimeEntityInitializerBehaviour& initializer =
        folder.world.create("Map").add<RuntimeEntityInitializerBehaviour>();
    RuntimeEntityBehaviour& gone = Place("Gone", Positioned(71, 0.0f));
    engine::SceneObject& group = folder.world.create("Group");
    Place("Nested1", Positioned(71, 5.0f), true, &group.transform());
    Place("Nested2", Positioned(71, 6.0f), true, &group.transform());
    Place("Food", Positioned(71, 7.0f));
    initializer.Entities = {&gone};
    // Destroys the only listed object before the start, which leaves the list with an entry that
    // no longer stands for anything in the scene.
    folder.world.destroyNow(gone.sceneObject());
    initializer.Initialize();
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "Detected an invalid scene entry! Reconstruct from code"), 1);
    // One per root: the group gives its first only.
    EXPECT_EQ(calls, (std::vector<std::string>{"connect 71 Nested1", "connect 71 Food", "Nested1 complete, entities 2",
                                               "Food complete, entities 2"}));
    ASSERT_EQ(initializer.Entities.size(), 2u);
    // The rebuilt list is valid: a second level start does not rebuild or log again.
    calls.clear();
    initializer.Initialize();
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "Detected an invalid scene entry!"), 1);
    // The second start connects and completes both foods again, two calls of each kind. The
    // listeners stay at two, since a start does not add to those of the start before.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(RuntimeEntityInitializerBehaviour::Listeners.size(), 2u);
}

// A level scene of four baked foods at x 1 to 4 whose list of baked objects names the foods of
// these numbers (1 to 4), in that order.
std::string LevelNaming(const std::vector<int>& listed) {
    // One object with one component of that type and those fields.
    const auto object = [](int id, const std::string& name, const char* type, engine::Json fields) {
        engine::Json component = engine::Json::object();
        component["id"] = id + 1;
        component["type"] = type;
        component["fields"] = std::move(fields);
        engine::Json o = engine::Json::object();
        o["id"] = id;
        o["name"] = name;
        o["components"] = engine::Json::array({component});
        return o;
    };
    engine::Json entries = engine::Json::array();
    // An entry refers to the component's id and not the object's, hence the added 1. Repeats in
    // the argument are written out as repeats, which is what the test needs.
    for (const int food : listed) entries.push_back(engine::Json{{"cmp", 10 * food + 1}});
    engine::Json fields = engine::Json::object();
    fields["Entities"] = entries;
    engine::Json objects = engine::Json::array({object(1, "Map", "RuntimeEntityInitializerBehaviour", fields)});
    // The four foods are in the scene whatever the list names, so the entities made depend on the
    // list alone.
    for (int food = 1; food <= 4; ++food) {
        engine::Json baked = engine::Json::object();
        baked["SerializedJsonEntity"] = Positioned(71, static_cast<float>(food));
        objects.push_back(object(10 * food, std::string("Food") + static_cast<char>('A' + food - 1),
                                 "RuntimeEntityBehaviour", baked));
    }
    engine::Json scene = engine::Json::object();
    scene["kind"] = "scene";
    scene["version"] = 1;
    scene["objects"] = objects;
    return scene.dump();
}

// A list of baked objects that names one object more than once (a damaged or hand-merged scene)
// would make two entities of one object: the repeats are refused at the load in one line naming the
// file, the object and the field, logged once however often the level is loaded, and each object
// makes one entity, in the order it first stands.
TEST_F(TemplatesTest, ObjectsNamedAgainInTheBakedListAreRefusedAtTheLoadAndEachMakesOneEntity) {
    // The expected positions double as food numbers, because each food stands at the x of its
    // number. Objects and repeats are counted apart: 2, 2, 2, 1 names one object too often but
    // drops two entries.
    struct Case {
        const char* name;
        std::vector<int> listed;
        const char* refusal;  // after the field's name; null when nothing is refused
        std::vector<float> made;
    };
    const Case cases[] = {
        {"each once", {1, 2}, nullptr, {1, 2}},
        {"one named again", {1, 2, 1}, "names 1 object more than once ('FoodA'; 1 repeat dropped)", {1, 2}},
        {"named again at once", {2, 2, 2, 1}, "names 1 object more than once ('FoodB'; 2 repeats dropped)", {2, 1}},
        {"three each twice",
         {3, 1, 2, 1, 2, 3},
         "names 3 objects more than once ('FoodA', 'FoodB', 'FoodC'; 3 repeats dropped)",
         {3, 1, 2}},
        {"four each twice",
         {1, 2, 3, 4, 1, 2, 3, 4},
         "names 4 objects more than once ('FoodA', 'FoodB', 'FoodC' and 1 more; 4 repeats dropped)",
         {1, 2, 3, 4}},
    };
    engine::World& world = folder.world;
    // The scene file gives its components by type name, so these types have to be in the catalog
    // before the first load.
    RegisterTemplateTypes(world.catalog());
    world.scenes().setBuildList({"Scenes/Level"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resource("Scenes/Level.scene.json", LevelNaming(c.listed));
        world.assets().unload("Scenes/Level");  // the file read anew
        // Cleared once per case and not per load, so that the count after both loads shows whether
        // the second one logged the line again.
        folder.log.sink.clear();
        for (int load = 0; load < 2; ++load) {  // the level loaded again, as at a reload
            // Drops the entities of the load before, which would otherwise be counted again. The
            // hook and the template go with them and are put back before the level starts.
            Reset();
            DatabaseToGameConverter::ConvertWhenIDIsAdded(game(), db());
            Template(kFoodTemplate);
            ASSERT_NE(world.scenes().loadNow(0, engine::SceneLoad::Replace), nullptr);
            auto* initializer = world.findFirst<RuntimeEntityInitializerBehaviour>();
            ASSERT_NE(initializer, nullptr);
            initializer->Initialize();
            std::vector<float> xs;
            for (GameEntity* e : game().GetEntities()) xs.push_back(e->position()->Position.x);
            EXPECT_EQ(xs, c.made);
        }
        // Where nothing is refused this text is only a filler, expected zero times; the count of
        // all warnings below is what shows that the load was silent.
        const std::string line = std::string("Scenes/Level.scene.json: Map/RuntimeEntityInitializerBehaviour: ") +
                                 "field 'Entities' " + (c.refusal ? c.refusal : "") + "; each object makes one entity";
        EXPECT_EQ(Logged(engine::LogLevel::Warning, line), c.refusal ? 1 : 0);
        EXPECT_EQ(Logged(engine::LogLevel::Warning, ""), c.refusal ? 1 : 0) << "no other line";
        EXPECT_EQ(Logged(engine::LogLevel::Error, ""), 0);
    }
}

class TemplateToolsTest : public TemplatesTest {
protected:
    // Builds the expected path without asking the tool for it, since asking would create the
    // folder and spoil the check that it is not there yet.
    std::filesystem::path Folder() const { return folder.root / "Project" / "Data" / "BixData"; }
    void File(const std::string& name, std::string_view text) { testing::SaveFolder::Write(Folder() / name, text); }
};

TEST_F(TemplateToolsTest, TheTemplateFolderIsMadeOnFirstReadAndNamesFilesAfterObjects) {
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_EQ(BixTemplateCreator::TEMPLATE_DIRECTORY(), (folder.root / "Project" / "Data").string() + "/BixData/");
    EXPECT_TRUE(std::filesystem::is_directory(Folder()));
    EXPECT_EQ(BixTemplateCreator::GetFileNameFromObjectName("Rat"),
              BixTemplateCreator::TEMPLATE_DIRECTORY() + "Rat.je");
    // Names that could lead out of the folder or into a subfolder are refused, the backslash on
    // every platform. Five names through three calls each give the 15 errors counted below.
    for (const char* name : {"../Rat", "Sub/Rat", "Sub\\Rat", "..", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BixTemplateCreator::GetFileNameFromObjectName(name), "");
        DatabaseEntity* entity = nullptr;
        EXPECT_FALSE(BixTemplateCreator::TryLoadPersistentConfig(name, entity, db()));
        EXPECT_EQ(DatabaseContextHelper::TryLoadEntityByName(db(), name), nullptr);
    }
    EXPECT_EQ(Logged(engine::LogLevel::Error, "cannot name a template file"), 15);
}

TEST_F(TemplateToolsTest, WithoutADataFolderThereIsNoTemplateFolder) {
    folder.world.paths().data.clear();
    EXPECT_EQ(BixTemplateCreator::TEMPLATE_DIRECTORY(), "");
    EXPECT_EQ(BixTemplateCreator::GetFileNameFromObjectName("Rat"), "");
    EXPECT_EQ(DatabaseContextHelper::GetNextID(), 0);
    // An empty data path joined with /BixData would point at the root of the file system, so
    // nothing may be created there. Three calls ask for the folder, yet the error is logged once.
    EXPECT_FALSE(std::filesystem::exists("/BixData"));
    EXPECT_EQ(Logged(engine::LogLevel::Error, "There is no template folder"), 1);
}

TEST_F(TemplateToolsTest, TemplateFilesLoadIntoAGivenOrANewContext) {
    DatabaseEntity* entity = db().CreateEntity();
    std::unique_ptr<DatabaseContext> made;
    // A file that is not there is an ordinary answer: false, no context made and nothing logged.
    // The entity passed in is set to null, so a caller cannot go on using the old one.
    EXPECT_FALSE(BixTemplateCreator::TryLoadPersistentConfig("Rat", entity, made));
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(DatabaseContextHelper::TryLoadEntityByName(db(), "Rat"), nullptr);
    EXPECT_EQ(folder.log.sink.entries.size(), 0u);

    File("Rat.je", R"({"d":[{"e":17,"f":"{}"},{"e":21,"f":"{\"ID\":4}"}]})");
    // With a unique_ptr the call makes a context and hands it over, and the entity lives in it, so
    // made has to outlive its use. The overload taking a context puts the entity in that one.
    ASSERT_TRUE(BixTemplateCreator::TryLoadPersistentConfig("Rat", entity, made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetEntities().size(), 1u);
    EXPECT_TRUE(entity->isEnemy());
    DatabaseEntity* again = DatabaseContextHelper::TryLoadEntityByName(db(), "Rat");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->iD()->ID, 4);
    ASSERT_TRUE(BixTemplateCreator::TryLoadPersistentConfig("Rat", entity, db()));
    EXPECT_EQ(entity->iD()->ID, 4);

    File("Bad.je", R"({"d":[)");
    // Unlike a missing file, one that cannot be parsed is logged by name; the entity is set to
    // null here as well.
    EXPECT_FALSE(BixTemplateCreator::TryLoadPersistentConfig("Bad", entity, made));
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Bad.je"), 1);
}

TEST_F(TemplateToolsTest, TheContextHoldsTheTopLevelTemplatesAndGivesTheNextID) {
    EXPECT_EQ(DatabaseContextHelper::GetNextID(), 0);
    File("Rat.je", R"({"d":[{"e":21,"f":"{\"ID\":4}"}]})");
    File("Food.je", kFoodTemplate);
    File("NoID.je", R"({"d":[{"e":17,"f":"{}"}]})");
    File("Sub/Boss.je", R"({"d":[{"e":21,"f":"{\"ID\":400}"}]})");
    File("Notes.txt", R"({"d":[{"e":21,"f":"{\"ID\":401}"}]})");
    File("Broken.je", "{");
    const std::unique_ptr<DatabaseContext> context = DatabaseContextHelper::CreateContextFromDatabaseEntities();
    std::vector<std::string> kinds;
    for (DatabaseEntity* e : context->GetEntities()) kinds.push_back(e->hasID() ? std::to_string(e->iD()->ID) : "none");
    // File names decide the order. The file in the subfolder, the one ending in txt and the broken
    // one add nothing, while a template without an ID is kept.
    EXPECT_EQ(kinds, (std::vector<std::string>{"71", "none", "4"}));  // Food, NoID, Rat
    // One above the highest ID in the folder itself: 71 + 1 = 72. The 400 in Sub and the 401 in
    // Notes.txt do not count, and with no templates the answer was 0.
    EXPECT_EQ(DatabaseContextHelper::GetNextID(), 72);
    File("Last.je", R"({"d":[{"e":21,"f":"{\"ID\":2147483647}"}]})");
    // 2147483647 is the largest 32-bit int, so adding one would overflow; -1 says that no next ID
    // is left.
    EXPECT_EQ(DatabaseContextHelper::GetNextID(), -1);
}

}  // namespace
}  // namespace bix
