// Reading JSON through the engine's depth-limited reader, against the library's plain parse: one
// array of N empty objects, and one object of N keys. Both should grow linearly with N (reported
// as BigO); an object's keys are found through its index, not by a search through its members.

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

// {"k0":0,"k1":1,...}
std::string objectOfKeys(std::int64_t count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 16 + 2);
    text += '{';
    for (std::int64_t i = 0; i < count; ++i) {
        if (i) text += ',';
        const std::string n = std::to_string(i);
        text += "\"k" + n + "\":" + n;
    }
    text += '}';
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

template <std::string (*Make)(std::int64_t), bool (*Parse)(const std::string&, Json&)>
void BM_Parse(benchmark::State& state) {
    const std::string text = Make(state.range(0));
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

BENCHMARK_TEMPLATE(BM_Parse, arrayOfObjects, engineParse)->Name("BM_ParseJson")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Parse, arrayOfObjects, plainParse)->Name("BM_PlainParse")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Parse, objectOfKeys, engineParse)->Name("BM_ParseJsonObjectKeys")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Parse, objectOfKeys, plainParse)->Name("BM_PlainParseObjectKeys")->Apply(Sizes);
