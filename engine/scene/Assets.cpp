/*
 * Finds, reads and caches assets and settings records by path without extension, and completes
 * queued file reads. A load normalises the path, looks in the cache, probes the kind's extensions
 * through the file source, reads the one match and hands its text to the kind's loader. Disk and
 * memory sources answer the same three questions, so the store does not care which it has.
 * Changing the source empties both caches. A kind has to be registered before its assets can be
 * loaded from files, and completePending() has to run for a file request to finish.
 */
#include "engine/scene/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Reasons name the file as the content knows it: relative to the root.
std::string withReason(const std::string& file, AssetFiles::Entry entry) {
    switch (entry) {
        case AssetFiles::Entry::Missing:
            return file + " is missing";
        case AssetFiles::Entry::Directory:
            return file + " is a directory";
        case AssetFiles::Entry::Other:
            return file + " is not a regular file";
        case AssetFiles::Entry::Unreadable:
            return file + " cannot be read";
        case AssetFiles::Entry::File:
            break;
    }
    return file;
}

std::string tooLarge() { return "is larger than " + std::to_string(AssetStore::kMaxFileBytes) + " bytes"; }

// A whole file whose reasons name it as `name`.
bool readNamedFile(const fs::path& file, const std::string& name, std::string& out, std::string& reason) {
    constexpr std::uintmax_t kMaxFileBytes = AssetStore::kMaxFileBytes;
    // Opened without blocking, so that a pipe planted at the path cannot stall the game; what was
    // opened is then checked to be a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a folder in the path is really a file, so nothing can exist at that
        // path; it counts as missing too.
        reason = errno == ENOENT || errno == ENOTDIR ? name + " is missing"
                                                     : name + " cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        reason = name + " cannot be read (" + std::strerror(errno) + ")";
    } else if (S_ISDIR(st.st_mode)) {
        reason = name + " is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        reason = name + " is not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        reason = name + " " + tooLarge();
    } else {
        // Read to the end, but never past the limit, even if the file grows meanwhile.
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        ok = true;
        for (;;) {
            if (got == text.size()) {
                // At the limit the buffer stops growing, so whatever was appended beyond it during
                // the read is left out.
                if (text.size() >= kMaxFileBytes) break;
                text.resize(std::min<std::size_t>(kMaxFileBytes, text.size() + 4096));
            }
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            // A signal interrupted the read before it delivered anything, so it is simply tried
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = name + " cannot be read (" + std::strerror(errno) + ")";
                ok = false;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        // The caller's string is replaced only after a complete read; on failure it keeps what it
        // held.
        if (ok) out = std::move(text);
    }
    ::close(fd);
    return ok;
}

class DiskFiles final : public AssetFiles {
public:
    explicit DiskFiles(fs::path root) : _root(std::move(root)) {}

    Entry probe(const std::string& path) const override {
        std::error_code ec;
        // The error-code form reports failure through the type instead of throwing: a path that is
        // not there gives not_found, while one that cannot be examined gives none and ends as
        // Unreadable.
        const fs::file_status st = fs::status(_root / path, ec);
        switch (st.type()) {
            case fs::file_type::not_found:
                return Entry::Missing;
            case fs::file_type::regular:
                return Entry::File;
            case fs::file_type::directory:
                return Entry::Directory;
            case fs::file_type::none:
            case fs::file_type::unknown:
                return Entry::Unreadable;
            default:
                return Entry::Other;
        }
    }

    bool read(const std::string& path, std::string& out, std::string& why) const override {
        // Opens the full path but passes the relative one as the name, so reasons do not show the
        // root.
        return readNamedFile(_root / path, path, out, why);
    }

    void list(const std::string& folder, std::vector<std::string>& out) const override {
        std::error_code ec;
        const fs::path dir = _root / folder;
        if (!fs::is_directory(dir, ec)) return;
        std::size_t seen = 0;
        // An error while walking ends the loop quietly, and the files found up to then stay in the
        // list.
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // Folders count towards the limit as well as files, because this bounds the walk and
            // not just the result.
            if (++seen > AssetStore::kMaxListedFiles) {
                Log::error("Asset folder '" + folder + "' holds more than " +
                           std::to_string(AssetStore::kMaxListedFiles) + " entries; the rest are left out");
                return;
            }
            if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), _root, ec).generic_string());
        }
    }

private:
    fs::path _root;
};

}  // namespace

AssetFiles::Entry MemoryAssetFiles::probe(const std::string& path) const {
    if (files.count(path)) return Entry::File;
    // Folders exist here only as prefixes of file paths. With the slash added, "a/b.txt" makes "a"
    // a directory while "ab.txt" does not; the first key not below "a/" is enough to decide.
    const std::string below = path + "/";
    auto it = files.lower_bound(below);
    return it != files.end() && it->first.compare(0, below.size(), below) == 0 ? Entry::Directory : Entry::Missing;
}

bool MemoryAssetFiles::read(const std::string& path, std::string& out, std::string& why) const {
    auto it = files.find(path);
    if (it == files.end()) {
        // A path that is no file may still be a folder, so it is probed again to give the right
        // reason.
        why = withReason(path, probe(path));
        return false;
    }
    if (it->second.size() > AssetStore::kMaxFileBytes) {
        why = path + " " + tooLarge();
        return false;
    }
    out = it->second;
    return true;
}

void MemoryAssetFiles::list(const std::string& folder, std::vector<std::string>& out) const {
    const std::string below = folder + "/";
    std::size_t seen = 0;
    // Keys that share a prefix lie next to each other in the sorted map, so the scan can stop at
    // the first that differs.
    for (auto it = files.lower_bound(below);
         it != files.end() && it->first.compare(0, below.size(), below) == 0 && seen++ < AssetStore::kMaxListedFiles;
         ++it)
        out.push_back(it->first);
}

AssetStore::AssetStore(fs::path root) {
    setRoot(std::move(root));
    registerKind(std::type_index(typeid(TextAsset)), {".txt", ".json", ".bytes"},
                 [](const std::string& text, const std::string&, std::string&) {
                     auto a = std::make_shared<TextAsset>();
                     a->text = text;
                     return a;
                 });
}

void AssetStore::setRoot(fs::path root) {
    // The root is copied here because the next line moves it away.
    _files = std::make_shared<DiskFiles>(root);
    _root = std::move(root);
    // Cached entries came from the old source and would hide files of the same path in the new
    // one. Assets held elsewhere live on.
    _cache.clear();
    _records.clear();
}

void AssetStore::setFiles(std::shared_ptr<const AssetFiles> files) {
    _files = std::move(files);
    _root.clear();
    _cache.clear();
    _records.clear();
}

void AssetStore::registerKind(std::type_index kind, std::vector<std::string> extensions, Loader loader) {
    // Registering a kind again replaces its extensions and loader, but assets already cached stay
    // as they are.
    _kinds[kind] = Kind{std::move(extensions), std::move(loader)};
}

bool AssetStore::safePath(std::string_view path, std::string& normalized) {
    // A zero byte would cut the path short once it reaches a system call, and a backslash
    // separates folders on some platforms only, so both are refused.
    if (path.empty() || path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    // Normalising first leaves ".." only where the path really climbs out: "a/../b" becomes "b",
    // while "a/../../b" becomes "../b" and is refused below.
    const fs::path p = fs::path(std::string(path)).lexically_normal();
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    normalized = p.generic_string();
    // "a/b/.." normalises to "a/"; without the slash it shares a cache key with "a". A path such
    // as "a/.." comes out as "." and is refused, since it names the root itself.
    if (!normalized.empty() && normalized.back() == '/') normalized.pop_back();
    return !normalized.empty() && normalized != ".";
}

bool AssetStore::readFile(const fs::path& file, std::string& out, std::string* why) {
    std::string ignored;
    return readNamedFile(file, file.generic_string(), out, why ? *why : ignored);
}

bool AssetStore::locate(const Kind& kind, const std::string& path, std::string& file, AssetFailure& failure) const {
    int found = 0;
    std::string problem;
    // Goes through all extensions even after a hit, because a second file makes the path
    // ambiguous. The first obstacle, such as a directory of that name, is remembered but matters
    // only when no file is found.
    for (const std::string& ext : kind.extensions) {
        const std::string candidate = path + ext;
        const AssetFiles::Entry entry = _files->probe(candidate);
        if (entry == AssetFiles::Entry::File) {
            if (found++ == 0) file = candidate;
        } else if (entry != AssetFiles::Entry::Missing && problem.empty()) {
            problem = withReason(candidate, entry);
        }
    }
    if (found > 1) {
        failure.reason = "Asset '" + path + "' exists as more than one file of the same kind";
        return false;
    }
    if (found == 1) return true;
    if (!problem.empty()) {
        failure.reason = problem;
        return false;
    }
    // Reached only when every candidate was absent, which is what lets loadAny() keep quiet about
    // it.
    failure.missing = true;
    if (kind.extensions.size() == 1) {
        failure.reason = withReason(path + kind.extensions.front(), AssetFiles::Entry::Missing);
    } else {
        failure.reason = path + " is missing (no ";
        // For a text asset "notes" the reason reads "notes is missing (no .txt, .json or .bytes
        // file)".
        for (std::size_t i = 0; i < kind.extensions.size(); ++i)
            failure.reason += (i == 0 ? "" : i + 1 == kind.extensions.size() ? " or " : ", ") + kind.extensions[i];
        failure.reason += " file)";
    }
    return false;
}

std::shared_ptr<Asset> AssetStore::loadAny(std::type_index kindType, std::string_view path, AssetFailure* failure) {
    AssetFailure local;
    AssetFailure& f = failure ? *failure : local;
    // Clears what an earlier call may have left in the caller's failure, above all the missing
    // flag, which decides about logging.
    f = AssetFailure{};
    // Logs the failure unless the caller takes it or it is only a missing file.
    auto fail = [&](std::string reason) -> std::shared_ptr<Asset> {
        f.reason = std::move(reason);
        if (!failure && !f.missing) Log::error(f.reason);
        return nullptr;
    };
    std::string normalized;
    if (!safePath(path, normalized)) return fail("Asset path '" + std::string(path) + "' is not allowed");
    // The kind is part of the key, so one path can hold assets of several kinds side by side.
    const auto key = std::make_pair(kindType, normalized);
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    auto kindIt = _kinds.find(kindType);
    if (kindIt == _kinds.end()) return fail("No loader for the kind of asset '" + normalized + "'");
    std::string file;
    // locate() has already set the missing flag in f, so passing its reason on logs nothing when
    // the file is merely absent.
    if (!locate(kindIt->second, normalized, file, f)) return fail(f.reason);
    std::string text, why, error;
    std::shared_ptr<Asset> asset;
    // Covers the loader as well as the read, since decoding may need far more memory than the
    // file's text.
    try {
        if (!_files->read(file, text, why)) return fail(why);
        asset = kindIt->second.loader(text, normalized, error);
    } catch (const std::bad_alloc&) {
        // A file too big for the memory left is a file that cannot be had.
        return fail(file + " cannot be loaded: out of memory");
    }
    // Failures are not cached, so a later call looks at the files again.
    if (!asset) return fail(error.empty() ? "Cannot load " + normalized : error);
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
    std::vector<std::string> files, paths;
    _files->list(normalized, files);
    for (const std::string& rel : files) {
        for (const std::string& ext : kindIt->second.extensions) {
            // The extension is cut off to get back to an asset path: for text assets "ui/help.txt"
            // gives "ui/help". The size test keeps the subtraction from wrapping around on names
            // shorter than the extension.
            if (rel.size() > ext.size() && rel.compare(rel.size() - ext.size(), ext.size(), ext) == 0) {
                paths.push_back(rel.substr(0, rel.size() - ext.size()));
                break;
            }
        }
    }
    std::sort(paths.begin(), paths.end());
    // "a.txt" and "a.json" both give "a". One copy is left, and loadAny() then logs it as
    // ambiguous, once.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const std::string& p : paths)
        if (auto a = loadAny(kindType, p)) out.push_back(std::move(a));
}

bool AssetStore::readRecordText(const std::string& normalized, Json& fields) {
    const std::string where = normalized + ".rec.json";
    const AssetFiles::Entry entry = _files->probe(where);
    if (entry == AssetFiles::Entry::Missing) return false;  // a record that is not there keeps its defaults
    std::string text, why;
    if (entry != AssetFiles::Entry::File || !_files->read(where, text, why)) {
        Log::error(entry == AssetFiles::Entry::File ? why : withReason(where, entry));
        return false;
    }
    Json j;
    std::string error;
    if (!parseJson(text, j, error)) {
        Log::error(where + ": not valid JSON: " + error);
        return false;
    }
    // The object test has to come first, as looking up a member by key needs an object.
    if (!j.is_object() || j.value("kind", Json()) != Json("record")) {
        Log::error(where + ": expects an object with \"kind\": \"record\"");
        return false;
    }
    auto f = j.find("fields");
    // A record without "fields" counts as an empty one and keeps its defaults; it still succeeds,
    // so loadRecord() caches it.
    fields = f != j.end() ? *f : Json::object();
    if (!fields.is_object()) {
        Log::error(where + ": 'fields' must be an object");
        return false;
    }
    return true;
}

std::shared_ptr<Asset> AssetReadContext::resolveAsset(const Json& ref, const std::type_info& kind, std::string& error) {
    // Anything but an object gets the end iterator, so one test below catches both a wrong type
    // and an absent "asset" member.
    const auto path = ref.is_object() ? ref.find("asset") : ref.end();
    if (path == ref.end() || !path->is_string()) {
        error = "is no asset reference ({\"asset\": path})";
        return nullptr;
    }
    AssetFailure failure;
    // Handing over a failure keeps the store from logging; the reason travels up in the error text
    // instead.
    if (auto asset = _store.loadAny(std::type_index(kind), path->get<std::string>(), &failure)) return asset;
    error = "refers to asset '" + path->get<std::string>() + "', which cannot be loaded: " + failure.reason;
    return nullptr;
}

void AssetStore::put(std::type_index kind, std::string_view path, std::shared_ptr<Asset> asset) {
    std::string normalized;
    // A null asset or a refused path is dropped without a message, and whatever was cached there
    // stays.
    if (!asset || !safePath(path, normalized)) return;
    asset->setAssetPath(normalized);
    _cache[std::make_pair(kind, normalized)] = std::move(asset);
}

void AssetStore::unload(std::string_view path) {
    std::string normalized;
    if (!safePath(path, normalized)) return;
    // The map is ordered by kind first, so entries of one path are scattered and the whole map is
    // searched. Holders keep their asset; the next load reads the file again.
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
    // One list serves the whole process. It owns its requests, so a read still completes when the
    // caller has let go of the handle.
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
    // Swapping empties the shared list in one step, so no request is completed twice.
    opened.swap(pending());
    for (auto& r : opened) {
        std::string why;
        if (!AssetStore::readFile(r->_file, r->_text, &why)) r->_error = "Cannot read " + why;
        // Set after a failure too, as otherwise a routine waiting on the request would never
        // resume; the error text tells the two outcomes apart.
        r->_done = true;
    }
}

int FileRequest::pendingCount() { return static_cast<int>(pending().size()); }

}  // namespace engine
