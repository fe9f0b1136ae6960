/*
 * Loads and unloads the scenes of the build list and tells listeners about it. load() and unload()
 * only queue a request and return a LoadOp; update() carries out the requests of earlier frames
 * and writes the outcome into that op, while loadNow() works inside the call. Both ways of loading
 * lead to perform(), which builds the new scene beside the old ones and drops those only after it
 * succeeded. Build list entries are paths, but lookups go by their last part.
 */
#include "engine/scene/SceneDirector.h"

#include <new>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/World.h"

namespace engine {

bool SceneDirector::readBuildList(AssetStore& assets, std::string_view assetPath, bool required,
                                  std::vector<std::string>& out) {
    const std::string where(assetPath);
    AssetFailure failure;
    auto text = assets.load<TextAsset>(assetPath, &failure);
    if (!text) {
        // An optional list that is absent passes without a log line; one that exists but cannot be
        // read is reported even so.
        if (required || !failure.missing) Log::error(where + ": the build list cannot be read: " + failure.reason);
        return false;
    }
    Json j;
    std::string error;
    if (!parseJson(text->text, j, error) || !j.is_array()) {
        Log::error(where + ": the build list must be a JSON array of scene paths" +
                   (error.empty() ? std::string() : " (" + error + ")"));
        return false;
    }
    if (j.empty()) {
        Log::error(where + ": the build list names no scene");
        return false;
    }
    std::vector<std::string> paths;
    for (const Json& p : j) {
        if (!p.is_string()) {
            Log::error(where + ": the build list must hold strings only");
            return false;
        }
        paths.push_back(p.get<std::string>());
    }
    // out is replaced only once every entry has been checked, so a failed read leaves the former
    // list in use.
    out = std::move(paths);
    return true;
}

bool SceneDirector::loadBuildList(std::string_view assetPath, bool required) {
    return readBuildList(_world.assets(), assetPath, required, _build);
}

// The path levels/forest gives forest, and a path without a slash is its own name.
std::string SceneDirector::nameFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int SceneDirector::buildIndexOf(std::string_view name) const {
    // Of two paths that end alike the first wins; the later one can be loaded by index only.
    for (std::size_t i = 0; i < _build.size(); ++i)
        if (nameFromPath(_build[i]) == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<LoadOp> SceneDirector::load(int buildIndex, SceneLoad mode) {
    auto op = std::make_shared<LoadOp>();
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::error("No scene at build index " + std::to_string(buildIndex));
        op->_failed = true;
        op->_done = true;
        return op;
    }
    _pending.push_back({op, buildIndex, mode, {}, _world.clock().frame()});
    return op;
}

std::shared_ptr<LoadOp> SceneDirector::load(std::string_view name, SceneLoad mode) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("Scene '" + std::string(name) + "' is not in the build list");
        auto op = std::make_shared<LoadOp>();
        op->_failed = true;
        op->_done = true;
        return op;
    }
    return load(index, mode);
}

std::shared_ptr<LoadOp> SceneDirector::unload(Scene& scene) {
    auto op = std::make_shared<LoadOp>();
    // Index -1 marks an unload, whose mode is not read. The Ref notices if the scene goes before
    // update() gets to it.
    _pending.push_back({op, -1, SceneLoad::Add, Ref<Scene>(&scene), _world.clock().frame()});
    return op;
}

Scene* SceneDirector::perform(int buildIndex, SceneLoad mode) {
    const std::string& path = _build[static_cast<std::size_t>(buildIndex)];
    const std::string file = path + ".scene.json";
    // Declared outside the try block so that the handler can tell whether a scene was made: a
    // failure while reading the asset leaves it empty, and nothing is discarded.
    Ref<Scene> ref;
    try {
        AssetFailure failure;
        auto asset = _world.assets().load<SceneAsset>(path, &failure);
        if (!asset) {
            Log::error("Scene '" + path + "' could not be loaded: " + failure.reason);
            return nullptr;
        }
        if (!_world.fitsSceneLoad(asset->layout, file)) return nullptr;  // logged; no scene is made
        Scene& scene = _world.createScene(nameFromPath(path), buildIndex);
        ref = Ref<Scene>(&scene);
        _world.instantiate(asset->layout, scene, file);
    } catch (const std::exception& e) {
        // Taken like a broken file: what was made goes, the scenes loaded before stay as they were.
        if (ref) _world.discardScene(*ref);
        const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        Log::error("Scene '" + path + "' could not be loaded: " + file + ": " +
                   (memory ? std::string("out of memory") : std::string(e.what())) + "; the scenes loaded stay");
        return nullptr;
    }
    if (!ref) return nullptr;
    Scene& scene = *ref;
    if (mode == SceneLoad::Replace) {
        // Made active before the others go, so that the active scene is not one being unloaded.
        // The loop runs from the last index down, because a removal then shifts only places
        // already visited.
        _world.setActiveScene(scene);
        for (int i = _world.sceneCount() - 1; i >= 0; --i)
            if (&_world.sceneAt(i) != &scene) _world.unloadScene(_world.sceneAt(i));
    }
    // The frame that built the scene is no time of play.
    _world.clock().loadedThisFrame();
    notifyLoaded(scene, mode);
    // A listener may have unloaded the scene; the Ref then gives null, and update() marks the op
    // as failed.
    return ref.get();
}

Scene* SceneDirector::loadNow(int buildIndex, SceneLoad mode) {
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::error("No scene at build index " + std::to_string(buildIndex));
        return nullptr;
    }
    return perform(buildIndex, mode);
}

namespace {
// Calls each listener registered when the notice began, while the scene lives; a listener that
// throws is logged and the next one runs.
template <class Listeners, class... Args>
void raise(const Listeners& listeners, Scene& scene, Args... args) {
    Ref<Scene> ref(&scene);
    // A listener may add or remove listeners, which would upset a walk over the original list. One
    // removed during the notice is still called this time.
    const Listeners copy = listeners;
    for (const auto& entry : copy) {
        if (!ref) break;
        try {
            entry.second(scene, args...);
        } catch (const std::exception& e) {
            Log::exception(e);
        }
    }
}
}  // namespace

void SceneDirector::notifyLoaded(Scene& scene, SceneLoad mode) { raise(_listeners, scene, mode); }

void SceneDirector::notifyUnloaded(Scene& scene) { raise(_unloadedListeners, scene); }

void SceneDirector::update() {
    const std::uint64_t frame = _world.clock().frame();
    std::vector<Pending> due, later;
    // A request queued in frame 10 runs in the update of frame 11. _pending is replaced before the
    // due requests run, so that a load asked for by a listener joins it instead of changing the
    // list being walked.
    for (auto& p : _pending) (p.queuedAt < frame ? due : later).push_back(std::move(p));
    _pending = std::move(later);
    for (Pending& p : due) {
        if (p.buildIndex >= 0) {
            Scene* s = perform(p.buildIndex, p.mode);
            p.op->_scene = Ref<Scene>(s);
            p.op->_failed = s == nullptr;
        } else if (Scene* target = p.unloadTarget.get()) {
            _world.unloadScene(*target);
            // If the Ref still holds, the scene was not unloaded, which counts as a failure.
            p.op->_failed = static_cast<bool>(p.unloadTarget);
        } else {
            p.op->_failed = true;
        }
        p.op->_done = true;
    }
}

Scene& SceneDirector::active() const { return _world.activeScene(); }
bool SceneDirector::setActive(Scene& scene) {
    // The scene's first picture, drawn in this frame, makes what it shows the first time.
    _world.clock().loadedThisFrame();
    return _world.setActiveScene(scene);
}

Scene* SceneDirector::byName(std::string_view name) const {
    for (int i = 0; i < _world.sceneCount(); ++i)
        if (_world.sceneAt(i).name() == name) return &_world.sceneAt(i);
    return nullptr;
}

Scene* SceneDirector::byBuildIndex(int buildIndex) const {
    // Scenes made at run time carry -1, so asking for -1 gives the first of them.
    for (int i = 0; i < _world.sceneCount(); ++i)
        if (_world.sceneAt(i).buildIndex() == buildIndex) return &_world.sceneAt(i);
    return nullptr;
}

int SceneDirector::loadedCount() const { return _world.sceneCount(); }
Scene& SceneDirector::loadedAt(int index) const { return _world.sceneAt(index); }

int SceneDirector::addLoadedListener(LoadedListener listener) {
    // Both listener lists draw their ids from one counter: after 4 here, addUnloadedListener() may
    // give 5, and an id passed to the wrong remove function matches nothing.
    _listeners.emplace_back(_nextListener, std::move(listener));
    return _nextListener++;
}

void SceneDirector::removeLoadedListener(int id) {
    std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

int SceneDirector::addUnloadedListener(UnloadedListener listener) {
    _unloadedListeners.emplace_back(_nextListener, std::move(listener));
    return _nextListener++;
}

void SceneDirector::removeUnloadedListener(int id) {
    std::erase_if(_unloadedListeners, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
