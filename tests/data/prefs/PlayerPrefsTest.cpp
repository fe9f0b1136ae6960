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

// A save that reads but is not taken whole (no entry, or one that cannot be taken) over a good
// backup, over three runs (start, save, start again...): the first save keeps the backup as
// <file>.kept and one line names it, later saves keep nothing more. A backup that holds nothing the
// save lacks, or none, is not kept; a whole read and a file that reads as no JSON at all go on as
// before (the backup takes the damaged file's place).
TEST_F(PlayerPrefsTest, ASaveNotTakenWholeNeverCostsTheProgressItsBackupHolds) {
    const auto with = [](std::string entry, const std::string& from, const std::string& to) {
        const std::size_t at = entry.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? entry : entry.replace(at, from.size(), to);
    };
    const std::string level5 = MapEntry(5);
    const auto levelID = [&](const std::string& id) {
        return Save({kSound, kMusic, kColor, MapEntry(0), with(level5, R"(\"ID\":5)", R"(\"ID\":)" + id)});
    };
    const auto keyOnly = [](int n) {
        const std::string key = "k" + std::to_string(n);
        return R"({"Key":")" + key + R"(","Value":{"d":[{"e":9,"f":"{\"CloudKey\":\")" + key + R"(\"}"}]}})";
    };
    // A save of many entries, each taken: the four of a first run and keys without a value.
    const auto entries = [&](std::size_t count) {
        std::vector<std::string> all = {kSound, kMusic, kColor, MapEntry(0)};
        while (all.size() < count) all.push_back(keyOnly(static_cast<int>(all.size())));
        return Save(all);
    };
    const std::string good = Save({kSound, kMusic, kColor, MapEntry(0), MapEntry(3), level5});
    enum class Then { Kept, Restored, AsBefore };
    struct Damage {
        const char* name;
        std::string file;
        Then then;  // with a good backup
    };
    const Damage damages[] = {
        {"no entries", "{}", Then::Kept},
        {"an empty list", R"({"Entries":[]})", Then::Kept},
        {"a level ID that is text", levelID(R"(\"abc\")"), Then::Kept},
        {"a level ID past the whole numbers", levelID("1e30"), Then::Kept},
        {"a level ID below 0", levelID("-1"), Then::Kept},
        {"a level ID past the last level", levelID("99999"), Then::Kept},
        {"an unknown component for a level's ID",
         Save({kSound, kMusic, kColor, MapEntry(0), with(level5, R"("e":21,)", R"("e":999,)")}), Then::Kept},
        {"an unknown component beside a level's",
         Save({kSound, kMusic, kColor, MapEntry(0), with(level5, R"({"e":60,)", R"({"e":999,"f":"{}"},{"e":60,)")}),
         Then::Kept},
        {"a volume that is text", Save({with(kSound, "1.0", R"(\"loud\")"), kMusic, kColor, MapEntry(0)}), Then::Kept},
        {"a repeated setting", Save({kSound, kMusic, kColor, MapEntry(0), kColor}), Then::Kept},
        {"entries past those read", entries(PlayerPrefsKeys::MaxEntries + 1), Then::Kept},
        {"as many entries as are read", entries(PlayerPrefsKeys::MaxEntries), Then::AsBefore},
        {"no JSON at all", "Entries", Then::Restored},
        {"a truncated save", good.substr(0, good.size() / 2), Then::Restored},
    };
    struct Backup {
        const char* name;
        const char* text;  // nullptr: none
        bool good;
    };
    const Backup backups[] = {
        {"a good backup", good.c_str(), true}, {"no backup", nullptr, false}, {"an empty backup", "{}", false}};
    const std::string file = folder.file("PlayerPrefsLocalStorage").string();
    for (const Damage& d : damages) {
        for (const Backup& b : backups) {
            SCOPED_TRACE(std::string(d.name) + ", " + b.name);
            std::filesystem::remove_all(folder.documents());
            folder.log.sink.clear();
            WriteFile(d.file);
            if (b.text) testing::SaveFolder::Write(file + ".bak", b.text);
            for (int run = 0; run < 3; ++run) {
                Start();
                SaveRequest();
            }
            const bool kept = b.good && d.then == Then::Kept;
            const bool restored = b.good && d.then == Then::Restored;
            // The progress of the backup is in a file of the data folder: the kept one, or the file
            // the backup took the place of; nothing else is kept.
            std::vector<std::string> keptFiles;
            for (const auto& entry : std::filesystem::directory_iterator(folder.documents()))
                if (entry.path().filename().string().find(".kept") != std::string::npos)
                    keptFiles.push_back(entry.path().filename().string());
            EXPECT_EQ(keptFiles,
                      kept ? std::vector<std::string>{"PlayerPrefsLocalStorage.kept"} : std::vector<std::string>{});
            if (kept) {
                EXPECT_EQ(testing::SaveFolder::Read(file + ".kept"), good);
            }
            if (restored) {
                EXPECT_NE(File().find(level5), std::string::npos);
            }
            EXPECT_EQ(Logged(engine::LogLevel::Warning, "is kept as " + file + ".kept"), kept ? 1 : 0);
            EXPECT_EQ(Logged(engine::LogLevel::Warning, "was not read whole; its backup " + file + ".bak"),
                      kept ? 1 : 0);
            // The damaged file's own line names the backup that took its place.
            EXPECT_EQ(Logged(engine::LogLevel::Error, "the backup " + file + ".bak is loaded instead"),
                      d.then == Then::Restored && b.text != nullptr ? 1 : 0);
        }
    }
}

}  // namespace
}  // namespace bix
