#pragma once

// Assets by path under the resources root, the application's folders, and asynchronous file
// requests. A path has no extension: the kind decides the file (text: .txt/.json/.bytes,
// object template: .tpl.json, scene: .scene.json, settings record: .rec.json). Paths that come
// from data are checked: they cannot leave the root folder.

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

class AssetStore {
public:
    using Loader =
        std::function<std::shared_ptr<Asset>(const std::string& text, const std::string& path, std::string& error)>;

    explicit AssetStore(std::filesystem::path root = {});
    void setRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return _root; }

    // Extensions are tried in order; finding the path under two of them is an error.
    void registerKind(std::type_index kind, std::vector<std::string> extensions, Loader loader);

    // The asset at path, loaded once and cached; nullptr when missing or broken (logged).
    std::shared_ptr<Asset> loadAny(std::type_index kind, std::string_view path);
    template <class T>
    AssetRef<T> load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(loadAny(std::type_index(typeid(T)), path));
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
    // Reads a whole file; false when it cannot be read.
    static bool readFile(const std::filesystem::path& file, std::string& out);

private:
    struct Kind {
        std::vector<std::string> extensions;
        Loader loader;
    };
    bool locate(const Kind& kind, const std::string& path, std::filesystem::path& file);
    bool readRecordText(std::string_view path, std::string& normalized, Json& fields);

    std::filesystem::path _root;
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
    if (!readRecordText(normalized, normalized, fields)) return nullptr;
    auto record = std::make_shared<T>();
    ReadContext context;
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
