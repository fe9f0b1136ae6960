/*
 * Fetches the JSON text of a table from an override file or a shipped asset, and words the log
 * lines for what goes wrong on the way. Both readers parse under the same limits, log the reason
 * for a failed read and answer false, which leaves the choice of a fallback to the loader
 * template. They set the source's name last, after a successful parse. The range reports build on
 * one shared sentence and differ only in its ending.
 */
#include "data/tables/ScenaJsonLoader.h"

#include <charconv>
#include <exception>
#include <filesystem>

#include "data/storage/FileHelper.h"
#include "data/storage/PathHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"

namespace bix::tableload {

bool ReadOverride(const std::string& file, Source& out) {
    std::error_code error;
    // With the error code passed in, a failed check does not throw: it counts as no override and
    // logs nothing.
    if (!std::filesystem::exists(file, error)) return false;
    std::string text;
    std::string why;
    // The parse runs only if the read succeeded, so the reason comes from the step that failed.
    if (!FileHelper::TryReadAllText(file, text, TableLimits.maxBytes, why) ||
        !ParseBoundedJson(text, out.json, why, TableLimits)) {
        engine::Log::error("The table override " + file + " cannot be read (" + why + "); the shipped table is used");
        return false;
    }
    out.where = file;
    return true;
}

bool ReadResource(const std::string& path, Source& out) {
    // The loaders are class-level (Instance() has no world in hand): the running engine's assets.
    engine::World* world = engine::World::current();
    if (world == nullptr) {
        engine::Log::warning("The table " + path + " cannot be loaded without a running world; it is empty");
        return false;
    }
    engine::AssetFailure failure;
    const auto asset = world->assets().load<engine::TextAsset>(path, &failure);
    if (!asset) {
        if (failure.missing)
            engine::Log::warning("The table " + path + " is missing; it is empty");
        else
            engine::Log::error("The table " + path + " cannot be loaded (" + failure.reason + "); it is empty");
        return false;
    }
    std::string why;
    const bool parsed = ParseBoundedJson(asset->text, out.json, why, TableLimits);
    // The text is not needed after the parse, and unloading before the result is checked also
    // covers the damaged case.
    world->assets().unload(path);
    if (!parsed) {
        engine::Log::error("The table " + path + " cannot be read (" + why + "); it is empty");
        return false;
    }
    out.where = path;
    return true;
}

std::string SaveFolder() {
    try {
        // An empty folder becomes an empty file name in LoaderNames, which Instance() skips and
        // WritePretty refuses.
        if (PathHelper::PersistentDataPath().empty()) return {};
        return PathHelper::Documents();
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("No table overrides are read: ") + e.what());
        return {};
    }
}

std::string DataFolder() { return PathHelper::AssetFolder(); }

void ReportUnfit(const std::string& where, const std::string& error, bool overrideFile) {
    engine::Log::error("The table " + where + " does not fit its record (" + error + "); " +
                       (overrideFile ? "the shipped table is used" : "it is empty"));
}

namespace {

// A bound as plain decimals ("100000", "0.5").
std::string BoundText(double value) {
    char text[64];
    // Without the fixed format the shorter notation wins, and 100000 would come out as 1e+05.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::string OutOfRange(const RangeReport& report, const FieldRange& range, const std::string& value) {
    std::string line = "The table " + std::string(report.where) + " holds " + std::string(range.field) + " " + value;
    if (report.objectID) line += " for object " + std::to_string(*report.objectID);
    line += ", outside " + BoundText(range.min) + ".." + BoundText(range.max);
    // Explains a zero that seems to lie inside the bounds: m_SMOOTH_TIME at 0 reads "outside 0..10
    // (0 refused)".
    if (!range.zeroAllowed) line += " (0 refused)";
    return line;
}

}  // namespace

// Both values arrive as text because the field has already been overwritten when this is called.
void RangeReport::Kept(const FieldRange& range, const std::string& value, const std::string& kept) const {
    engine::Log::warning(OutOfRange(*this, range, value) + "; the " + (overrideFile ? "shipped value " : "default ") +
                         kept + " is kept");
}

void RangeReport::LeftOut(const FieldRange& range, const std::string& value) const {
    engine::Log::warning(OutOfRange(*this, range, value) + "; the entry is left out" +
                         (overrideFile ? ", as the shipped table has none for its object" : ""));
}

std::string NumberText(float value) {
    char text[32];
    // The float overload keeps 0.1f as "0.1"; widened to double it would print
    // 0.10000000149011612.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string NumberText(std::int64_t value) { return std::to_string(value); }

bool WritePretty(const std::string& file, const Json& json) {
    if (file.empty()) {
        engine::Log::error("A table cannot be written: the run has no save folder");
        return false;
    }
    if (!FileHelper::TryWriteAllText(file, json.dump(4))) {
        engine::Log::error("Could not write the table " + file);
        return false;
    }
    return true;
}

}  // namespace bix::tableload
