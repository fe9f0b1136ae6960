#include "engine/scene/World.h"

#include <algorithm>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

namespace {
World*& currentWorld() {
    static World* world = nullptr;
    return world;
}
}  // namespace

World::World()
    : routines_(clock_),
      catalog_(std::make_unique<TypeCatalog>()),
      assets_(std::make_unique<AssetStore>()),
      director_(std::make_unique<SceneDirector>(*this)) {
    assets_->registerKind(std::type_index(typeid(ObjectTemplate)), {".tpl.json"},
                          [](const std::string& text, const std::string& path, std::string& error) {
                              auto t = std::make_shared<ObjectTemplate>();
                              if (!parseSceneLayout(text, path + ".tpl.json", true, t->layout, error)) t.reset();
                              return t;
                          });
    assets_->registerKind(std::type_index(typeid(SceneAsset)), {".scene.json"},
                          [](const std::string& text, const std::string& path, std::string& error) {
                              auto s = std::make_shared<SceneAsset>();
                              if (!parseSceneLayout(text, path + ".scene.json", false, s->layout, error)) s.reset();
                              return s;
                          });
    persistentOwner_.reset(new Scene("DontDestroyOnLoad", -1, true));
    persistent_ = persistentOwner_.get();
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("Untitled", -1, false)));
    active_ = scenes_.back().get();
    previousCurrent_ = currentWorld();
    currentWorld() = this;
    FrameClock::setCurrent(&clock_);
}

World::~World() {
    // Teardown runs the switch-off and removal hooks of everything still alive.
    std::vector<SceneObject*> roots;
    for (auto& scene : scenes_) scene->roots(roots);
    persistent_->roots(roots);
    std::vector<ObjectId> ids;
    for (SceneObject* r : roots) ids.push_back(r->id());
    for (ObjectId id : ids)
        if (auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id))) destroyNow(*o);
    objects_.clear();
    if (currentWorld() == this) {
        currentWorld() = previousCurrent_;
        FrameClock::setCurrent(previousCurrent_ ? &previousCurrent_->clock_ : nullptr);
    }
}

World* World::current() { return currentWorld(); }

// --- creation and scenes ---

SceneObject& World::create(std::string name, Transform* parent, Scene* into) {
    Scene& scene = parent ? parent->sceneObject().scene() : (into ? *into : *active_);
    std::unique_ptr<SceneObject> owned(new SceneObject(*this, scene, std::move(name)));
    SceneObject& o = *owned;
    o.index_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
    } else {
        scene.roots_.push_back(&o);
    }
    if (wakeBatch_ > 0) {
        o.awaitingWake_ = true;
        pendingWake_.push_back(o.id());
    } else {
        o.activeInTree_ = parent ? parent->sceneObject().activeInTree_ : true;
    }
    return o;
}

Scene& World::createScene(std::string name, int buildIndex) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex, false)));
    return *scenes_.back();
}

bool World::setActiveScene(Scene& scene) {
    if (scene.persistent_ || !scene.loaded_) return false;
    active_ = &scene;
    return true;
}

void World::unloadScene(Scene& scene) {
    if (scene.persistent_) {
        Log::error("The persistent scene cannot be unloaded");
        return;
    }
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    if (scenes_.size() == 1) {
        Log::error("The last loaded scene cannot be unloaded", &scene);
        return;
    }
    std::vector<ObjectId> ids;
    for (SceneObject* r : scene.roots_) ids.push_back(r->id());
    for (ObjectId id : ids)
        if (auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id))) destroyNow(*o);
    scene.loaded_ = false;
    std::unique_ptr<Scene> dying = std::move(*it);
    scenes_.erase(it);
    if (active_ == &scene) active_ = scenes_.front().get();
}

void World::keepAcrossSceneLoads(SceneObject& object) {
    SceneObject& root = object.transform().root().sceneObject();
    if (root.scene_ == persistent_) return;
    auto& roots = root.scene_->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), &root));
    persistent_->roots_.push_back(&root);
    Transform::setSceneInTree(root.transform(), *persistent_);
}

void World::completeOperations() {
    FileRequest::completePending(clock_.frame());
    director_->update();
}

// --- activation ---

void World::beginWakeBatch() { ++wakeBatch_; }

void World::endWakeBatch() {
    if (wakeBatch_ == 0 || --wakeBatch_ > 0) return;
    std::vector<ObjectId> pending;
    pending.swap(pendingWake_);
    for (ObjectId id : pending)
        if (auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id))) o->awaitingWake_ = false;
    // Creation order puts parents before their children, so each activation covers a subtree.
    for (ObjectId id : pending) {
        auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id));
        if (!o || o->destroying_) continue;
        Transform* p = o->transform_->parent_;
        const bool shouldBeActive = o->activeSelf_ && (p == nullptr || p->sceneObject().activeInTree_);
        if (shouldBeActive && !o->activeInTree_) activate(*o);
    }
}

void World::componentAdded(SceneObject& object, Component& component) {
    auto* script = dynamic_cast<Script*>(&component);
    if (!script || object.awaitingWake_ || !object.activeInTree_ || object.destroying_) return;
    wakeAndSwitchOn(*script);
}

void World::activationChanged(SceneObject& object) {
    if (object.awaitingWake_ || object.destroying_) return;
    Transform* p = object.transform_->parent_;
    const bool shouldBeActive = object.activeSelf_ && (p == nullptr || p->sceneObject().activeInTree_);
    if (shouldBeActive && !object.activeInTree_)
        activate(object);
    else if (!shouldBeActive && object.activeInTree_)
        deactivate(object);
}

void World::parentChanged(SceneObject& object, Transform*) { activationChanged(object); }

void World::scriptEnabledChanged(Script& script) {
    SceneObject& o = script.sceneObject();
    if (o.awaitingWake_ || !o.activeInTree_ || o.destroying_) return;
    if (script.enabled_)
        wakeAndSwitchOn(script);
    else
        switchOff(script);
}

void World::activate(SceneObject& object) {
    object.activeInTree_ = true;
    // Hooks may add components or children, or switch this object off again: re-check each time.
    for (std::size_t i = 0; i < object.components_.size() && object.activeInTree_; ++i)
        if (auto* s = dynamic_cast<Script*>(object.components_[i].get())) wakeAndSwitchOn(*s);
    for (std::size_t i = 0; i < object.transform_->children_.size() && object.activeInTree_; ++i) {
        SceneObject& child = object.transform_->children_[i]->sceneObject();
        if (child.activeSelf_ && !child.activeInTree_ && !child.awaitingWake_ && !child.destroying_) activate(child);
    }
}

void World::deactivate(SceneObject& object) {
    object.activeInTree_ = false;
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        if (auto* s = dynamic_cast<Script*>(object.components_[i].get())) {
            switchOff(*s);
            routines_.stopAll(*s);
        }
    for (std::size_t i = 0; i < object.transform_->children_.size(); ++i) {
        SceneObject& child = object.transform_->children_[i]->sceneObject();
        if (child.activeInTree_) deactivate(child);
    }
}

void World::wakeAndSwitchOn(Script& script) {
    if (!script.woken_) {
        script.woken_ = true;
        guarded(script, [&] { script.onWake(); });
    }
    if (script.sceneObject().activeInTree_ && script.enabled_ && !script.switchedOn_ && !script.pendingDestroy())
        switchOn(script);
}

void World::switchOn(Script& script) {
    script.switchedOn_ = true;
    const std::uint32_t masks[3] = {FrameHook::Frame, FrameHook::Late, FrameHook::Fixed};
    for (int l = 0; l < 3; ++l) {
        if (!(script.frameHooks_ & masks[l])) continue;
        script.listSlot_[l] = static_cast<int>(lists_[l].items.size());
        lists_[l].items.push_back(&script);
    }
    if (!script.started_ && !script.startQueued_) {
        script.startQueued_ = true;
        startQueue_.push_back(script.id());
    }
    guarded(script, [&] { script.onSwitchOn(); });
}

void World::switchOff(Script& script) {
    if (!script.switchedOn_) return;
    script.switchedOn_ = false;
    for (int l = 0; l < 3; ++l) {
        if (script.listSlot_[l] < 0) continue;
        lists_[l].items[static_cast<std::size_t>(script.listSlot_[l])] = nullptr;
        lists_[l].holes = true;
        script.listSlot_[l] = -1;
    }
    guarded(script, [&] { script.onSwitchOff(); });
}

// --- destruction ---

void World::markPending(SceneObject& object) {
    object.markPendingDestroy();
    for (auto& c : object.components_) c->markPendingDestroy();
    for (Transform* child : object.transform_->children_) markPending(child->sceneObject());
}

void World::destroy(SceneObject& object) {
    if (object.pendingDestroy()) return;
    markPending(object);
    destroyQueue_.push_back(object.id());
}

void World::destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::error("A transform cannot be removed from its object", &component.sceneObject());
        return;
    }
    if (component.pendingDestroy()) return;
    component.markPendingDestroy();
    destroyQueue_.push_back(component.id());
}

void World::flushDestroys() {
    while (!destroyQueue_.empty()) {
        flushing_.swap(destroyQueue_);
        for (ObjectId id : flushing_) {
            EngineObject* target = EngineObject::lookup(id);
            if (auto* o = dynamic_cast<SceneObject*>(target))
                destroyNow(*o);
            else if (auto* c = dynamic_cast<Component*>(target))
                destroyNow(*c);
        }
        flushing_.clear();
    }
}


void World::removeHooks(SceneObject& object) {
    for (int i = 0; i < object.transform_->childCount(); ++i) removeHooks(object.transform_->child(i)->sceneObject());
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        if (auto* s = dynamic_cast<Script*>(object.components_[i].get()); s && s->woken_)
            guarded(*s, [&] { s->onRemoved(); });
}

void World::detach(SceneObject& object) {
    Transform& t = *object.transform_;
    if (t.parent_) {
        auto& siblings = t.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
        t.parent_ = nullptr;
    } else {
        auto& roots = object.scene_->roots_;
        auto it = std::find(roots.begin(), roots.end(), &object);
        if (it != roots.end()) roots.erase(it);
    }
}

void World::freeTree(SceneObject& object) {
    while (!object.transform_->children_.empty()) {
        SceneObject& child = object.transform_->children_.back()->sceneObject();
        object.transform_->children_.pop_back();
        child.transform_->parent_ = nullptr;
        freeTree(child);
    }
    for (auto& c : object.components_)
        if (auto* s = dynamic_cast<Script*>(c.get())) routines_.stopAll(*s);
    const std::size_t index = object.index_;
    if (index + 1 != objects_.size()) {
        std::swap(objects_[index], objects_.back());
        objects_[index]->index_ = index;
    }
    objects_.pop_back();  // frees the object and its components: their Refs turn empty
}

void World::destroyNow(SceneObject& object) {
    if (object.destroying_) return;
    markPending(object);
    std::vector<SceneObject*> tree;
    tree.push_back(&object);
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->destroying_ = true;
        for (Transform* c : tree[i]->transform_->children_) tree.push_back(&c->sceneObject());
    }
    if (object.activeInTree_) deactivate(object);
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
        routines_.stopAll(*s);
        if (s->woken_) guarded(*s, [&] { s->onRemoved(); });
    }
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != o.components_.end()) o.components_.erase(it);
}

// --- frame passes ---

void World::runStartPass() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        auto* s = dynamic_cast<Script*>(EngineObject::lookup(startQueue_[i]));
        if (!s) continue;
        s->startQueued_ = false;
        if (s->started_ || !s->switchedOn_) continue;
        s->started_ = true;
        guarded(*s, [&] { s->onBegin(); });
    }
    startQueue_.clear();
}

void World::runList(int list, void (Script::*hook)()) {
    HookList& l = lists_[list];
    const std::size_t count = l.items.size();  // scripts switched on during the pass join the next one
    for (std::size_t i = 0; i < count; ++i) {
        Script* s = l.items[i];
        if (s == nullptr || !s->started_) continue;
        guarded(*s, [&] { (s->*hook)(); });
    }
    if (l.holes) compact(list);
}

void World::compact(int list) {
    HookList& l = lists_[list];
    std::size_t write = 0;
    for (std::size_t read = 0; read < l.items.size(); ++read) {
        Script* s = l.items[read];
        if (!s) continue;
        s->listSlot_[list] = static_cast<int>(write);
        l.items[write++] = s;
    }
    l.items.resize(write);
    l.holes = false;
}

void World::runFixedPass() { runList(kFixedList, &Script::onFixedStep); }
void World::runFramePass() { runList(kFrameList, &Script::onFrame); }
void World::runLatePass() { runList(kLateList, &Script::onLateFrame); }

void World::collectScripts(std::vector<ObjectId>& out) const {
    struct Walk {
        static void tree(const SceneObject& o, std::vector<ObjectId>& ids) {
            for (const auto& c : o.components_)
                if (dynamic_cast<const Script*>(c.get())) ids.push_back(c->id());
            for (const Transform* child : o.transform_->children_) tree(child->sceneObject(), ids);
        }
    };
    for (const auto& scene : scenes_)
        for (const SceneObject* root : scene->roots_) Walk::tree(*root, out);
    for (const SceneObject* root : persistent_->roots_) Walk::tree(*root, out);
}

template <class F>
void World::broadcast(F&& hook) {
    std::vector<ObjectId> ids;
    collectScripts(ids);
    for (ObjectId id : ids)
        if (auto* s = dynamic_cast<Script*>(EngineObject::lookup(id)); s && s->woken_ && s->sceneObject().activeInTree_)
            guarded(*s, [&] { hook(*s); });
}

void World::broadcastPause(bool paused) {
    broadcast([paused](Script& s) { s.onAppPause(paused); });
}

void World::broadcastQuit() {
    broadcast([](Script& s) { s.onAppQuit(); });
}

}  // namespace engine
