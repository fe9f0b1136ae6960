/*
 * Checks FileAnalytics by reading back the JSON lines it leaves in a folder of this process's own.
 * The tests cover the record format, what a run makes of whatever already stands at its path, and
 * a write that fails halfway. Log output is captured where trouble is expected, since it may be
 * told only once.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdl/FileAnalytics.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // The process id keeps test processes that run at once out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("bix-analytics-" + std::to_string(::getpid()));
    const fs::path file = folder / "a.jsonl";
};

TEST_F(FileAnalyticsTest, EventsAreAppendedAsJsonLines) {
    const fs::path nested = folder / "new" / "a.jsonl";  // folders are made as needed
    FileAnalytics sink(nested);
    sink.levelStart(5);
    sink.custom("death", {{"level_id", std::int64_t{5}}, {"position", std::string("(1, 2, 3)")}});
    // The sink is still open here, so each record must have reached the file when its call
    // returns.
    EXPECT_EQ(read(nested),
              "{\"event\":\"level_start\",\"level\":5}\n"
              R"j({"event":"death","params":{"level_id":5,"position":"(1, 2, 3)"}})j"
              "\n");
}

// What stands at the path before a run decides what two records leave there.
TEST_F(FileAnalyticsTest, RecordsGoWholeOntoWholeLinesOnly) {
    const std::string one = "{\"event\":\"level_start\",\"level\":1}\n",
                      two = "{\"event\":\"level_fail\",\"level\":2}\n";
    const fs::path outside = folder / "outside.txt";
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* after;    // the file's text afterwards; nullptr: no file was written
        const char* warning;  // logged once; nullptr: nothing
    };
    // The pipe has no reader, so a plain blocking open for writing would hang there instead of
    // failing.
    const Case cases[] = {
        {"no file yet", [] {}, "", nullptr},
        {"earlier records stay", [&] { write(file, "{\"a\":1}\n"); }, "{\"a\":1}\n", nullptr},
        {"a torn last record is dropped", [&] { write(file, "{\"a\":1}\n{\"ev"); }, "{\"a\":1}\n", "torn last record"},
        {"a torn only record is dropped", [&] { write(file, "{\"ev"); }, "", "torn last record"},
        {"a link is not followed",
         [&] {
             write(outside, "x");
             fs::create_symlink(outside, file);
         },
         nullptr, "it is a link"},
        {"a directory", [&] { fs::create_directory(file); }, nullptr, "it is not a regular file"},
        {"a pipe", [&] { ::mkfifo(file.c_str(), 0600); }, nullptr, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        // The framework calls SetUp once per test, so each case has to empty the folder itself.
        SetUp();
        c.before();
        // The capture has to exist before the sink, to catch anything logged while the sink is
        // made.
        ScopedLogCapture capture;
        {
            FileAnalytics sink(file);
            sink.levelStart(1);
            sink.levelFail(2);
        }
        if (c.after) {
            EXPECT_EQ(read(file), c.after + one + two) << c.name;
        } else {
            // symlink_status looks at the link itself; a check that followed it would find the
            // regular file outside.txt.
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file))) << c.name;
        }
        if (fs::exists(outside)) {
            EXPECT_EQ(read(outside), "x") << c.name;
        }
        EXPECT_EQ(capture.sink.entries.size(), c.warning ? 1u : 0u) << c.name;
        if (c.warning) {
            EXPECT_EQ(capture.sink.count(LogLevel::Warning, c.warning), 1) << c.name;
        }
    }
}

// A file size limit stands in for a full disk: the write that crosses it goes out in part, the
// next one fails.
TEST_F(FileAnalyticsTest, AFullDiskLeavesNoTornRecordAndIsLoggedOnce) {
    ScopedLogCapture capture;
    FileAnalytics sink(file);
    sink.levelStart(1);
    const std::string first = read(file);
    ASSERT_FALSE(first.empty());
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Crossing the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with EFBIG.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = previous;
    // The next record has 33 bytes and only 10 fit, so a torn piece would remain if the sink did
    // not cut it away. Only the soft limit is lowered, so it can be raised again without
    // privileges.
    full.rlim_cur = first.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    sink.levelFail(2);
    sink.custom("death", {{"level_id", std::int64_t{2}}});
    const std::string during = read(file);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    sink.levelComplete(3);
    // Compared only once the limit is lifted, as it holds for every file this process writes.
    EXPECT_EQ(during, first);
    EXPECT_EQ(read(file), first + "{\"event\":\"level_complete\",\"level\":3}\n");
    // Two records were lost, but one warning stands for both.
    ASSERT_EQ(capture.sink.entries.size(), 1u);
    EXPECT_EQ(capture.sink.count(LogLevel::Warning, "File too large"), 1);
}

}  // namespace
}  // namespace engine
