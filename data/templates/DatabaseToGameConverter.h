#pragma once

// Copies entity templates onto Game entities. Every kind of object has one template, a Database
// entity with the kind's ID; when a Game entity gains an ID, each component the template has and
// the entity lacks is added to the entity, in a fixed order, raising its events at once.
//
// The look-up from ID to template is built when the templates have been loaded and rebuilt
// whenever a template is added, removed or changes its ID. Of two templates with one ID the first
// (in the Database context's order) is kept and the other reported.

#include <cstdint>
#include <unordered_map>

#include "ecs/Event.h"
#include "generated/contexts/database/DatabaseContext.h"
#include "generated/contexts/playerPrefs/PlayerPrefsContext.h"
#include "generated/game/GameContext.h"

namespace bix {

class DatabaseToGameConverter {
public:
    // The templates by ID; built on demand, see above.
    static const std::unordered_map<std::int32_t, DatabaseEntity*>& cache();

    // Copies the template of e's ID onto e; nothing when e has no ID or no template has it.
    static void Convert(DatabaseContext& db, GameEntity* e);
    // The template of e's ID; none when e has no ID or no template has it.
    static const DatabaseEntity* TemplateOf(DatabaseContext& db, GameEntity* e);
    // The component copy; nothing when dbEntity is none.
    static void Convert(const DatabaseEntity* dbEntity, GameEntity* e);

    // Makes every Game entity that enters the group of ID (it gains an ID, or has it replaced)
    // receive its template at once, from db.
    static void ConvertWhenIDIsAdded(GameContext& game, DatabaseContext& db);

    // Builds the look-up from the context's templates now and keeps it up to date from then on.
    static void BuildCache(DatabaseContext& db);

    // Forgets the look-up and its context (tests only).
    static void ResetForTests();
};

class DatabaseToPlayerPrefsConverter {
public:
    // When e has an ID and the first template with that ID carries Map, e gets Map.
    static void Convert(DatabaseContext& db, PlayerPrefsEntity* e);
};

}  // namespace bix
