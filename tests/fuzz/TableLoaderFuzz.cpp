// Any bytes as a static table: read as the shipped text asset (served from memory) and, behind a
// good shipped table, as the override file in the save folder. Reading never fails: a table that
// does not read is empty (shipped) or gives way to the shipped one (override); a table that reads
// is sorted, every entry is found by its own query, and what it writes reads back to itself. The
// override file is never changed by reading it.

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
    for (const Entry& entry : table.Entries) {
        const Entry* found = table.Query(entry.Key());
        if (found == nullptr || found->Key() != entry.Key()) std::abort();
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
    static_cast<void>(bix::PlayerConstants::SMOOTH_TIME());

    // As the override of a good shipped table.
    Forget();
    Serve(world, kShippedLabels, "{}", "{}");
    const std::string file = bix::ObjectLabelDatabase::SERIALIZED_PERSISTENT_FILENAME();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
    const bix::ObjectLabelDatabase& table = bix::ObjectLabelDatabase::Instance();
    CheckTable(table);
    if (Read(file) != input) std::abort();
    std::filesystem::remove(file);
    Forget();
    return 0;
}
