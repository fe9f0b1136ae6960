#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "data/tables/PlayerConstants.h"
#include "data/templates/DatabaseSystems.h"
#include "tests/data/storage/SaveFolder.h"

namespace bix {
namespace {

// A save folder and a resource folder of the running world, with every table forgotten.
class TablesTest : public ::testing::Test {
protected:
    TablesTest() {
        folder.world.assets().setRoot(folder.root / "Resources");
        Forget();
    }
    ~TablesTest() override { Forget(); }
    static void Forget() {
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
        DeathSoundDatabase::ResetForTests();
        SpawnSoundDatabase::ResetForTests();
        PlayerConstants::ResetForTests();
    }
    void Shipped(const std::string& table, std::string_view text) {
        testing::SaveFolder::Write(folder.root / "Resources" / "Generated" / (table + "_bs.json"), text);
    }
    void Override(const std::string& table, std::string_view text) {
        testing::SaveFolder::Write(folder.file(table + "_bs.bytes"), text);
    }
    int Logged(engine::LogLevel level, std::string_view text) const { return folder.log.sink.count(level, text); }

    testing::SaveFolder folder;
};

constexpr const char* kPrefabs =
    R"({"Entries":[{"ObjectID":4,"Reference":null},)"
    R"({"ObjectID":69,"Reference":{"Name":"Player","Path":"Templates/Player","GUID":"p69","LocalIdentifier":0}},)"
    R"({"ObjectID":71,"Reference":{"Name":"BixFood","Path":"Templates/BixFood","GUID":"f71","LocalIdentifier":0}}]})";

TEST_F(TablesTest, TheNamesOfATableFollowItsType) {
    EXPECT_EQ(PrefabDatabase::LOADER_IDENTIFIER(), "_bs");
    EXPECT_EQ(PrefabDatabase::SERIALIZED_FILE(), "PrefabDatabase_bs");
    EXPECT_EQ(PrefabDatabase::SERIALIZED_FILENAME_WITHEXTENSION(), "PrefabDatabase_bs.bytes");
    EXPECT_EQ(PrefabDatabase::SERIALIZED_RESOURCES_FILENAME(), "Generated/PrefabDatabase_bs");
    EXPECT_EQ(PrefabDatabase::SERIALIZED_ASSET_FILENAME(), "Assets/Resources/Generated/PrefabDatabase_bs.bytes");
    EXPECT_EQ(PrefabDatabase::SERIALIZED_PERSISTENT_FILENAME(), folder.file("PrefabDatabase_bs.bytes").string());
    EXPECT_EQ(PrefabDatabase::SERIALIZED_PROJECT_FILENAME(),
              (folder.root / "Project" / "Data").string() + "/Resources/Generated/PrefabDatabase_bs.bytes");
    EXPECT_EQ(PlayerConstants::SERIALIZED_FILE(), "PlayerConstants_bs");
}

TEST_F(TablesTest, QueryFindsTheFirstEntryAndStopsAtALargerIdentifier) {
    Shipped("PrefabDatabase", kPrefabs);
    const PrefabDatabase& table = PrefabDatabase::Instance();
    ASSERT_EQ(table.Entries.size(), 3u);
    const PrefabData* player = table.Query(69);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->Reference, nullptr);
    EXPECT_EQ(player->Reference->GUID, "p69");
    ASSERT_NE(table.Query(4), nullptr);
    EXPECT_EQ(table.Query(4)->Reference, nullptr);
    EXPECT_EQ(table.Query(0), nullptr);    // smaller than the first
    EXPECT_EQ(table.Query(70), nullptr);   // between two
    EXPECT_EQ(table.Query(504), nullptr);  // larger than all
    EXPECT_EQ(&PrefabDatabase::Instance(), &table);
    // The asset is read once; the instance is kept.
    std::filesystem::remove(folder.root / "Resources" / "Generated" / "PrefabDatabase_bs.json");
    EXPECT_NE(PrefabDatabase::Instance().Query(71), nullptr);
}

TEST_F(TablesTest, AnOverrideInTheSaveFolderReplacesTheShippedTableCompletely) {
    Shipped("PrefabDatabase", kPrefabs);
    Override("PrefabDatabase", R"({"Entries":[{"ObjectID":70,"Reference":null}]})");
    const PrefabDatabase& table = PrefabDatabase::Instance();
    ASSERT_EQ(table.Entries.size(), 1u);
    EXPECT_NE(table.Query(70), nullptr);
    EXPECT_EQ(table.Query(69), nullptr);
}

TEST_F(TablesTest, ADamagedOverrideIsReportedAndTheShippedTableIsRead) {
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"not JSON", R"({"Entries":[{"ObjectID":70)"},
        {"a field of the wrong kind", R"({"Entries":[{"ObjectID":"seventy"}]})"},
        {"Entries no array", R"({"Entries":{"ObjectID":70}})"},
        {"too deep", std::string(40, '[') + std::string(40, ']')},
    };
    for (const auto& [what, text] : damaged) {
        SCOPED_TRACE(what);
        Forget();
        folder.log.sink.clear();
        Shipped("PrefabDatabase", kPrefabs);
        Override("PrefabDatabase", text);
        EXPECT_EQ(PrefabDatabase::Instance().Entries.size(), 3u);
        EXPECT_EQ(Logged(engine::LogLevel::Error, "the shipped table is used"), 1);
        // The file stays as it was.
        EXPECT_EQ(testing::SaveFolder::Read(folder.file("PrefabDatabase_bs.bytes")), text);
    }
}

TEST_F(TablesTest, ShippedTablesThatAreMissingDamagedOrWithoutEntriesAreEmpty) {
    EXPECT_TRUE(PrefabDatabase::Instance().Entries.empty());
    EXPECT_EQ(PrefabDatabase::Instance().Query(69), nullptr);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "Generated/PrefabDatabase_bs is missing"), 1);

    Shipped("DeathSoundDatabase", R"({"Entries":[{"ObjectID":4,"AudioID":true}]})");
    EXPECT_TRUE(DeathSoundDatabase::Instance().Entries.empty());
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Generated/DeathSoundDatabase_bs does not fit"), 1);

    Shipped("ObjectLabelDatabase", R"({"Other":1})");
    EXPECT_TRUE(ObjectLabelDatabase::Instance().Entries.empty());
    EXPECT_FALSE(ObjectLabelDatabase::Instance().HasLabel(4, 0));
    EXPECT_EQ(ObjectLabelDatabase::Instance().QueryID(0), -1);
}

TEST_F(TablesTest, AnUnsortedTableIsSortedStablyWithAWarning) {
    Shipped("ObjectLabelDatabase", R"({"Entries":[{"ObjectID":71,"Label":6},{"ObjectID":4,"Label":0},)"
                                   R"({"ObjectID":71,"Label":8},{"ObjectID":4,"Label":7}]})");
    const ObjectLabelDatabase& table = ObjectLabelDatabase::Instance();
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "is not sorted"), 1);
    std::vector<std::pair<int, LabelTypeEnum>> order;
    for (const ObjectLabelData& e : table.Entries) order.emplace_back(e.ObjectID, e.Label);
    EXPECT_EQ(order, (std::vector<std::pair<int, LabelTypeEnum>>{{4, LabelTypeEnum::Enemy},
                                                                 {4, LabelTypeEnum::KillOnContact},
                                                                 {71, LabelTypeEnum::Food},
                                                                 {71, LabelTypeEnum::RuntimeAsset}}));
    EXPECT_TRUE(table.HasLabel(71, 8));
}

TEST_F(TablesTest, LabelQueries) {
    Shipped("ObjectLabelDatabase",
            R"({"Entries":[{"ObjectID":4,"Label":0},{"ObjectID":4,"Label":7},)"
            R"({"ObjectID":50,"Label":2},{"ObjectID":69,"Label":4},)"
            R"({"ObjectID":71,"Label":6},{"ObjectID":71,"Label":8},{"ObjectID":174,"Label":8}]})");
    const ObjectLabelDatabase& table = ObjectLabelDatabase::Instance();
    EXPECT_EQ(table.QueryID(static_cast<int>(LabelTypeEnum::RuntimeAsset)), 71);
    EXPECT_EQ(table.QueryID(static_cast<int>(LabelTypeEnum::Player)), 69);
    EXPECT_EQ(table.QueryID(static_cast<int>(LabelTypeEnum::Cinematic)), -1);

    std::vector<int> list = {1, 2, 3};
    EXPECT_EQ(&table.QueryIDAll(8, list), &list);
    EXPECT_EQ(list, (std::vector<int>{71, 174}));
    EXPECT_TRUE(table.QueryIDAll(9).empty());

    EXPECT_EQ(table.QueryAllIndex(71, list), (std::vector<int>{4, 5}));
    EXPECT_EQ(table.QueryAllIndex(4), (std::vector<int>{0, 1}));
    EXPECT_TRUE(table.QueryAllIndex(5).empty());

    std::vector<LabelTypeEnum> labels = {LabelTypeEnum::Cinematic};
    EXPECT_EQ(table.QueryAllLabel(4, labels),
              (std::vector<LabelTypeEnum>{LabelTypeEnum::Enemy, LabelTypeEnum::KillOnContact}));
    EXPECT_TRUE(table.QueryAllLabel(3).empty());

    EXPECT_TRUE(table.HasLabel(4, 7));
    EXPECT_FALSE(table.HasLabel(4, 6));
    EXPECT_FALSE(table.HasLabel(1000, 8));
    ASSERT_NE(table.Query(71), nullptr);
    EXPECT_EQ(table.Query(71)->Label, LabelTypeEnum::Food);
}

TEST_F(TablesTest, PlayerConstantsKeepTheirDefaultsWhereTheRecordIsSilent) {
    EXPECT_FLOAT_EQ(PlayerConstants::SMOOTH_TIME(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::FALL_GRAVITY(), 0.4f);
    EXPECT_FLOAT_EQ(PlayerConstants::MAX_FALL_VELOCITY(), -1.7f);
    EXPECT_FLOAT_EQ(PlayerConstants::WALK_HEALTH_COST(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::FLY_HEALTH_COST(), 2.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::WALK_MAX_VELOCITY(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::FLY_MAX_VELOCITY(), 2.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::JOYSTICK_RELATIVE_ZONE_SIZE(), 0.1f);
    EXPECT_FLOAT_EQ(PlayerConstants::OVERHEAL_THRESHOLD(), 0.9f);
    EXPECT_FLOAT_EQ(PlayerConstants::SCREEN_UPPER_SAFE_ZONE(), 0.15f);
    EXPECT_FLOAT_EQ(PlayerConstants::WALK_ADDITIONAL_FORCE_Y_VELOCITY(), -0.1f);
    EXPECT_FLOAT_EQ(PlayerConstants::VIEWPORT_X(), 0.5f);
    EXPECT_FLOAT_EQ(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE(), 0.1f);
    // The stored keys, in order.
    EXPECT_EQ(WriteJsonText(PlayerConstants::Instance()),
              R"({"m_SMOOTH_TIME":1.0,"m_FALL_GRAVITY":0.4,"m_MAX_FALL_VELOCITY":-1.7,"m_WALK_HEALTH_COST":1.0,)"
              R"("m_FLY_HEALTH_COST":2.0,"m_WALK_MAX_VELOCITY":1.0,"m_FLY_MAX_VELOCITY":2.0,)"
              R"("m_JOYSTICK_RELATIVE_ZONE_SIZE":0.1,"m_OVERHEAL_THRESHOLD":0.9,"m_SCREEN_UPPER_SAFE_ZONE":0.15,)"
              R"("m_WALK_ADDITIONAL_FORCE_Y_VELOCITY":-0.1,"m_VIEWPORT_X":0.5,"m_DELAY_BEFORE_SCENE_CHANGE":0.1})");

    PlayerConstants::ResetForTests();
    Shipped("PlayerConstants", R"({"m_FLY_HEALTH_COST":3.5,"m_VIEWPORT_X":0.25,"m_UNKNOWN":7})");
    EXPECT_FLOAT_EQ(PlayerConstants::FLY_HEALTH_COST(), 3.5f);
    EXPECT_FLOAT_EQ(PlayerConstants::VIEWPORT_X(), 0.25f);
    EXPECT_FLOAT_EQ(PlayerConstants::WALK_HEALTH_COST(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE(), 0.1f);
    PlayerConstants::WALK_HEALTH_COST(1.5f);
    EXPECT_FLOAT_EQ(PlayerConstants::Instance().m_WALK_HEALTH_COST, 1.5f);
}

TEST_F(TablesTest, SavePersistentFileWritesTheOverrideAndTheNextUseReadsItBack) {
    Shipped("PrefabDatabase", kPrefabs);
    PrefabDatabase::Instance().Entries.push_back(PrefabData::CreateNew(300));
    ASSERT_TRUE(PrefabDatabase::SavePersistentFile());
    const std::string text = testing::SaveFolder::Read(folder.file("PrefabDatabase_bs.bytes"));
    EXPECT_NE(text.find("\n    \"Entries\": ["), std::string::npos);  // indented
    const PrefabDatabase& again = PrefabDatabase::Instance();
    ASSERT_EQ(again.Entries.size(), 4u);
    EXPECT_EQ(again.Entries[3].ObjectID, 300);
    EXPECT_EQ(again.Entries[3].Reference, nullptr);
    PrefabDatabase::Instance().Delete(300);
    EXPECT_EQ(PrefabDatabase::Instance().Entries.size(), 4u);  // Delete does nothing
}

TEST_F(TablesTest, PreloadMembersAndEntryDefaults) {
    PlayerConstants& constants = PlayerConstants::Instance();
    EXPECT_EQ(constants.Name(), "loading");
    EXPECT_TRUE(constants.InBuild());
    int finished = 0;
    constants.AsyncPreload([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    const DeathSoundData sound = DeathSoundData::CreateNew(22);
    EXPECT_EQ(sound.ObjectID, 22);
    EXPECT_EQ(sound.AudioID, 0);
    const ObjectData object = ObjectData::CreateNew(69);
    EXPECT_EQ(object.Key(), 69);
    EXPECT_EQ(object.TempName, "");
}

TEST_F(TablesTest, BuildRulesOfThePrefabTablesWantAnEntryWithoutReference) {
    Shipped("PrefabDatabase", kPrefabs);
    PrefabDatabaseBuildRule rule;
    EXPECT_TRUE(rule.IsValid(4, {}));     // an entry, no reference
    EXPECT_FALSE(rule.IsValid(69, {}));   // an entry with its reference
    EXPECT_FALSE(rule.IsValid(500, {}));  // no entry
    DeathSoundDatabaseBuildRule always;
    EXPECT_TRUE(always.IsValid(500, {}));
    PrefabDatabaseFilterRule filter;
    EXPECT_TRUE(filter.SatisfiesFilter(500, {LabelTypeEnum::Enemy}));
}

TEST(ObjectDatabaseTest, TheConstantsNumberTheKindsInListOrder) {
    EXPECT_EQ(ObjectDatabase::Boss_Cat, 0);
    EXPECT_EQ(ObjectDatabase::Rat, 4);
    EXPECT_EQ(ObjectDatabase::Level_End, 50);
    EXPECT_EQ(ObjectDatabase::Map, 54);
    EXPECT_EQ(ObjectDatabase::CameraSection, 67);
    EXPECT_EQ(ObjectDatabase::MainCamera, 68);
    EXPECT_EQ(ObjectDatabase::Player, 69);
    EXPECT_EQ(ObjectDatabase::PlayerProjectile, 70);
    EXPECT_EQ(ObjectDatabase::BixFood, 71);
    EXPECT_EQ(ObjectDatabase::PlayerDeathParticle, 174);
    EXPECT_EQ(ObjectDatabase::Checkpoint, 227);
    EXPECT_EQ(ObjectDatabase::Drone_Dinamic, 477);
    EXPECT_EQ(ObjectDatabase::REMOVE_THIS, 502);
    EXPECT_EQ(ObjectDatabase::Alien_Shield_Hit, 504);
    EXPECT_EQ(ObjectDatabase::ConstantCount, 505);
}

// A record of the serializer-based loader.
class SerializedRecord final : public Loader<SerializedRecord>, public IScenaJsonSerializable {
public:
    static constexpr std::string_view TypeName = "SerializedRecord";
    static constexpr std::string_view FullTypeName = "SerializedRecord";
    std::int32_t Count = 1;
    template <class V>
    void fields(V& v) {
        v("Count", Count);
    }
};

TEST_F(TablesTest, TheSerializerLoaderReadsTheSameFiles) {
    Shipped("SerializedRecord", R"({"Count":5})");
    EXPECT_EQ(SerializedRecord::Instance().Count, 5);
    SerializedRecord::ResetForTests();
    Override("SerializedRecord", R"({"Count":6})");
    EXPECT_EQ(SerializedRecord::Instance().Count, 6);
    SerializedRecord::ResetForTests();
}

// The game's own content: every shipped table and template reads without a message.
TEST_F(TablesTest, TheShippedContentReadsWithoutAWord) {
    folder.world.assets().setRoot(std::filesystem::path(BIX_CONTENT_DIR) / "Resources");
    PrefabDatabase::Instance();
    SpawnSoundDatabase::Instance();
    EXPECT_EQ(ObjectLabelDatabase::Instance().QueryID(static_cast<int>(LabelTypeEnum::Player)), ObjectDatabase::Player);
    EXPECT_TRUE(ObjectLabelDatabase::Instance().HasLabel(ObjectDatabase::BixFood, 3));
    EXPECT_FLOAT_EQ(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE(), 0.1f);
    DeathSoundDatabase::Instance();
    ObjectDatabase::ResetForTests();
    ASSERT_NE(ObjectDatabase::Instance().Query(ObjectDatabase::Checkpoint), nullptr);
    EXPECT_EQ(ObjectDatabase::Instance().Query(ObjectDatabase::Checkpoint)->TempName, "Checkpoint");
    DatabaseContext db;
    EntityResolverManager::PARTIAL_CreateContextFromDatabaseEntities(db, folder.world.assets());
    EXPECT_EQ(db.GetEntities().size(), 10u);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, ""), 0);
    EXPECT_EQ(Logged(engine::LogLevel::Error, ""), 0);
    ObjectDatabase::ResetForTests();
}

}  // namespace
}  // namespace bix
