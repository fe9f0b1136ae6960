/*
 * Turns the template assets of the running world into Database entities. Each text is parsed and
 * applied to a new entity, and if that entity has an ID, its name is remembered in ContentReport
 * for later messages. After the loop the ID look-up of DatabaseToGameConverter is built from the
 * same context. An empty or unreadable asset costs its own template, and the loop goes on.
 */
#include "data/templates/DatabaseSystems.h"

#include <string>
#include <vector>

#include "data/stored/JsonEntityExtension.h"
#include "data/templates/ContentReport.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"

namespace bix {

namespace {
// A template's name: its asset path below the template folder ("Player").
std::string_view NameOf(std::string_view assetPath) {
    // "Generated/Database/Player" gives "Player"; a path outside the folder comes back whole. The
    // result is a view into the caller's string.
    const std::string_view folder = EntityResolverManager::RuntimePath;
    return assetPath.starts_with(folder) ? assetPath.substr(folder.size()) : assetPath;
}
}  // namespace

void EntityResolverManager::CreateContextFromDatabaseEntities(DatabaseContext& context) {
    // Called from an initialise system built with the Database context alone: the running world.
    engine::World* world = engine::World::current();
    if (world == nullptr) {
        engine::Log::error("No entity templates are loaded: there is no running world");
        return;
    }
    PARTIAL_CreateContextFromDatabaseEntities(context, world->assets());
}

void EntityResolverManager::PARTIAL_CreateContextFromDatabaseEntities(DatabaseContext& context,
                                                                      engine::AssetStore& assets) {
    std::vector<engine::AssetRef<engine::TextAsset>> texts;
    assets.loadAll<engine::TextAsset>(RuntimePath, texts);
    std::size_t loaded = 0;
    // RememberTemplate keeps the first name given for an ID, so on a repeated load the old names
    // would win over the new ones if they were still there.
    ContentReport::Forget();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const engine::AssetRef<engine::TextAsset>& text = texts[i];
        const std::string where = text->assetPath();
        // i counts from 0, so texts 0 to 4095 are handled, empty and unreadable ones included, and
        // the first one beyond them is named in the error.
        if (i == MaxTemplates) {
            engine::Log::error("More than " + std::to_string(MaxTemplates) + " entity templates under " +
                               std::string(RuntimePath) + "; " + where + " and the rest are left out");
            break;
        }
        if (text->text.empty()) {
            engine::Log::error("The entity template " + where + " is empty; it is skipped");
        } else if (const std::optional<JsonEntity> stored = JsonEntity::TryDeserialize(text->text, where)) {
            DatabaseEntity* entity = context.CreateEntity();
            JsonEntityExtension::ApplyBlueprint(*entity, context, *stored, false);
            // Counted before the ID is checked, so a template without ID is in the logged total
            // too.
            ++loaded;
            // The kind a template gives is found by its ID: without one no entity takes it.
            if (entity->hasID())
                ContentReport::RememberTemplate(entity->iD()->ID, NameOf(where));
            else
                engine::Log::warning("The entity template " + where + " has no ID; no entity takes its components");
        }
    }
    DatabaseToGameConverter::BuildCache(context);
    engine::Log::info("Loaded " + std::to_string(loaded) + " entity templates from " + std::string(RuntimePath));
}

}  // namespace bix
