// Number-to-text conversions and FastString appends, measured against std::to_chars in the same run. Each
// benchmark reports the allocations it made per iteration once warm (expected: 0).
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>

#include "framework/extensions/FastString.h"
#include "framework/extensions/FloatExtension.h"
#include "framework/extensions/IntExtension.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Compares the integer, float and time formatting of the framework with std::to_chars on the same
// table of pseudo-random integers. Measure drives each benchmark: it hands the step a source of
// table values and counts the allocations of the whole loop. Anything a benchmark must warm up
// therefore has to happen before it calls Measure.
constexpr int kValues = 1024;

std::array<int, kValues> makeInts() {
    std::array<int, kValues> v{};
    unsigned x = 12345u;
    for (int& i : v) {
        // Unsigned arithmetic, so the overflow wraps by definition. The first x is 3554416254;
        // halved it is 1777208127, which fits an int, and the subtraction gives 703466303. Results
        // lie between -1073741824 and 1073741823.
        x = x * 1103515245u + 12345u;
        i = static_cast<int>(x >> 1) - 1073741824;
    }
    return v;
}
const std::array<int, kValues> kInts = makeInts();

// Runs `step` once per iteration with a source of the next test integer, and reports the allocations
// made per iteration.
template <class Step>
void Measure(benchmark::State& state, Step step) {
    std::size_t i = 0;
    // The mask wraps the index from 1023 to 0 and works only while kValues is a power of two.
    // Steps receive this lambda by value, but i is captured by reference, so each copy advances
    // the same position.
    auto next = [&i] { return kInts[i++ & (kValues - 1)]; };
    bix::testing::AllocationScope scope;
    for (auto _ : state) step(next);
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(scope.allocations()), benchmark::Counter::kAvgIterations);
}

void BM_ToCharsInt(benchmark::State& state) {
    std::array<char, 16> buf{};
    Measure(state, [&buf](auto next) {
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), next());
        benchmark::DoNotOptimize(r.ptr);
    });
}
BENCHMARK(BM_ToCharsInt);

void BM_IntExtensionFill(benchmark::State& state) {
    std::array<char, 16> buf{};
    Measure(state, [&buf](auto next) {
        benchmark::DoNotOptimize(bix::IntExtension::Fill(next(), buf, 0));
        // Makes the characters written to buf count as used, so the compiler can't drop the
        // writes.
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_IntExtensionFill);

void BM_IntExtensionToStringFastCached(benchmark::State& state) {
    int n = 0;
    (void)bix::IntExtension::ToStringFast(0);
    Measure(state, [&n](auto) {
        benchmark::DoNotOptimize(bix::IntExtension::ToStringFast(n));
        // Cycles through 0 to 999 instead of drawing from the table.
        n = n == 999 ? 0 : n + 1;
    });
}
BENCHMARK(BM_IntExtensionToStringFastCached);

void BM_ToCharsFloatFixed3(benchmark::State& state) {
    std::array<char, 32> buf{};
    Measure(state, [&buf](auto next) {
        const float f = static_cast<float>(next()) / 4096.0f;
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), f, std::chars_format::fixed, 3);
        benchmark::DoNotOptimize(r.ptr);
    });
}
BENCHMARK(BM_ToCharsFloatFixed3);

void BM_FloatExtensionFill(benchmark::State& state) {
    std::array<char, 32> buf{};
    Measure(state, [&buf](auto next) {
        // The division keeps values within 262144 either side of zero, so the longest text,
        // -262144.000, takes 11 characters.
        const float f = static_cast<float>(next()) / 4096.0f;
        benchmark::DoNotOptimize(bix::FloatExtension::Fill(f, buf, 0));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_FloatExtensionFill);

// Sixteen integers per iteration into a reused builder, and the same through std::to_chars into a buffer.
void BM_FastStringAppendInts(benchmark::State& state) {
    bix::FastString fs;
    // Fills the builder with 11-character numbers, as long as an int's text can be, so the
    // measured text never exceeds what it has already held.
    for (int k = 0; k < 16; ++k) fs.Append(-2147483647).Append(' ');
    Measure(state, [&fs](auto next) {
        fs.Clear();
        for (int k = 0; k < 16; ++k) fs.Append(next()).Append(' ');
        benchmark::DoNotOptimize(fs.Buffer.data());
    });
}
BENCHMARK(BM_FastStringAppendInts);

void BM_ToCharsAppendInts(benchmark::State& state) {
    // Exactly enough for 16 numbers of at most 11 characters, each followed by a space.
    std::array<char, 16 * 12> buf{};
    Measure(state, [&buf](auto next) {
        char* p = buf.data();
        for (int k = 0; k < 16; ++k) {
            p = std::to_chars(p, buf.data() + buf.size(), next()).ptr;
            *p++ = ' ';
        }
        benchmark::DoNotOptimize(p);
    });
}
BENCHMARK(BM_ToCharsAppendInts);

void BM_FastStringAppendTimes(benchmark::State& state) {
    bix::FastString fs;
    fs.AppendTickAsTimeHH_MM_SS(0).AppendTickAsTimeHH_MM_SS(0);
    std::int64_t tick = 0;
    Measure(state, [&fs, &tick](auto) {
        fs.Clear();
        fs.AppendTickAsTimeHH_MM_SS(tick).Append(' ').AppendTickAsTime(tick % 59990000000);
        // Keeps tick from 0 to 3599989999999, which needs 64 bits. The second time is reduced
        // further, to below 59990000000.
        tick = (tick + 123456789) % 3599990000000;
        benchmark::DoNotOptimize(fs.Buffer.data());
    });
}
BENCHMARK(BM_FastStringAppendTimes);

}  // namespace
