/*
 * Owns the scenes and scene objects and drives their scripts through waking, switching on,
 * starting, frame passes, switching off and removal. Activation follows the tree: an object is
 * active when its own flag is set and its parent is active, and a change spreads down from there.
 * Hooks can alter the tree at nearly any point, so the code sets its flags before calling them,
 * loops by index and holds ids across calls. Switched-on scripts sit in per-pass lists, where
 * leaving makes a hole that is closed after a pass. Destruction is normally queued and carried out
 * by flushDestroys.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/scene/Assets.h"
#include "engine/scene/ContentReports.h"
#include "engine/scene/Reservation.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TreeRevision.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

namespace {
// The pointer to the current world. Each world remembers the one it replaced, so nested worlds
// unwind like a stack.
World*& currentWorld() {
    static World* world = nullptr;
    return world;
}
}  // namespace

World::World()
    : _routines(_clock),
      _catalog(std::make_unique<TypeCatalog>()),
      _assets(std::make_unique<AssetStore>()),
      _paths(std::make_unique<AppPaths>()),
      _director(std::make_unique<SceneDirector>(*this)) {
    _assets->registerKind(std::type_index(typeid(ObjectTemplate)), {".tpl.json"},
                          [](const std::string& text, const std::string& path, std::string& error) {
                              auto t = std::make_shared<ObjectTemplate>();
                              // A failed parse returns a null pointer in place of a half-filled
                              // layout.
                              if (!parseSceneLayout(text, path + ".tpl.json", true, t->layout, error)) t.reset();
                              return t;
                          });
    _assets->registerKind(std::type_index(typeid(SceneAsset)), {".scene.json"},
                          [](const std::string& text, const std::string& path, std::string& error) {
                              auto s = std::make_shared<SceneAsset>();
                              if (!parseSceneLayout(text, path + ".scene.json", false, s->layout, error)) s.reset();
                              return s;
                          });
    // The persistent scene is held outside _scenes, so it does not count as a loaded scene when
    // the last one is protected from unloading. The untitled scene gives _active a target from the
    // start.
    _persistentOwner.reset(new Scene("DontDestroyOnLoad", -1, true));
    _persistent = _persistentOwner.get();
    _scenes.push_back(std::unique_ptr<Scene>(new Scene("Untitled", -1, false)));
    _active = _scenes.back().get();
    _previousCurrent = currentWorld();
    currentWorld() = this;
    FrameClock::setCurrent(&_clock);
}

World::~World() {
    // Teardown runs the switch-off and removal hooks of everything still alive. A run that ran out
    // of memory may have none left for them: what is left then goes without its hooks.
    try {
        // The persistent objects go last, so the hooks of ordinary scenes can still reach them.
        for (auto& scene : _scenes) destroyRoots(*scene);
        destroyRoots(*_persistent);
    } catch (const std::bad_alloc&) {}
    _objects.clear();
    // A world that is no longer current leaves the pointer alone, so destroying it does not
    // displace a newer one.
    if (currentWorld() == this) {
        currentWorld() = _previousCurrent;
        FrameClock::setCurrent(_previousCurrent ? &_previousCurrent->_clock : nullptr);
    }
}

World* World::current() { return currentWorld(); }

void World::reportFailure(LogLevel level, std::string_view message, const EngineObject* context) {
    ContentReports::of(*this).repeating(level, message, context);
}

// --- creation and scenes ---

SceneObject& World::create(std::string name, Transform* parent, Scene* into) {
    // A parent decides the scene, even when another one is passed in, so that a child shares its
    // parent's scene.
    Scene& scene = parent ? parent->sceneObject().scene() : (into ? *into : *_active);
    std::unique_ptr<SceneObject> owned(new SceneObject(*this, scene, std::move(name)));
    SceneObject& o = *owned;
    // The object's own position in _objects, which lets freeTree remove it without a search.
    o._index = _objects.size();
    _objects.push_back(std::move(owned));
    TreeRevision::note();
    if (parent) {
        o._transform->_parent = parent;
        parent->_children.push_back(o._transform);
        Transform::noteChange();
    } else {
        scene._roots.push_back(&o);
    }
    // Inside a batch the object waits until endWakeBatch, so its components and children can be
    // put together before any of its scripts wakes.
    if (_wakeBatch > 0) {
        o._awaitingWake = true;
        _pendingWake.push_back(o.id());
    } else {
        o._activeInTree = parent ? parent->sceneObject()._activeInTree : true;
    }
    return o;
}

Scene& World::createScene(std::string name, int buildIndex) {
    _scenes.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex, false)));
    return *_scenes.back();
}

bool World::setActiveScene(Scene& scene) {
    if (scene._persistent || !scene._loaded) return false;
    _active = &scene;
    return true;
}

void World::unloadScene(Scene& scene) { dropScene(scene, true); }

void World::discardScene(Scene& scene) { dropScene(scene, false); }

// Shared by unloading and discarding, which differ only in whether the director is told. The
// persistent scene and the last loaded one are refused, so _active can fall back on a remaining
// scene.
void World::dropScene(Scene& scene, bool notify) {
    if (scene._persistent) {
        Log::error("The persistent scene cannot be unloaded");
        return;
    }
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == _scenes.end()) return;
    if (_scenes.size() == 1) {
        Log::error("The last loaded scene cannot be unloaded", &scene);
        return;
    }
    // The objects go while the scene is still registered, so their hooks can still use it.
    destroyRoots(scene);
    scene._loaded = false;
    // Holding the scene here keeps it alive through the notification below, after it has left the
    // list.
    std::unique_ptr<Scene> dying = std::move(*it);
    _scenes.erase(it);
    if (_active == &scene) _active = _scenes.front().get();
    if (notify) _director->notifyUnloaded(*dying);
}

void World::destroyRoots(Scene& scene) {
    // The root list is taken out whole, so that no root is looked for in it as it goes: the work is
    // linear in the roots. Roots that the hooks make meanwhile go in a further round.
    std::vector<ObjectId> ids;
    while (!scene._roots.empty()) {
        ids.clear();
        ids.reserve(scene._roots.size());
        for (SceneObject* r : scene._roots) ids.push_back(r->id());
        scene._roots.clear();
        // Looked up again for each root, since the hooks of an earlier one may have destroyed it.
        for (ObjectId id : ids)
            if (auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id))) destroyNow(*o);
    }
}

// Moves the whole tree that holds the object, not the object alone, because only roots are listed
// in a scene. No hook runs and the activation state stays as it is.
void World::keepAcrossSceneLoads(SceneObject& object) {
    SceneObject& root = object.transform().root().sceneObject();
    if (root._scene == _persistent) return;
    auto& roots = root._scene->_roots;
    if (auto it = std::find(roots.begin(), roots.end(), &root); it != roots.end()) roots.erase(it);
    _persistent->_roots.push_back(&root);
    Transform::setSceneInTree(root.transform(), *_persistent);
}

void World::completeOperations() {
    FileRequest::completePending();
    _director->update();
}

// --- activation ---

void World::beginWakeBatch() { ++_wakeBatch; }

// Batches nest and only the outermost end does the work: after two begins, the first end lowers
// the count from 2 to 1 and returns, the second reaches 0 and wakes. An end without a begin is
// ignored.
void World::endWakeBatch() {
    if (_wakeBatch == 0 || --_wakeBatch > 0) return;
    std::vector<ObjectId> pending;
    // Swapped out first, because hooks run below may open a batch of their own and fill the member
    // list again.
    pending.swap(_pendingWake);
    // The flags of the whole batch are cleared before any object is activated, since activate
    // passes over children that still wait.
    for (ObjectId id : pending)
        if (auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id))) o->_awaitingWake = false;
    // Creation order puts parents before their children, so each activation covers a subtree.
    for (ObjectId id : pending) {
        auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id));
        if (!o || o->_destroying) continue;
        Transform* p = o->_transform->_parent;
        const bool shouldBeActive = o->_activeSelf && (p == nullptr || p->sceneObject()._activeInTree);
        // An object already reached through its parent's activation is skipped here.
        if (shouldBeActive && !o->_activeInTree) activate(*o);
    }
}

void World::componentAdded(SceneObject& object, Component& component) {
    TreeRevision::note();
    auto* script = dynamic_cast<Script*>(&component);
    // A script added to an inactive or waiting object is left alone; activation wakes it later.
    if (!script || object._awaitingWake || !object._activeInTree || object._destroying) return;
    wakeAndSwitchOn(*script);
}

void World::activationChanged(SceneObject& object) {
    if (object._awaitingWake || object._destroying) return;
    Transform* p = object._transform->_parent;
    // Compares the wanted state with the present one and acts only on a difference, so calling
    // this again without a change does nothing.
    const bool shouldBeActive = object._activeSelf && (p == nullptr || p->sceneObject()._activeInTree);
    if (shouldBeActive && !object._activeInTree)
        activate(object);
    else if (!shouldBeActive && object._activeInTree)
        deactivate(object);
}

// Reaches inactive objects as well, but only scripts that have woken and are not about to be
// destroyed. An object's own scripts hear the hook before its children's. The loops go by index
// because a hook may lengthen either list.
void World::tellTree(SceneObject& object, void (Script::*hook)()) {
    for (std::size_t i = 0; i < object._components.size(); ++i)
        if (auto* s = dynamic_cast<Script*>(object._components[i].get()); s && s->_woken && !s->pendingDestroy())
            guarded(*s, [&] { (s->*hook)(); });
    for (std::size_t i = 0; i < object._transform->_children.size(); ++i)
        tellTree(object._transform->_children[i]->sceneObject(), hook);
}

void World::parentChanging(SceneObject& object) { tellTree(object, &Script::onParentChanging); }

void World::parentChanged(SceneObject& object, Transform*) {
    // Activation is settled first, so onParentChanged sees the state that the new parent brings.
    activationChanged(object);
    tellTree(object, &Script::onParentChanged);
}

void World::scriptEnabledChanged(Script& script) {
    SceneObject& o = script.sceneObject();
    // On an inactive object the enabled flag is only remembered; wakeAndSwitchOn reads it at
    // activation.
    if (o._awaitingWake || !o._activeInTree || o._destroying) return;
    if (script._enabled)
        wakeAndSwitchOn(script);
    else
        switchOff(script);
}

void World::activate(SceneObject& object) {
    // Set before any hook runs, because wakeAndSwitchOn demands it and a script added by a hook is
    // then woken at once through componentAdded. The loop meets that script again, but its own
    // flags make the second visit harmless.
    object._activeInTree = true;
    TreeRevision::note();
    // Hooks may add components or children, or switch this object off again: re-check each time.
    for (std::size_t i = 0; i < object._components.size() && object._activeInTree; ++i)
        if (auto* s = dynamic_cast<Script*>(object._components[i].get())) wakeAndSwitchOn(*s);
    for (std::size_t i = 0; i < object._transform->_children.size() && object._activeInTree; ++i) {
        SceneObject& child = object._transform->_children[i]->sceneObject();
        // Children switched off by their own flag stay inactive with all below them. Waiting ones
        // are left to endWakeBatch.
        if (child._activeSelf && !child._activeInTree && !child._awaitingWake && !child._destroying) activate(child);
    }
}

void World::deactivate(SceneObject& object) {
    // Cleared first, so a script that a hook enables or adds during the switch-off is not switched
    // on again. The children's own flags are untouched, so a later activation restores the same
    // set.
    object._activeInTree = false;
    TreeRevision::note();
    for (std::size_t i = 0; i < object._components.size(); ++i)
        if (auto* s = dynamic_cast<Script*>(object._components[i].get())) {
            switchOff(*s);
            // Stopped after the switch-off hook, so a routine started in that hook ends too.
            _routines.stopAll(*s);
        }
    for (std::size_t i = 0; i < object._transform->_children.size(); ++i) {
        SceneObject& child = object._transform->_children[i]->sceneObject();
        if (child._activeInTree) deactivate(child);
    }
}

// Waking happens once in a script's life and does not depend on its enabled flag; switching on
// does. A disabled script on an active object therefore gets onWake without onSwitchOn.
void World::wakeAndSwitchOn(Script& script) {
    if (!script._woken) {
        // Set before the call, so a hook that leads back here does not wake the script twice.
        script._woken = true;
        guarded(script, [&] { script.onWake(); });
    }
    // Everything is tested afresh, as onWake may have disabled the script, switched off its
    // object, marked it for destruction or already led to its being switched on.
    if (script.sceneObject()._activeInTree && script._enabled && !script._switchedOn && !script.pendingDestroy())
        switchOn(script);
}

void World::switchOn(Script& script) {
    script._switchedOn = true;
    TreeRevision::note();
    // A mask's place in this array is the index of its list, so the order must agree with
    // kFrameList, kLateList and kFixedList.
    const std::uint32_t masks[3] = {FrameHook::Frame, FrameHook::Late, FrameHook::Fixed};
    for (int l = 0; l < 3; ++l) {
        if (!(script._frameHooks & masks[l])) continue;
        // The slot remembers where the script sits, so switchOff can find it without a search.
        // Passes the script has no hook for leave its slot unused.
        script._listSlot[l] = static_cast<int>(_lists[l].items.size());
        _lists[l].items.push_back(&script);
    }
    // The queued flag keeps a script that is switched off and on again before the start pass from
    // being queued twice.
    if (!script._started && !script._startQueued) {
        script._startQueued = true;
        _startQueue.push_back(script.id());
    }
    guarded(script, [&] { script.onSwitchOn(); });
}

void World::switchOff(Script& script) {
    if (!script._switchedOn) return;
    script._switchedOn = false;
    TreeRevision::note();
    for (int l = 0; l < 3; ++l) {
        if (script._listSlot[l] < 0) continue;
        // The entry is blanked, not erased, since a pass may be walking this list. With A, B, C,
        // removing B leaves A, null, C, and C's slot 2 stays right until compact moves it.
        _lists[l].items[static_cast<std::size_t>(script._listSlot[l])] = nullptr;
        _lists[l].holes = true;
        script._listSlot[l] = -1;
    }
    guarded(script, [&] { script.onSwitchOff(); });
}

// --- destruction ---

void World::markPending(SceneObject& object) {
    // The mark covers the whole subtree at once, although the objects live on until the queue is
    // flushed.
    object.markPendingDestroy();
    TreeRevision::note();
    for (auto& c : object._components) c->markPendingDestroy();
    for (Transform* child : object._transform->_children) markPending(child->sceneObject());
}

void World::destroy(SceneObject& object) {
    if (object.pendingDestroy()) return;
    markPending(object);
    // Only the top object's id is queued; its subtree goes with it in destroyNow.
    _destroyQueue.push_back(object.id());
}

void World::destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::error("A transform cannot be removed from its object", &component.sceneObject());
        return;
    }
    if (component.pendingDestroy()) return;
    component.markPendingDestroy();
    TreeRevision::note();
    _destroyQueue.push_back(component.id());
}

void World::flushDestroys() {
    while (!_destroyQueue.empty()) {
        // Hooks may queue more destroys while this round runs. Those land in the emptied queue and
        // go in the next round, while the list being walked stays unchanged. Swapping also lets
        // both vectors keep their capacity.
        _flushing.swap(_destroyQueue);
        for (ObjectId id : _flushing) {
            // An id whose target has gone meanwhile, for example with its parent, passes both
            // casts below and is skipped.
            EngineObject* target = EngineObject::lookup(id);
            if (auto* o = dynamic_cast<SceneObject*>(target))
                destroyNow(*o);
            else if (auto* c = dynamic_cast<Component*>(target))
                destroyNow(*c);
        }
        _flushing.clear();
    }
}

void World::removeHooks(SceneObject& object) {
    // Children are told before their parent, so a parent's onRemoved runs after those of its
    // descendants. Scripts that never woke get no removal hook.
    for (int i = 0; i < object._transform->childCount(); ++i) removeHooks(object._transform->child(i)->sceneObject());
    for (std::size_t i = 0; i < object._components.size(); ++i)
        if (auto* s = dynamic_cast<Script*>(object._components[i].get()); s && s->_woken)
            guarded(*s, [&] { s->onRemoved(); });
}

void World::detach(SceneObject& object) {
    TreeRevision::note();
    Transform& t = *object._transform;
    if (t._parent) {
        auto& siblings = t._parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
        t._parent = nullptr;
        Transform::noteChange();
    } else {
        // Looked for from the back: a teardown that destroys its roots newest first (the assembler's)
        // finds each at the end and erases it there, so that it stays linear in the roots.
        auto& roots = object._scene->_roots;
        auto it = std::find(roots.rbegin(), roots.rend(), &object);
        // A reverse iterator's base lies one element past the one it names, so it is advanced
        // first. In A, B, C with C found, the base of the next one points at C. Nothing is found
        // when destroyRoots has already emptied the list.
        if (it != roots.rend()) roots.erase(std::next(it).base());
    }
}

void World::freeTree(SceneObject& object) {
    // Each child is unlinked before it is freed, so the parent keeps no pointer to a dead
    // transform. Taking from the back avoids shifting the rest.
    while (!object._transform->_children.empty()) {
        SceneObject& child = object._transform->_children.back()->sceneObject();
        object._transform->_children.pop_back();
        child._transform->_parent = nullptr;
        freeTree(child);
    }
    // Stopped here too, because the removal hooks may have started routines after deactivate had
    // stopped the earlier ones.
    for (auto& c : object._components)
        if (auto* s = dynamic_cast<Script*>(c.get())) _routines.stopAll(*s);
    const std::size_t index = object._index;
    // The last object fills the gap, so removal takes constant time but does not keep the order.
    // With five objects, removing index 1 moves the one at 4 there, and its _index must follow.
    if (index + 1 != _objects.size()) {
        std::swap(_objects[index], _objects.back());
        _objects[index]->_index = index;
    }
    _objects.pop_back();  // frees the object and its components: their Refs turn empty
}

// The order matters: the subtree is flagged, switched off and told of its removal while it is
// still linked and alive, and only then detached and freed. The flag at the top stops a hook from
// destroying the same object again.
void World::destroyNow(SceneObject& object) {
    if (object._destroying) return;
    markPending(object);
    std::vector<SceneObject*> tree;
    tree.push_back(&object);
    // The list grows while it is walked, so it reaches every descendant. All are flagged before
    // the first hook, which keeps later changes by hooks from activating any of them.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->_destroying = true;
        for (Transform* c : tree[i]->_transform->_children) tree.push_back(&c->sceneObject());
    }
    if (object._activeInTree) deactivate(object);
    removeHooks(object);
    detach(object);
    freeTree(object);
}

void World::destroyNow(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::error("A transform cannot be removed from its object", &component.sceneObject());
        return;
    }
    SceneObject& o = component.sceneObject();
    if (auto* s = dynamic_cast<Script*>(&component)) {
        switchOff(*s);
        _routines.stopAll(*s);
        if (s->_woken) guarded(*s, [&] { s->onRemoved(); });
    }
    // Searched for only after the hooks, which may have changed the component list. Erasing the
    // entry frees the component, so it must not be touched afterwards.
    auto it =
        std::find_if(o._components.begin(), o._components.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != o._components.end()) o._components.erase(it);
    TreeRevision::note();
}

// --- frame passes ---

void World::runStartPass() {
    // The size is read on each turn, so scripts switched on by an onBegin hook start within this
    // same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        auto* s = dynamic_cast<Script*>(EngineObject::lookup(_startQueue[i]));
        if (!s) continue;
        // Cleared even when the script is not started now. One that is switched off at this point
        // leaves the queue and joins it again at its next switch-on.
        s->_startQueued = false;
        if (s->_started || !s->_switchedOn) continue;
        s->_started = true;
        guarded(*s, [&] { s->onBegin(); });
    }
    _startQueue.clear();
}

// Entries are read by index because a hook that switches a script on can make the list reallocate.
// One that switches a script off only blanks its entry, so nobody is skipped or called twice.
void World::runList(int list, void (Script::*hook)()) {
    HookList& l = _lists[list];
    const std::size_t count = l.items.size();  // scripts switched on during the pass join the next one
    for (std::size_t i = 0; i < count; ++i) {
        Script* s = l.items[i];
        // A script switched on after the last start pass is listed already but waits for onBegin
        // before its first frame hook.
        if (s == nullptr || !s->_started) continue;
        guarded(*s, [&] { (s->*hook)(); });
    }
    if (l.holes) compact(list);
}

// Closes the holes while keeping the order, and rewrites each slot to match. A, null, C becomes A,
// C, with C's slot going from 2 to 1. It must not run while a pass walks the list.
void World::compact(int list) {
    HookList& l = _lists[list];
    std::size_t write = 0;
    for (std::size_t read = 0; read < l.items.size(); ++read) {
        Script* s = l.items[read];
        if (!s) continue;
        s->_listSlot[list] = static_cast<int>(write);
        l.items[write++] = s;
    }
    l.items.resize(write);
    l.holes = false;
}

void World::runFixedPass() { runList(kFixedList, &Script::onFixedStep); }
void World::runFramePass() { runList(kFrameList, &Script::onFrame); }
void World::runLatePass() { runList(kLateList, &Script::onLateFrame); }

// Lists the ids in tree order, an object before its children, with the persistent scene last.
// Inactive objects and scripts that have not woken are included, so callers filter for themselves.
void World::collectScripts(std::vector<ObjectId>& out) const {
    struct Walk {
        static void tree(const SceneObject& o, std::vector<ObjectId>& ids) {
            for (const auto& c : o._components)
                if (dynamic_cast<const Script*>(c.get())) ids.push_back(c->id());
            for (const Transform* child : o._transform->_children) tree(child->sceneObject(), ids);
        }
    };
    for (const auto& scene : _scenes)
        for (const SceneObject* root : scene->_roots) Walk::tree(*root, out);
    for (const SceneObject* root : _persistent->_roots) Walk::tree(*root, out);
}

template <class F>
void World::broadcast(F&& hook) {
    // The ids are gathered up front, so hooks may change the trees freely. Each script is checked
    // again at its turn, and one that was destroyed or deactivated meanwhile is passed over.
    std::vector<ObjectId> ids;
    collectScripts(ids);
    for (ObjectId id : ids)
        if (auto* s = dynamic_cast<Script*>(EngineObject::lookup(id)); s && s->_woken && s->sceneObject()._activeInTree)
            guarded(*s, [&] { hook(*s); });
}

// Lets every script state its needs, woken or not, then makes room ahead of time so that later
// play allocates less.
void World::reserve() {
    Reservation reservation;
    std::vector<ObjectId> ids;
    collectScripts(ids);
    for (ObjectId id : ids)
        if (auto* s = dynamic_cast<Script*>(EngineObject::lookup(id))) guarded(*s, [&] { s->onReserve(reservation); });
    // The scripts' requests come on top of the routines already running.
    _routines.reserve(_routines.activeCount() + reservation.routines());
    for (auto& [type, module] : _modules) module->reserve(*this);
    // The number of objects serves as the measure for the lists and queues. It is not a limit:
    // they still grow if more entries come.
    const std::size_t objects = _objects.size();
    for (HookList& list : _lists) list.items.reserve(objects);
    _startQueue.reserve(objects);
    _destroyQueue.reserve(objects);
    _flushing.reserve(objects);
    _pendingWake.reserve(objects);
}

void World::broadcastPause(bool paused) {
    broadcast([paused](Script& s) { s.onAppPause(paused); });
}

void World::broadcastQuit() {
    broadcast([](Script& s) { s.onAppQuit(); });
}

}  // namespace engine
