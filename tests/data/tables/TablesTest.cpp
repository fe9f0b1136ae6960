/*
 * Checks how the data tables are found, read, repaired, queried and saved. A test writes a shipped
 * table into the resource folder, an override into the save folder or both, and then calls
 * Instance, which loads the table on first use and keeps it. The files must therefore be written
 * before that first call, and a second load needs the table forgotten in between. Problems with a
 * file show in the captured log, which the tests count by level and text.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <span>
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
    // The root has to be set before a table loads. Forgetting here drops tables that an earlier
    // test in the same process may have loaded.
    TablesTest() {
        folder.world.assets().setRoot(folder.root / "Resources");
        Forget();
    }
    // The body runs before the members are destroyed, so the tables are dropped while folder and
    // its world still exist.
    ~TablesTest() override { Forget(); }
    // ObjectDatabase and SerializedRecord are not in this list, so the tests that use them reset
    // them on their own. A new table used through this fixture has to be added here, or its
    // content leaks into the next test.
    static void Forget() {
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
        DeathSoundDatabase::ResetForTests();
        SpawnSoundDatabase::ResetForTests();
        MaxHealthDatabase::ResetForTests();
        HealthDatabase::ResetForTests();
        DamageDatabase::ResetForTests();
        SpawnHealthCostDatabase::ResetForTests();
        PlayerConstants::ResetForTests();
    }
    // Writes Resources/Generated/<table>_bs.json, for example PrefabDatabase_bs.json.
    void Shipped(const std::string& table, std::string_view text) {
        testing::SaveFolder::Write(folder.root / "Resources" / "Generated" / (table + "_bs.json"), text);
    }
    // Writes <table>_bs.bytes into the save folder, where it takes precedence over the shipped
    // table.
    void Override(const std::string& table, std::string_view text) {
        testing::SaveFolder::Write(folder.file(table + "_bs.bytes"), text);
    }
    // The tests pass an empty text to count a whole level.
    int Logged(engine::LogLevel level, std::string_view text) const { return folder.log.sink.count(level, text); }

    testing::SaveFolder folder;
};

// Sorted by ObjectID, as the queries expect. Object 4 has an entry with a null reference, which is
// not the same as having no entry.
constexpr const char* kPrefabs =
    R"({"Entries":[{"ObjectID":4,"Reference":null},)"
    R"({"ObjectID":69,"Reference":{"Name":"Player","Path":"Templates/Player","GUID":"p69","LocalIdentifier":0}},)"
    R"({"ObjectID":71,"Reference":{"Name":"BixFood","Path":"Templates/BixFood","GUID":"f71","LocalIdentifier":0}}]})";

TEST_F(TablesTest, TheNamesOfATableFollowItsType) {
    EXPECT_EQ(PrefabDatabase::LOADER_IDENTIFIER(), "_bs");
    EXPECT_EQ(PrefabDatabase::SERIALIZED_FILE(), "PrefabDatabase_bs");
    EXPECT_EQ(PrefabDatabase::SERIALIZED_FILENAME_WITHEXTENSION(), "PrefabDatabase_bs.bytes");
    // The resource name has no extension, while the persistent, asset and project names end in
    // .bytes.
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
    // For object 4 the entry is found and only its Reference is null, so a caller has to check
    // both pointers.
    ASSERT_NE(table.Query(4), nullptr);
    EXPECT_EQ(table.Query(4)->Reference, nullptr);
    EXPECT_EQ(table.Query(0), nullptr);    // smaller than the first
    EXPECT_EQ(table.Query(70), nullptr);   // between two
    EXPECT_EQ(table.Query(504), nullptr);  // larger than all
    // The second call returns the same object, so references to a table stay usable between calls.
    EXPECT_EQ(&PrefabDatabase::Instance(), &table);
    // The asset is read once; the instance is kept.
    std::filesystem::remove(folder.root / "Resources" / "Generated" / "PrefabDatabase_bs.json");
    EXPECT_NE(PrefabDatabase::Instance().Query(71), nullptr);
}

TEST_F(TablesTest, AnOverrideInTheSaveFolderReplacesTheShippedTableCompletely) {
    Shipped("PrefabDatabase", kPrefabs);
    // The override lists only object 70. Object 69 is then unknown although the shipped table has
    // it: the two are not merged.
    Override("PrefabDatabase", R"({"Entries":[{"ObjectID":70,"Reference":null}]})");
    const PrefabDatabase& table = PrefabDatabase::Instance();
    ASSERT_EQ(table.Entries.size(), 1u);
    EXPECT_NE(table.Query(70), nullptr);
    EXPECT_EQ(table.Query(69), nullptr);
}

TEST_F(TablesTest, ADamagedOverrideIsReportedAndTheShippedTableIsRead) {
    // The first text is cut short, the next two are valid JSON with a wrong kind of value, and the
    // last has forty nested arrays that close properly, so its syntax is not what is wrong with
    // it.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"not JSON", R"({"Entries":[{"ObjectID":70)"},
        {"a field of the wrong kind", R"({"Entries":[{"ObjectID":"seventy"}]})"},
        {"Entries no array", R"({"Entries":{"ObjectID":70}})"},
        {"too deep", std::string(40, '[') + std::string(40, ']')},
    };
    for (const auto& [what, text] : damaged) {
        SCOPED_TRACE(what);
        // Without this, Instance would return the table of the previous case and never look at the
        // new override.
        Forget();
        folder.log.sink.clear();
        Shipped("PrefabDatabase", kPrefabs);
        Override("PrefabDatabase", text);
        EXPECT_EQ(PrefabDatabase::Instance().Entries.size(), 3u);
        // One error per damaged file, and the three shipped entries are in use.
        EXPECT_EQ(Logged(engine::LogLevel::Error, "the shipped table is used"), 1);
        // The file stays as it was.
        EXPECT_EQ(testing::SaveFolder::Read(folder.file("PrefabDatabase_bs.bytes")), text);
    }
}

TEST_F(TablesTest, ShippedTablesThatAreMissingDamagedOrWithoutEntriesAreEmpty) {
    // A missing file gives an empty table that can still be queried.
    EXPECT_TRUE(PrefabDatabase::Instance().Entries.empty());
    EXPECT_EQ(PrefabDatabase::Instance().Query(69), nullptr);
    // Two calls of Instance came before this and there is one warning, so the empty result is kept
    // and the file is not looked for again.
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "Generated/PrefabDatabase_bs is missing"), 1);

    // A truth value where a number belongs makes the whole table empty and is an error, whereas a
    // missing file is only a warning.
    Shipped("DeathSoundDatabase", R"({"Entries":[{"ObjectID":4,"AudioID":true}]})");
    EXPECT_TRUE(DeathSoundDatabase::Instance().Entries.empty());
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Generated/DeathSoundDatabase_bs does not fit"), 1);

    // Valid JSON without Entries gives an empty table, on which the queries answer false and -1.
    Shipped("ObjectLabelDatabase", R"({"Other":1})");
    EXPECT_TRUE(ObjectLabelDatabase::Instance().Entries.empty());
    EXPECT_FALSE(ObjectLabelDatabase::Instance().HasLabel(4, 0));
    EXPECT_EQ(ObjectLabelDatabase::Instance().QueryID(0), -1);
}

TEST_F(TablesTest, AnUnsortedTableIsSortedStablyWithAWarning) {
    // The objects come as 71, 4, 71, 4 with the labels 6, 0, 8, 7. Sorting by object gives 4, 4,
    // 71, 71, and a stable sort keeps the file order within an object: 0, 7 and then 6, 8.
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
    // Object 71 came first in the file. A query that stops at a larger identifier depends on the
    // sorting to reach the right entries.
    EXPECT_TRUE(table.HasLabel(71, 8));
}

TEST_F(TablesTest, LabelQueries) {
    Shipped("ObjectLabelDatabase",
            R"({"Entries":[{"ObjectID":4,"Label":0},{"ObjectID":4,"Label":7},)"
            R"({"ObjectID":50,"Label":2},{"ObjectID":69,"Label":4},)"
            R"({"ObjectID":71,"Label":6},{"ObjectID":71,"Label":8},{"ObjectID":174,"Label":8}]})");
    const ObjectLabelDatabase& table = ObjectLabelDatabase::Instance();
    // QueryID goes from a label to an object. Label 8 belongs to 71 and 174, and the first in
    // table order is returned; a label no entry has gives -1.
    EXPECT_EQ(table.QueryID(static_cast<int>(LabelTypeEnum::RuntimeAsset)), 71);
    EXPECT_EQ(table.QueryID(static_cast<int>(LabelTypeEnum::Player)), 69);
    EXPECT_EQ(table.QueryID(static_cast<int>(LabelTypeEnum::Cinematic)), -1);

    // The list starts with leftovers to show that the query clears it before filling it. It
    // returns the caller's own list, not a copy.
    std::vector<int> list = {1, 2, 3};
    EXPECT_EQ(&table.QueryIDAll(8, list), &list);
    EXPECT_EQ(list, (std::vector<int>{71, 174}));
    EXPECT_TRUE(table.QueryIDAll(9).empty());

    // These are positions in Entries, not identifiers: the two entries of object 71 are the fifth
    // and sixth, so 4 and 5. The leftovers of the previous query are cleared again.
    EXPECT_EQ(table.QueryAllIndex(71, list), (std::vector<int>{4, 5}));
    EXPECT_EQ(table.QueryAllIndex(4), (std::vector<int>{0, 1}));
    EXPECT_TRUE(table.QueryAllIndex(5).empty());

    // Cinematic is a leftover that must be gone from the result.
    std::vector<LabelTypeEnum> labels = {LabelTypeEnum::Cinematic};
    EXPECT_EQ(table.QueryAllLabel(4, labels),
              (std::vector<LabelTypeEnum>{LabelTypeEnum::Enemy, LabelTypeEnum::KillOnContact}));
    EXPECT_TRUE(table.QueryAllLabel(3).empty());

    EXPECT_TRUE(table.HasLabel(4, 7));
    // Object 4 is in the table, but only with the labels 0 and 7.
    EXPECT_FALSE(table.HasLabel(4, 6));
    EXPECT_FALSE(table.HasLabel(1000, 8));
    ASSERT_NE(table.Query(71), nullptr);
    // Query returns the first of the two entries of 71, the one with label 6.
    EXPECT_EQ(table.Query(71)->Label, LabelTypeEnum::Food);
}

TEST_F(TablesTest, PlayerConstantsKeepTheirDefaultsWhereTheRecordIsSilent) {
    // No file exists yet, so these are the values the record starts with.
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

    // The record was already loaded with its defaults, so it has to be dropped before the new file
    // can be seen.
    PlayerConstants::ResetForTests();
    // Two keys are given and one is unknown. The given ones are taken, the unknown one is ignored,
    // and the others keep their defaults.
    Shipped("PlayerConstants", R"({"m_FLY_HEALTH_COST":3.5,"m_VIEWPORT_X":0.25,"m_UNKNOWN":7})");
    EXPECT_FLOAT_EQ(PlayerConstants::FLY_HEALTH_COST(), 3.5f);
    EXPECT_FLOAT_EQ(PlayerConstants::VIEWPORT_X(), 0.25f);
    EXPECT_FLOAT_EQ(PlayerConstants::WALK_HEALTH_COST(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE(), 0.1f);
    // Called with an argument, the accessor writes to the shared instance, so later readers see
    // 1.5 until the table is reset.
    PlayerConstants::WALK_HEALTH_COST(1.5f);
    EXPECT_FLOAT_EQ(PlayerConstants::Instance().m_WALK_HEALTH_COST, 1.5f);
}

// The sane range of each tuned value: a value outside it (not finite, below the floor, above the
// ceiling, a zero that would freeze the player or kill at once) is reported in one line naming the
// table, the field and the value, and the shipped value is kept for that field alone.
struct Bound {
    // The name without "_bs"; it also decides the shape of the text in TableText.
    const char* table;
    // Serves as the JSON key, as the name looked up in ranges and as the text expected in the
    // warning.
    const char* field;
    // Belongs to the range itself, except where it is 0 and zeroAllowed is false.
    double min;
    double max;
    bool zeroAllowed;
    // Such a field is stepped by 1 rather than by the next float, and written in plain digits.
    bool whole;      // an integer field
    double shipped;  // the sane value of the shipped table
    // Reads the value through the table's own Instance, so the first call after Forget is what
    // loads the files.
    double (*inUse)();
    std::span<const FieldRange> ranges;  // the record's range table
};

// Entries of object 4 in the health and cost tables.
template <class Table, class Entry, class Value>
double EntryValue(Value Entry::*value) {
    // An object without an entry gives NaN, which equals nothing, so the comparison in the test
    // fails instead of reading through a null pointer.
    const auto* entry = Table::Instance().Query(4);
    return entry == nullptr ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(entry->*value);
}

// The limits are written out here instead of being taken from Ranges, so a changed range in a
// record shows up as a failure. A field without a row is not covered by the test below. For
// m_MAX_FALL_VELOCITY zero is the ceiling, because falling speeds are negative.
const Bound kBounds[] = {
    {"PlayerConstants", "m_SMOOTH_TIME", 0, 10, false, false, 1, [] { return double(PlayerConstants::SMOOTH_TIME()); },
     PlayerConstants::Ranges},
    {"PlayerConstants", "m_FALL_GRAVITY", 0, 10, true, false, 0.4,
     [] { return double(PlayerConstants::FALL_GRAVITY()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_MAX_FALL_VELOCITY", -20, 0, true, false, -1.7,
     [] { return double(PlayerConstants::MAX_FALL_VELOCITY()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_WALK_HEALTH_COST", 0, 100, true, false, 1,
     [] { return double(PlayerConstants::WALK_HEALTH_COST()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_FLY_HEALTH_COST", 0, 100, true, false, 2,
     [] { return double(PlayerConstants::FLY_HEALTH_COST()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_WALK_MAX_VELOCITY", 0, 20, false, false, 1,
     [] { return double(PlayerConstants::WALK_MAX_VELOCITY()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_FLY_MAX_VELOCITY", 0, 20, false, false, 2,
     [] { return double(PlayerConstants::FLY_MAX_VELOCITY()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_JOYSTICK_RELATIVE_ZONE_SIZE", 0, 1, false, false, 0.1,
     [] { return double(PlayerConstants::JOYSTICK_RELATIVE_ZONE_SIZE()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_OVERHEAL_THRESHOLD", 0, 1, true, false, 0.9,
     [] { return double(PlayerConstants::OVERHEAL_THRESHOLD()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_SCREEN_UPPER_SAFE_ZONE", 0, 1, true, false, 0.15,
     [] { return double(PlayerConstants::SCREEN_UPPER_SAFE_ZONE()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_WALK_ADDITIONAL_FORCE_Y_VELOCITY", -20, 20, true, false, -0.1,
     [] { return double(PlayerConstants::WALK_ADDITIONAL_FORCE_Y_VELOCITY()); }, PlayerConstants::Ranges},
    {"PlayerConstants", "m_VIEWPORT_X", 0, 1, true, false, 0.5, [] { return double(PlayerConstants::VIEWPORT_X()); },
     PlayerConstants::Ranges},
    {"PlayerConstants", "m_DELAY_BEFORE_SCENE_CHANGE", 0, 10, true, false, 0.1,
     [] { return double(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE()); }, PlayerConstants::Ranges},
    {"MaxHealthDatabase", "MaxHealth", 0, 100000, false, false, 40,
     [] { return EntryValue<MaxHealthDatabase>(&MaxHealthData::MaxHealth); }, MaxHealthData::Ranges},
    {"HealthDatabase", "Health", 0, 100000, true, false, 20,
     [] { return EntryValue<HealthDatabase>(&HealthData::Health); }, HealthData::Ranges},
    {"DamageDatabase", "Damage", 0, 100000, true, false, 5,
     [] { return EntryValue<DamageDatabase>(&DamageData::Damage); }, DamageData::Ranges},
    {"SpawnHealthCostDatabase", "SpawnHealthCost", 0, 100000, true, true, 3,
     [] { return EntryValue<SpawnHealthCostDatabase>(&SpawnHealthCostData::SpawnHealthCost); },
     SpawnHealthCostData::Ranges},
};

// The shortest text that reads back to the same float.
std::string FloatText(float value) {
    // to_chars adds no terminating zero, so the string is built up to the returned end. 32
    // characters are more than the shortest form of a float needs.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The table's text with the field at the value.
std::string TableText(const Bound& bound, const std::string& value) {
    // PlayerConstants is a single record, the other tables are lists. Health at 20 gives
    // {"Entries":[{"ObjectID":4,"Health":20}]}, and m_VIEWPORT_X at 0.5 gives
    // {"m_VIEWPORT_X":0.5}.
    const std::string field = "\"" + std::string(bound.field) + "\":" + value;
    return std::string(bound.table) == "PlayerConstants" ? "{" + field + "}"
                                                         : R"({"Entries":[{"ObjectID":4,)" + field + "}]}";
}

TEST_F(TablesTest, EachTunedValueOutsideItsRangeIsReportedAndTheShippedValueKept) {
    // For each field, the value under test goes into the override and the sane one into the
    // shipped table, so the value in use tells which of the two was taken.
    for (const Bound& bound : kBounds) {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        // The step is made in float because the fields are floats: the next double below a limit
        // would round back to the limit itself. A whole field steps by 1 instead.
        const auto below = [&](double v) { return bound.whole ? v - 1 : double(std::nextafter(float(v), -kInf)); };
        const auto above = [&](double v) { return bound.whole ? v + 1 : double(std::nextafter(float(v), kInf)); };
        struct Case {
            const char* what;
            double value;
            bool sane;
        };
        // Zero lies within all the ranges of kBounds, so zeroAllowed alone decides that case. For
        // m_SMOOTH_TIME the floor 0 is refused while the smallest float above it is accepted. The
        // value -1 is sane only where the floor lies at or below it, as with the two velocities
        // that start at -20.
        const Case cases[] = {
            {"at the ceiling", bound.max, true},
            {"just above the ceiling", above(bound.max), false},
            {"at the floor", bound.min, bound.min != 0 || bound.zeroAllowed},
            {"just above the floor", above(bound.min), true},
            {"just below the floor", below(bound.min), false},
            {"zero", 0, bound.zeroAllowed},
            {"negative", -1, bound.min <= -1},
        };
        // No JSON text holds these (a number past the float's range does not read at all), but
        // the rule refuses them wherever they come from.
        const FieldRange* range = nullptr;
        for (const FieldRange& r : bound.ranges)
            if (r.field == bound.field) range = &r;
        // Has to stop the test, because range is used through the pointer right below.
        ASSERT_NE(range, nullptr) << bound.field;
        for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()})
            EXPECT_FALSE(range->Admits(v)) << bound.field << " " << v;
        for (const Case& c : cases) {
            // The shortest float text of 100000 is 1e+05, so a whole field is printed from an
            // integer to keep plain digits.
            const std::string value =
                bound.whole ? std::to_string(static_cast<long long>(c.value)) : FloatText(float(c.value));
            SCOPED_TRACE(std::string(bound.field) + " " + c.what + ": " + value);
            // Each case needs a fresh load and an empty log, or it would see the value and the
            // messages of the one before.
            Forget();
            folder.log.sink.clear();
            Shipped(bound.table, TableText(bound, FloatText(float(bound.shipped))));
            Override(bound.table, TableText(bound, value));
            // This loads the table, so it must come after both files are written and before the
            // log is examined.
            const double inUse = bound.inUse();
            if (c.sane) {
                // A limit such as 0.1 changes slightly when stored as a float, so the expected
                // value takes the same way through float before it is compared.
                EXPECT_EQ(inUse, bound.whole ? c.value : double(float(c.value)));
                EXPECT_EQ(Logged(engine::LogLevel::Warning, ""), 0);
                continue;
            }
            EXPECT_EQ(inUse, bound.whole ? bound.shipped : double(float(bound.shipped)));
            EXPECT_EQ(folder.log.sink.entries.size(), 1u);
            // The check above does not stop the test. Leaving only this case avoids front() on an
            // empty list and lets the other cases run.
            if (folder.log.sink.entries.size() != 1) continue;
            const std::string& line = folder.log.sink.entries.front().message;
            // The line has to name the override file, not the shipped one, so a reader of the log
            // knows which file to correct.
            EXPECT_NE(line.find(std::string(bound.table) + "_bs.bytes"), std::string::npos) << line;
            EXPECT_NE(line.find(bound.field), std::string::npos) << line;
            EXPECT_NE(line.find(value), std::string::npos) << line;
        }
    }
}

TEST_F(TablesTest, OnlyTheInsaneFieldsGiveWayAndTheShippedTableFallsBackOnTheDefaults) {
    // Of an override, the sane values stay; each insane one takes the shipped table's value.
    Shipped("PlayerConstants", R"({"m_WALK_MAX_VELOCITY":1.5,"m_DELAY_BEFORE_SCENE_CHANGE":0.2})");
    // Walking at 0 takes the shipped 1.5. Flying at 0 finds nothing in the shipped file and ends
    // at the default 2.0. The viewport value 0.25 is sane and stays. 3e38 still fits a float but
    // lies above the ceiling of 10, so the delay becomes the shipped 0.2. That makes three
    // warnings.
    Override(
        "PlayerConstants",
        R"({"m_WALK_MAX_VELOCITY":0,"m_FLY_MAX_VELOCITY":0,"m_VIEWPORT_X":0.25,"m_DELAY_BEFORE_SCENE_CHANGE":3e38})");
    EXPECT_FLOAT_EQ(PlayerConstants::WALK_MAX_VELOCITY(), 1.5f);
    EXPECT_FLOAT_EQ(PlayerConstants::FLY_MAX_VELOCITY(), 2.0f);  // the shipped table keeps the default
    EXPECT_FLOAT_EQ(PlayerConstants::VIEWPORT_X(), 0.25f);
    EXPECT_FLOAT_EQ(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE(), 0.2f);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "PlayerConstants_bs.bytes"), 3);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "m_DELAY_BEFORE_SCENE_CHANGE 3e+38"), 1);

    // An insane shipped value gives way to the default.
    Forget();
    folder.log.sink.clear();
    std::filesystem::remove(folder.file("PlayerConstants_bs.bytes"));
    // Only the smoothing time is refused and returns to 1.0; the gravity of 0.5 is in range and
    // stays, so there is one warning.
    Shipped("PlayerConstants", R"({"m_SMOOTH_TIME":-1,"m_FALL_GRAVITY":0.5})");
    EXPECT_FLOAT_EQ(PlayerConstants::SMOOTH_TIME(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerConstants::FALL_GRAVITY(), 0.5f);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "Generated/PlayerConstants_bs"), 1);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "m_SMOOTH_TIME -1"), 1);

    // An insane entry takes the shipped entry's value, or is left out when the shipped table has
    // none for its object.
    Forget();
    folder.log.sink.clear();
    // The shipped table knows the objects 4 and 69 only, so these two have a value to fall back
    // on.
    Shipped("MaxHealthDatabase", R"({"Entries":[{"ObjectID":4,"MaxHealth":30},{"ObjectID":69,"MaxHealth":40}]})");
    Override("MaxHealthDatabase", R"({"Entries":[{"ObjectID":4,"MaxHealth":-5},{"ObjectID":50,"MaxHealth":0},)"
                                  R"({"ObjectID":69,"MaxHealth":45},{"ObjectID":71,"MaxHealth":3e38}]})");
    const MaxHealthDatabase& table = MaxHealthDatabase::Instance();
    // Object 4 takes the shipped 30 in place of -5, and 69 keeps its own 45. Objects 50 and 71
    // hold refused values and have no shipped entry, so they are left out. Four entries become
    // two, with three warnings.
    ASSERT_EQ(table.Entries.size(), 2u);
    EXPECT_EQ(table.Entries[0].ObjectID, 4);
    EXPECT_FLOAT_EQ(table.Entries[0].MaxHealth, 30.0f);
    EXPECT_EQ(table.Entries[1].ObjectID, 69);
    EXPECT_FLOAT_EQ(table.Entries[1].MaxHealth, 45.0f);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "MaxHealthDatabase_bs.bytes"), 3);
    // A warning about a list entry also names the object, because the field name alone would not
    // tell the entries apart.
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "object 71"), 1);
}

// NaN, which no JSON text holds, is refused too; the defaults lie within their own ranges.
TEST_F(TablesTest, NaNGivesWayAndTheDefaultsAreSane) {
    const PlayerConstants defaults;
    // KeepInRange gets a function that returns the record to take replacements from, here the
    // defaults.
    const auto standIn = [&] { return &defaults; };
    PlayerConstants record;
    // True means the record can be used. The untouched defaults pass without a warning, so the
    // last fallback is itself within range.
    EXPECT_TRUE(tableload::KeepInRange(record, PlayerConstants::Ranges, standIn, {"Defaults", false, {}}));
    EXPECT_EQ(Logged(engine::LogLevel::Warning, ""), 0);

    record.m_SMOOTH_TIME = std::numeric_limits<float>::quiet_NaN();
    record.m_VIEWPORT_X = 0.75f;
    // The result is true although a field was refused, since a replacement was found. Only the NaN
    // becomes 1.0, and 0.75 stays.
    EXPECT_TRUE(tableload::KeepInRange(record, PlayerConstants::Ranges, standIn, {"Tuned", false, {}}));
    EXPECT_FLOAT_EQ(record.m_SMOOTH_TIME, 1.0f);
    EXPECT_FLOAT_EQ(record.m_VIEWPORT_X, 0.75f);
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "The table Tuned holds m_SMOOTH_TIME nan"), 1);

    // Without a stand-in the value stays and the record is to be left out.
    MaxHealthData entry = MaxHealthData::CreateNew(4);
    entry.MaxHealth = std::numeric_limits<float>::quiet_NaN();
    // The return type is written out because a bare nullptr would otherwise be deduced as
    // nullptr_t and not as a pointer to a record.
    const auto none = []() -> const MaxHealthData* { return nullptr; };
    // False tells the caller to leave the record out, as happens to the objects 50 and 71 in the
    // test above.
    EXPECT_FALSE(tableload::KeepInRange(entry, MaxHealthData::Ranges, none, {"Health", false, {}}));
    EXPECT_EQ(Logged(engine::LogLevel::Warning, "MaxHealth nan"), 1);
}

TEST_F(TablesTest, SavePersistentFileWritesTheOverrideAndTheNextUseReadsItBack) {
    Shipped("PrefabDatabase", kPrefabs);
    // Instance gives access to the live table, so this changes it in memory only. 300 is larger
    // than 71, so adding it at the end keeps the entries sorted.
    PrefabDatabase::Instance().Entries.push_back(PrefabData::CreateNew(300));
    // Writes the whole table, the three shipped entries included. That is necessary because an
    // override replaces the shipped table and does not add to it.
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
    // The callback has already run when AsyncPreload returns, so the count can be checked at once
    // without waiting.
    constants.AsyncPreload([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    // CreateNew sets the object's identifier and leaves the other fields at their defaults.
    const DeathSoundData sound = DeathSoundData::CreateNew(22);
    EXPECT_EQ(sound.ObjectID, 22);
    EXPECT_EQ(sound.AudioID, 0);
    const ObjectData object = ObjectData::CreateNew(69);
    EXPECT_EQ(object.Key(), 69);
    EXPECT_EQ(object.TempName, "");
}

TEST_F(TablesTest, BuildRulesOfThePrefabTablesWantAnEntryWithoutReference) {
    Shipped("PrefabDatabase", kPrefabs);
    // The rule accepts an object only if it has an entry whose reference is null, so a lookup that
    // finds nothing and one that finds a filled entry are both refused.
    PrefabDatabaseBuildRule rule;
    EXPECT_TRUE(rule.IsValid(4, {}));     // an entry, no reference
    EXPECT_FALSE(rule.IsValid(69, {}));   // an entry with its reference
    EXPECT_FALSE(rule.IsValid(500, {}));  // no entry
    // This rule accepts even an object without an entry, and so does the filter below.
    DeathSoundDatabaseBuildRule always;
    EXPECT_TRUE(always.IsValid(500, {}));
    PrefabDatabaseFilterRule filter;
    EXPECT_TRUE(filter.SatisfiesFilter(500, {LabelTypeEnum::Enemy}));
}

TEST(ObjectDatabaseTest, TheConstantsNumberTheKindsInListOrder) {
    // These numbers are the ObjectID values in the stored tables, such as 69 for the player and 71
    // for the food. A kind inserted in the middle would shift the later ones and make existing
    // tables point at other objects. ConstantCount is one more than the last number, 504, because
    // counting starts at 0.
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
    // The two files of this record are found under this name with "_bs" added, as the test below
    // writes them.
    static constexpr std::string_view TypeName = "SerializedRecord";
    static constexpr std::string_view FullTypeName = "SerializedRecord";
    // Neither test file holds 1, so a load that silently failed would show as the default.
    std::int32_t Count = 1;
    template <class V>
    void fields(V& v) {
        v("Count", Count);
    }
};

TEST_F(TablesTest, TheSerializerLoaderReadsTheSameFiles) {
    Shipped("SerializedRecord", R"({"Count":5})");
    EXPECT_EQ(SerializedRecord::Instance().Count, 5);
    // Drops the loaded record so that the next call looks for files again and finds the override.
    SerializedRecord::ResetForTests();
    Override("SerializedRecord", R"({"Count":6})");
    EXPECT_EQ(SerializedRecord::Instance().Count, 6);
    // The fixture does not reset this type, so it is done here to keep the 6 from outliving the
    // test.
    SerializedRecord::ResetForTests();
}

// The game's own content: every shipped table and template reads without a message.
TEST_F(TablesTest, TheShippedContentReadsWithoutAWord) {
    // Replaces the fixture's resource folder by the real content, before the first table is
    // loaded.
    folder.world.assets().setRoot(std::filesystem::path(BIX_CONTENT_DIR) / "Resources");
    // Called only to load the table; a problem in its file would show in the log counts at the
    // end.
    PrefabDatabase::Instance();
    SpawnSoundDatabase::Instance();
    EXPECT_EQ(ObjectLabelDatabase::Instance().QueryID(static_cast<int>(LabelTypeEnum::Player)), ObjectDatabase::Player);
    EXPECT_TRUE(ObjectLabelDatabase::Instance().HasLabel(ObjectDatabase::BixFood, 3));
    EXPECT_FLOAT_EQ(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE(), 0.1f);
    DeathSoundDatabase::Instance();
    // The fixture leaves this table alone, so it is reset before use and again at the end of the
    // test.
    ObjectDatabase::ResetForTests();
    // Stops the test if the entry is absent, because the next line reads through the pointer.
    ASSERT_NE(ObjectDatabase::Instance().Query(ObjectDatabase::Checkpoint), nullptr);
    EXPECT_EQ(ObjectDatabase::Instance().Query(ObjectDatabase::Checkpoint)->TempName, "Checkpoint");
    ASSERT_NE(PrefabDatabase::Instance().Query(ObjectDatabase::Drone_Dinamic), nullptr);
    EXPECT_EQ(PrefabDatabase::Instance().Query(ObjectDatabase::Drone_Dinamic)->Reference->Path,
              "Prefabs/Enemies/Drone_Dinamic");
    DatabaseContext db;
    EntityResolverManager::PARTIAL_CreateContextFromDatabaseEntities(db, folder.world.assets());
    // One per file of Generated/Database.
    const std::filesystem::path templates = std::filesystem::path(BIX_CONTENT_DIR) / "Resources/Generated/Database";
    // A default-constructed directory iterator marks the end, so the distance is the number of
    // entries in the folder.
    const auto files = std::distance(std::filesystem::directory_iterator(templates), {});
    // Without a lower limit an empty folder would pass, since no files and no entities are equal
    // in number.
    EXPECT_GE(files, 21);
    EXPECT_EQ(db.GetEntities().size(), static_cast<std::size_t>(files));
    // Checked last, so that the tables and templates loaded above are all covered.
    EXPECT_EQ(Logged(engine::LogLevel::Warning, ""), 0);
    EXPECT_EQ(Logged(engine::LogLevel::Error, ""), 0);
    ObjectDatabase::ResetForTests();
}

}  // namespace
}  // namespace bix
