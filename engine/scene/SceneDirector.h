#pragma once

// Scenes at run time: a build list of scene files (a scene's name is its file name), loading by
// build index or name, additively or replacing the loaded scenes, unloading, the active scene and
// the scene-loaded and scene-unloaded notices. Asynchronous operations complete at the start of the
// next frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Waitable.h"
#include "engine/scene/Scene.h"

namespace engine {

class AssetStore;
class World;

enum class SceneLoad { Replace, Add };

class LoadOp final : public Waitable {
public:
    bool done() const override { return _done; }
    float progress() const { return _done ? 1.0f : 0.0f; }
    // The loaded scene (for loads), once done; nullptr when the load failed or the scene is gone.
    Scene* scene() const { return _scene.get(); }
    bool failed() const { return _failed; }

private:
    friend class SceneDirector;
    bool _done = false;
    bool _failed = false;
    Ref<Scene> _scene;
};

class SceneDirector {
public:
    explicit SceneDirector(World& world) : _world(world) {}

    // Scene asset paths in build order ("Scenes/Main_Menu", ...).
    void setBuildList(std::vector<std::string> scenePaths) { _build = std::move(scenePaths); }
    // Reads the build list from a text asset holding a JSON array of paths; false when it is
    // missing, broken or empty. Every failure is logged, a missing file only when `required`.
    bool loadBuildList(std::string_view assetPath = "Scenes/build", bool required = false);
    // The same reading from any store (the game checks its content before it opens a window).
    static bool readBuildList(AssetStore& assets, std::string_view assetPath, bool required,
                              std::vector<std::string>& out);
    int buildCount() const { return static_cast<int>(_build.size()); }
    // Build index of a scene name, -1 when it is not in the list.
    int buildIndexOf(std::string_view name) const;
    static std::string nameFromPath(std::string_view path);

    std::shared_ptr<LoadOp> load(int buildIndex, SceneLoad mode);
    std::shared_ptr<LoadOp> load(std::string_view name, SceneLoad mode);
    std::shared_ptr<LoadOp> unload(Scene& scene);
    // Loads at once (the boot's first scene); nullptr on failure.
    Scene* loadNow(int buildIndex, SceneLoad mode);

    Scene& active() const;
    bool setActive(Scene& scene);
    Scene* byName(std::string_view name) const;
    Scene* byBuildIndex(int buildIndex) const;
    int loadedCount() const;
    Scene& loadedAt(int index) const;

    using LoadedListener = std::function<void(Scene&, SceneLoad)>;
    int addLoadedListener(LoadedListener listener);
    void removeLoadedListener(int id);
    // Raised for every scene unloaded, also by a Replace load (before the new scene's loaded
    // notice): its objects are gone, it is no longer among the loaded scenes, and it is freed
    // after the notice.
    using UnloadedListener = std::function<void(Scene&)>;
    int addUnloadedListener(UnloadedListener listener);
    void removeUnloadedListener(int id);

    // Engine side: the world has unloaded the scene.
    void notifyUnloaded(Scene& scene);

    // Engine side: completes the operations queued before this frame.
    void update();

private:
    struct Pending {
        std::shared_ptr<LoadOp> op;
        int buildIndex = -1;
        SceneLoad mode = SceneLoad::Add;
        Ref<Scene> unloadTarget;
        std::uint64_t queuedAt = 0;
    };
    Scene* perform(int buildIndex, SceneLoad mode);
    void notifyLoaded(Scene& scene, SceneLoad mode);

    World& _world;
    std::vector<std::string> _build;
    std::vector<Pending> _pending;
    std::vector<std::pair<int, LoadedListener>> _listeners;
    std::vector<std::pair<int, UnloadedListener>> _unloadedListeners;
    int _nextListener = 1;
};

}  // namespace engine
