#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/prefs/PlayerPrefsSystems.h"
#include "data/storage/StorageManager.h"
#include "tests/data/storage/SaveFolder.h"

namespace bix {
namespace {

// The save file of a first run, and the entries of its keys.
constexpr const char* kSound =
    R"({"Key":"sound","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"sound\"}"},{"e":38,"f":"{\"SoundVolume\":1.0}"}]}})";
constexpr const char* kMusic =
    R"({"Key":"music","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"music\"}"},{"e":28,"f":"{\"MusicVolume\":1.0}"}]}})";
constexpr const char* kColor =
    R"({"Key":"color","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"color\"}"},{"e":10,"f":"{\"ColorIndex\":0}"}]}})";
std::string MapEntry(int level) {
    const std::string n = std::to_string(level);
    return R"({"Key":"map_)" + n + R"(","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\"map_)" + n +
           R"(\"}"},{"e":21,"f":"{\"ID\":)" + n + R"(}"},{"e":60,"f":"{}"}]}})";
}
std::string Save(const std::vector<std::string>& entries) {
    std::string text = R"({"Entries":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i > 0 ? "," : "") + entries[i];
    return text + "]}";
}
const std::string kFirstRun = Save({kSound, kMusic, kColor, MapEntry(0)});

// One run of the game's settings: fresh contexts and store over the same save folder, the
// PlayerPrefs group initialised as the first frame does, and frames stepped by hand.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void Start() {
        systems.reset();
        contexts = std::make_unique<Contexts>();
        testing::SaveFolder::Forget();
        systems = std::make_unique<PlayerPrefsSystems>(*contexts);
        systems->Initialize();
    }
    void Frame() {
        systems->Execute();
        systems->Cleanup();
    }
    void SaveRequest() {
        prefs().forceSavePlayerPrefs(true);
        Frame();
    }
    PlayerPrefsContext& prefs() { return contexts->playerPrefs(); }
    std::string File() const { return testing::SaveFolder::Read(folder.file("PlayerPrefsLocalStorage")); }
    void WriteFile(const std::string& text) {
        testing::SaveFolder::Write(folder.file("PlayerPrefsLocalStorage"), text);
    }
    PlayerPrefsEntity* Keyed(std::string_view key) {
        for (PlayerPrefsEntity* e : prefs().GetEntities())
            if (e->hasCloudKey() && e->cloudKey()->CloudKey == key) return e;
        return nullptr;
    }
    int Dirty() { return prefs().GetGroup(PlayerPrefsMatcher::Dirty()).count(); }
    int Logged(engine::LogLevel level, std::string_view text) const { return folder.log.sink.count(level, text); }

    testing::SaveFolder folder;
    std::unique_ptr<Contexts> contexts;
    std::unique_ptr<PlayerPrefsSystems> systems;
};

TEST_F(PlayerPrefsTest, AFirstRunMakesTheDefaultsAndTheFirstSaveWritesThemByteForByte) {
    Start();
    ASSERT_EQ(prefs().GetEntities().size(), 4u);
    EXPECT_FLOAT_EQ(Keyed("sound")->soundVolume()->SoundVolume, 1.0f);
    EXPECT_FLOAT_EQ(Keyed("music")->musicVolume()->MusicVolume, 1.0f);
    EXPECT_EQ(Keyed("color")->colorIndex()->ColorIndex, 0);
    ASSERT_NE(Keyed("map_0"), nullptr);
    EXPECT_EQ(Keyed("map_0")->iD()->ID, 0);
    EXPECT_TRUE(Keyed("map_0")->isMap());
    EXPECT_EQ(Dirty(), 4);
    Frame();
    EXPECT_FALSE(std::filesystem::exists(folder.file("PlayerPrefsLocalStorage")));

    SaveRequest();
    EXPECT_EQ(File(), kFirstRun);
    EXPECT_EQ(File().size(), 449u);
    EXPECT_EQ(Dirty(), 0);
    EXPECT_FALSE(prefs().forceSavePlayerPrefs());
    // The request's own entity has no key.
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Missing cloud key for entity: "), 1);
}

TEST_F(PlayerPrefsTest, ASecondRunRestoresTheEntitiesAndSavesTheirChanges) {
    WriteFile(kFirstRun);
    Start();
    EXPECT_EQ(prefs().GetEntities().size(), 4u);
    EXPECT_EQ(Dirty(), 0);
    Keyed("sound")->ReplaceSoundVolume(0.5f);
    EXPECT_EQ(Dirty(), 1);
    SaveRequest();
    EXPECT_EQ(File(), Save({std::string(kSound).replace(std::string(kSound).find("1.0"), 3, "0.5"), kMusic, kColor,
                            MapEntry(0)}));
    // A third run reads the new volume.
    Start();
    EXPECT_FLOAT_EQ(Keyed("sound")->soundVolume()->SoundVolume, 0.5f);
}

TEST_F(PlayerPrefsTest, EveryWriteOfTheStoreTakesTheChangedEntitiesIn) {
    WriteFile(kFirstRun);
    Start();
    Keyed("color")->ReplaceColorIndex(2);
    // What the pause handler does: no save request, only the store's writes.
    ASSERT_TRUE(StorageManager::SaveAll());
    EXPECT_NE(File().find(R"(\"ColorIndex\":2)"), std::string::npos);
    EXPECT_EQ(Dirty(), 0);
}

TEST_F(PlayerPrefsTest, SavedLevelsAreRestoredAndLevelsOutsideTheGameAreIgnored) {
    WriteFile(Save({kSound, MapEntry(3), MapEntry(16), MapEntry(-1)}));
    Start();
    ASSERT_NE(Keyed("map_3"), nullptr);
    EXPECT_EQ(Keyed("map_3")->iD()->ID, 3);
    EXPECT_TRUE(Keyed("map_3")->isMap());
    EXPECT_EQ(Keyed("map_0"), nullptr);  // a level is known, so no default
    EXPECT_EQ(Keyed("map_16"), nullptr);
    EXPECT_EQ(Keyed("map_-1"), nullptr);
    EXPECT_EQ(Logged(engine::LogLevel::Error, "names no level from 0 to 15"), 2);
    // The entries stay in the record: nothing of the file is lost.
    SaveRequest();
    EXPECT_NE(File().find(R"("Key":"map_16")"), std::string::npos);
    EXPECT_NE(File().find(R"("Key":"map_-1")"), std::string::npos);
}

TEST_F(PlayerPrefsTest, WhatIsWrittenOfKeysAndRepeatedLevels) {
    Start();
    SaveRequest();
    prefs().CreateEntity()->AddCloudKey("lonely");
    // Two entities of "map_1" (CreateNewMap looks for none that exists): the one entry keeps its content.
    PlayerPrefsExtension::CreateNewMap(prefs(), 1);
    PlayerPrefsEntity* again = PlayerPrefsExtension::CreateNewMap(prefs(), 1, prefs().CreateEntity());
    EXPECT_EQ(again->cloudKey()->CloudKey, "map_1");
    EXPECT_EQ(again->iD()->ID, 1);
    EXPECT_TRUE(again->isMap());
    SaveRequest();
    EXPECT_EQ(File(), Save({kSound, kMusic, kColor, MapEntry(0), MapEntry(1)}));
    EXPECT_EQ(File().size(), 564u);
}

TEST_F(PlayerPrefsTest, FindMapTakesOnlyALevelRecordAsCreateNewMapMakesIt) {
    WriteFile(Save({kSound, MapEntry(3)}));
    Start();
    ASSERT_NE(Keyed("map_3"), nullptr);
    EXPECT_EQ(PlayerPrefsExtension::FindMap(prefs(), 3), Keyed("map_3"));  // restored from the save
    struct Case {
        const char* name;
        const char* key;
        int id;  // -1: none
        bool map;
    };
    // Each is no record of level 5.
    const Case cases[] = {{"another key", "map_50", 5, true},
                          {"another level", "map_5", 6, true},
                          {"without ID", "map_5", -1, true},
                          {"without the flag Map", "map_5", 5, false}};
    for (const Case& c : cases) {
        PlayerPrefsEntity* e = prefs().CreateEntity();
        e->AddCloudKey(c.key);
        if (c.id >= 0) e->AddID(c.id);
        e->isMap(c.map);
        EXPECT_EQ(PlayerPrefsExtension::FindMap(prefs(), 5), nullptr) << c.name;
        e->Destroy();
    }
    PlayerPrefsEntity* made = PlayerPrefsExtension::CreateNewMap(prefs(), 5);
    EXPECT_EQ(PlayerPrefsExtension::FindMap(prefs(), 5), made);
    EXPECT_EQ(PlayerPrefsExtension::FindMap(prefs(), 4), nullptr);
}

TEST_F(PlayerPrefsTest, AFailedWriteIsReportedAndTheChangeReachesTheNextWrite) {
    Start();
    // A folder where the file should be: the write fails.
    std::filesystem::create_directories(folder.file("PlayerPrefsLocalStorage"));
    SaveRequest();
    EXPECT_EQ(Logged(engine::LogLevel::Error, "Could not write save file"), 1);
    std::filesystem::remove(folder.file("PlayerPrefsLocalStorage"));
    SaveRequest();
    EXPECT_EQ(File(), kFirstRun);
}

// A save whose entries repeat a key or a setting read from one entity: the start goes on with the
// first of each, says so in one line, and the next save writes the file without the repeats.
TEST_F(PlayerPrefsTest, RepeatedEntriesKeepTheFirstAndTheRestAreDroppedInOneLine) {
    const auto with = [](std::string entry, const std::string& from, const std::string& to) {
        for (std::size_t at = entry.find(from); at != std::string::npos; at = entry.find(from, at + to.size()))
            entry.replace(at, from.size(), to);
        return entry;
    };
    const std::string color2 = with(kColor, R"(ColorIndex":0)", R"(ColorIndex":2)");
    const std::string colour5 = with(with(kColor, "color", "colour"), R"(ColorIndex":0)", R"(ColorIndex":5)");
    const std::string loud = with(kSound, "1.0", "0.25");
    const std::string quiet = with(kMusic, "1.0", "0.5");
    const std::string quietMusic = with(with(kMusic, "music", "tune"), "1.0", "0.75");
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::string kept;  // the file the next save writes
        const char* said;
    };
    const Case cases[] = {
        {"a colour under a second key",
         {kSound, kMusic, kColor, colour5, MapEntry(0)},
         Save({kSound, kMusic, kColor, MapEntry(0)}),
         "in 1 entry (colour)"},
        {"a colour under the same key",
         {kSound, kMusic, color2, kColor, MapEntry(0)},
         Save({kSound, kMusic, color2, MapEntry(0)}),
         "in 1 entry (color)"},
        {"a volume twice each",
         {loud, kSound, quiet, quietMusic, kColor, MapEntry(0)},
         Save({loud, quiet, kColor, MapEntry(0)}),
         "in 2 entries (sound, tune)"},
        {"a level twice",
         {kSound, kMusic, kColor, MapEntry(3), MapEntry(0), MapEntry(3)},
         Save({kSound, kMusic, kColor, MapEntry(3), MapEntry(0)}),
         "in 1 entry (map_3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.log.sink.clear();
        WriteFile(Save(c.entries));
        Start();
        for (const auto& matcher :
             {PlayerPrefsMatcher::SoundVolume(), PlayerPrefsMatcher::MusicVolume(), PlayerPrefsMatcher::ColorIndex()})
            EXPECT_NO_THROW(prefs().GetGroup(matcher).GetSingleEntity());
        EXPECT_EQ(Logged(engine::LogLevel::Error, "The save repeats a key or a setting"), 1);
        EXPECT_EQ(Logged(engine::LogLevel::Error,
                         std::string(c.said) + "; the first of each is kept and the repeats are dropped"),
                  1);
        EXPECT_EQ(Dirty(), 0);
        SaveRequest();
        EXPECT_EQ(File(), c.kept);
        // The next start finds nothing to drop.
        folder.log.sink.clear();
        Start();
        EXPECT_EQ(Logged(engine::LogLevel::Error, "The save repeats"), 0);
    }
}

TEST_F(PlayerPrefsTest, AValidationRequestMakesTheMissingDefaultsAgain) {
    Start();
    Keyed("music")->Destroy();
    Keyed("map_0")->Destroy();
    prefs().forceValidatePlayerPrefs(true);
    Frame();
    EXPECT_FLOAT_EQ(Keyed("music")->musicVolume()->MusicVolume, 1.0f);
    EXPECT_TRUE(Keyed("map_0")->isMap());
    EXPECT_EQ(prefs().GetEntities().size(), 4u);
    EXPECT_FALSE(prefs().forceValidatePlayerPrefs());
}

}  // namespace
}  // namespace bix
