#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdl/DataFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const char* tmpdir = std::getenv("TMPDIR");
        if (tmpdir) savedTmpdir = tmpdir;
    }
    void TearDown() override {
        if (savedTmpdir)
            ::setenv("TMPDIR", savedTmpdir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(scratch);
    }
    static unsigned mode(const fs::path& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    }
    const fs::path scratch = fs::temp_directory_path() / ("bix-datafolder-" + std::to_string(::getpid()));
    std::optional<std::string> savedTmpdir;
};

TEST_F(DataFolderTest, APrivateFolderIsThisUsersAlone) {
    const fs::path folder = scratch / "mine";
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* problem;  // nullptr: the folder is used
    };
    const Case cases[] = {
        {"missing: made for this user", [] {}, nullptr},
        {"already there",
         [&] {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
         },
         nullptr},
        {"open to others",
         [&] {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
         },
         "is open to other users (mode 0755)"},
        {"a link to a private folder",
         [&] {
             fs::create_directory(scratch / "real");
             ::chmod((scratch / "real").c_str(), 0700);
             fs::create_directory_symlink(scratch / "real", folder);
         },
         "is a link"},
        {"a file", [&] { std::ofstream(folder) << "x"; }, "is not a directory"},
        {"another user's",
         [&] {
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             if (root && ::chown(folder.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
         },
         root ? "belongs to user 65534, not to this user (0)" : nullptr},
    };
    for (const Case& c : cases) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        c.make();
        const DataFolder got = privateFolder(folder);
        if (c.problem) {
            EXPECT_TRUE(got.path.empty()) << c.name;
            EXPECT_EQ(got.problem, folder.string() + " " + c.problem) << c.name;
        } else {
            EXPECT_EQ(got.path, folder) << c.name << ": " << got.problem;
            EXPECT_EQ(mode(folder), 0700u) << c.name;
        }
    }
}

TEST_F(DataFolderTest, HeadlessRunsUseTheRuntimeFolderElseTheirOwnTemporaryOne) {
    const std::string uid = std::to_string(::geteuid());
    const fs::path file = scratch / "file";
    std::ofstream(file) << "x";
    fs::create_directories(scratch / "runtime");
    ::chmod((scratch / "runtime").c_str(), 0700);
    struct Case {
        const char* name;
        const char* runtime;  // XDG_RUNTIME_DIR
        const char* tmpdir;   // TMPDIR; nullptr: not set
        std::string folder;   // the folder used; empty: none
        std::string problem;
    };
    const std::string runtime = (scratch / "runtime").string();
    const Case cases[] = {
        {"the runtime folder", runtime.c_str(), "/nonexistent", runtime + "/bix", ""},
        {"a relative runtime folder", "run/user", nullptr, "", "XDG_RUNTIME_DIR (run/user) is not an absolute path"},
        {"an empty runtime folder counts as none", "", scratch.c_str(), (scratch / ("bix-" + uid)).string(), ""},
        {"the temporary folder", nullptr, scratch.c_str(), (scratch / ("bix-" + uid)).string(), ""},
        {"TMPDIR missing", nullptr, "/nonexistent/tmp", "",
         "there is no temporary folder (TMPDIR is '/nonexistent/tmp'"},
        {"TMPDIR empty", nullptr, "", "", "there is no temporary folder (TMPDIR is empty"},
        {"TMPDIR a file", nullptr, file.c_str(), "", "there is no temporary folder (TMPDIR is '" + file.string() + "'"},
    };
    for (const Case& c : cases) {
        if (c.tmpdir)
            ::setenv("TMPDIR", c.tmpdir, 1);
        else
            ::unsetenv("TMPDIR");
        const DataFolder got = headlessDataFolder(c.runtime);
        EXPECT_EQ(got.path.string(), c.folder) << c.name << ": " << got.problem;
        EXPECT_EQ(got.problem.rfind(c.problem, 0), 0u) << c.name << ": " << got.problem;
    }
}

TEST_F(DataFolderTest, AChosenFolderIsMadeAndMustBeADirectory) {
    EXPECT_EQ(chosenDataFolder(scratch / "a" / "b").path, scratch / "a" / "b");
    EXPECT_TRUE(fs::is_directory(scratch / "a" / "b"));
    std::ofstream(scratch / "f") << "x";
    const DataFolder file = chosenDataFolder(scratch / "f");
    EXPECT_TRUE(file.path.empty());
    EXPECT_EQ(file.problem, (scratch / "f").string() + " cannot be made (Not a directory)");
}

// One holder at a time, whatever else holds or held the folder's lock file. What is under the
// lock's name and is no regular file is held by nobody: it is kept aside, said once, and the lock
// made again.
TEST_F(DataFolderTest, OneHolderAtATimeTakesTheDataFolderLock) {
    const fs::path lockFile = scratch / DataFolderLock::FileName;
    const fs::path aside = lockFile.string() + DataFolderLock::CorruptSuffix;
    const std::string file = lockFile.string();
    auto repaired = [&](const char* kind) {
        return "The lock file " + file + " is " + kind + ", held by no process; it is kept as " + aside.string() +
               " and made again";
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DataFolderLock>()> before;  // what holds it meanwhile
        std::string problem;                                      // empty: held
        bool elsewhere;
        fs::file_type keptAside;  // what is found under the name aside afterwards
        std::string logged;       // the one error line, if any
    };
    const Case cases[] = {
        {"a folder never locked", [] { return nullptr; }, "", false, fs::file_type::not_found, ""},
        {"held by another holder", [&] { return std::make_unique<DataFolderLock>(scratch); },
         "another process holds " + file, true, fs::file_type::not_found, ""},
        {"a holder that let go",
         [&] {
             DataFolderLock gone(scratch);
             EXPECT_TRUE(gone.held());
             return nullptr;
         },
         "", false, fs::file_type::not_found, ""},
        // A holder that is killed: the system drops its lock.
        {"a holder killed while holding it",
         [&] {
             const pid_t child = ::fork();
             if (child == 0) {
                 DataFolderLock mine(scratch);
                 ::raise(SIGKILL);
             }
             int status = 0;
             EXPECT_EQ(::waitpid(child, &status, 0), child);
             EXPECT_TRUE(WIFSIGNALED(status));
             return nullptr;
         },
         "", false, fs::file_type::not_found, ""},
        {"a folder under the lock's name",
         [&] {
             fs::create_directories(lockFile / "inside");
             return nullptr;
         },
         "", false, fs::file_type::directory, repaired("a folder")},
        // An earlier one kept aside is replaced, whatever it is.
        {"a folder under the lock's name and a file aside",
         [&] {
             fs::create_directory(lockFile);
             std::ofstream(aside) << "earlier";
             return nullptr;
         },
         "", false, fs::file_type::directory, repaired("a folder")},
        {"a pipe under the lock's name and a folder aside",
         [&] {
             ::mkfifo(lockFile.c_str(), 0600);
             fs::create_directories(aside / "inside");
             return nullptr;
         },
         "", false, fs::file_type::fifo, repaired("a named pipe")},
        {"a link to nothing under the lock's name",
         [&] {
             fs::create_symlink(scratch / "elsewhere", lockFile);
             return nullptr;
         },
         "", false, fs::file_type::symlink, repaired("a link")},
        // The file the link names is neither locked through it nor changed.
        {"a link to a file under the lock's name",
         [&] {
             std::ofstream(scratch / "target") << "kept";
             fs::create_symlink(scratch / "target", lockFile);
             return nullptr;
         },
         "", false, fs::file_type::symlink, repaired("a link")},
        // A run that cannot lock at all is told apart from one whose folder another process holds.
        {"no folder to lock in",
         [&] {
             fs::remove_all(scratch);
             return nullptr;
         },
         file + " cannot be opened (No such file or directory)", false, fs::file_type::not_found, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const std::unique_ptr<DataFolderLock> other = c.before();
        ScopedLogCapture log;
        const DataFolderLock lock(scratch);
        EXPECT_EQ(lock.held(), c.problem.empty());
        EXPECT_EQ(lock.heldElsewhere(), c.elsewhere);
        EXPECT_EQ(lock.problem(), c.problem);
        EXPECT_EQ(fs::symlink_status(aside).type(), c.keptAside);
        EXPECT_EQ(log.sink.entries.size(), c.logged.empty() ? 0u : 1u);
        if (!c.logged.empty()) {
            EXPECT_EQ(log.sink.count(LogLevel::Error, c.logged), 1);
        }
        if (lock.held()) {
            EXPECT_EQ(fs::symlink_status(lockFile).type(), fs::file_type::regular);
        }
        if (fs::exists(scratch / "target")) {
            std::ifstream target(scratch / "target");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "kept");
        }
    }
    // Once made again, the lock file is taken as it is by the next start, which says nothing.
    fs::create_directories(lockFile);
    {
        ScopedLogCapture repairing;
        EXPECT_TRUE(DataFolderLock(scratch).held());
        EXPECT_EQ(repairing.sink.entries.size(), 1u);
    }
    ScopedLogCapture log;
    EXPECT_TRUE(DataFolderLock(scratch).held());
    EXPECT_TRUE(log.sink.entries.empty());
}

// A start that gets no turn at the folder's lock (another one stopped in the middle of taking it,
// by a debugger say) waits a few seconds, then goes on as when the folder is held: it writes nothing.
TEST_F(DataFolderTest, AStartThatGetsNoTurnAtTheLockGoesOnWithoutIt) {
    const int folder = ::open(scratch.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
    static int waits = 0;
    waits = 0;
    DataFolderLock::AtStepForTests = [](std::string_view step) { waits += step == "folder busy" ? 1 : 0; };
    const DataFolderLock lock(scratch);
    DataFolderLock::AtStepForTests = nullptr;
    ::close(folder);
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(lock.heldElsewhere());
    EXPECT_EQ(lock.problem(), "another process is taking " + (scratch / DataFolderLock::FileName).string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / DataFolderLock::FileName)));
    EXPECT_TRUE(DataFolderLock(scratch).held());
}

// Starts of one data folder at once. The first one runs on the test's thread and meets a damaged
// lock; at its steps the others start beside it, each on a thread of its own (a lock belongs to one
// opening of the file, so two starts of one process exclude each other as two processes do), or a
// writer that takes no turn (an older build, a hand at the shell) changes the folder.
struct Starts {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline std::map<char, bool> settled;  // finished, or waiting for the folder
    static inline std::map<char, std::unique_ptr<DataFolderLock>> locks;
    static inline std::vector<std::thread> threads;
    static inline thread_local char who = 'B';
    static inline fs::path folder;
    static inline int outsider = -1;  // the lock file of the writer that takes no turn
    static inline void (*atFirstStartsStep)(std::string_view) = nullptr;

    // Starts `name` beside the first one and waits until it has finished or waits for its turn.
    static void start(char name) {
        threads.emplace_back([name] {
            who = name;
            auto lock = std::make_unique<DataFolderLock>(folder);
            const std::lock_guard hold(mutex);
            locks[name] = std::move(lock);
            settled[name] = true;
            changed.notify_all();
        });
        std::unique_lock hold(mutex);
        changed.wait(hold, [&] { return settled[name]; });
    }
    static void onStep(std::string_view step) {
        if (step == "folder busy") {
            const std::lock_guard hold(mutex);
            settled[who] = true;
            changed.notify_all();
        } else if (who == 'B') {
            atFirstStartsStep(step);
        }
    }
    // The writer that takes no turn makes a lock file and holds it.
    static void outsiderLocks() {
        outsider = ::open((folder / DataFolderLock::FileName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(outsider, 0);
        ASSERT_EQ(::flock(outsider, LOCK_EX | LOCK_NB), 0);
    }
    static bool outsiderHolds() { return outsider >= 0; }
    static void reset() {
        for (std::thread& thread : threads) thread.join();
        threads.clear();
        settled.clear();
        locks.clear();
        if (outsider >= 0) ::close(outsider);
        outsider = -1;
    }
};

// Whatever the starts beside it get to do, and whatever is made or moved under the lock's name
// meanwhile, one process holds a lock (the lock file under the name), the damage is told once,
// and nothing but the lock file and the damaged lock kept aside is left in the folder.
TEST_F(DataFolderTest, StartsThatMeetOneDamagedLockLeaveOneHolder) {
    Starts::folder = scratch;
    const fs::path lockFile = scratch / DataFolderLock::FileName;
    struct Case {
        const char* name;
        void (*make)(const fs::path& lockFile);       // the damaged lock
        void (*atFirstStartsStep)(std::string_view);  // what happens meanwhile
        int errors;                                   // the error lines
        fs::file_type keptAside;
    };
    const auto aFolder = [](const fs::path& file) { fs::create_directories(file / "inside"); };
    const auto aPipe = [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
    // One start that makes and locks it, one that finds the name free while the first one repairs.
    const auto threeStarts = [](std::string_view step) {
        if (step == "damaged lock judged") Starts::start('A');
        if (step == "damaged lock moved") Starts::start('C');
    };
    // What is under the name by the time it is moved is a lock file, held: it stays.
    const auto outsiderLocksInstead = [](std::string_view step) {
        if (step != "damaged lock judged") return;
        fs::rename(Starts::folder / "bix.lock", Starts::folder / "elsewhere");
        Starts::outsiderLocks();
    };
    const Case cases[] = {
        {"a second start while the first one looks at the lock", aFolder,
         [](std::string_view step) {
             if (step == "damaged lock judged") Starts::start('A');
         },
         1, fs::file_type::directory},
        {"three starts", aFolder, threeStarts, 1, fs::file_type::directory},
        {"three starts over a pipe", aPipe, threeStarts, 1, fs::file_type::fifo},
        {"another one moved it aside meanwhile", aFolder,
         [](std::string_view step) {
             if (step != "damaged lock judged") return;
             fs::rename(Starts::folder / "bix.lock", Starts::folder / "bix.lock.corrupt");
             Log::error("The lock file was moved aside by another start");
         },
         1, fs::file_type::directory},
        {"a lock made over a folder by a writer that takes no turn", aFolder, outsiderLocksInstead, 0,
         fs::file_type::not_found},
        {"a lock made over a pipe by a writer that takes no turn", aPipe, outsiderLocksInstead, 0,
         fs::file_type::not_found},
        {"a lock made by a writer that takes no turn once the pipe was moved", aPipe,
         [](std::string_view step) {
             if (step == "damaged lock moved") Starts::outsiderLocks();
         },
         1, fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        c.make(lockFile);
        Starts::atFirstStartsStep = c.atFirstStartsStep;
        DataFolderLock::AtStepForTests = Starts::onStep;
        ScopedLogCapture log;
        auto first = std::make_unique<DataFolderLock>(scratch);
        for (std::thread& thread : Starts::threads) thread.join();
        Starts::threads.clear();
        Starts::locks['B'] = std::move(first);
        DataFolderLock::AtStepForTests = nullptr;
        int holders = Starts::outsiderHolds() ? 1 : 0;
        for (const auto& [name, lock] : Starts::locks) {
            holders += lock->held() ? 1 : 0;
            if (!lock->held()) {
                EXPECT_EQ(lock->problem(), "another process holds " + lockFile.string()) << name;
            }
        }
        EXPECT_EQ(holders, 1);
        // The one held is the lock file under the name: a later start finds it held.
        EXPECT_EQ(fs::symlink_status(lockFile).type(), fs::file_type::regular);
        EXPECT_TRUE(DataFolderLock(scratch).heldElsewhere());
        EXPECT_EQ(log.sink.count(LogLevel::Error), c.errors);
        EXPECT_EQ(fs::symlink_status(scratch / "bix.lock.corrupt").type(), c.keptAside);
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "bix.lock" || name == "bix.lock.corrupt" || name == "elsewhere") << name;
        }
        Starts::reset();
        EXPECT_TRUE(DataFolderLock(scratch).held());
    }
}

}  // namespace
}  // namespace engine
