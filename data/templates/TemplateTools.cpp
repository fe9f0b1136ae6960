/*
 * Reads entity templates straight from files in the application's template folder, one stored
 * entity per file. An object name is checked and turned into a path, and LoadTemplateFile parses
 * the file and makes the entity in the context it is given. The folder functions list and sort the
 * files first and then load them through the same function. The folder's path is worked out at
 * first use and kept, and an empty path means that there is no folder, which the callers test for.
 */
#include "data/templates/TemplateTools.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "data/storage/FileHelper.h"
#include "data/storage/PathHelper.h"
#include "data/stored/JsonEntityExtension.h"
#include "engine/core/Log.h"

namespace bix {

namespace {

// Has two levels of absence: no value means the folder was not looked up yet, an empty string that
// it was and there is none.
std::optional<std::string>& Directory() {
    static std::optional<std::string> directory;
    return directory;
}

// The name is joined to the folder's path as it is, so separators and ".." are refused to keep the
// file inside that folder. The test for ".." is a plain text search: "Door..2" is refused too.
bool Refused(std::string_view name) {
    const bool refused = name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
                         name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos;
    if (refused) engine::Log::error("The object name '" + std::string(name) + "' cannot name a template file");
    return refused;
}

// The entity made in the context from a template file; none, quietly, when there is no such
// file, and none, reported, when it cannot be read.
DatabaseEntity* LoadTemplateFile(const std::string& file, DatabaseContext& context) {
    std::string text;
    std::string error;
    // A failed read with an empty error means that the file does not exist, which is no fault here
    // and is not logged.
    if (!FileHelper::TryReadAllText(file, text, StoredEntityLimits.maxBytes, error)) {
        if (!error.empty()) engine::Log::error("The template file " + file + " cannot be read: " + error);
        return nullptr;
    }
    const std::optional<JsonEntity> stored = JsonEntity::TryDeserialize(text, file);
    if (!stored) {
        if (text.empty()) engine::Log::error("The template file " + file + " is empty");
        return nullptr;
    }
    // The entity is created after the text has parsed, so a bad file leaves no empty entity behind
    // in the context.
    DatabaseEntity* entity = context.CreateEntity();
    JsonEntityExtension::ApplyBlueprint(*entity, context, *stored, false);
    return entity;
}

}  // namespace

const std::string& BixTemplateCreator::TEMPLATE_DIRECTORY() {
    std::optional<std::string>& directory = Directory();
    if (!directory) {
        const std::string data = PathHelper::AssetFolder();
        // Without a data folder the path would start at the root of the file system: no folder.
        if (data.empty()) {
            engine::Log::error("There is no template folder: the application has no data folder");
            // Stores an empty string, so later calls return it at once and the error is logged a
            // single time.
            directory.emplace();
            return *directory;
        }
        directory = data + "/BixData/";
        std::error_code error;
        std::filesystem::create_directories(*directory, error);
        // The path is kept even when the folder cannot be made; reading from it then finds no
        // files. A folder that exists already is no error.
        if (error) engine::Log::error("The template folder " + *directory + " cannot be made: " + error.message());
    }
    return *directory;
}

std::string BixTemplateCreator::GetFileNameFromObjectName(std::string_view objectName) {
    if (Refused(objectName) || TEMPLATE_DIRECTORY().empty()) return {};
    return TEMPLATE_DIRECTORY() + std::string(objectName) + std::string(JsonEntity::EXT);
}

bool BixTemplateCreator::TryLoadPersistentConfig(std::string_view objectName, DatabaseEntity*& entity,
                                                 DatabaseContext& databaseContext) {
    entity = nullptr;
    const std::string file = GetFileNameFromObjectName(objectName);
    if (!file.empty()) entity = LoadTemplateFile(file, databaseContext);
    return entity != nullptr;
}

bool BixTemplateCreator::TryLoadPersistentConfig(std::string_view objectName, DatabaseEntity*& entity,
                                                 std::unique_ptr<DatabaseContext>& newContext) {
    entity = nullptr;
    const std::string file = GetFileNameFromObjectName(objectName);
    std::error_code error;
    // The file is looked for before a context is built, so a name without a file costs little. A
    // failing check counts as no file.
    if (file.empty() || !std::filesystem::exists(file, error)) return false;
    auto context = std::make_unique<DatabaseContext>();
    if (!TryLoadPersistentConfig(objectName, entity, *context)) return false;
    // Handed over on success only: after a failure the caller's newContext is as it was. The
    // entity belongs to this context and must not be used once it is gone.
    newContext = std::move(context);
    return true;
}

void BixTemplateCreator::ResetForTests() { Directory().reset(); }

std::unique_ptr<DatabaseContext> DatabaseContextHelper::CreateContextFromDatabaseEntities() {
    auto context = std::make_unique<DatabaseContext>();
    CreateContextFromDatabaseEntities(*context);
    return context;
}

void DatabaseContextHelper::CreateContextFromDatabaseEntities(DatabaseContext& context) {
    const std::string& folder = BixTemplateCreator::TEMPLATE_DIRECTORY();
    if (folder.empty()) return;
    std::vector<std::string> files;
    std::error_code error;
    std::size_t seen = 0;
    // A failed step ends the loop with error set; the files found until then are still loaded
    // after the message.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Counts entries of every sort, not just templates, so that a folder full of other files
        // is bounded as well.
        if (++seen > MaxFolderEntries) {
            engine::Log::error("The template folder " + folder + " holds more than " +
                               std::to_string(MaxFolderEntries) + " entries; the rest are not looked at");
            break;
        }
        const std::filesystem::path& path = it->path();
        // A separate error code: a file whose type cannot be read is passed over, while using the
        // loop's own code would end the listing.
        std::error_code kind;
        if (path.extension() == JsonEntity::EXT && it->is_regular_file(kind)) files.push_back(path.string());
    }
    if (error) engine::Log::error("The template folder " + folder + " cannot be listed: " + error.message());
    // The listing comes in no fixed order. Sorting makes it the same on each run which files the
    // limit cuts off and in which order the entities are made.
    std::sort(files.begin(), files.end());
    if (files.size() > MaxTemplates) {
        engine::Log::error("The template folder " + folder + " holds more than " + std::to_string(MaxTemplates) +
                           " templates; the rest are left out");
        files.resize(MaxTemplates);
    }
    for (const std::string& file : files) LoadTemplateFile(file, context);
}

// Loads the whole folder into a context of its own, dropped on return, so no caller's context is
// touched. With the IDs 3, 69 and 12 the result is 70; with no ID at all it is 0.
std::int32_t DatabaseContextHelper::GetNextID() {
    const std::unique_ptr<DatabaseContext> context = CreateContextFromDatabaseEntities();
    std::optional<std::int32_t> largest;
    // The first entity's own ID is the starting value, not 0, so a folder with negative IDs alone
    // works too: -8 and -5 give -4.
    for (DatabaseEntity* entity : context->GetGroup(DatabaseMatcher::ID()).GetEntities())
        largest = std::max(largest.value_or(entity->iD()->ID), entity->iD()->ID);
    if (!largest) return 0;
    // Adding 1 to the largest value would overflow a signed integer, which is undefined in C++.
    if (*largest == std::numeric_limits<std::int32_t>::max()) {
        engine::Log::error("No next template ID: the largest one is the largest an ID can hold");
        return -1;
    }
    return *largest + 1;
}

DatabaseEntity* DatabaseContextHelper::TryLoadEntityByName(DatabaseContext& context, std::string_view name) {
    const std::string file = BixTemplateCreator::GetFileNameFromObjectName(name);
    return file.empty() ? nullptr : LoadTemplateFile(file, context);
}

}  // namespace bix
