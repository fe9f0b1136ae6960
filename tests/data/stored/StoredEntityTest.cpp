/*
 * Checks how entities are turned into compact stored text and back. A text is parsed into a
 * JsonEntity, applied to an entity of a context, and written again from that entity, so most
 * checks compare the final text with the first. In the text, "d" lists the components, "e" is a
 * component's number in ComponentTable and "f" holds its fields as JSON inside a string. The rest
 * covers what happens with repeated, unknown, foreign or broken components, and with handlers that
 * change the entity while it is being filled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/stored/ComponentTable.h"
#include "data/stored/JsonEntity.h"
#include "data/stored/JsonEntityExtension.h"
#include "engine/core/Log.h"
#include "generated/contexts/database/DatabaseContext.h"
#include "generated/contexts/mouse/MouseContext.h"
#include "generated/contexts/playerPrefs/PlayerPrefsContext.h"
#include "generated/game/GameContext.h"

namespace bix {
namespace {

// The stored texts of the sample content: templates, a baked camera section, the first-run save.
const char* const kPlayer =
    R"({"d":[{"e":21,"f":"{\"ID\":69}"},{"e":26,"f":"{\"MaxHealth\":40.0}"},{"e":29,"f":"{\"Type\":0}"},{"e":30,"f":"{}"}]})";
// Adjacent literals are joined by the compiler, so this is one text with the components 4, 21 and
// 32. The numbers rise and no flag precedes a data component, which lets it survive the way
// through an entity unchanged.
const char* const kCameraSection =
    R"({"d":[{"e":4,"f":"{\"MaxY\":1.0,\"MinY\":-1.0}"},{"e":21,"f":"{\"ID\":67}"},)"
    R"({"e":32,"f":"{\"Points\":[{\"x\":0.0,\"y\":1.0,\"z\":-8.4},{\"x\":12.0,\"y\":1.0,\"z\":-8.4}]}"}]})";
const char* const kFood = R"({"d":[{"e":18,"f":"{}"},{"e":21,"f":"{\"ID\":71}"},{"e":34,"f":"{}"}]})";
const char* const kSound = R"({"d":[{"e":9,"f":"{\"CloudKey\":\"sound\"}"},{"e":38,"f":"{\"SoundVolume\":1.0}"}]})";
const char* const kMap0 =
    R"({"d":[{"e":9,"f":"{\"CloudKey\":\"map_0\"}"},{"e":21,"f":"{\"ID\":0}"},{"e":60,"f":"{}"}]})";

// A text that does not parse marks the test as failed but yields an empty entity, so the caller
// can go on without touching an empty optional.
JsonEntity Read(std::string_view text) {
    std::optional<JsonEntity> entity = JsonEntity::Deserialize(text);
    EXPECT_TRUE(entity.has_value());
    return entity.value_or(JsonEntity{});
}

class StoredEntityTest : public ::testing::Test {
protected:
    // Without onto, a fresh entity is made in game. With replace false, components the entity
    // already has are kept; with true, stored ones overwrite them.
    GameEntity* Apply(std::string_view text, bool replace = false, GameEntity* onto = nullptr) {
        GameEntity* entity = onto != nullptr ? onto : game.CreateEntity();
        JsonEntityExtension::ApplyBlueprint(*entity, game, Read(text), replace);
        return entity;
    }
    // Counts since the last clear of the sink, so a test that clears it in a loop sees the errors
    // of one case.
    int Errors() const { return log.sink.count(engine::LogLevel::Error); }

    // Declared first, so it is built before the contexts and destroyed after them; messages they
    // log in between are captured.
    engine::ScopedLogCapture log;
    GameContext game;
    PlayerPrefsContext prefs;
};

TEST(ComponentTableTest, TheIdentifiersAreFixed) {
    // The position in this list is the identifier that stored texts use, so a name inserted in the
    // middle would shift the later ones and make existing texts mean other components. The nullptr
    // keeps place 59 free, so that Map stays at 60.
    const char* const names[] = {"Asset",
                                 "AttackProjectile",
                                 "Camera",
                                 "CameraSection",
                                 "CameraSectionYModifier",
                                 "Checkpoint",
                                 "CheckpointID",
                                 "Cinematic",
                                 "CinematicWatched",
                                 "CloudKey",
                                 "ColorIndex",
                                 "Damage",
                                 "DamagedAsset",
                                 "DeathAsset",
                                 "DestroyOnContact",
                                 "DroneType",
                                 "Droppable",
                                 "Enemy",
                                 "Food",
                                 "Heal",
                                 "Health",
                                 "ID",
                                 "KillOnContact",
                                 "LayerIndex",
                                 "Level",
                                 "MapEnd",
                                 "MaxHealth",
                                 "MinHealth",
                                 "MusicVolume",
                                 "Physics2DBody",
                                 "Player",
                                 "PlayerPositionOverride",
                                 "Points",
                                 "Position",
                                 "RemoveAssetIfDestroyed",
                                 "Rotation",
                                 "Scale",
                                 "Sight",
                                 "SoundVolume",
                                 "SpawnHealthCost",
                                 "Speed",
                                 "Static",
                                 "Viewport",
                                 "Waypoint",
                                 "XRange",
                                 "VisibilityRange",
                                 "MousePosition",
                                 "MousePressed",
                                 "MousePressedPosition",
                                 "MouseReleased",
                                 "MouseAttack",
                                 "MouseDefend",
                                 "MouseStopDefend",
                                 "MouseDestroy",
                                 "MovementInput",
                                 "Persistent",
                                 "PlayerAttack",
                                 "PlayerDefend",
                                 "PlayerStopDefend",
                                 nullptr,
                                 "Map"};
    // Runs one step past both ends of the list, to see that -1 and 61 find no type.
    for (int id = -1; id <= 61; ++id) {
        SCOPED_TRACE(id);
        const StoredComponentType* type = ComponentTable::IDToType(id);
        // The range tests must come first: they keep -1 and 61 from being used as an index into
        // names.
        if (id < 0 || id > 60 || names[id] == nullptr) {
            EXPECT_EQ(type, nullptr);
            continue;
        }
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->ID, id);
        EXPECT_EQ(type->Name, std::string(names[id]) + "Component");
        EXPECT_EQ(ComponentTable::TypeToID(*type->Type), id);
        // 23 and 41 are records of their own, not entity components.
        EXPECT_EQ(type->Component == nullptr, id == 23 || id == 41);
    }
    // The list has 61 places, 0 to 60, and one of them is free.
    EXPECT_EQ(ComponentTable::Types().size(), 60u);
    // Types outside the table answer -1, which is no valid identifier.
    EXPECT_EQ(ComponentTable::TypeToID(DirtyComponent{}), -1);
    EXPECT_EQ(ComponentTable::TypeToID(DestroyComponent{}), -1);
}

TEST_F(StoredEntityTest, StoredTextsRoundTripByteForByteThroughEntities) {
    // Here no entity is involved: reading and writing alone keep the stored order, even that of
    // the food template.
    for (const char* text : {kPlayer, kCameraSection, kFood, kSound, kMap0}) EXPECT_EQ(Read(text).Serialize(), text);
    // An entity writes its data components before its flags, so the food template (a flag first)
    // comes back in that order.
    for (const char* text : {kPlayer, kCameraSection}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(JsonEntity::CreateNew(Apply(text)).Serialize(), text);
    }
    // Stored as 18, 21, 34; the ID is data and 18 and 34 are flags, so it comes back as 21, 18,
    // 34.
    EXPECT_EQ(JsonEntity::CreateNew(Apply(kFood)).Serialize(),
              R"({"d":[{"e":21,"f":"{\"ID\":71}"},{"e":18,"f":"{}"},{"e":34,"f":"{}"}]})");
    // These two belong to player preferences, so they are applied to an entity of that context and
    // written by its own form of JsonEntity.
    for (const char* text : {kSound, kMap0}) {
        SCOPED_TRACE(text);
        PlayerPrefsEntity* entity = prefs.CreateEntity();
        JsonEntityExtension::ApplyBlueprint(*entity, prefs, Read(text), false);
        EXPECT_EQ(PlayerPrefsJsonEntity::CreateNew(entity).Serialize(), text);
    }
    EXPECT_EQ(Errors(), 0);
}

// Covers whole and fractional numbers, truth values, an enum, vectors, a rotation, a rectangle, a
// shared list of points and flags in a single entity.
TEST_F(StoredEntityTest, EveryFieldKindReadsBackWhatItWrote) {
    GameEntity* e = game.CreateEntity();
    e->AddDroppable(0.5f, 2.0f, 1, 3, {0.1f, -2.0f, 4.0f, 1.5f});
    e->AddDroneType(DroneType::Following);
    e->AddMovementInput({0.7f, -0.7f});
    e->AddRotation({0.0f, 0.70710677f, 0.0f, 0.70710677f});
    e->AddWaypoint(std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}), 1, 0.25f, 3.5f,
                   true, false, true);
    e->AddPhysics2DBody(RigidbodyType2D::Static);
    e->isPersistent(true);
    e->isEnemy(true);
    const std::string text = JsonEntity::CreateNew(e).Serialize();
    // The written text is checked on its own before the round trip, because a value written and
    // read with the same mistake would still come back equal.
    EXPECT_NE(text.find(R"({\"MinHealth\":0.5,\"MaxHealth\":2.0,\"MinQuantity\":1,\"MaxQuantity\":3,)"
                        R"(\"Zone\":{\"x\":0.1,\"y\":-2.0,\"width\":4.0,\"height\":1.5}})"),
              std::string::npos)
        << text;
    // An enum is stored as its number, and a flag such as 55 as an empty object.
    EXPECT_NE(text.find(R"({\"Type\":3})"), std::string::npos);
    EXPECT_NE(text.find(R"({"e":55,"f":"{}"})"), std::string::npos);
    GameEntity* back = Apply(text);
    // Writing the restored copy must give the same text, so nothing the text can show was lost on
    // the way.
    EXPECT_EQ(JsonEntity::CreateNew(back).Serialize(), text);
    EXPECT_EQ(back->waypoint()->Points->at(1).y, 5.0f);
    EXPECT_EQ(back->droneType()->Type, DroneType::Following);
    EXPECT_TRUE(back->isPersistent());
}

TEST_F(StoredEntityTest, WritingSkipsComponentsTheTableDoesNotList) {
    PlayerPrefsEntity* sound = prefs.CreateEntity();
    sound->AddCloudKey("sound");
    sound->AddSoundVolume(1.0f);
    // Dirty has no number in the table, so it leaves no trace and the text still equals kSound.
    sound->isDirty(true);
    EXPECT_EQ(PlayerPrefsJsonEntity::CreateNew(sound).Serialize(), kSound);
    EXPECT_EQ(JsonEntity::CreateNew(game.CreateEntity()).Serialize(), R"({"d":[]})");
    JsonEntity none = Read(kSound);
    // Setting no entity empties the list that was read, here two components, instead of leaving it
    // as it was.
    none.SetEntity(nullptr);
    EXPECT_TRUE(none.Components.empty());
}

TEST_F(StoredEntityTest, ARepeatedIdentifierKeepsTheFirstWhenAddingAndTheLastWhenReplacing) {
    const char* twice = R"({"d":[{"e":20,"f":"{\"Health\":1.0}"},{"e":20,"f":"{\"Health\":2.0}"}]})";
    // Adding skips a component that is already there, so 1.0 from the first entry stays. Replacing
    // lets the second entry overwrite it with 2.0. Neither counts as an error.
    EXPECT_EQ(Apply(twice, false)->health()->Health, 1.0f);
    EXPECT_EQ(Apply(twice, true)->health()->Health, 2.0f);
    GameEntity* own = game.CreateEntity();
    own->AddHealth(9.0f);
    // The entity's own value counts as present too, so 9.0 outlives both stored ones.
    EXPECT_EQ(Apply(twice, false, own)->health()->Health, 9.0f);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StoredEntityTest, ComponentsThatCannotBeCreatedAreLoggedAndTheRestApplied) {
    struct Case {
        const char* stored;
        const char* message;  // none: skipped without a message
    };
    // The numbers 59, 61 and -4 are not in the table. The next two have a wrong kind of value and
    // a text cut short. 46 is in the table, but the Game context has no such component. 23 and 41
    // are listed without an entity component, and an empty, null or absent "f" leaves nothing to
    // create from; these are passed over silently.
    const Case cases[] = {
        {R"({"e":59,"f":"{}"})", "Cannot create component : no component has the identifier 59"},
        {R"({"e":61,"f":"{}"})", "Cannot create component : no component has the identifier 61"},
        {R"({"e":-4,"f":"{}"})", "Cannot create component : no component has the identifier -4"},
        {R"({"e":33,"f":"{\"Position\":{\"x\":\"far\"}}"})",
         "Cannot create component PositionComponent: field 'Position' key 'x' expects a number, not a string"},
        {R"({"e":26,"f":"{\"MaxHealth\":"})", "Cannot create component MaxHealthComponent: not valid JSON"},
        {R"({"e":46,"f":"{}"})", "Cannot create component MousePositionComponent: not a component of the Game context"},
        {R"({"e":23,"f":"{}"})", nullptr},
        {R"({"e":41,"f":"{}"})", nullptr},
        {R"({"e":20,"f":""})", nullptr},
        {R"({"e":20,"f":null})", nullptr},
        {R"({"e":20})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Cleared for each case, so that the entry count below belongs to this one alone.
        log.sink.clear();
        // The case under test stands between Level and Player. Both must arrive, which shows that
        // a failure neither undoes what came before nor stops what follows.
        GameEntity* e =
            Apply(std::string(R"({"d":[{"e":24,"f":"{\"Level\":2}"},)") + c.stored + R"(,{"e":30,"f":"{}"}]})");
        EXPECT_EQ(e->level()->Level, 2);
        EXPECT_TRUE(e->isPlayer());
        EXPECT_FALSE(e->hasHealth());
        if (c.message != nullptr) {
            ASSERT_EQ(log.sink.entries.size(), 1u);
            // rfind with position 0 finds only a match at the very start, so the message may go on
            // with details of the parser.
            EXPECT_EQ(log.sink.entries[0].message.rfind(c.message, 0), 0u) << log.sink.entries[0].message;
        } else {
            EXPECT_TRUE(log.sink.entries.empty());
        }
    }
}

TEST_F(StoredEntityTest, HandlersRunInsideTheApplication) {
    // What a handler adds on ID counts as present for the stored components after it.
    game.GetGroup(GameMatcher::ID()).OnEntityAdded.Add([](GroupBase*, Entity* entity, int, IComponent*) {
        // The handler runs as soon as the ID is added, while Position is still waiting to be
        // applied.
        auto* e = static_cast<GameEntity*>(entity);
        if (!e->hasPosition()) e->AddPosition({5, 5, 5});
    });
    // The handler sets x to 5 first, and the stored 1.0 is then skipped because replace is false.
    // With the two components in the other order the stored value would win.
    GameEntity* e = Apply(R"({"d":[{"e":21,"f":"{\"ID\":1}"},{"e":33,"f":"{\"Position\":{\"x\":1.0}}"}]})");
    EXPECT_EQ(e->position()->Position.x, 5.0f);
}

TEST_F(StoredEntityTest, AnEntityDestroyedByAHandlerStopsTheApplication) {
    game.GetGroup(GameMatcher::ID()).OnEntityAdded.Add([](GroupBase*, Entity* entity, int, IComponent*) {
        entity->Destroy();
    });
    // Health is still pending when the handler destroys the entity. The rest has to be dropped
    // without an error, and the returned pointer is not used.
    Apply(R"({"d":[{"e":21,"f":"{\"ID\":1}"},{"e":20,"f":"{\"Health\":1.0}"}]})");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StoredEntityTest, TheResolvedTypeFollowsTheIdentifier) {
    JsonComponent c;
    // The type is asked for after each change of the identifier, so a resolved type kept from the
    // previous number would show up here, above all at 59, which has none.
    c.ComponentID(20);
    ASSERT_NE(c.ComponentType(), nullptr);
    EXPECT_EQ(c.ComponentType()->Name, "HealthComponent");
    c.ComponentID(33);
    EXPECT_EQ(c.ComponentType()->Name, "PositionComponent");
    c.ComponentID(59);
    EXPECT_EQ(c.ComponentType(), nullptr);
    JsonComponent unlisted{DirtyComponent{}};
    // An unlisted component leaves the identifier at 0 and the text empty. 0 is also the number of
    // AssetComponent, so it does not mark an unlisted component by itself.
    EXPECT_EQ(unlisted.ComponentID(), 0);
    EXPECT_EQ(unlisted.SerializedValue(), "");
    // Health stands at 0 and 2. The search includes its start index: from 0 it gives 0, from 1 it
    // gives 2, and from 3, past the end, it gives -1.
    const ComponentType* types[] = {&HealthComponent::Descriptor, &IDComponent::Descriptor,
                                    &HealthComponent::Descriptor};
    EXPECT_EQ(JsonEntityUtility::FindIndex(types, &HealthComponent::Descriptor, 0), 0);
    EXPECT_EQ(JsonEntityUtility::FindIndex(types, &HealthComponent::Descriptor, 1), 2);
    EXPECT_EQ(JsonEntityUtility::FindIndex(types, &HealthComponent::Descriptor, 3), -1);
    EXPECT_EQ(JsonEntityUtility::FindIndex(types, &PositionComponent::Descriptor, 0), -1);
}

TEST_F(StoredEntityTest, ACameraRestoresWithoutItsCamera) {
    // A camera is written as an empty object. Reading it gives the entity the component with a
    // null camera, and a null camera is written as the same empty object again.
    GameEntity* e = Apply(R"({"d":[{"e":2,"f":"{\"Camera\":{}}"}]})");
    ASSERT_TRUE(e->hasCamera());
    EXPECT_EQ(e->camera()->Camera, nullptr);
    EXPECT_EQ(JsonEntity::CreateNew(e).Serialize(), R"({"d":[{"e":2,"f":"{\"Camera\":{}}"}]})");
}

TEST_F(StoredEntityTest, TextThatIsNoStoredEntityIsRefusedWithItsReason) {
    // Empty text is the quiet case: it gives no entity and throws nothing, unlike the texts below.
    EXPECT_FALSE(JsonEntity::Deserialize("").has_value());
    // Each text is paired with the start of its message, which names the path to the bad value.
    // 4294967296 is 2 to the power of 32; cut to 32 bits it would become 0, a valid identifier, so
    // it has to be refused.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "expects an object, not an array"},
        {R"({"d":5})", "field 'd' expects an array, not a number"},
        {R"({"d":[{"e":"x"}]})", "field 'd' item 0 field 'e' expects a whole number, not a string"},
        {R"({"d":[{"e":1,"f":5}]})", "field 'd' item 0 field 'f' expects a string, not a number"},
        {R"({"d":[{"e":4294967296}]})", "field 'd' item 0 field 'e' is out of range"},
        {R"({"d":[{"e":1,"f")", "not valid JSON"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            JsonEntity::Deserialize(text);
            // Reached only when Deserialize did not throw.
            ADD_FAILURE() << "no error";
        } catch (const StoredFormatError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
        log.sink.clear();
        // The same text through TryDeserialize gives an empty result and one log entry with the
        // given name instead of an exception.
        EXPECT_FALSE(JsonEntity::TryDeserialize(text, "Templates/Bad").has_value());
        ASSERT_EQ(log.sink.entries.size(), 1u);
        EXPECT_EQ(log.sink.entries[0].message.rfind("Cannot read the stored entity Templates/Bad: ", 0), 0u);
    }
    // Keys it does not know are ignored; absent ones keep their defaults.
    EXPECT_EQ(Read(R"({"x":1,"d":[{"f":"{}","y":2}]})").Serialize(), R"({"d":[{"e":0,"f":"{}"}]})");
}

TEST_F(StoredEntityTest, BlueprintsAndTheGenericForms) {
    EXPECT_EQ(JsonBlueprint::Serialize(JsonBlueprint::CreateNew()), R"({"a":[]})");
    // Written through JsonBlueprint, a generic blueprint shows only "a"; its own WriteJson below
    // also writes the context number "c". A new one has no list at all, hence null, where a plain
    // blueprint has an empty list.
    EXPECT_EQ(JsonBlueprint::Serialize(GenericJsonBlueprint::CreateNew()), R"({"a":null})");
    EXPECT_EQ(GenericJsonBlueprint::CreateNew().WriteJson().dump(), R"({"a":null,"c":0})");
    EXPECT_EQ(GenericJsonEntity::CreateNew().WriteJson().dump(), R"({"d":[],"c":0})");
    const std::string blueprint = std::string(R"({"a":[)") + kPlayer + "," + kFood + "]}";
    std::optional<JsonBlueprint> read = JsonBlueprint::Deserialize(blueprint);
    // Entities can be null, so it is checked before it is used.
    ASSERT_TRUE(read && read->Entities);
    EXPECT_EQ(read->Entities->size(), 2u);
    EXPECT_EQ(JsonBlueprint::Serialize(*read), blueprint);
    EXPECT_EQ(JsonBlueprint::Serialize(*read, true).rfind("{\n    \"a\": [\n        {\n            \"d\": [", 0), 0u);

    std::optional<GenericJsonEntity> generic =
        GenericJsonEntity::Deserialize(R"({"d":[{"e":20,"f":"{\"Health\":3.0}"}],"c":4})");
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->ContextID, 4);
    GameEntity* e = game.CreateEntity();
    // The text gives context number 4 but no context object. Until the caller sets Context,
    // applying logs one error and adds nothing.
    JsonEntityExtension::ApplyBlueprint(*e, *generic, false);
    EXPECT_FALSE(e->hasHealth());
    EXPECT_EQ(Errors(), 1);
    generic->Context = &game;
    JsonEntityExtension::ApplyBlueprint(*e, *generic, false);
    EXPECT_EQ(e->health()->Health, 3.0f);
    EXPECT_EQ(JsonEntity::EXT, ".je");
    EXPECT_EQ(JsonBlueprint::EXT, ".jb");
    EXPECT_EQ(GenericJsonEntity::EXT, ".gje");
    EXPECT_EQ(GenericJsonBlueprint::EXT, ".gjb");
}

TEST_F(StoredEntityTest, TemplatesApplyToTheDatabaseContextToo) {
    DatabaseContext database;
    DatabaseEntity* e = database.CreateEntity();
    // The same functions serve another context, and the order 4, 21, 32 comes out unchanged there.
    JsonEntityExtension::ApplyBlueprint(*e, database, Read(kCameraSection), false);
    ASSERT_TRUE(e->hasPoints());
    EXPECT_EQ(e->points()->Points->size(), 2u);
    EXPECT_EQ(JsonEntity::CreateNew(e).Serialize(), kCameraSection);
}

}  // namespace
}  // namespace bix
