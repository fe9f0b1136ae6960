#pragma once

// Loading the entity templates: one Database entity per text asset under "Generated/Database/",
// read once when the system tree first initialises.

#include <cstddef>
#include <memory>
#include <string_view>

#include "ecs/Systems.h"
#include "generated/contexts/database/DatabaseContext.h"

namespace engine {
class AssetStore;
}

namespace bix {

class EntityResolverManager {
public:
    static constexpr std::string_view RuntimePath = "Generated/Database/";
    // Template assets read at most: many times the number of kinds; the rest are reported and left out.
    static constexpr std::size_t MaxTemplates = 4096;

    // Reads every template asset of the running world, in file-name order, into the context.
    static void CreateContextFromDatabaseEntities(DatabaseContext& context);
    // The same from the given assets. Each asset holds one stored entity, applied add-only to a new
    // Database entity; an empty or unreadable asset is reported and skipped. Then the converter's
    // look-up is built and the number of templates is logged.
    static void PARTIAL_CreateContextFromDatabaseEntities(DatabaseContext& context, engine::AssetStore& assets);
};

// Loads the templates once, at initialise.
class LoadDatabaseSystem final : public IInitializeSystem {
public:
    explicit LoadDatabaseSystem(DatabaseContext& databaseContext) : _databaseContext(databaseContext) {}
    void Initialize() override { EntityResolverManager::CreateContextFromDatabaseEntities(_databaseContext); }

private:
    DatabaseContext& _databaseContext;
};

class DatabaseSystems final : public Feature {
public:
    explicit DatabaseSystems(DatabaseContext& databaseContext) : Feature("DatabaseSystems") {
        Add(std::make_shared<LoadDatabaseSystem>(databaseContext));
    }
};

}  // namespace bix
