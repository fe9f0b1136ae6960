#pragma once

// Reports of damaged content. The names of the entity templates by ID are kept as the templates
// are read, so that a message about a Game entity names the kind it was made from; a reader that
// finds an entity without a component it needs reports it here once and does without it, and the
// game carries on.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "generated/game/GameEntity.h"

namespace bix {

class ContentReport {
public:
    // Kept for a template read from the asset `name`; of two templates with one ID the first
    // name holds, as the first template does.
    static void RememberTemplate(std::int32_t id, std::string_view name);
    // Forgets every name and every report made, before the templates are read again.
    static void Forget();
    // The name of the template with that ID, empty when no template has it.
    static std::string_view TemplateName(std::int32_t id);
    // The entity by its kind, for a message: "the entity of template Player (ID 69)", "the entity
    // of ID 69 (no template has it)" or "an entity without ID".
    static std::string Describe(const GameEntity& e);
    // Whether the report `key` is made for the first time; a problem that every entity of a kind or
    // every object of a template meets is reported once. A key made before, or one whose room was
    // made by MakeRoom, is taken without allocating.
    static bool First(std::string_view key);
    // Makes ahead (at a level's warm-up) the room that the report `key` takes when it is first made,
    // so that a report met in play allocates nothing; nothing for a key reported or given room
    // already. Forget drops the room with the reports.
    static void MakeRoom(std::string_view key);
    // Logs the message when it is logged for the first time.
    static void Once(engine::LogLevel level, std::string_view message, const engine::EngineObject* context = nullptr);
};

// Logs a warning, once per reader, kind and component, that `reader` found the entity without the
// component at `componentIndex` (a Game index) and does `instead`:
// "<reader>: the entity of template Player (ID 69) has no MaxHealth; <instead>".
void ReportMissingComponent(std::string_view reader, const GameEntity& e, int componentIndex, std::string_view instead);

}  // namespace bix
