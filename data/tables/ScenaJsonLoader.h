#pragma once

// Records read once from JSON and kept for the rest of the run: the static tables and the player
// tunables. Each record type T is its own loader: T::Instance() reads, on first use, the file
// "<T>_bs.bytes" in the save folder when there is one (it takes the shipped table's place), else
// the shipped text asset "Generated/<T>_bs". The file holds JSON despite its extension.
//
// Reading never fails the game: a damaged override is reported and the shipped table is read
// instead; a damaged or missing shipped table is reported and the record keeps its defaults (an
// empty table). Texts are read within the bounds of TableLimits. A record that reads but holds
// values outside their sane ranges (T::Ranges, see FieldRange.h) keeps the rest: each such value
// is reported and gives way to the shipped table's (behind an override) or the default (behind
// the shipped table).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/storage/JsonCodec.h"
#include "data/storage/Serializer.h"
#include "data/tables/FieldRange.h"
#include "ecs/Object.h"
#include "model/types/IScenaJsonSerializable.h"

namespace bix {

// A record that can be loaded ahead of its first use.
class IPreloadSingleton {
public:
    virtual void Preload() = 0;
    virtual void AsyncPreload(std::function<void()> onfinish) = 0;
    virtual std::string Name() const = 0;
    virtual bool InBuild() const = 0;

protected:
    ~IPreloadSingleton() = default;
};

// Tables hold at most a few hundred entries; these bounds leave room and keep reading linear.
inline constexpr JsonLimits TableLimits{std::size_t{4} << 20, 16, 65536, 128};

namespace tableload {

// Where a table text came from, for messages.
struct Source {
    std::string where;
    Json json;
};

// The override file's JSON when the file exists and reads; a file that exists but does not read
// is reported (naming the file and the reason) and gives false, as does a missing one.
bool ReadOverride(const std::string& file, Source& out);
// The shipped text asset's JSON; a missing asset is reported as a warning, a damaged one as an
// error, and both give false. The asset is unloaded after the read.
bool ReadResource(const std::string& path, Source& out);
// The save folder, or empty when the run has none (then there is no override).
std::string SaveFolder();
// The running world's data folder.
std::string DataFolder();
// Reports a record text that parsed but does not fit the record.
void ReportUnfit(const std::string& where, const std::string& error, bool overrideFile);
// Writes indented JSON through the failure-tolerant write; a failure is reported.
bool WritePretty(const std::string& file, const Json& json);

}  // namespace tableload

// The file names of a loaded record type T (T::TypeName is its short name).
template <class T>
struct LoaderNames {
    static std::string LOADER_IDENTIFIER() { return "_bs"; }
    // Appended, not added: GCC 12 reports a false -Warray-bounds on the sum of two temporaries.
    static std::string SERIALIZED_FILE() {
        std::string file(T::TypeName);
        file += LOADER_IDENTIFIER();
        return file;
    }
    static std::string SERIALIZED_FILENAME_WITHEXTENSION() { return SERIALIZED_FILE() + ".bytes"; }
    // The text asset read at run time.
    static std::string SERIALIZED_RESOURCES_FILENAME() { return "Generated/" + SERIALIZED_FILE(); }
    // Where the asset lies in the authoring project.
    static std::string SERIALIZED_ASSET_FILENAME() {
        return "Assets/Resources/Generated/" + SERIALIZED_FILENAME_WITHEXTENSION();
    }
    // The override file in the save folder; empty when the run has no save folder.
    static std::string SERIALIZED_PERSISTENT_FILENAME() {
        const std::string folder = tableload::SaveFolder();
        return folder.empty() ? std::string() : folder + SERIALIZED_FILENAME_WITHEXTENSION();
    }
    static std::string SERIALIZED_PROJECT_FILENAME() {
        return tableload::DataFolder() + "/Resources/Generated/" + SERIALIZED_FILENAME_WITHEXTENSION();
    }
    // The JSON serializer; the loader holds it but reads with the strict codec itself.
    static ScenaJsonSerializer& Serializer() { return ScenaJsonSerializer::Instance(); }
};

// Base of every JSON-backed record T (T derives from ScenaJsonLoader<T>, has a default
// constructor, a fields() visitor and a static TypeName). T may override AfterRead to put a
// freshly read record in order.
template <class T>
class ScenaJsonLoader : public Object, public IPreloadSingleton, public IScenaJsonSerializable, public LoaderNames<T> {
public:
    using Names = LoaderNames<T>;

    // The record, read on first use.
    static T& Instance() {
        if (!instance) {
            std::shared_ptr<T> loaded;
            tableload::Source source;
            const std::string file = Names::SERIALIZED_PERSISTENT_FILENAME();
            if (!file.empty() && tableload::ReadOverride(file, source)) {
                loaded = Read(source, true);
            }
            if (loaded) {
                instance = std::move(loaded);
            } else {
                LoadFromResources(std::make_shared<T>());
            }
        }
        return *instance;
    }

    // Reads the shipped text asset into the instance; without a readable asset newObject becomes
    // the instance.
    static void LoadFromResources(std::shared_ptr<T> newObject) {
        std::shared_ptr<T> read = ReadShipped();
        instance = read ? std::move(read) : std::move(newObject);
    }

    static void AssignInstance(std::shared_ptr<T> inst) { instance = std::move(inst); }

    // Writes the record as indented JSON to the override file and forgets it, so that the next use
    // reads the file back. False (reported) when the run has no save folder or the write fails.
    static bool SavePersistentFile() {
        const Json json = WriteJsonValue(Instance());
        const std::string file = Names::SERIALIZED_PERSISTENT_FILENAME();
        const bool written = tableload::WritePretty(file, json);
        instance.reset();
        return written;
    }

    // Forgets the record (tests only).
    static void ResetForTests() { instance.reset(); }

    void Preload() override {}
    void AsyncPreload(std::function<void()> onfinish) override {
        if (onfinish) onfinish();
    }
    std::string Name() const override { return "loading"; }
    bool InBuild() const override { return true; }

    // Puts the values of a freshly read record that lie outside the ranges of T::Ranges back to the
    // stand-in's; standIn() gives the record to take them from. A T without Ranges keeps them all.
    template <class StandIn>
    static void KeepInRange(T& record, StandIn& standIn, const tableload::RangeReport& report) {
        if constexpr (requires { T::Ranges; })
            tableload::KeepInRange(record, std::span<const FieldRange>(T::Ranges), standIn, report);
    }

protected:
    // Called once after a record was read from a text; where names the text.
    virtual void AfterRead(const std::string& /*where*/) {}

private:
    static std::shared_ptr<T> Read(const tableload::Source& source, bool overrideFile) {
        auto record = std::make_shared<T>();
        std::string error;
        if (!ReadJsonValue(source.json, *record, error)) {
            tableload::ReportUnfit(source.where, error, overrideFile);
            return nullptr;
        }
        static_cast<ScenaJsonLoader&>(*record).AfterRead(source.where);
        // The record this one stands in for, read when a value is out of range.
        std::shared_ptr<const T> standInRecord;
        const auto standIn = [&]() -> const T* {
            if (!standInRecord) {
                if (overrideFile) standInRecord = ReadShipped();
                if (!standInRecord) standInRecord = std::make_shared<T>();
            }
            return standInRecord.get();
        };
        T::KeepInRange(*record, standIn, tableload::RangeReport{source.where, overrideFile, std::nullopt});
        return record;
    }

    // The shipped text asset read into a new record; none when it cannot be read.
    static std::shared_ptr<T> ReadShipped() {
        tableload::Source source;
        if (!tableload::ReadResource(Names::SERIALIZED_RESOURCES_FILENAME(), source)) return nullptr;
        return Read(source, false);
    }

    static inline std::shared_ptr<T> instance;
};

// A second loader base with the same names that reads through the JSON serializer; T is also a
// stored type (it has a FullTypeName). No record of the game uses it.
template <class T>
class Loader : public Object, public LoaderNames<T> {
public:
    using Names = LoaderNames<T>;

    static T& Instance() {
        if (!instance) {
            std::shared_ptr<Object> read;
            const std::string file = Names::SERIALIZED_PERSISTENT_FILENAME();
            std::string error;
            if (!file.empty()) Names::Serializer().TryLoad(StoredType::Of<T>(), read, file, &error);
            if (!error.empty()) tableload::ReportUnfit(file, error, true);
            if (!read) {
                tableload::Source source;
                if (tableload::ReadResource(Names::SERIALIZED_RESOURCES_FILENAME(), source)) {
                    read = Names::Serializer().DeserializeObject(StoredType::Of<T>(), engine::dumpJson(source.json),
                                                                 &error);
                    if (!read) tableload::ReportUnfit(source.where, error, false);
                }
            }
            instance = read ? std::static_pointer_cast<T>(read) : std::make_shared<T>();
        }
        return *instance;
    }

    static void ResetForTests() { instance.reset(); }

private:
    static inline std::shared_ptr<T> instance;
};

}  // namespace bix
