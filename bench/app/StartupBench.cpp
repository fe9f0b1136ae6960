// The time from starting the game to its first drawn frame: each iteration starts
// `bix --headless --level 0 --frames 1 --time-start` anew and times it from just before the process
// is made to the moment the game reports, on the same monotonic clock, that its first frame is drawn.
// The repetitions give the mean, the median, the fastest and the slowest start.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifndef BIX_EXECUTABLE
#error "the benchmark starts the game executable"
#endif

extern char** environ;

namespace {

constexpr std::string_view kStamp = "monotonic clock ";

struct Start {
    double seconds = 0.0;
    std::string problem;  // empty when the start was timed
};

// Starts the game once with its output in a pipe and reads the moment it reports.
Start TimeOneStart(const std::string& dataFolder) {
    Start result;
    int out[2];
    if (pipe(out) != 0) return {0.0, "no pipe for the game's output"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = BIX_EXECUTABLE;
    std::vector<std::string> args = {program, "--headless",   "--level", "0",       "--frames",
                                     "1",     "--time-start", "--data",  dataFolder};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const auto begun = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) return {0.0, "the game could not be started: " + program};
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {0.0, "the game did not end cleanly"};
    const std::size_t at = output.find(kStamp);
    if (at == std::string::npos) return {0.0, "the game did not report its first frame"};
    const double drawn = std::strtod(output.c_str() + at + kStamp.size(), nullptr);
    result.seconds = drawn - std::chrono::duration<double>(begun.time_since_epoch()).count();
    if (result.seconds <= 0.0) result.problem = "the reported moment lies before the start";
    return result;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "bix-start-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no scratch folder for the saves");
        return;
    }
    for (auto _ : state) {
        // Each start is a first run: no save from the one before.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry);
        const Start start = TimeOneStart(folder);
        if (!start.problem.empty()) {
            state.SkipWithError(start.problem.c_str());
            break;
        }
        state.SetIterationTime(start.seconds);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToFirstFrame)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace
