#pragma once

// Assets by path under the resources root, the application's folders, and asynchronous file
// requests. A path has no extension: the kind decides the file (text: .txt/.json/.bytes,
// object template: .tpl.json, scene: .scene.json, settings record: .rec.json). Paths that come
// from data are checked: they cannot leave the root folder. Files are read whole, up to
// AssetStore::kMaxFileBytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Record.h"
#include "engine/core/Waitable.h"

namespace engine {

class TextAsset final : public Asset {
public:
    std::string text;
};

// The application's folders. Persistent data: where saves go; data: the folder that holds
// Resources/; streaming assets: files shipped as they are.
struct AppPaths {
    std::filesystem::path persistentData;
    std::filesystem::path data;
    std::filesystem::path streamingAssets;
};

// Where a store's files come from: the folder under its root (the default), or files held in
// memory, so that readers can run on content that never touches the disk. Paths are relative to
// the root, normalised, with their extension.
class AssetFiles {
public:
    enum class Entry { Missing, File, Directory, Other, Unreadable };
    virtual ~AssetFiles() = default;
    virtual Entry probe(const std::string& path) const = 0;
    // The whole file; false with the reason ("is a directory", "is larger than ...").
    virtual bool read(const std::string& path, std::string& out, std::string& why) const = 0;
    // The files below the folder, at any depth, at most AssetStore::kMaxListedFiles.
    virtual void list(const std::string& folder, std::vector<std::string>& out) const = 0;
};

class MemoryAssetFiles final : public AssetFiles {
public:
    std::map<std::string, std::string> files;  // path with its extension -> content
    Entry probe(const std::string& path) const override;
    bool read(const std::string& path, std::string& out, std::string& why) const override;
    void list(const std::string& folder, std::vector<std::string>& out) const override;
};

// Why an asset could not be had.
struct AssetFailure {
    bool missing = false;  // nothing at the path; the one failure an optional lookup keeps quiet
    std::string reason;    // names the file: "Scenes/build.txt is a directory"
};

class AssetStore;

// Reads records whose asset fields ({"asset": path}) load through a store; a field whose asset
// cannot be had gives the store's reason. Objects it knows none.
class AssetReadContext final : public ReadContext {
public:
    explicit AssetReadContext(AssetStore& store) : _store(store) {}
    std::shared_ptr<Asset> resolveAsset(const Json& ref, const std::type_info& kind, std::string& error) override;

private:
    AssetStore& _store;
};

class AssetStore {
public:
    using Loader =
        std::function<std::shared_ptr<Asset>(const std::string& text, const std::string& path, std::string& error)>;
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
    static constexpr std::size_t kMaxListedFiles = 100000;

    explicit AssetStore(std::filesystem::path root = {});
    // Files from the folder on disk.
    void setRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return _root; }
    // Files from elsewhere (the root is then empty).
    void setFiles(std::shared_ptr<const AssetFiles> files);

    // Extensions are tried in order; finding the path under two of them is an error.
    void registerKind(std::type_index kind, std::vector<std::string> extensions, Loader loader);

    // The asset at path, loaded once and cached; nullptr when it cannot be had. Without `failure`
    // every reason but a missing file is logged; with it nothing is logged and the caller, which
    // needs the asset, says what failed.
    std::shared_ptr<Asset> loadAny(std::type_index kind, std::string_view path, AssetFailure* failure = nullptr);
    template <class T>
    AssetRef<T> load(std::string_view path, AssetFailure* failure = nullptr) {
        return std::dynamic_pointer_cast<T>(loadAny(std::type_index(typeid(T)), path, failure));
    }
    // Every asset of the kind under the folder and its subfolders, sorted by path.
    void loadAllAny(std::type_index kind, std::string_view folder, std::vector<std::shared_ptr<Asset>>& out);
    template <class T>
    void loadAll(std::string_view folder, std::vector<AssetRef<T>>& out) {
        std::vector<std::shared_ptr<Asset>> any;
        loadAllAny(std::type_index(typeid(T)), folder, any);
        for (auto& a : any)
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
    }
    // A settings record `{"kind":"record","type":...,"fields":{...}}` from path + ".rec.json",
    // loaded once; nullptr when there is no such file or it is broken (logged).
    template <class T>
    std::shared_ptr<T> loadRecord(std::string_view path);

    // Puts an asset made in code under a path, as if it had been loaded.
    void put(std::type_index kind, std::string_view path, std::shared_ptr<Asset> asset);
    void unload(std::string_view path);
    // Forgets cached assets that nobody else holds.
    void dropUnused();

    // The normalised relative path, or false when it is empty, absolute or leaves the root.
    static bool safePath(std::string_view path, std::string& normalized);
    // Reads a whole regular file of at most kMaxFileBytes; false, with the reason when asked, when
    // it cannot be read. Never blocks on a pipe.
    static bool readFile(const std::filesystem::path& file, std::string& out, std::string* why = nullptr);

private:
    struct Kind {
        std::vector<std::string> extensions;
        Loader loader;
    };
    bool locate(const Kind& kind, const std::string& path, std::string& file, AssetFailure& failure) const;
    bool readRecordText(const std::string& normalized, Json& fields);

    std::filesystem::path _root;
    std::shared_ptr<const AssetFiles> _files;
    std::map<std::type_index, Kind> _kinds;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> _cache;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> _records;
};

template <class T>
std::shared_ptr<T> AssetStore::loadRecord(std::string_view path) {
    std::string normalized;
    if (!safePath(path, normalized)) {
        Log::error("Record path '" + std::string(path) + "' is not allowed");
        return nullptr;
    }
    const auto key = std::make_pair(std::type_index(typeid(T)), normalized);
    if (auto it = _records.find(key); it != _records.end()) return std::static_pointer_cast<T>(it->second);
    Json fields;
    if (!readRecordText(normalized, fields)) return nullptr;
    auto record = std::make_shared<T>();
    AssetReadContext context(*this);
    context.where = normalized + ".rec.json";
    fromJson(fields, *record, context);
    _records[key] = record;
    return record;
}

// A file read that completes in a later frame (at the start of the next one), with the text or
// an error text. Awaitable by routines.
class FileRequest final : public Waitable {
public:
    static std::shared_ptr<FileRequest> open(std::filesystem::path file);
    bool done() const override { return _done; }
    const std::string& error() const { return _error; }
    const std::string& text() const { return _text; }
    const std::filesystem::path& file() const { return _file; }

    // Engine side, once at the start of each frame: completes the requests opened since the last
    // call, that is in earlier frames.
    static void completePending();
    static int pendingCount();

private:
    std::filesystem::path _file;
    bool _done = false;
    std::string _error;
    std::string _text;
};

}  // namespace engine
