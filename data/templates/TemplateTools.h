#pragma once

// Template files of the map authoring tools: one stored entity per file "<object name>.je" in
// the template folder, the application's data folder followed by "/BixData/". Nothing in a level
// run uses them. Object names that would lead out of the folder ("/", "\\" or "..") are refused
// and reported; files are read within the bounds of stored entity texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "generated/contexts/database/DatabaseContext.h"

namespace bix {

class BixTemplateCreator {
public:
    // The template folder, computed once; the first read creates it when it is missing. Empty
    // (reported) when the application has no data folder.
    static const std::string& TEMPLATE_DIRECTORY();
    // TEMPLATE_DIRECTORY + name + ".je"; empty for a refused name or without a template folder.
    static std::string GetFileNameFromObjectName(std::string_view objectName);

    // The entity made in the context from the object's template file; false with entity none when
    // there is no such file (quietly) or it cannot be read (reported).
    static bool TryLoadPersistentConfig(std::string_view objectName, DatabaseEntity*& entity,
                                        DatabaseContext& databaseContext);
    // The same with no context given: a new one is made, into newContext, when the file exists.
    static bool TryLoadPersistentConfig(std::string_view objectName, DatabaseEntity*& entity,
                                        std::unique_ptr<DatabaseContext>& newContext);

    // Forgets the folder computed once (tests only).
    static void ResetForTests();
};

class DatabaseContextHelper {
public:
    // Template files read at most, and folder entries looked at to find them.
    static constexpr std::size_t MaxTemplates = 4096;
    static constexpr std::size_t MaxFolderEntries = 100000;

    // A new context holding one entity per "*.je" file at the top of the template folder.
    static std::unique_ptr<DatabaseContext> CreateContextFromDatabaseEntities();
    // The same into a context: the files in name order, each applied add-only to a new entity;
    // sub-folders are not searched, files that cannot be read are reported and skipped.
    static void CreateContextFromDatabaseEntities(DatabaseContext& context);
    // The largest template ID plus 1; 0 when there is no template, -1 when the largest is the
    // largest number an ID can hold.
    static std::int32_t GetNextID();
    // The entity made in the context from TEMPLATE_DIRECTORY + name + ".je"; none when the file
    // does not exist, cannot be read or the name is refused.
    static DatabaseEntity* TryLoadEntityByName(DatabaseContext& context, std::string_view name);
};

}  // namespace bix
