/*
 * Drives the static store through loading, saving, clearing and recovery, and judges it by the
 * files in the Documents folder, the captured log lines and a journal of the hooks that ran.
 * Forget followed by Data stands for a new start of the program: the held objects are dropped, the
 * files stay and are read again. Some tests put an obstacle in the way of a write; others fork a
 * child that ends at a named step of it and let the parent examine what is left. Because the state
 * is static, loops over cases reset it before each round.
 */
#include "data/storage/StorageManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/storage/FileHelper.h"
#include "framework/core/CoroutineHandler.h"
#include "tests/data/storage/SaveFolder.h"
#include "tests/data/storage/StoredTypes.h"

namespace bix::testing {
namespace {

namespace fs = std::filesystem;

// Spelled just as Save writes it, compact and in field order, so the same text serves as input and
// as the expected bytes of a file.
const std::string kGood = R"({"Level":7,"Names":["a","b"],"Volume":0.5})";
// kGood once the game has moved on to level 8 and saved.
const std::string kSaved = R"({"Level":8,"Names":["a","b"],"Volume":0.5})";

// Every entry of a folder with its content.
std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> seen;
    // An entry without readable text, such as a link to nothing, still appears with an empty
    // string, so its loss or replacement shows when two listings are compared.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        seen[entry.path().filename().string()] = SaveFolder::Read(entry.path());
    return seen;
}

class StorageManagerTest : public ::testing::Test {
protected:
    // The journal is reached through a free function and outlives the fixture, so entries of an
    // earlier test would otherwise be counted here.
    void SetUp() override { Journal().clear(); }

    fs::path ProgressFile() const { return folder.file("Bix.Tests.Progress"); }
    fs::path Backup() const { return ProgressFile().string() + ".bak"; }
    fs::path Corrupt() const { return ProgressFile().string() + ".corrupt"; }
    // The temporary name carries the writer's process id, so this is the file of the test process
    // itself and not that of a forked child.
    fs::path Temporary() const { return FileHelper::TemporaryFor(ProgressFile().string()); }
    int LogLines() const { return static_cast<int>(folder.log.sink.entries.size()); }

    // GoogleTest builds a new fixture for each test, so each one starts with its own empty folder,
    // a reset store and an empty log.
    SaveFolder folder;
};

TEST_F(StorageManagerTest, SaveAllWithNothingLoadedReturnsTrueAndWritesNoFile) {
    EXPECT_TRUE(StorageManager::SaveAll());
    // The folder may be absent or empty. The exists check has to come first, since is_empty throws
    // on a missing path.
    EXPECT_FALSE(fs::exists(folder.documents()) && !fs::is_empty(folder.documents()));
}

TEST_F(StorageManagerTest, FilesAreNamedByTheFullTypeNameWithoutExtension) {
    EXPECT_EQ(StorageManager::GetFileName("PlayerPrefsLocalStorage"),
              (folder.root / "Persistent").string() + "/Documents/PlayerPrefsLocalStorage");
    // Progress has a dotted prefix in its full name and Settings has none, so both shapes of name
    // are covered.
    EXPECT_EQ(StorageManager::GetFileName(StoredType::Of<Progress>()), ProgressFile().string());
    EXPECT_EQ(StorageManager::GetFileName(StoredType::Of<Settings>()), folder.file("Settings").string());
    // The fixture creates only Persistent, so Documents exists here because asking for a file name
    // made it.
    EXPECT_TRUE(fs::is_directory(folder.documents()));
}

TEST_F(StorageManagerTest, SaveWritesCompactJsonOfTheFieldsInDeclarationOrder) {
    auto progress = StorageManager::Data<Progress>();
    progress->Level = 7;
    progress->Names = {"a", "b"};
    progress->Volume = 0.5f;
    ASSERT_TRUE(StorageManager::Save<Progress>());
    EXPECT_EQ(SaveFolder::Read(ProgressFile()), kGood);
    EXPECT_TRUE(StorageManager::HasLocalSave<Progress>());
    EXPECT_FALSE(fs::exists(Temporary()));
}

TEST_F(StorageManagerTest, DataReadsTheFileOnceAndKeepsTheObject) {
    SaveFolder::Write(ProgressFile(), kGood);
    auto first = StorageManager::Data<Progress>();
    EXPECT_EQ(first->Level, 7);
    EXPECT_EQ(first->Names, (std::vector<std::string>{"a", "b"}));
    // The new text has another level, so a second read of the file would show up as a different
    // object.
    SaveFolder::Write(ProgressFile(), R"({"Level":9})");
    EXPECT_EQ(StorageManager::Data<Progress>(), first);
    EXPECT_EQ(LogLines(), 0);
}

// A journal entry is the hook's name and the level of the object it ran on. In the case that sets
// over a held object, OnInvalidate:0 is therefore the old object and OnLoaded:5 and OnReBuild:5
// the new one. Setting a type that was never loaded runs no hook.
TEST_F(StorageManagerTest, HooksRunInTheirOrder) {
    struct Case {
        const char* name;
        void (*act)();
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {"created when there is no file",
         [] { StorageManager::Data<Progress>(); },
         {"OnCreateNew:0", "OnReBuild:0", "OnUpgrade:0"}},
        {"loaded from its file",
         [] {
             // The lambda must convert to a plain function pointer and so cannot capture the
             // fixture's folder; the path comes from the static store instead.
             SaveFolder::Write(StorageManager::GetFileName("Bix.Tests.Progress"), R"({"Level":3})");
             StorageManager::Data<Progress>();
         },
         {"OnReBuild:3", "OnUpgrade:3"}},
        {"set over a held object",
         [] {
             StorageManager::Data<Progress>();
             // Drops the hooks of the first load, so that only those of the call under test are
             // compared.
             Journal().clear();
             auto next = std::make_shared<Progress>();
             next->Level = 5;
             StorageManager::Set(next, false);
         },
         {"OnInvalidate:0", "OnLoaded:5", "OnReBuild:5"}},
        {"set for a type never loaded", [] { StorageManager::Set(std::make_shared<Progress>(), false); }, {}},
        {"saved",
         [] {
             StorageManager::Data<Progress>();
             Journal().clear();
             StorageManager::Save<Progress>();
         },
         {"SetTimeStamp:0", "OnSave:0"}},
        {"cleared all",
         [] {
             StorageManager::Data<Progress>();
             Journal().clear();
             StorageManager::ClearAll();
         },
         {"OnInvalidate:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFolder::Forget();
        // A file left by the case before would turn a creation into a load: after the level 3
        // file, the next case would journal OnInvalidate:3 instead of OnInvalidate:0.
        fs::remove_all(folder.documents());
        Journal().clear();
        c.act();
        EXPECT_EQ(Journal(), c.journal);
    }
}

TEST_F(StorageManagerTest, SaveStampsTheObjectWithTheSaveTime) {
    auto progress = StorageManager::Data<Progress>();
    ASSERT_TRUE(StorageManager::Save<Progress>());
    EXPECT_EQ(StorageManager::SaveTimeStamp.size(), 14u);
    // The stamp lands on the object in memory but is not among the fields written, which is why
    // other tests can compare whole files with fixed text.
    EXPECT_EQ(progress->TimeStamp, StorageManager::SaveTimeStamp);
}

TEST_F(StorageManagerTest, ClearLeavesEmptyJsonAndTheNextDataReadsDefaultsWithoutCreateNew) {
    auto progress = StorageManager::Data<Progress>();
    progress->Level = 4;
    ASSERT_TRUE(StorageManager::Save<Progress>());
    StorageManager::Clear<Progress>();
    EXPECT_EQ(SaveFolder::Read(ProgressFile()), "{}");
    EXPECT_TRUE(StorageManager::HasLocalSave<Progress>());
    Journal().clear();
    auto fresh = StorageManager::Data<Progress>();
    EXPECT_NE(fresh, progress);
    EXPECT_EQ(fresh->Level, 0);
    // The file still exists, so this counts as a load and OnCreateNew does not run. Keys absent
    // from {} leave the members at their defaults.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnReBuild:0", "OnUpgrade:0"}));
}

TEST_F(StorageManagerTest, SaveAllGoesOnAfterAFailureAndReportsIt) {
    // Progress comes first and cannot be written: a folder stands where its file goes.
    StorageManager::Data<Progress>()->Level = 1;
    StorageManager::Data<Settings>()->Language = "fr";
    // Made after both loads, so that only the write meets the folder.
    fs::create_directories(ProgressFile());
    EXPECT_FALSE(StorageManager::SaveAll());
    EXPECT_EQ(SaveFolder::Read(folder.file("Settings")), R"({"Language":"fr"})");
    EXPECT_EQ(LogLines(), 1);
    EXPECT_TRUE(folder.log.sink.contains("Could not write save file " + ProgressFile().string()));
}

TEST_F(StorageManagerTest, SaveAllNeverWritesAHeldNone) {
    SaveFolder::Write(ProgressFile(), kGood);
    // The type is named because nullptr gives nothing to deduce it from. The null is then held
    // like an object: Data returns it instead of loading the file, and SaveAll has to pass over it
    // or the good file would be lost.
    StorageManager::Set<Progress>(nullptr, false);
    EXPECT_EQ(StorageManager::Data<Progress>(), nullptr);
    EXPECT_TRUE(StorageManager::SaveAll());
    EXPECT_EQ(SaveFolder::Read(ProgressFile()), kGood);
}

TEST_F(StorageManagerTest, SerializersByTypeAndByVersion) {
    ISerializer* json = &ScenaJsonSerializer::Instance();
    EXPECT_EQ(StorageManager::GetSerializerForType(StoredType::Of<Progress>()), json);
    EXPECT_EQ(StorageManager::GetSerializerForType(StoredType::Of<Scratch>()), nullptr);
    EXPECT_EQ(StorageManager::GetSerializerFromVersion(2), json);
    // 7 is not the serializer's own version, yet the lookup falls back on it rather than returning
    // null.
    EXPECT_EQ(StorageManager::GetSerializerFromVersion(7), json);
    EXPECT_EQ(json->VersionNumber(), 2);
}

TEST_F(StorageManagerTest, ATypeNoSerializerAcceptsIsMadeNewAndCannotBeSaved) {
    EXPECT_NE(StorageManager::Data<Scratch>(), nullptr);
    EXPECT_FALSE(StorageManager::Save<Scratch>());
    // One line for both calls together: the object can live in memory, and the refusal is reported
    // once.
    EXPECT_EQ(LogLines(), 1);
    EXPECT_TRUE(folder.log.sink.contains("no serializer accepts the type"));
}

TEST_F(StorageManagerTest, TheSerializerClonesAndReadsText) {
    ScenaJsonSerializer& json = ScenaJsonSerializer::Instance();
    auto read = json.DeserializeObject<Progress>(kGood);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Level, 7);
    // The clone comes back under a less specific type and is cast to reach its fields. It must be
    // another object with equal content.
    auto clone = std::static_pointer_cast<Progress>(json.DeepClone(*read));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, read);
    EXPECT_EQ(clone->Names, read->Names);
    std::string error;
    EXPECT_EQ(json.DeserializeObject<Progress>("[]", &error), nullptr);
    EXPECT_EQ(error, "expects a JSON object, not an array");
    EXPECT_EQ(json.DeepClone(Scratch{}), nullptr);
    EXPECT_FALSE(json.SerializeObject(read.get()).has_value());
}

// Damaged files: each is kept byte for byte as .corrupt, reported in one line, and the object
// starts from its defaults, or from the backup when there is a good one.
struct Damage {
    const char* name;
    // A string and not a char pointer, because the garbage case begins with a zero byte and would
    // otherwise read as empty.
    std::string text;
};

std::vector<Damage> DamagedFiles() {
    // The cases range from bytes that are not JSON to well-formed JSON of the wrong shape. The
    // last one is also well formed: it wraps MaxFileBytes characters in 14 more, so its size alone
    // is what rules it out.
    std::vector<Damage> cases = {
        {"empty", ""},
        {"binary garbage", std::string("\x00\xff\xfe\x7f{\x01\x80", 7)},
        {"an array", "[1,2]"},
        {"a number", "5"},
        {"null", "null"},
        {"a field of the wrong kind", R"({"Level":"seven"})"},
        {"an item of the wrong kind", R"({"Names":["a",3]})"},
        {"a whole number out of range", R"({"Level":99999999999})"},
        {"nested too deep", std::string(40, '[') + std::string(40, ']')},
        {"too large", "{\"Names\":[\"" + std::string(ScenaJsonSerializer::MaxFileBytes, 'x') + "\"]}"},
    };
    // kGood has 42 characters. A cut at 1 leaves the lone brace, 9 stops before the value of
    // Level, 17 falls inside the key Names, 30 comes just after the opening quote of Volume, and
    // 41 lacks only the closing brace.
    for (std::size_t cut : {1u, 9u, 17u, 30u, 41u}) cases.push_back({"truncated", kGood.substr(0, cut)});
    return cases;
}

TEST_F(StorageManagerTest, ADamagedFileIsKeptAsideAndTheGameStartsFromDefaults) {
    for (const Damage& d : DamagedFiles()) {
        // The size tells the truncated cases apart, which share one name.
        SCOPED_TRACE(std::string(d.name) + " (" + std::to_string(d.text.size()) + " bytes)");
        SaveFolder::Forget();
        fs::remove_all(folder.documents());
        // Cleared in each round, so that the count of one below belongs to this file alone.
        folder.log.sink.clear();
        SaveFolder::Write(ProgressFile(), d.text);
        auto progress = StorageManager::Data<Progress>();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->Level, 0);
        EXPECT_TRUE(progress->Names.empty());
        EXPECT_EQ(LogLines(), 1);
        EXPECT_TRUE(folder.log.sink.contains("the game starts from the defaults"));
        EXPECT_EQ(SaveFolder::Read(Corrupt()), d.text);
        // The damaged file is moved and not copied, so the next start finds no file at this path.
        EXPECT_FALSE(fs::exists(ProgressFile()));
    }
}

TEST_F(StorageManagerTest, ADamagedFileFallsBackOnAGoodBackup) {
    for (const Damage& d : DamagedFiles()) {
        SCOPED_TRACE(d.name);
        SaveFolder::Forget();
        fs::remove_all(folder.documents());
        folder.log.sink.clear();
        SaveFolder::Write(Backup(), kGood);
        SaveFolder::Write(ProgressFile(), d.text);
        auto progress = StorageManager::Data<Progress>();
        EXPECT_EQ(progress->Level, 7);
        EXPECT_EQ(LogLines(), 1);
        EXPECT_TRUE(folder.log.sink.contains("the backup " + Backup().string() + " is loaded instead"));
        EXPECT_EQ(SaveFolder::Read(Corrupt()), d.text);
        // The backup takes the file's place, so the next run reads it too.
        EXPECT_EQ(SaveFolder::Read(ProgressFile()), kGood);
    }
}

TEST_F(StorageManagerTest, ADamagedBackupIsNotUsed) {
    SaveFolder::Write(Backup(), "{\"Level\":");
    SaveFolder::Write(ProgressFile(), "]");
    // Both files are unreadable, and the outcome is the same as with no backup: defaults and a
    // single line for the two failures.
    EXPECT_EQ(StorageManager::Data<Progress>()->Level, 0);
    EXPECT_EQ(LogLines(), 1);
    EXPECT_TRUE(folder.log.sink.contains("the game starts from the defaults"));
}

TEST_F(StorageManagerTest, EachSaveKeepsThePreviousFileAsTheBackup) {
    auto progress = StorageManager::Data<Progress>();
    progress->Level = 1;
    ASSERT_TRUE(StorageManager::Save<Progress>());
    // The first save has no earlier file to keep, so a backup appears only with the second.
    EXPECT_FALSE(fs::exists(Backup()));
    progress->Level = 2;
    ASSERT_TRUE(StorageManager::Save<Progress>());
    EXPECT_EQ(SaveFolder::Read(Backup()), R"({"Level":1,"Names":[],"Volume":1.0})");
    EXPECT_EQ(SaveFolder::Read(ProgressFile()), R"({"Level":2,"Names":[],"Volume":1.0})");
}

// Failing writes: Save reports false in one log line, and neither the file nor the object changes.
class FailingWriteTest : public StorageManagerTest {
protected:
    // Leaves level 7 on disk and level 8 in memory, so a write that got through would change the
    // file. The file has to be written before Data, which reads it only once, and the log is
    // cleared last so that the tests count only what the failing write reports.
    void SetUp() override {
        StorageManagerTest::SetUp();
        SaveFolder::Write(ProgressFile(), kGood);
        progress = StorageManager::Data<Progress>();
        progress->Level = 8;
        folder.log.sink.clear();
    }
    // Takes the result of a Save already made, so that a test can lift its obstacle first. A
    // folder still standing at the temporary path would fail the last check here.
    void ExpectUnchanged(bool saved) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(LogLines(), 1);
        EXPECT_TRUE(folder.log.sink.contains("Could not write save file " + ProgressFile().string()));
        EXPECT_EQ(SaveFolder::Read(ProgressFile()), kGood);
        // The store must go on holding the same object, with the unsaved change in it, so that a
        // later save can still succeed.
        EXPECT_EQ(StorageManager::Data<Progress>(), progress);
        EXPECT_EQ(progress->Level, 8);
        EXPECT_FALSE(fs::exists(Temporary()));
    }
    std::shared_ptr<Progress> progress;
};

TEST_F(FailingWriteTest, ADiskThatIsFull) {
    // The file size limit stands in for a full disk; its signal is ignored so that write fails.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write returns
    // an error instead, whose text is looked for at the end.
    auto* previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = previous;
    // The saved text has 42 bytes, so the write crosses a limit of 8. Only the soft limit is
    // lowered, because an unprivileged process could not raise a lowered hard limit again.
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // Only Save runs under the limit. The checks wait until it is restored, since a test report
    // going to a file would meet the same limit.
    const bool saved = StorageManager::Save<Progress>();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);
    ExpectUnchanged(saved);
    EXPECT_TRUE(folder.log.sink.contains("File too large"));
}

TEST_F(FailingWriteTest, AFolderWhereTheTemporaryFileGoes) {
    fs::create_directories(Temporary());
    const bool saved = StorageManager::Save<Progress>();
    // Must come before ExpectUnchanged, which requires that nothing stands at the temporary path.
    fs::remove(Temporary());
    ExpectUnchanged(saved);
}

TEST_F(FailingWriteTest, AFolderThatIsReadOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    // Read and execute still allow the files inside to be opened, while creating or renaming an
    // entry needs the write permission taken away here.
    fs::permissions(folder.documents(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool saved = StorageManager::Save<Progress>();
    fs::permissions(folder.documents(), fs::perms::owner_all);
    ExpectUnchanged(saved);
}

TEST_F(FailingWriteTest, SetAndThePauseHandlerReportTheFailureToo) {
    fs::create_directories(Temporary());
    // The result of Set is not looked at, so the log is what shows the failure: one line after
    // Set, a second after the pause.
    StorageManager::Set(progress, true);
    EXPECT_EQ(LogLines(), 1);
    StorageManager::Init();
    CoroutineHandler::OnApplicationPauseEvent(true);
    EXPECT_EQ(LogLines(), 2);
    EXPECT_EQ(SaveFolder::Read(ProgressFile()), kGood);
}

TEST_F(StorageManagerTest, TheSaveFolderIsNotThere) {
    // Emptied before the store is first used in this test, so that no folder found earlier can be
    // reused.
    folder.world.paths().persistentData.clear();
    auto progress = StorageManager::Data<Progress>();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(StorageManager::Save<Progress>());
    EXPECT_FALSE(StorageManager::HasLocalSave<Progress>());
    // Three calls, two lines: at least one of them meets the missing folder without reporting it.
    EXPECT_EQ(LogLines(), 2);
    EXPECT_TRUE(folder.log.sink.contains("no persistent data folder"));
}

TEST_F(StorageManagerTest, PausingSavesEverythingAndResumingDoesNothing) {
    StorageManager::Init();
    StorageManager::Init();
    // Changes memory only. The file must stay absent through the resume event, whose argument is
    // false, and appear with the pause.
    StorageManager::Data<Progress>()->Level = 6;
    CoroutineHandler::OnApplicationPauseEvent(false);
    EXPECT_FALSE(fs::exists(ProgressFile()));
    CoroutineHandler::OnApplicationPauseEvent(true);
    EXPECT_EQ(SaveFolder::Read(ProgressFile()), R"({"Level":6,"Names":[],"Volume":1.0})");
    // Subscribed once: one write, so the backup is still absent.
    EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(StorageManagerTest, AWriteKilledBeforeTheRenameLeavesTheOldSaveReadable) {
    SaveFolder::Write(ProgressFile(), kGood);
    // Changed before the fork, so the child inherits a loaded object at level 9 while the file
    // still says 7.
    StorageManager::Data<Progress>()->Level = 9;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child's copy of memory only, so the saves the parent makes later run without
        // the hook.
        FileHelper::AtStepForTests = [](std::string_view step) {
            // SIGKILL cannot be caught, so no destructor or cleanup gets to remove the temporary
            // file.
            if (step == "temporary written") ::raise(SIGKILL);
        };
        // Should not return. If it did, _exit would end the child normally and the parent's
        // WIFSIGNALED check would fail. Leaving the test body instead would run the fixture's
        // destructor and delete the folder the parent still needs.
        StorageManager::Save<Progress>();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The new text reached only the temporary file, which bears the writer's process id.
    const fs::path stale = ProgressFile().string() + "." + std::to_string(child) + ".tmp";
    EXPECT_EQ(SaveFolder::Read(stale), R"({"Level":9,"Names":["a","b"],"Volume":0.5})");
    // The parent still holds its own object at level 9; without this, Data would return that one
    // and not what the file holds.
    SaveFolder::Forget();
    EXPECT_EQ(StorageManager::Data<Progress>()->Level, 7);
    // The old file is whole, so this is an ordinary load with nothing to report.
    EXPECT_EQ(LogLines(), 0);
    // The next start removes the stale temporary file.
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(StorageManager::Save<Progress>());
    EXPECT_FALSE(fs::exists(Temporary()));
}

// What a start finds where the save file should be, with a good backup beside it.
struct Missing {
    const char* name;
    void (*make)(const fs::path& file);
};

// A link to nothing has an entry in the folder, but opening it fails and fs::exists, which follows
// links, says no. It has to count as a missing file and be replaced by a real one.
const Missing kMissingFiles[] = {
    {"no file", [](const fs::path&) {}},
    {"a link to nothing", [](const fs::path& file) { fs::create_symlink(file.string() + ".gone", file); }},
};

TEST_F(StorageManagerTest, AMissingFileIsTakenFromAGoodBackupAndTheNextSavesKeepTheProgress) {
    for (const Missing& m : kMissingFiles) {
        SCOPED_TRACE(m.name);
        SaveFolder::Forget();
        fs::remove_all(folder.documents());
        fs::create_directories(folder.documents());
        folder.log.sink.clear();
        SaveFolder::Write(Backup(), kGood);
        m.make(ProgressFile());
        EXPECT_EQ(StorageManager::Data<Progress>()->Level, 7);
        EXPECT_EQ(LogLines(), 1);
        EXPECT_TRUE(folder.log.sink.contains("The save file " + ProgressFile().string() + " is missing; the backup " +
                                             Backup().string() + " is loaded instead"));
        // The file is put back by the load itself, before a save is asked for.
        EXPECT_EQ(SaveFolder::Read(ProgressFile()), kGood);
        // Two saves: the second one makes the first one's file the backup.
        ASSERT_TRUE(StorageManager::Save<Progress>());
        ASSERT_TRUE(StorageManager::Save<Progress>());
        SaveFolder::Forget();
        EXPECT_EQ(StorageManager::Data<Progress>()->Level, 7);
        // After two saves the backup no longer holds the original text but the file of the first
        // save. Had the start used defaults, the second save would have pushed level 0 over the
        // last copy of the progress.
        EXPECT_EQ(SaveFolder::Read(Backup()).find(R"({"Level":7,)"), 0u);
        // Still the line of the first start: the second one finds a readable file and reports
        // nothing.
        EXPECT_EQ(LogLines(), 1);
    }
}

TEST_F(StorageManagerTest, AMissingFileWithADamagedBackupStartsFromTheDefaults) {
    SaveFolder::Write(Backup(), "{\"Level\":");
    EXPECT_EQ(StorageManager::Data<Progress>()->Level, 0);
    EXPECT_EQ(LogLines(), 1);
    EXPECT_TRUE(folder.log.sink.contains("is missing; the backup " + Backup().string() + " cannot be read ("));
    // The defaults live in memory only; starting from them does not write a file.
    EXPECT_FALSE(fs::exists(ProgressFile()));
}

// A start that recovers, then saves twice, stopped at each step in turn: whatever step it was
// stopped at, a good backup is there, the next start finds the progress (the old or the new) and
// saves it, and so does the one after; no temporary file is left behind.
TEST_F(StorageManagerTest, AStartStoppedAtAnyStepOfTheRecoveryOrTheSavesLosesNothing) {
    struct Start {
        const char* name;
        const char* file;   // nullptr: none
        const char* steps;  // every step of the whole run, in order
    };
    // A save takes five steps. A recovery writes the backup's text through the temporary file
    // without the two steps that replace the backup, since that is the only good copy, and a
    // damaged file is first moved aside. The runs thus have 4 + 5 + 5 = 14, 3 + 5 + 5 = 13 and 5 +
    // 5 = 10 steps.
    const Start starts[] = {
        {"a damaged file and a good backup", "{\"Level\":7,",
         "kept as corrupt, temporary written, backup kept, renamed, "
         "temporary written, backup linked, backup renamed, backup kept, renamed, "
         "temporary written, backup linked, backup renamed, backup kept, renamed"},
        {"no file and a good backup", nullptr,
         "temporary written, backup kept, renamed, "
         "temporary written, backup linked, backup renamed, backup kept, renamed, "
         "temporary written, backup linked, backup renamed, backup kept, renamed"},
        {"a good file", kGood.c_str(),
         "temporary written, backup linked, backup renamed, backup kept, renamed, "
         "temporary written, backup linked, backup renamed, backup kept, renamed"},
    };
    // In the child: the step at which it stops, counted from 1, the steps passed, and where it
    // tells them.
    static int stopAt = 0;
    // Static, so that the hook, a lambda without captures, can reach these variables.
    static int passed = 0;
    static int out = -1;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        std::string steps;
        // The loop has no end condition of its own: stopAt grows until a child passes all the
        // steps and exits with 0. For the good file with its 10 steps, that is the eleventh child.
        for (stopAt = 1;; ++stopAt) {
            SCOPED_TRACE("stopped at step " + std::to_string(stopAt));
            SaveFolder::Forget();
            // Each child starts from the same files, not from what the one before it left.
            fs::remove_all(folder.documents());
            SaveFolder::Write(Backup(), kGood);
            if (start.file != nullptr)
                SaveFolder::Write(ProgressFile(), start.file);
            else
                fs::remove(ProgressFile());
            int pipe[2];
            // Made before the fork, so that both processes share it: the child reports its steps
            // at one end and the parent reads them at the other.
            ASSERT_EQ(::pipe(pipe), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                out = pipe[1];
                passed = 0;
                ::close(pipe[0]);
                FileHelper::AtStepForTests = [](std::string_view step) {
                    // The comma goes before each step but the first, so the joined text can be
                    // compared with the steps of the table.
                    const std::string line = std::string(passed > 0 ? ", " : "") + std::string(step);
                    // A direct write, because _exit flushes no stream buffers and a buffered step
                    // would be lost.
                    if (::write(out, line.data(), line.size()) < 0) ::_exit(3);
                    // The step is reported before the child stops, so the text seen ends with the
                    // step it stopped at. The exit codes are 99 for a stop, 0 for a full run, 2
                    // for progress not found and 3 for a failed report.
                    if (++passed == stopAt) ::_exit(99);
                };
                auto progress = StorageManager::Data<Progress>();
                if (progress->Level != 7) ::_exit(2);
                progress->Level = 8;
                StorageManager::Save<Progress>();
                StorageManager::Save<Progress>();
                ::_exit(0);
            }
            ::close(pipe[1]);
            std::string seen;
            char buffer[256];
            // read returns 0 only once no process holds the write end, so the parent had to close
            // its own copy first or this loop would wait for ever. Reading comes before waitpid,
            // so a child cannot be stuck on a full pipe while the parent waits for it.
            for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, n);
            ::close(pipe[0]);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            // Codes 2 and 3 end the test here, with the steps seen so far as the clue.
            ASSERT_TRUE(code == 99 || code == 0) << "the child ended with " << code << " after: " << seen;
            const std::string backup = SaveFolder::Read(Backup());
            // kSaved is right after the second save has moved the first one's file into the
            // backup; at the earlier steps the backup is still kGood.
            EXPECT_TRUE(backup == kGood || backup == kSaved) << "backup '" << backup << "' after: " << seen;
            // Two starts after it: the first recovers, the second reads what the first left.
            for (int again = 0; again < 2; ++again) {
                SaveFolder::Forget();
                const int level = StorageManager::Data<Progress>()->Level;
                EXPECT_TRUE(level == 7 || level == 8) << "level " << level << " after: " << seen;
                // Saves whatever level was found, so the second round starts from files written
                // after the recovery and not from those of the stopped child.
                EXPECT_TRUE(StorageManager::Save<Progress>());
                for (const auto& [name, text] : Listing(folder.documents()))
                    EXPECT_FALSE(name.ends_with(".tmp")) << name << " left after: " << seen;
            }
            if (code == 0) {
                // Only a full run can be compared with the whole list; a stopped one has seen just
                // its beginning.
                EXPECT_EQ(seen, start.steps);
                // The child finished both saves, so the old level 7 is no longer good enough here.
                EXPECT_EQ(StorageManager::Data<Progress>()->Level, 8);
                break;
            }
        }
    }
}

// A store that keeps no saves (another process keeps them) reads the file, or the backup in its
// place, and writes, moves and removes nothing, whatever it is asked to do.
TEST_F(StorageManagerTest, AReadOnlyStoreReadsTheSavesAndChangesNoFile) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: none
        const char* backup;
        int level;
        int logLines;
    };
    const Case cases[] = {
        {"a good file", kGood.c_str(), nullptr, 7, 0},
        {"a damaged file and a good backup", "]", kGood.c_str(), 7, 1},
        {"no file and a good backup", nullptr, kGood.c_str(), 7, 1},
        {"a damaged file alone", "]", nullptr, 0, 1},
    };
    // These are the ways to ask for a write, and each is tried on each state of the files, 20
    // rounds in all. Save and SaveAll must return false; the others are judged by the folder
    // listing alone.
    const std::pair<const char*, void (*)()> asks[] = {
        {"save", [] { EXPECT_FALSE(StorageManager::Save<Progress>()); }},
        {"set and save", [] { StorageManager::Set(StorageManager::Data<Progress>(), true); }},
        {"pause",
         [] {
             // Subscribes the store to the pause event, without which the event below would prove
             // nothing.
             StorageManager::Init();
             CoroutineHandler::OnApplicationPauseEvent(true);
         }},
        {"save all", [] { EXPECT_FALSE(StorageManager::SaveAll()); }},
        {"clear", [] { StorageManager::Clear<Progress>(); }},
    };
    for (const Case& c : cases) {
        for (const auto& [ask, act] : asks) {
            SCOPED_TRACE(std::string(c.name) + ", " + ask);
            SaveFolder::Forget();
            fs::remove_all(folder.documents());
            fs::create_directories(folder.documents());
            folder.log.sink.clear();
            if (c.file) SaveFolder::Write(ProgressFile(), c.file);
            if (c.backup) SaveFolder::Write(Backup(), c.backup);
            // A writer's temporary file, which only the writer may remove.
            SaveFolder::Write(ProgressFile().string() + ".1.tmp", "{}");
            // Taken before the load and not just before the request, since a load that may write
            // also moves damaged files, restores the backup and removes stale temporary files.
            const auto before = Listing(folder.documents());
            // Has to come before Data, because the first load is already able to change the
            // folder.
            StorageManager::SetReadOnly(true);
            auto progress = StorageManager::Data<Progress>();
            EXPECT_EQ(progress->Level, c.level);
            // Makes the object differ from all the files, so a write that got through would show
            // in the listing.
            progress->Level = 3;
            act();
            EXPECT_EQ(Listing(folder.documents()), before);
            // The count is that of the load alone: a refused write adds no line.
            EXPECT_EQ(LogLines(), c.logLines);
        }
    }
}

// A file read but not taken whole: before the next save moves it over the backup, a backup that
// reads is kept under a free kept name (or the one that holds it already), named in one line; the
// save itself goes on as always.
TEST_F(StorageManagerTest, ABackupIsKeptBeforeASaveAfterAReadNotTakenWhole) {
    // This text would replace the backup at the next save. With kGood as the backup, level 7 would
    // then exist nowhere, which is the loss the kept copy prevents.
    const std::string file = R"({"Level":0})";
    const std::string saved = R"({"Level":9,"Names":[],"Volume":1.0})";
    // The first name has no number: 1 gives Bix.Tests.Progress.kept and 2 gives
    // Bix.Tests.Progress.kept.2.
    const auto kept = [](int n) {
        return "Bix.Tests.Progress.kept" + (n == 1 ? std::string() : "." + std::to_string(n));
    };
    enum class At { Nothing, ThisBackup, AFolder, ALinkToNothing };
    struct Case {
        const char* name;
        const char* backup;  // nullptr: none
        int takenNames;      // kept names holding other backups already
        At first;            // what stands at the first kept name otherwise
        bool marked;         // the read was not taken whole
        bool forgotten;      // the store forgot that read (ClearAll) and read the file again
        bool readOnly;
        int keptAs;  // the name the backup ends under (0: kept nowhere)
        const char* said;
    };
    // A backup that is absent or cannot be read is not worth keeping and causes no line. A name
    // counts as taken if a folder or a dangling link stands there, and the search goes on to the
    // next. With the 16 names of the message, 15 taken leave number 16, and 16 taken leave none.
    const Case cases[] = {
        {"a good backup", kGood.c_str(), 0, At::Nothing, true, false, false, 1, "is kept as "},
        {"no backup", nullptr, 0, At::Nothing, true, false, false, 0, nullptr},
        {"a damaged backup", "{\"Level\":", 0, At::Nothing, true, false, false, 0, nullptr},
        {"a kept name holding another backup", kGood.c_str(), 1, At::Nothing, true, false, false, 2, "is kept as "},
        {"the kept name holding this backup", kGood.c_str(), 0, At::ThisBackup, true, false, false, 1,
         "is kept already as "},
        {"a folder at the kept name", kGood.c_str(), 0, At::AFolder, true, false, false, 2, "is kept as "},
        {"a link to nothing at the kept name", kGood.c_str(), 0, At::ALinkToNothing, true, false, false, 2,
         "is kept as "},
        {"the last free kept name", kGood.c_str(), StorageManager::MaxKeptBackups - 1, At::Nothing, true, false, false,
         StorageManager::MaxKeptBackups, "is kept as "},
        {"every kept name taken", kGood.c_str(), StorageManager::MaxKeptBackups, At::Nothing, true, false, false, 0,
         "could not be kept: the 16 names "},
        {"a read taken whole", kGood.c_str(), 0, At::Nothing, false, false, false, 0, nullptr},
        {"a read forgotten", kGood.c_str(), 0, At::Nothing, true, true, false, 0, nullptr},
        {"a store that writes nothing", kGood.c_str(), 0, At::Nothing, true, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFolder::Forget();
        fs::remove_all(folder.documents());
        folder.log.sink.clear();
        SaveFolder::Write(ProgressFile(), file);
        if (c.backup) SaveFolder::Write(Backup(), c.backup);
        // These texts hold only a level from 1 upwards and so differ from kGood, which makes each
        // of them another backup that must not be overwritten.
        for (int n = 1; n <= c.takenNames; ++n)
            SaveFolder::Write(folder.file(kept(n)), "{\"Level\":" + std::to_string(n) + "}");
        if (c.first == At::ThisBackup) SaveFolder::Write(folder.file(kept(1)), kGood);
        if (c.first == At::AFolder) fs::create_directories(folder.file(kept(1)));
        // Writing through the link would create the file gone, which the listing would then show.
        if (c.first == At::ALinkToNothing) fs::create_symlink(folder.file("gone"), folder.file(kept(1)));
        auto before = Listing(folder.documents());
        StorageManager::SetReadOnly(c.readOnly);
        StorageManager::Data<Progress>()->Level = 9;
        // The mark follows the load, as it speaks of what that read left out.
        if (c.marked) StorageManager::KeepBackupBeforeNextWrite(StoredType::Of<Progress>());
        // ClearAll drops the mark with the object, and the files stay as they are. Data then reads
        // level 0 again, so the 9 has to be set a second time.
        if (c.forgotten) {
            StorageManager::ClearAll();
            StorageManager::Data<Progress>()->Level = 9;
        }
        // The save succeeds even when all the kept names are taken: failing to keep the backup is
        // reported but does not hold up the game's own save.
        EXPECT_EQ(StorageManager::Save<Progress>(), !c.readOnly);
        if (c.readOnly) {
            EXPECT_EQ(Listing(folder.documents()), before);
            continue;
        }
        // The save as always: the file read becomes the backup.
        auto after = before;
        after["Bix.Tests.Progress"] = saved;
        after["Bix.Tests.Progress.bak"] = file;
        // When the name already held this backup, the assignment changes nothing and the listing
        // must show no second copy.
        if (c.keptAs > 0) after[kept(c.keptAs)] = kGood;
        EXPECT_EQ(Listing(folder.documents()), after);
        if (c.said == nullptr) {
            EXPECT_EQ(LogLines(), 0);
        } else {
            EXPECT_EQ(LogLines(), 1);
            const std::string named = c.keptAs > 0 ? folder.file(kept(c.keptAs)).string() : ProgressFile().string();
            // The expected phrase stops just before the path of the kept file, which is added
            // here. With no name left, the phrase is matched as it stands and no path follows.
            EXPECT_TRUE(folder.log.sink.contains(
                "The save file " + ProgressFile().string() + " was not read whole; its backup " + Backup().string() +
                ", which holds what the next save would replace, " + c.said + (c.keptAs > 0 ? named : "")));
        }
        // Kept once: the next save replaces the backup and leaves the kept name alone.
        ASSERT_TRUE(StorageManager::Save<Progress>());
        // The object has not changed, so the second save writes the same text and the file and its
        // backup become equal.
        after["Bix.Tests.Progress.bak"] = saved;
        EXPECT_EQ(Listing(folder.documents()), after);
        // The mark is used up by the first save, so the second adds no line.
        EXPECT_EQ(LogLines(), c.said == nullptr ? 0 : 1);
    }
}

}  // namespace
}  // namespace bix::testing
