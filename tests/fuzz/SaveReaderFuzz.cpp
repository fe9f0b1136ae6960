// Any bytes as a save file read by the store: the store always hands out an object, and the file
// is never lost: it stays as it was when it reads, else it is kept byte for byte as .corrupt. What
// reads is written back to a fixed point, and its stored entities apply to the PlayerPrefs context.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/storage/StorageManager.h"
#include "data/stored/JsonEntity.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"
#include "generated/contexts/playerPrefs/PlayerPrefsContext.h"
#include "tests/fuzz/ScratchWorld.h"
#include "tests/fuzz/StoredFuzz.h"

namespace {

// The shape of the settings record, with a few more field kinds.
struct SaveEntry {
    std::string Key;
    bix::PlayerPrefsJsonEntity Value;
    template <class V>
    void fields(V& v) {
        v("Key", Key);
        v("Value", Value);
    }
};

class SaveRecord final : public bix::Object, public bix::IScenaJsonSerializable {
public:
    static constexpr std::string_view FullTypeName = "Bix.Fuzz.SaveRecord";
    std::vector<SaveEntry> Entries;
    std::int32_t Version = 0;
    float Volume = 1.0f;
    engine::Vec3 Checkpoint;
    std::optional<std::vector<std::string>> Names;
    template <class V>
    void fields(V& v) {
        v("Entries", Entries);
        v("Version", Version);
        v("Volume", Volume);
        v("Checkpoint", Checkpoint);
        v("Names", Names);
    }
};

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static const fuzzing::ScratchWorld scratch("save");
    static bix::PlayerPrefsContext prefs;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string file = bix::StorageManager::GetFileName(SaveRecord::FullTypeName);
    std::filesystem::remove(file + ".corrupt");
    std::filesystem::remove(file + ".bak");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;

    bix::StorageManager::ResetForTests();
    const std::shared_ptr<SaveRecord> record = bix::StorageManager::Data<SaveRecord>();
    if (!record) std::abort();
    const bool kept = std::filesystem::exists(file) && Read(file) == input;
    const bool asideWhole = std::filesystem::exists(file + ".corrupt") && Read(file + ".corrupt") == input;
    if (kept == asideWhole) std::abort();
    if (kept) {
        const std::string written = bix::WriteJsonText(*record);
        auto again = bix::ScenaJsonSerializer::Instance().DeserializeObject<SaveRecord>(written);
        if (!again || bix::WriteJsonText(*again) != written) std::abort();
        for (const SaveEntry& entry : record->Entries) fuzzing::CheckApplication(prefs, entry.Value);
    }
    return 0;
}
