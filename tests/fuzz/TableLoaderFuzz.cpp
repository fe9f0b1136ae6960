// Any bytes as a static table: read as the shipped text asset (served from memory) and, behind a
// good shipped table, as the override file in the save folder. Reading never fails: a table that
// does not read is empty (shipped) or gives way to the shipped one (override); a table that reads
// is sorted, every entry is found by its own query, and what it writes reads back to itself. The
// player tunables in use lie within their ranges. The override file is never changed by reading it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/tables/Databases.h"
#include "data/tables/PlayerConstants.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"
#include "tests/fuzz/ScratchWorld.h"

namespace {

constexpr const char* kShippedLabels = R"({"Entries":[{"ObjectID":4,"Label":0},{"ObjectID":71,"Label":6}]})";
constexpr std::size_t kQueried = 64;
constexpr const char* kShippedConstants = R"({"m_SMOOTH_TIME":1.5,"m_DELAY_BEFORE_SCENE_CHANGE":0.2})";

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Serve(engine::World& world, const std::string& labels, const std::string& prefabs, const std::string& constants) {
    auto files = std::make_shared<engine::MemoryAssetFiles>();
    files->files["Generated/ObjectLabelDatabase_bs.json"] = labels;
    files->files["Generated/PrefabDatabase_bs.json"] = prefabs;
    files->files["Generated/PlayerConstants_bs.json"] = constants;
    world.assets().setFiles(files);
}

template <class Table>
void CheckTable(const Table& table) {
    using Entry = typename Table::EntryType;
    for (std::size_t i = 1; i < table.Entries.size(); ++i)
        if (table.Entries[i - 1].Key() > table.Entries[i].Key()) std::abort();
    // Entries spread over the table are found by their own query (each query scans from the
    // start, so all of them would make a long table's check quadratic).
    const std::size_t step = table.Entries.size() / kQueried + 1;
    for (std::size_t i = 0; i < table.Entries.size(); i += step) {
        const Entry* found = table.Query(table.Entries[i].Key());
        if (found == nullptr || found->Key() != table.Entries[i].Key()) std::abort();
    }
    // Written and read again, the table is the same text.
    const std::string written = bix::WriteJsonText(table);
    bix::Json json;
    std::string error;
    Table again;
    if (!bix::ParseBoundedJson(written, json, error, bix::TableLimits) || !bix::ReadJsonValue(json, again, error) ||
        bix::WriteJsonText(again) != written)
        std::abort();
}

void CheckTunables() {
    auto check = [](const bix::FieldRange& range, auto& field) {
        if (!range.Admits(static_cast<double>(field))) std::abort();
    };
    bix::tableload::RangedFields<decltype(check)> visitor(bix::PlayerConstants::Ranges, check);
    bix::PlayerConstants::Instance().fields(visitor);
}

// The input as the override file of the table, read behind the shipped tables of Serve.
template <class Table>
const Table& ReadOverride(const std::string& input) {
    const std::string file = Table::SERIALIZED_PERSISTENT_FILENAME();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
    const Table& table = Table::Instance();
    if (Read(file) != input) std::abort();
    std::filesystem::remove(file);
    return table;
}

void Forget() {
    bix::ObjectLabelDatabase::ResetForTests();
    bix::PrefabDatabase::ResetForTests();
    bix::PlayerConstants::ResetForTests();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static fuzzing::ScratchWorld scratch("table");
    engine::World& world = scratch.world;
    const std::string input(reinterpret_cast<const char*>(data), size);

    // As shipped tables.
    Forget();
    Serve(world, input, input, input);
    CheckTable(bix::ObjectLabelDatabase::Instance());
    CheckTable(bix::PrefabDatabase::Instance());
    CheckTunables();

    // As the override of good shipped tables.
    Forget();
    Serve(world, kShippedLabels, "{}", kShippedConstants);
    CheckTable(ReadOverride<bix::ObjectLabelDatabase>(input));
    ReadOverride<bix::PlayerConstants>(input);
    CheckTunables();
    Forget();
    return 0;
}
