// Building object trees from template and scene files, and cloning live trees.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/scene/Assets.h"
#include "engine/scene/ContentReports.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr int kMaxTemplateDepth = 8;

// What a layout makes, templates expanded.
struct Expansion {
    std::size_t objects = 0;
    std::size_t bodies = 0;   // objects that hold a component with a physics body, at most
    std::size_t enemies = 0;  // objects that hold an enemy's or a boss's component, at most
    std::size_t levels = 0;   // the longest parent chain, the top object counted as the first level
};

// The most a layout may make, and what the counting stops at.
struct Limits {
    std::size_t objects = 0;
    std::size_t bodies = 0;
    std::size_t enemies = 0;
    std::size_t levels = 0;
};

// Counts what a layout would make, templates expanded as the builder expands them, without making
// anything. Each template is counted once per depth it is met at, and counting stops as soon as a
// limit is passed or a template cannot be instanced (it cannot be loaded, or is nested too deep),
// so the work is bounded by the files, not by what they would make.
class ExpansionCount {
public:
    ExpansionCount(World& world, const Limits& limits) : _world(world), _limits(limits) {}

    // True when the layout of `file` fits. Else false with `problem` set when a template cannot be
    // instanced, or with `through` naming the template of the layout's own instance whose
    // expansion passed a limit (empty when none did) and `total` what was counted so far.
    // `above`: the levels of the live tree the layout is made under.
    bool fits(const SceneLayout& layout, const std::string& file, std::size_t above, Expansion& total,
              std::string& through, std::string& problem) {
        std::unordered_map<std::string_view, std::size_t> levels;
        for (const ObjectLayout& o : layout.objects) {
            const std::size_t level = levelOf(levels, o, above);
            if (!add(o, file, 0, level, total, problem)) return false;
            if (passed(total)) {
                through = o.templatePath;
                return false;
            }
        }
        return true;
    }

private:
    bool passed(const Expansion& e) const {
        return e.objects > _limits.objects || e.bodies > _limits.bodies || e.enemies > _limits.enemies ||
               e.levels > _limits.levels;
    }

    // The level of an entry: one below its parent's, or `top` + 1 without a parent (or with one
    // that is not in the file, which the builder reports).
    static std::size_t levelOf(std::unordered_map<std::string_view, std::size_t>& levels, const ObjectLayout& o,
                               std::size_t top) {
        std::size_t level = top + 1;
        if (o.parent)
            if (auto it = levels.find(*o.parent); it != levels.end()) level = it->second + 1;
        levels[o.id] = level;
        return level;
    }

    bool holds(const std::vector<ComponentLayout>& components, bool (TypeInfo::*kind)() const) const {
        for (const ComponentLayout& c : components)
            if (const TypeInfo* info = _world.catalog().find(c.type); info && (info->*kind)()) return true;
        return false;
    }

    // Adds what one entry of `file`, met at `depth` and at `level` of the tree, makes; false when a
    // template cannot be instanced.
    bool add(const ObjectLayout& o, const std::string& file, int depth, std::size_t level, Expansion& total,
             std::string& problem) {
        if (o.templatePath.empty()) {
            total.objects += 1;
            total.bodies += holds(o.components, &TypeInfo::physicsBody) ? 1 : 0;
            total.enemies += holds(o.components, &TypeInfo::enemy) ? 1 : 0;
            total.levels = std::max(total.levels, level);
            return true;
        }
        auto refuse = [&](const std::string& why) {
            problem = "object " + o.id + " of " + file + " names template '" + o.templatePath + "', " + why;
            return false;
        };
        if (depth >= kMaxTemplateDepth)
            return refuse("nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels");
        AssetFailure failure;
        auto inner = _world.assets().load<ObjectTemplate>(o.templatePath, &failure);
        if (!inner) return refuse("which cannot be loaded: " + failure.reason);
        // Added to the instance's root, which may already have one: counted as one more at most.
        total.bodies += holds(o.additions, &TypeInfo::physicsBody) ? 1 : 0;
        total.enemies += holds(o.additions, &TypeInfo::enemy) ? 1 : 0;
        const auto key = std::make_pair(inner.get(), depth + 1);
        auto it = _memo.find(key);
        if (it == _memo.end()) {
            _held.push_back(inner);
            const std::string innerFile = inner->assetPath() + ".tpl.json";
            Expansion sub;
            std::unordered_map<std::string_view, std::size_t> levels;
            for (const ObjectLayout& child : inner->layout.objects) {
                if (!add(child, innerFile, depth + 1, levelOf(levels, child, 0), sub, problem)) return false;
                if (passed(sub)) break;
            }
            sub.objects = std::min(sub.objects, _limits.objects + 1);
            sub.bodies = std::min(sub.bodies, _limits.bodies + 1);
            sub.enemies = std::min(sub.enemies, _limits.enemies + 1);
            sub.levels = std::min(sub.levels, _limits.levels + 1);
            it = _memo.emplace(key, sub).first;
        }
        total.objects += it->second.objects;
        total.bodies += it->second.bodies;
        total.enemies += it->second.enemies;
        // The template's root takes the entry's place in the tree.
        total.levels = std::max(total.levels, level - 1 + it->second.levels);
        return true;
    }

    World& _world;
    Limits _limits;
    std::map<std::pair<const ObjectTemplate*, int>, Expansion> _memo;
    std::vector<std::shared_ptr<ObjectTemplate>> _held;  // keeps the memo's keys alive
};

// Logs once and returns false when the layout names a template that cannot be instanced or would
// make more objects, bodies or enemies, or a deeper tree, than allowed.
bool withinLimit(World& world, const SceneLayout& layout, const Limits& limits, std::size_t above,
                 const std::string& file, const std::string& what, const char* limitName, bool reportOnce = false) {
    Expansion total;
    std::string through, problem;
    if (ExpansionCount(world, limits).fits(layout, file, above, total, through, problem)) return true;
    std::string message = file + ": " + what;
    if (!problem.empty()) {
        message += " cannot be made: " + problem;
    } else {
        if (total.objects > limits.objects)
            message += " would make more than " + std::to_string(limits.objects) + " objects";
        else if (total.bodies > limits.bodies)
            message += " would make more than " + std::to_string(limits.bodies) + " objects with a physics body";
        else if (total.enemies > limits.enemies)
            message += " would make more than " + std::to_string(limits.enemies) + " enemies and bosses";
        else
            message +=
                " would hang objects more than " + std::to_string(limits.levels) + " levels deep (a parent chain)";
        message += std::string(", the limit ") + limitName +
                   (through.empty() ? std::string() : ", through template '" + through + "'");
    }
    // A template spawned at every shot is reported at its first.
    if (reportOnce)
        ContentReports::of(world).error(message + "; nothing was made");
    else
        Log::error(message + "; nothing was made");
    return false;
}

std::string refId(const Json& j) {
    if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
    if (j.is_string()) return j.get<std::string>();
    return {};
}

class Builder {
public:
    Builder(World& world, std::string file, bool allowLive = false)
        : _world(world), _file(std::move(file)), _allowLive(allowLive) {}

    // Live objects and assets that a clone refers to.
    std::vector<std::shared_ptr<Asset>> liveAssets;

    // Makes the objects of a layout; top-level objects go under `parent` or, without one, to `scene`.
    void build(const SceneLayout& layout, const std::string& prefix, Transform* parent, Scene* scene, int depth,
               std::vector<SceneObject*>* roots);
    // Reads every collected field block, in the order collected.
    void readFields();
    // Tells each component made that receives it that its fields are set, in the order made.
    void fieldsLoaded();

private:
    class Scope final : public ReadContext {
    public:
        Scope(Builder& b, std::string prefix) : _builder(b), _prefix(std::move(prefix)) {}
        EngineObject* resolveObject(const Json& ref, std::string& error) override;
        std::shared_ptr<Asset> resolveAsset(const Json& ref, const std::type_info& kind, std::string& error) override;
        EngineObject* componentOf(EngineObject* object, bool (*matches)(EngineObject*)) override;

    protected:
        void report(const std::string& line) override {
            if (_builder.firstReport(line)) ReadContext::report(line);
        }

    private:
        Builder& _builder;
        std::string _prefix;
    };
    struct FieldBlock {
        Ref<Component> target;
        const Json* fields;
        std::string prefix;
        std::string where;  // the file that holds the fields, and the component's place in it
    };

    // Gives the object its placement from the file, each part of it checked.
    void placeChecked(SceneObject& made, const ObjectLayout& o);
    void addComponents(SceneObject& object, const std::vector<ComponentLayout>& layouts, const std::string& prefix);
    // The component that an instance's 'set' or 'remove' entry names; logged when there is none.
    Component* instanceComponent(const ObjectLayout& o, const std::string& prefix, const std::string& id,
                                 const char* key);
    void error(const std::string& message) {
        if (const std::string line = _file + ": " + message; firstReport(line)) Log::error(line);
    }
    // Whether the line is new to this world: a template instanced many times, spawned at every shot
    // or loaded again with its scene at every death reports what is wrong inside it once.
    bool firstReport(const std::string& line) { return ContentReports::of(_world).first(line); }
    // The asset at path; one that cannot be had is tried once per build, however often it is named.
    std::shared_ptr<Asset> loadOnce(std::type_index kind, const std::string& path, std::string& reason);

    World& _world;
    std::string _file;
    bool _allowLive;
    std::unordered_map<std::string, ObjectId> _ids;
    std::vector<FieldBlock> _blocks;
    std::vector<Ref<Component>> _made;
    std::vector<std::shared_ptr<ObjectTemplate>> _inner;  // keeps the nested layouts the blocks point into
    // Why the assets that could not be had failed, shared with nested builders.
    std::shared_ptr<std::map<std::pair<std::type_index, std::string>, std::string>> _unusable =
        std::make_shared<std::map<std::pair<std::type_index, std::string>, std::string>>();
};

EngineObject* Builder::Scope::resolveObject(const Json& ref, std::string& error) {
    if (ref.is_object()) {
        for (const char* key : {"obj", "cmp"}) {
            auto it = ref.find(key);
            if (it == ref.end()) continue;
            const std::string id = refId(*it);
            auto found = _builder._ids.find(_prefix + id);
            EngineObject* target = found == _builder._ids.end() ? nullptr : EngineObject::lookup(found->second);
            const bool wantObject = key[0] == 'o';
            if (target && (dynamic_cast<SceneObject*>(target) != nullptr) == wantObject) return target;
            error =
                std::string("refers to ") + (wantObject ? "object " : "component ") + id + ", which is not in the file";
            return nullptr;
        }
        auto ext = ref.find("ext");
        if (_builder._allowLive && ext != ref.end() && ext->is_array() && ext->size() == 2 &&
            (*ext)[0].is_number_unsigned() && (*ext)[1].is_number_unsigned()) {
            const ObjectId id{static_cast<std::uint32_t>((*ext)[0].get<std::uint64_t>()),
                              static_cast<std::uint32_t>((*ext)[1].get<std::uint64_t>())};
            if (EngineObject* target = EngineObject::lookup(id)) return target;
            error = "refers to an object that no longer exists";
            return nullptr;
        }
    }
    error = "is no object reference ({\"obj\": id} or {\"cmp\": id})";
    return nullptr;
}

std::shared_ptr<Asset> Builder::Scope::resolveAsset(const Json& ref, const std::type_info& kind, std::string& error) {
    if (ref.is_object()) {
        auto live = ref.find("live");
        if (_builder._allowLive && live != ref.end() && live->is_number_unsigned() &&
            live->get<std::uint64_t>() < _builder.liveAssets.size())
            return _builder.liveAssets[live->get<std::uint64_t>()];
        auto path = ref.find("asset");
        if (path != ref.end() && path->is_string()) {
            std::string reason;
            if (auto asset = _builder.loadOnce(std::type_index(kind), path->get<std::string>(), reason)) return asset;
            error = "refers to asset '" + path->get<std::string>() + "', which cannot be loaded: " + reason;
            return nullptr;
        }
    }
    error = "is no asset reference ({\"asset\": path})";
    return nullptr;
}

EngineObject* Builder::Scope::componentOf(EngineObject* object, bool (*matches)(EngineObject*)) {
    auto* o = dynamic_cast<SceneObject*>(object);
    if (!o) return nullptr;
    for (int i = 0; i < o->componentCount(); ++i)
        if (matches(&o->component(i))) return &o->component(i);
    return nullptr;
}

std::shared_ptr<Asset> Builder::loadOnce(std::type_index kind, const std::string& path, std::string& reason) {
    const auto key = std::make_pair(kind, path);
    if (auto it = _unusable->find(key); it != _unusable->end()) {
        reason = it->second;
        return nullptr;
    }
    AssetFailure failure;
    std::shared_ptr<Asset> asset = _world.assets().loadAny(kind, path, &failure);
    if (!asset) (*_unusable)[key] = reason = failure.reason;
    return asset;
}

void Builder::addComponents(SceneObject& object, const std::vector<ComponentLayout>& layouts,
                            const std::string& prefix) {
    const TypeCatalog& catalog = _world.catalog();
    for (const ComponentLayout& c : layouts) {
        const TypeInfo* info = catalog.find(c.type);
        if (!info || !info->creatable()) {
            error("object '" + object.name() + "': unknown component type '" + c.type + "'");
            continue;
        }
        Component& made = object.addComponent(info->create(), info->frameHooks());
        _made.emplace_back(&made);
        if (auto* s = dynamic_cast<Script*>(&made); s && !c.enabled) s->setEnabled(false);
        if (!c.id.empty()) _ids[prefix + c.id] = made.id();
        if (!c.fields.empty())
            _blocks.push_back({Ref<Component>(&made), &c.fields, prefix, _file + ": " + object.name() + "/" + c.type});
    }
}

Component* Builder::instanceComponent(const ObjectLayout& o, const std::string& prefix, const std::string& id,
                                      const char* key) {
    auto it = _ids.find(prefix + id);
    auto* target = it == _ids.end() ? nullptr : dynamic_cast<Component*>(EngineObject::lookup(it->second));
    if (!target)
        error("object " + o.id + ": '" + key + "' names component " + id + ", which the template does not have");
    return target;
}

void Builder::build(const SceneLayout& layout, const std::string& prefix, Transform* parent, Scene* scene, int depth,
                    std::vector<SceneObject*>* roots) {
    for (const ObjectLayout& o : layout.objects) {
        Transform* under = parent;
        if (o.parent) {
            auto it = _ids.find(prefix + *o.parent);
            auto* p = it == _ids.end() ? nullptr : dynamic_cast<SceneObject*>(EngineObject::lookup(it->second));
            if (!p) {
                error("object " + o.id + ": its parent " + *o.parent + " was not made");
                continue;
            }
            under = &p->transform();
        }
        SceneObject* made = nullptr;
        if (!o.templatePath.empty()) {
            if (depth >= kMaxTemplateDepth) {
                error("object " + o.id + ": templates nested deeper than " + std::to_string(kMaxTemplateDepth) +
                      " levels");
                continue;
            }
            std::string reason;
            auto inner = std::dynamic_pointer_cast<ObjectTemplate>(
                loadOnce(std::type_index(typeid(ObjectTemplate)), o.templatePath, reason));
            if (!inner) {
                error("object " + o.id + ": template '" + o.templatePath + "' cannot be loaded: " + reason);
                continue;
            }
            std::vector<SceneObject*> innerRoots;
            const std::string innerPrefix = prefix + o.id + ":";
            Builder nested(_world, inner->assetPath() + ".tpl.json");
            nested._unusable = _unusable;
            // The instance shares this builder's ids so that overrides can name its components.
            std::swap(nested._ids, _ids);
            nested.build(inner->layout, innerPrefix, under, scene, depth + 1, &innerRoots);
            std::swap(nested._ids, _ids);
            for (auto& b : nested._blocks) _blocks.push_back(std::move(b));
            for (auto& m : nested._made) _made.push_back(m);
            for (auto& t : nested._inner) _inner.push_back(std::move(t));
            _inner.push_back(inner);
            if (innerRoots.empty()) continue;
            made = innerRoots.front();
            // Removed first, so that a 'set' or a reference naming a removed component is reported.
            for (const std::string& id : o.removals) {
                Component* target = instanceComponent(o, prefix, id, "remove");
                if (!target) continue;
                _ids.erase(prefix + id);
                _world.destroyNow(*target);  // still asleep: no hook runs
            }
            addComponents(*made, o.additions, prefix);
            for (const OverrideLayout& ov : o.overrides) {
                Component* target = instanceComponent(o, prefix, ov.component, "set");
                if (!target) continue;
                _blocks.push_back({Ref<Component>(target), &ov.fields, prefix, _file + ": " + made->name() + " (set)"});
            }
        } else {
            made = &_world.create(o.name.value_or(""), under, scene);
            addComponents(*made, o.components, prefix);
        }
        if (o.name) made->rename(*o.name);
        if (o.layer) made->setLayer(*o.layer);
        if (o.active) made->setActive(*o.active);
        if (o.staticHint) made->staticHint = true;
        if (o.hasTransform) placeChecked(*made, o);
        _ids[prefix + o.id] = made->id();
        if (!o.parent && roots) roots->push_back(made);
    }
}

void Builder::placeChecked(SceneObject& made, const ObjectLayout& o) {
    // A placement outside the sane ranges is refused, and the object keeps its template's or the
    // default one: a scale of 1e20 turns the physics' numbers into NaN.
    Transform& t = made.transform();
    double refused = 0.0;
    if (positionAdmitted(o.position, refused)) {
        t.setLocalPose(o.position, o.rotation);
    } else {
        error("object " + o.id + " (" + made.name() + "): 'pos' " + positionRefusal(refused) +
              "; keeps the value it had");
        t.setLocalRotation(o.rotation);
    }
    if (scaleAdmitted(o.scale, refused))
        t.setLocalScale(o.scale);
    else
        error("object " + o.id + " (" + made.name() + "): 'scale' " + scaleRefusal(refused) +
              "; keeps the value it had");
}

void Builder::readFields() {
    for (const FieldBlock& b : _blocks) {
        Component* c = b.target.get();
        if (!c) continue;
        const TypeInfo* info = _world.catalog().of(*c);
        if (!info) continue;
        Scope scope(*this, b.prefix);
        scope.where = b.where;
        info->readFields(*c, *b.fields, scope);
    }
}

void Builder::fieldsLoaded() {
    for (const Ref<Component>& ref : _made) {
        auto* receiver = dynamic_cast<LoadedFieldsReceiver*>(ref.get());
        if (!receiver) continue;
        try {
            receiver->onFieldsLoaded();
        } catch (const std::exception& e) {
            Log::exception(e, &ref->sceneObject());
        } catch (...) {
            Log::error("Finishing a loaded component threw an unknown exception", &ref->sceneObject());
        }
    }
}

// Names references while a live tree is written for cloning.
class CloneNames final : public WriteContext {
public:
    std::map<const EngineObject*, std::string> objects, components;
    std::vector<std::shared_ptr<Asset>>* assets = nullptr;
    Json nameObject(const EngineObject* o) override {
        if (!o) return nullptr;
        Json j = Json::object();
        if (auto it = objects.find(o); it != objects.end()) {
            j["obj"] = it->second;
        } else if (auto c = components.find(o); c != components.end()) {
            j["cmp"] = c->second;
        } else {
            j["ext"] = Json::array({o->id().slot, o->id().generation});
        }
        return j;
    }
    Json nameAsset(const std::shared_ptr<Asset>& a) override {
        if (!a) return nullptr;
        assets->push_back(a);
        Json j = Json::object();
        j["live"] = static_cast<std::uint64_t>(assets->size() - 1);
        return j;
    }
};

void describeTree(SceneObject& o, const std::string* parent, SceneLayout& layout, CloneNames& names, int& next) {
    ObjectLayout os;
    os.id = "o" + std::to_string(next++);
    names.objects[&o] = os.id;
    os.name = o.name();
    os.layer = o.layer();
    os.active = o.activeSelf();
    os.staticHint = o.staticHint;
    if (parent) os.parent = *parent;
    os.hasTransform = true;
    os.position = o.transform().localPosition();
    os.rotation = o.transform().localRotation();
    os.scale = o.transform().localScale();
    layout.objects.push_back(std::move(os));
    const std::string id = layout.objects.back().id;
    for (int i = 0; i < o.componentCount(); ++i) {
        Component& c = o.component(i);
        if (dynamic_cast<Transform*>(&c)) continue;
        names.components[&c] = "c" + std::to_string(next++);
    }
    for (int i = 0; i < o.transform().childCount(); ++i)
        describeTree(o.transform().child(i)->sceneObject(), &id, layout, names, next);
}

}  // namespace

template <class F>
void World::buildAsleep(F&& build) {
    const std::size_t first = _pendingWake.size();
    beginWakeBatch();
    try {
        build();
    } catch (...) {
        // Creation order puts parents first: destroying each made object takes its subtree.
        std::vector<ObjectId> made(_pendingWake.begin() + static_cast<std::ptrdiff_t>(first), _pendingWake.end());
        _pendingWake.resize(first);
        for (ObjectId id : made)
            if (auto* o = dynamic_cast<SceneObject*>(EngineObject::lookup(id))) destroyNow(*o);
        endWakeBatch();
        throw;
    }
    endWakeBatch();
}

void World::setObjectLimits(std::size_t perSpawn, std::size_t perSceneLoad) {
    _maxSpawnObjects = perSpawn;
    _maxSceneObjects = perSceneLoad;
}

namespace {
// The levels of the tree down to the parent, the root's being the first; 0 without a parent.
std::size_t levelsDownTo(const Transform* parent) {
    std::size_t levels = 0;
    for (; parent != nullptr; parent = parent->parent()) ++levels;
    return levels;
}

bool spawnFits(World& world, const ObjectTemplate& source, std::size_t limit, const Transform* parent,
               const std::string& file) {
    const std::string name =
        source.assetPath().empty() ? std::string("the template") : "template '" + source.assetPath() + "'";
    constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
    return withinLimit(world, source.layout, {limit, kAny, kAny, World::kMaxTreeLevels}, levelsDownTo(parent), file,
                       name, "for one spawn", true);
}

std::string templateFile(const ObjectTemplate& source) {
    return source.assetPath().empty() ? std::string("template") : source.assetPath() + ".tpl.json";
}
}  // namespace

SceneObject* World::spawn(const ObjectTemplate& source, Transform* parent, bool keepWorld) {
    const std::string file = templateFile(source);
    if (!spawnFits(*this, source, _maxSpawnObjects, parent, file)) return nullptr;
    Builder builder(*this, file);
    std::vector<SceneObject*> roots;
    buildAsleep([&] {
        builder.build(source.layout, "", parent, nullptr, 0, &roots);
        builder.readFields();
        if (!roots.empty() && parent && keepWorld) {
            Transform& t = roots.front()->transform();
            const Vec3 p = t.localPosition();
            const Quat q = t.localRotation();
            t.setPose(p, q);
        }
    });
    if (roots.empty()) {
        Log::error("Template " + source.assetPath() + " made no object");
        return nullptr;
    }
    return roots.front();
}

SceneObject* World::spawnAt(const ObjectTemplate& source, Vec3 position, Quat rotation, Transform* parent) {
    const std::string file = templateFile(source);
    if (!spawnFits(*this, source, _maxSpawnObjects, parent, file)) return nullptr;
    Builder builder(*this, file);
    std::vector<SceneObject*> roots;
    buildAsleep([&] {
        builder.build(source.layout, "", parent, nullptr, 0, &roots);
        builder.readFields();
        if (!roots.empty()) roots.front()->transform().setPose(position, rotation);
    });
    return roots.empty() ? nullptr : roots.front();
}

SceneObject* World::clone(SceneObject& live, Transform* parent, bool keepWorld) {
    SceneLayout layout;
    layout.isTemplate = true;
    CloneNames names;
    Builder builder(*this, "clone of " + live.name(), true);
    names.assets = &builder.liveAssets;
    int next = 0;
    describeTree(live, nullptr, layout, names, next);
    // Components and their fields, now that every object and component has a name.
    for (ObjectLayout& os : layout.objects) {
        SceneObject* o = nullptr;
        for (const auto& [ptr, id] : names.objects)
            if (id == os.id) o = const_cast<SceneObject*>(static_cast<const SceneObject*>(ptr));
        for (int i = 0; i < o->componentCount(); ++i) {
            Component& c = o->component(i);
            if (dynamic_cast<Transform*>(&c)) continue;
            const TypeInfo* info = _catalog->of(c);
            if (!info || !info->creatable()) {
                Log::warning("A component of an unregistered type is left out of the clone", o);
                continue;
            }
            ComponentLayout cs;
            cs.id = names.components[&c];
            cs.type = info->name();
            if (auto* s = dynamic_cast<Script*>(&c)) cs.enabled = s->enabled();
            cs.fields = info->writeFields(c, names);
            os.components.push_back(std::move(cs));
        }
    }
    std::vector<SceneObject*> roots;
    buildAsleep([&] {
        builder.build(layout, "", parent, &live.scene(), 0, &roots);
        builder.readFields();
        if (!roots.empty() && (keepWorld || !parent))
            roots.front()->transform().setPose(live.transform().position(), live.transform().rotation());
    });
    return roots.empty() ? nullptr : roots.front();
}

bool positionAdmitted(const Vec3& position, double& refused) {
    return record::admitted(position, kPlacedPositionRange, refused);
}

bool scaleAdmitted(const Vec3& scale, double& refused) {
    for (const float s : {scale.x, scale.y, scale.z})
        if (!kPlacedScaleRange.admits(std::fabs(s))) {
            refused = s;
            return false;
        }
    return true;
}

std::string positionRefusal(double refused) {
    return "holds " + record::numberText(refused) + ", outside " + kPlacedPositionRange.text();
}

std::string scaleRefusal(double refused) {
    return "holds " + record::numberText(refused) + ", whose size is neither 0 nor within " + kPlacedScaleRange.text();
}

bool World::fitsSceneLoad(const SceneLayout& layout, const std::string& file) {
    return withinLimit(*this, layout, {_maxSceneObjects, kMaxSceneBodies, kMaxSceneEnemies, kMaxTreeLevels}, 0, file,
                       "the scene", "for one scene load");
}

bool World::instantiate(const SceneLayout& layout, Scene& into, const std::string& file) {
    if (!fitsSceneLoad(layout, file)) return false;
    Builder builder(*this, file);
    buildAsleep([&] {
        builder.build(layout, "", nullptr, &into, 0, nullptr);
        builder.readFields();
        builder.fieldsLoaded();
    });
    return true;
}

}  // namespace engine
