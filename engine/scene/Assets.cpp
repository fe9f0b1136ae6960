#include "engine/scene/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

AssetStore::AssetStore(fs::path root) : _root(std::move(root)) {
    registerKind(std::type_index(typeid(TextAsset)), {".txt", ".json", ".bytes"},
                 [](const std::string& text, const std::string&, std::string&) {
                     auto a = std::make_shared<TextAsset>();
                     a->text = text;
                     return a;
                 });
}

void AssetStore::setRoot(fs::path root) {
    _root = std::move(root);
    _cache.clear();
    _records.clear();
}

void AssetStore::registerKind(std::type_index kind, std::vector<std::string> extensions, Loader loader) {
    _kinds[kind] = Kind{std::move(extensions), std::move(loader)};
}

bool AssetStore::safePath(std::string_view path, std::string& normalized) {
    if (path.empty() || path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    const fs::path p = fs::path(std::string(path)).lexically_normal();
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    normalized = p.generic_string();
    if (!normalized.empty() && normalized.back() == '/') normalized.pop_back();
    return !normalized.empty() && normalized != ".";
}

bool AssetStore::readFile(const fs::path& file, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool AssetStore::locate(const Kind& kind, const std::string& path, fs::path& file) {
    int found = 0;
    std::error_code ec;
    for (const std::string& ext : kind.extensions) {
        const fs::path candidate = _root / (path + ext);
        if (fs::is_regular_file(candidate, ec)) {
            if (found++ == 0) file = candidate;
        }
    }
    if (found > 1) {
        Log::error("Asset '" + path + "' exists as more than one file of the same kind");
        return false;
    }
    return found == 1;
}

std::shared_ptr<Asset> AssetStore::loadAny(std::type_index kindType, std::string_view path) {
    std::string normalized;
    if (!safePath(path, normalized)) {
        Log::error("Asset path '" + std::string(path) + "' is not allowed");
        return nullptr;
    }
    const auto key = std::make_pair(kindType, normalized);
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    auto kindIt = _kinds.find(kindType);
    if (kindIt == _kinds.end()) {
        Log::error("No loader for the kind of asset '" + normalized + "'");
        return nullptr;
    }
    fs::path file;
    if (!locate(kindIt->second, normalized, file)) return nullptr;
    std::string text;
    if (!readFile(file, text)) {
        Log::error("Cannot read " + file.generic_string());
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Asset> asset = kindIt->second.loader(text, normalized, error);
    if (!asset) {
        Log::error(error.empty() ? "Cannot load " + normalized : error);
        return nullptr;
    }
    asset->setAssetPath(normalized);
    _cache[key] = asset;
    return asset;
}

void AssetStore::loadAllAny(std::type_index kindType, std::string_view folder,
                            std::vector<std::shared_ptr<Asset>>& out) {
    std::string normalized;
    if (!safePath(folder, normalized)) {
        Log::error("Asset folder '" + std::string(folder) + "' is not allowed");
        return;
    }
    auto kindIt = _kinds.find(kindType);
    if (kindIt == _kinds.end()) return;
    std::error_code ec;
    const fs::path dir = _root / normalized;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string rel = fs::relative(it->path(), _root, ec).generic_string();
        for (const std::string& ext : kindIt->second.extensions) {
            if (rel.size() > ext.size() && rel.compare(rel.size() - ext.size(), ext.size(), ext) == 0) {
                paths.push_back(rel.substr(0, rel.size() - ext.size()));
                break;
            }
        }
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const std::string& p : paths)
        if (auto a = loadAny(kindType, p)) out.push_back(std::move(a));
}

bool AssetStore::readRecordText(std::string_view path, std::string& normalized, Json& fields) {
    const fs::path file = _root / (std::string(path) + ".rec.json");
    std::string text;
    if (!readFile(file, text)) return false;
    const std::string where = normalized + ".rec.json";
    Json j;
    std::string error;
    if (!parseJson(text, j, error)) {
        Log::error(where + ": not valid JSON: " + error);
        return false;
    }
    if (!j.is_object() || j.value("kind", Json()) != Json("record")) {
        Log::error(where + ": expects an object with \"kind\": \"record\"");
        return false;
    }
    auto f = j.find("fields");
    fields = f != j.end() ? *f : Json::object();
    if (!fields.is_object()) {
        Log::error(where + ": 'fields' must be an object");
        return false;
    }
    return true;
}

void AssetStore::put(std::type_index kind, std::string_view path, std::shared_ptr<Asset> asset) {
    std::string normalized;
    if (!asset || !safePath(path, normalized)) return;
    asset->setAssetPath(normalized);
    _cache[std::make_pair(kind, normalized)] = std::move(asset);
}

void AssetStore::unload(std::string_view path) {
    std::string normalized;
    if (!safePath(path, normalized)) return;
    for (auto it = _cache.begin(); it != _cache.end();)
        it = it->first.second == normalized ? _cache.erase(it) : std::next(it);
    for (auto it = _records.begin(); it != _records.end();)
        it = it->first.second == normalized ? _records.erase(it) : std::next(it);
}

void AssetStore::dropUnused() {
    for (auto it = _cache.begin(); it != _cache.end();)
        it = it->second.use_count() == 1 ? _cache.erase(it) : std::next(it);
    for (auto it = _records.begin(); it != _records.end();)
        it = it->second.use_count() == 1 ? _records.erase(it) : std::next(it);
}

// --- file requests ---

namespace {
std::vector<std::shared_ptr<FileRequest>>& pending() {
    static std::vector<std::shared_ptr<FileRequest>> list;
    return list;
}
}  // namespace

std::shared_ptr<FileRequest> FileRequest::open(fs::path file) {
    auto r = std::make_shared<FileRequest>();
    r->_file = std::move(file);
    pending().push_back(r);
    return r;
}

void FileRequest::completePending() {
    std::vector<std::shared_ptr<FileRequest>> opened;
    opened.swap(pending());
    for (auto& r : opened) {
        if (!AssetStore::readFile(r->_file, r->_text)) r->_error = "Cannot read " + r->_file.generic_string();
        r->_done = true;
    }
}

int FileRequest::pendingCount() { return static_cast<int>(pending().size()); }

}  // namespace engine
