#pragma once

// What the benchmarks of played levels share: a scratch folder for the saves, removed at the end,
// and the counters of the frame times measured.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace bix::bench {

// Made in the system's temporary folder; empty when none could be made.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string folder = (std::filesystem::temp_directory_path() / "bix-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) != nullptr) _path = folder;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The median, 99th percentile and worst of the seconds, in microseconds.
inline void FrameTimeCounters(benchmark::State& state, const std::vector<double>& seconds) {
    state.counters["median_us"] = Quantile(seconds, 0.5) * 1e6;
    state.counters["p99_us"] = Quantile(seconds, 0.99) * 1e6;
    state.counters["worst_us"] = seconds.empty() ? 0.0 : *std::max_element(seconds.begin(), seconds.end()) * 1e6;
}

}  // namespace bix::bench
