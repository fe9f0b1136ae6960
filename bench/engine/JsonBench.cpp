// Reading one JSON array of N empty objects through the engine's depth-limited reader, against the
// library's plain parse. Both should grow linearly with N (reported as BigO).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Json.h"

namespace {

using engine::Json;

std::string arrayOfObjects(std::int64_t count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 3 + 2);
    text += '[';
    for (std::int64_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    text += ']';
    return text;
}

bool engineParse(const std::string& text, Json& out) {
    std::string error;
    return engine::parseJson(text, out, error);
}

bool plainParse(const std::string& text, Json& out) {
    out = Json::parse(text);
    return true;
}

template <bool (*Parse)(const std::string&, Json&)>
void BM_Parse(benchmark::State& state) {
    const std::string text = arrayOfObjects(state.range(0));
    for (auto _ : state) {
        Json j;
        if (!Parse(text, j)) state.SkipWithError("the text was refused");
        benchmark::DoNotOptimize(j);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Parse, engineParse)->Name("BM_ParseJson")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Parse, plainParse)->Name("BM_PlainParse")->Apply(Sizes);
