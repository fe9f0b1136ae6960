// Any text as a stored entity and as a blueprint: read, and when valid written back to a fixed
// point, and applied to entities of the Game, Database and PlayerPrefs contexts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "generated/contexts/database/DatabaseContext.h"
#include "generated/contexts/playerPrefs/PlayerPrefsContext.h"
#include "generated/game/GameContext.h"
#include "tests/fuzz/StoredFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static bix::GameContext game;
    static bix::DatabaseContext database;
    static bix::PlayerPrefsContext prefs;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (std::optional<bix::JsonEntity> entity = bix::JsonEntity::TryDeserialize(text, "fuzz")) {
        const std::string written = entity->Serialize();
        const std::optional<bix::JsonEntity> again = bix::JsonEntity::Deserialize(written);
        if (!again || again->Serialize() != written) std::abort();
        fuzzing::CheckApplication(game, *entity);
        fuzzing::CheckApplication(database, *entity);
        fuzzing::CheckApplication(prefs, *entity);
    }
    try {
        if (std::optional<bix::JsonBlueprint> blueprint = bix::JsonBlueprint::Deserialize(text)) {
            const std::string written = bix::JsonBlueprint::Serialize(*blueprint);
            if (bix::JsonBlueprint::Serialize(bix::JsonBlueprint::Deserialize(written).value()) != written)
                std::abort();
        }
    } catch (const bix::StoredFormatError&) {}
    return 0;
}
