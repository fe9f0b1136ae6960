#include "engine/scene/SceneDirector.h"

#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/World.h"

namespace engine {

bool SceneDirector::loadBuildList(std::string_view assetPath) {
    auto text = world_.assets().load<TextAsset>(assetPath);
    if (!text) return false;
    Json j;
    std::string error;
    if (!parseJson(text->text, j, error) || !j.is_array()) {
        Log::error(std::string(assetPath) + ": the build list must be a JSON array of scene paths");
        return false;
    }
    std::vector<std::string> paths;
    for (const Json& p : j) {
        if (!p.is_string()) {
            Log::error(std::string(assetPath) + ": the build list must hold strings only");
            return false;
        }
        paths.push_back(p.get<std::string>());
    }
    build_ = std::move(paths);
    return true;
}

std::string SceneDirector::nameFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int SceneDirector::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (nameFromPath(build_[i]) == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<LoadOp> SceneDirector::load(int buildIndex, SceneLoad mode) {
    auto op = std::make_shared<LoadOp>();
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::error("No scene at build index " + std::to_string(buildIndex));
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    pending_.push_back({op, buildIndex, mode, {}, world_.clock().frame()});
    return op;
}

std::shared_ptr<LoadOp> SceneDirector::load(std::string_view name, SceneLoad mode) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("Scene '" + std::string(name) + "' is not in the build list");
        auto op = std::make_shared<LoadOp>();
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    return load(index, mode);
}

std::shared_ptr<LoadOp> SceneDirector::unload(Scene& scene) {
    auto op = std::make_shared<LoadOp>();
    pending_.push_back({op, -1, SceneLoad::Add, Ref<Scene>(&scene), world_.clock().frame()});
    return op;
}

Scene* SceneDirector::perform(int buildIndex, SceneLoad mode) {
    const std::string& path = build_[static_cast<std::size_t>(buildIndex)];
    auto asset = world_.assets().load<SceneAsset>(path);
    if (!asset) {
        Log::error("Scene '" + path + "' could not be loaded");
        return nullptr;
    }
    Scene& scene = world_.createScene(nameFromPath(path), buildIndex);
    Ref<Scene> ref(&scene);
    world_.instantiate(asset->layout, scene, path + ".scene.json");
    if (!ref) return nullptr;
    if (mode == SceneLoad::Replace) {
        world_.setActiveScene(scene);
        for (int i = world_.sceneCount() - 1; i >= 0; --i)
            if (&world_.sceneAt(i) != &scene) world_.unloadScene(world_.sceneAt(i));
    }
    notifyLoaded(scene, mode);
    return ref.get();
}

Scene* SceneDirector::loadNow(int buildIndex, SceneLoad mode) {
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::error("No scene at build index " + std::to_string(buildIndex));
        return nullptr;
    }
    return perform(buildIndex, mode);
}

void SceneDirector::notifyLoaded(Scene& scene, SceneLoad mode) {
    Ref<Scene> ref(&scene);
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) {
        if (!ref) break;
        try {
            listener(scene, mode);
        } catch (const std::exception& e) {
            Log::exception(e);
        }
    }
}

void SceneDirector::update() {
    const std::uint64_t frame = world_.clock().frame();
    std::vector<Pending> due, later;
    for (auto& p : pending_) (p.queuedAt < frame ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    for (Pending& p : due) {
        if (p.buildIndex >= 0) {
            Scene* s = perform(p.buildIndex, p.mode);
            p.op->scene_ = Ref<Scene>(s);
            p.op->failed_ = s == nullptr;
        } else if (Scene* target = p.unloadTarget.get()) {
            world_.unloadScene(*target);
            p.op->failed_ = static_cast<bool>(p.unloadTarget);
        } else {
            p.op->failed_ = true;
        }
        p.op->done_ = true;
    }
}

Scene& SceneDirector::active() const { return world_.activeScene(); }
bool SceneDirector::setActive(Scene& scene) { return world_.setActiveScene(scene); }

Scene* SceneDirector::byName(std::string_view name) const {
    for (int i = 0; i < world_.sceneCount(); ++i)
        if (world_.sceneAt(i).name() == name) return &world_.sceneAt(i);
    return nullptr;
}

Scene* SceneDirector::byBuildIndex(int buildIndex) const {
    for (int i = 0; i < world_.sceneCount(); ++i)
        if (world_.sceneAt(i).buildIndex() == buildIndex) return &world_.sceneAt(i);
    return nullptr;
}

int SceneDirector::loadedCount() const { return world_.sceneCount(); }
Scene& SceneDirector::loadedAt(int index) const { return world_.sceneAt(index); }

int SceneDirector::addLoadedListener(LoadedListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void SceneDirector::removeLoadedListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
