#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// One holder at a time, whatever else holds or held the folder's lock file.
TEST_F(DataFolderTest, OneHolderAtATimeTakesTheDataFolderLock) {
    const fs::path lockFile = scratch / DataFolderLock::FileName;
    const std::string file = lockFile.string();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DataFolderLock>()> before;  // what holds it meanwhile
        std::string problem;                                      // empty: held
        bool elsewhere;
    };
    const Case cases[] = {
        {"a folder never locked", [] { return nullptr; }, "", false},
        {"held by another holder", [&] { return std::make_unique<DataFolderLock>(scratch); },
         "another process holds " + file, true},
        {"a holder that let go",
         [&] {
             DataFolderLock gone(scratch);
             EXPECT_TRUE(gone.held());
             return nullptr;
         },
         "", false},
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
         "", false},
        {"a folder under the lock's name",
         [&] {
             fs::create_directory(lockFile);
             return nullptr;
         },
         file + " cannot be opened (Is a directory)", false},
        {"a link under the lock's name",
         [&] {
             fs::create_symlink(scratch / "elsewhere", lockFile);
             return nullptr;
         },
         file + " cannot be opened (Too many levels of symbolic links)", false},
        {"a pipe under the lock's name",
         [&] {
             ::mkfifo(lockFile.c_str(), 0600);
             return nullptr;
         },
         file + " is not a regular file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const std::unique_ptr<DataFolderLock> other = c.before();
        const DataFolderLock lock(scratch);
        EXPECT_EQ(lock.held(), c.problem.empty());
        EXPECT_EQ(lock.heldElsewhere(), c.elsewhere);
        EXPECT_EQ(lock.problem(), c.problem);
    }
}

}  // namespace
}  // namespace engine
