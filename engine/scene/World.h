#pragma once

// The world holds every scene object and runs their lifecycle:
// - add() / activation wake a script once, then switch it on when enabled and queue its start;
// - deactivation switches off the enabled scripts of the subtree and stops their routines;
// - destroy() marks; the destruction takes effect in flushDestroys() at the end of the frame
//   (switch off, then onRemoved children first, then the memory goes and Refs turn empty);
// - every hook call is guarded: an exception is logged and the pass goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Analytics.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class AssetStore;
struct AppPaths;
class ObjectTemplate;
class SceneDirector;
struct SceneLayout;
class TypeCatalog;

// State a module above the scene layer keeps for one world (the physics world ...). Made on the
// module's first request, dropped with the world after every object has gone.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    // The world's reservation pass, after its scripts': room for what the module keeps per object.
    virtual void reserve(World& /*world*/) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running engine (the last one made that still lives). For class-level
    // operations with no world in hand (singletons' Instance, start operations); a component
    // reaches its own through world().
    static World* current();

    FrameClock& clock() { return _clock; }
    RoutineScheduler& routines() { return _routines; }
    TypeCatalog& catalog() const { return *_catalog; }
    AssetStore& assets() const { return *_assets; }
    // The application's folders; the program or the test harness sets them before boot.
    AppPaths& paths() const { return *_paths; }
    SceneDirector& scenes() const { return *_director; }
    // The analytics service in use: a silent one unless another is set. The caller keeps ownership.
    Analytics& analytics() const { return _analytics ? *_analytics : Analytics::silent(); }
    void setAnalytics(Analytics* service) { _analytics = service; }
    // The world's module of type M (constructed from the world on first request).
    template <class M>
    M& module();
    // The module of type M when it has been made, else nullptr.
    template <class M>
    M* findModule() const;

    // A new empty active object in the parent's scene, or else in `scene` (default: the active one).
    SceneObject& create(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);

    // The most objects one spawn and one scene load may make, templates expanded. The expansion is
    // counted before anything is made, and one that would pass the limit is refused whole (logged).
    static constexpr std::size_t kMaxSpawnObjects = 100000;
    static constexpr std::size_t kMaxSceneObjects = 1000000;
    // The most objects with a physics body (TypeInfo::physicsBody) one scene load may make, counted
    // and refused the same way. Bodies piled on one spot touch each other pairwise: 256 of them step
    // in some 40 ms, 1024 in about a second, tens of thousands stall the game for minutes. The
    // shipped levels make six at most.
    static constexpr std::size_t kMaxSceneBodies = 256;
    // The most enemies and bosses (objects with a component of a TypeInfo::enemy type, with a body
    // or without) one scene load may make; what a level's start makes ahead for their play grows
    // with them. The shipped levels place 7 at most.
    static constexpr std::size_t kMaxSceneEnemies = 1000;
    // The most levels of one object tree that a scene load or a spawn may make, the root being the
    // first (a spawn counts the levels of its parent's tree): the walks of a tree recurse.
    static constexpr std::size_t kMaxTreeLevels = 1000;
    // Lower limits, for fuzzers that must not spend their memory on legitimate giants.
    void setObjectLimits(std::size_t perSpawn, std::size_t perSceneLoad);

    // A copy of the template's tree. Every object is made and every field set (references inside
    // the copy point into it) before any hook runs. Under a parent the template's pose is local,
    // or world with keepWorld. nullptr (logged) when nothing could be made.
    SceneObject* spawn(const ObjectTemplate& source, Transform* parent = nullptr, bool keepWorld = false);
    SceneObject* spawnAt(const ObjectTemplate& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // A copy of a live object's tree made through the catalog; references into the tree are
    // remapped into the copy, others stay. Components of unregistered types are left out (logged).
    SceneObject* clone(SceneObject& live, Transform* parent = nullptr, bool keepWorld = false);
    // Fills a scene from a parsed scene file (objects wake after all are made); false, with nothing
    // made, when the file would make more objects or bodies than one scene load may, or names a
    // template that cannot be instanced. Should the build throw (out of memory), what it made is
    // gone before anything woke, and the exception goes on to the caller.
    bool instantiate(const SceneLayout& layout, Scene& into, const std::string& file);
    // Whether instantiate would take the layout; logged when not.
    bool fitsSceneLoad(const SceneLayout& layout, const std::string& file);
    // Queued operations of earlier frames complete: file requests, scene loads and unloads.
    void completeOperations();
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // The destruction at once; for authoring code paths and teardown.
    void destroyNow(SceneObject& object);
    void destroyNow(Component& component);
    // Moves the object's root into the persistent scene that no load or unload touches.
    void keepAcrossSceneLoads(SceneObject& object);

    // Loaded scenes in load order, then the persistent one; tree order inside each. What is pending
    // destroy is passed over.
    template <class T>
    T* findFirst(bool includeInactive = false) const;
    template <class T>
    void findAll(std::vector<T*>& out, bool includeInactive = false) const;

    // Scenes.
    Scene& activeScene() const { return *_active; }
    bool setActiveScene(Scene& scene);
    Scene& persistentScene() const { return *_persistent; }
    Scene& createScene(std::string name, int buildIndex = -1);
    // Destroys the scene's objects at once and drops the scene (not the persistent one), raising
    // the director's unloaded notice.
    void unloadScene(Scene& scene);
    // The same for a scene whose load failed before it was announced: no notice is raised.
    void discardScene(Scene& scene);
    int sceneCount() const { return static_cast<int>(_scenes.size()); }
    Scene& sceneAt(int index) const { return *_scenes[static_cast<std::size_t>(index)]; }

    // While a batch is open, objects created in it stay asleep; closing the outermost batch wakes
    // and enables them depth-first, parents before children, components in order (used for
    // spawning templates and loading scenes, so hooks run after every field is set).
    void beginWakeBatch();
    void endWakeBatch();

    // Frame passes, driven by the engine loop.
    void runStartPass();
    void runFixedPass();
    void runFramePass();
    void runLatePass();
    void runRoutinePass() { _routines.runFramePass(); }
    void runEndOfFramePass() { _routines.runEndOfFramePass(); }
    void flushDestroys();
    // Before play needs it (a level's start): every script of the world makes ahead what its first
    // uses allocate and names the routines it may run (Script::onReserve); the scheduler takes room
    // for those routines besides the running ones, every module for its objects, and the world's
    // own queues for every object it holds. Whatever that made stays for later passes.
    void reserve();
    void broadcastPause(bool paused);
    void broadcastQuit();

    int objectCount() const { return static_cast<int>(_objects.size()); }

    // Engine side, used by SceneObject, Script and Transform.
    void componentAdded(SceneObject& object, Component& component);
    void activationChanged(SceneObject& object);
    void scriptEnabledChanged(Script& script);
    void parentChanging(SceneObject& object);
    void parentChanged(SceneObject& object, Transform* oldParent);

    // Calls a hook, logging an exception with the script's object. A hook that fails alike at every
    // frame is logged once, and its repeats counted (ContentReports).
    template <class F>
    void guarded(Script& script, F&& hook);
    // Logs a failure of the passes once per message and object; the repeats are counted.
    void reportFailure(LogLevel level, std::string_view message, const EngineObject* context);

private:
    struct HookList {
        std::vector<Script*> items;
        bool holes = false;
    };
    static constexpr int kFrameList = 0, kLateList = 1, kFixedList = 2;

    // Runs a build of objects inside a wake batch; when it throws, the objects it made are
    // destroyed asleep, the batch is closed and the exception goes on.
    template <class F>
    void buildAsleep(F&& build);
    void dropScene(Scene& scene, bool notify);
    // Destroys every root of the scene and what hangs below it, in order.
    void destroyRoots(Scene& scene);
    void activate(SceneObject& object);
    void deactivate(SceneObject& object);
    void wakeAndSwitchOn(Script& script);
    void switchOn(Script& script);
    void switchOff(Script& script);
    void runList(int list, void (Script::*hook)());
    void compact(int list);
    void markPending(SceneObject& object);
    void removeHooks(SceneObject& object);
    void freeTree(SceneObject& object);
    void detach(SceneObject& object);
    void collectScripts(std::vector<ObjectId>& out) const;
    template <class F>
    void broadcast(F&& hook);
    void tellTree(SceneObject& object, void (Script::*hook)());
    template <class T>
    static T* findInScene(const Scene& scene, bool includeInactive);

    FrameClock _clock;
    RoutineScheduler _routines;
    std::unique_ptr<TypeCatalog> _catalog;
    std::unique_ptr<AssetStore> _assets;
    std::unique_ptr<AppPaths> _paths;
    Analytics* _analytics = nullptr;
    std::unique_ptr<SceneDirector> _director;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<std::unique_ptr<Scene>> _scenes;  // loaded scenes in load order
    std::unique_ptr<Scene> _persistentOwner;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    HookList _lists[3];
    std::vector<ObjectId> _startQueue;
    std::vector<ObjectId> _destroyQueue;
    std::vector<ObjectId> _flushing;
    std::vector<ObjectId> _pendingWake;
    int _wakeBatch = 0;
    std::size_t _maxSpawnObjects = kMaxSpawnObjects;
    std::size_t _maxSceneObjects = kMaxSceneObjects;
    World* _previousCurrent = nullptr;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldModule>>> _modules;
};

template <class M>
M& World::module() {
    const std::type_index type(typeid(M));
    for (auto& [t, m] : _modules)
        if (t == type) return static_cast<M&>(*m);
    _modules.emplace_back(type, std::make_unique<M>(*this));
    return static_cast<M&>(*_modules.back().second);
}

template <class M>
M* World::findModule() const {
    for (const auto& [t, m] : _modules)
        if (t == std::type_index(typeid(M))) return static_cast<M*>(m.get());
    return nullptr;
}

template <class F>
void World::guarded(Script& script, F&& hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        reportFailure(LogLevel::Exception, e.what(), &script.sceneObject());
    } catch (...) {
        reportFailure(LogLevel::Error, "A hook threw an unknown exception", &script.sceneObject());
    }
}

template <class T>
T* World::findInScene(const Scene& scene, bool includeInactive) {
    for (SceneObject* root : scene._roots)
        if (T* t = root->findInTree<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* World::findFirst(bool includeInactive) const {
    for (const auto& scene : _scenes)
        if (T* t = findInScene<T>(*scene, includeInactive)) return t;
    return findInScene<T>(*_persistent, includeInactive);
}

template <class T>
void World::findAll(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& scene : _scenes)
        for (SceneObject* root : scene->_roots) root->findAllInTree<T>(out, includeInactive);
    for (SceneObject* root : _persistent->_roots) root->findAllInTree<T>(out, includeInactive);
}

}  // namespace engine
