/*
 * Turns the JSON text of a scene or template into a SceneLayout, checking the kind of each value
 * before reading it. parseSceneLayout checks the header, then passes the object entries in file
 * order to readObject, which uses readComponent for components and instanceList for the lists a
 * template instance may carry. The first problem ends the read: the helpers throw, and
 * parseSceneLayout turns that into a false return and a message starting with the file name. The
 * result is built in a local layout and moved out at the very end, so a failed read leaves the
 * caller's layout as it was.
 */
#include "engine/scene/SceneFile.h"

#include <set>

namespace engine {

namespace {

// Not derived from std::exception, so only a handler for this very type stops it; the readers
// below must run inside the try block of parseSceneLayout.
struct ParseError {
    std::string message;
};

[[noreturn]] void fail(std::string message) { throw ParseError{std::move(message)}; }

// Whole numbers become decimal text, so 7 and "7" are the same id. An empty string is refused
// because an empty component id later stands for "none given".
std::string idOf(const Json& j, const std::string& where) {
    if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
    if (j.is_string() && !j.get<std::string>().empty()) return j.get<std::string>();
    fail(where + ": an id must be a whole number or a non-empty string, not " + jsonKind(j));
}

// A key that is present with the value null still gives a pointer, so "name": null fails its type
// check instead of counting as absent. The pointer refers into the parsed document and must not
// outlive it.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// An absent key and an empty string both come back empty; callers that need a value test for that
// themselves.
std::string stringMember(const Json& object, const char* key, const std::string& where) {
    const Json* j = member(object, key);
    if (!j) return {};
    if (!j->is_string()) fail(where + ": '" + key + "' must be a string, not " + jsonKind(*j));
    return j->get<std::string>();
}

// Needs room for `count` floats in a row: callers with a Vec3 pass the address of x, so y and z
// must follow it directly. The length must match exactly, neither shorter nor longer.
void floats(const Json& j, float* out, std::size_t count, const std::string& where) {
    if (!j.is_array() || j.size() != count) fail(where + " must be an array of " + std::to_string(count) + " numbers");
    for (std::size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) fail(where + " must hold numbers only");
        out[i] = j[i].get<float>();
    }
}

// The id is optional here, unlike an object's, while the type is required. The contents of
// 'fields' are copied unread, so a misspelt field name passes this stage.
ComponentLayout readComponent(const Json& j, const std::string& where) {
    if (!j.is_object()) fail(where + ": a component must be an object, not " + std::string(jsonKind(j)));
    ComponentLayout c;
    const Json* id = member(j, "id");
    if (id) c.id = idOf(*id, where);
    c.type = stringMember(j, "type", where);
    if (c.type.empty()) fail(where + ": a component needs a 'type'");
    if (const Json* e = member(j, "enabled")) {
        if (!e->is_boolean()) fail(where + ": 'enabled' must be true or false");
        c.enabled = e->get<bool>();
    }
    if (const Json* f = member(j, "fields")) {
        if (!f->is_object()) fail(where + ": 'fields' of " + c.type + " must be an object");
        c.fields = *f;
    }
    return c;
}

// The array under `key` of a template instance ('set', 'remove'), or nullptr when absent.
const Json* instanceList(const Json& j, const char* key, const ObjectLayout& o, const std::string& where) {
    const Json* list = member(j, key);
    if (!list) return nullptr;
    // Relies on readObject having stored the template path already. The key is refused on a plain
    // object even when its list is empty.
    if (o.templatePath.empty()) fail(where + ": '" + key + "' needs a 'template'");
    if (!list->is_array()) fail(where + ": '" + key + "' must be an array");
    return list;
}

// The component id of an entry {"cmp": id, ...} of such a list.
std::string componentEntry(const Json& entry, const char* key, const std::string& where) {
    if (!entry.is_object()) fail(where + ": each '" + key + "' entry must be an object");
    const Json* cmp = member(entry, "cmp");
    if (!cmp) fail(where + ": a '" + key + "' entry needs 'cmp'");
    return idOf(*cmp, where + ": '" + key + "'");
}

// Messages name the object by its place in the array, counted from 0, until its id is known, and
// by the id from then on. Name, layer, active and parent stay unset when absent, so the layout can
// tell "not given" from a value that equals the default.
ObjectLayout readObject(const Json& j, std::size_t index) {
    std::string where = "object " + std::to_string(index);
    if (!j.is_object()) fail(where + " must be an object, not " + std::string(jsonKind(j)));
    ObjectLayout o;
    const Json* id = member(j, "id");
    if (!id) fail(where + " has no 'id'");
    o.id = idOf(*id, where);
    where = "object " + o.id;
    if (const Json* n = member(j, "name")) {
        if (!n->is_string()) fail(where + ": 'name' must be a string");
        o.name = n->get<std::string>();
    }
    if (const Json* l = member(j, "layer")) {
        // The range is tested on the 64-bit value before it is narrowed to int; otherwise
        // 4294967296 could be cut down to 0 and pass as a layer.
        if (!l->is_number_integer() || l->get<std::int64_t>() < 0 || l->get<std::int64_t>() > 31)
            fail(where + ": 'layer' must be a whole number from 0 to 31");
        o.layer = static_cast<int>(l->get<std::int64_t>());
    }
    if (const Json* a = member(j, "active")) {
        if (!a->is_boolean()) fail(where + ": 'active' must be true or false");
        o.active = a->get<bool>();
    }
    if (const Json* s = member(j, "static")) {
        if (!s->is_boolean()) fail(where + ": 'static' must be true or false");
        o.staticHint = s->get<bool>();
    }
    // Only the form of the id is checked here; parseSceneLayout, which knows the objects read so
    // far, checks that the parent exists.
    if (const Json* p = member(j, "parent")) o.parent = idOf(*p, where + ": 'parent'");
    if (const Json* t = member(j, "transform")) {
        if (!t->is_object()) fail(where + ": 'transform' must be an object");
        // Set even for an empty 'transform' object. Members left out keep the layout's defaults,
        // such as a scale of 1, 1, 1.
        o.hasTransform = true;
        if (const Json* p = member(*t, "pos")) floats(*p, &o.position.x, 3, where + ": 'pos'");
        if (const Json* r = member(*t, "rot")) {
            float q[4];
            floats(*r, q, 4, where + ": 'rot'");
            // File order is x, y, z, w. Normalizing absorbs rounding in the file: 0, 0, 0, 2
            // becomes 0, 0, 0, 1.
            o.rotation = Quat{q[0], q[1], q[2], q[3]}.normalized();
        }
        if (const Json* s = member(*t, "scale")) floats(*s, &o.scale.x, 3, where + ": 'scale'");
    }
    o.templatePath = stringMember(j, "template", where);
    if (const Json* cs = member(j, "components")) {
        // Keeps the two lists apart: `components` is filled for plain objects only, `additions`
        // for instances only.
        if (!o.templatePath.empty()) fail(where + ": a template instance lists 'add', not 'components'");
        if (!cs->is_array()) fail(where + ": 'components' must be an array");
        for (const Json& c : *cs) o.components.push_back(readComponent(c, where));
    }
    if (const Json* sets = instanceList(j, "set", o, where)) {
        for (const Json& s : *sets) {
            OverrideLayout ov;
            // The id is taken as written. The template is not opened here, so an id that matches
            // nothing in it goes unnoticed at this stage.
            ov.component = componentEntry(s, "set", where);
            if (const Json* f = member(s, "fields")) {
                if (!f->is_object()) fail(where + ": 'fields' in 'set' must be an object");
                ov.fields = *f;
            }
            o.overrides.push_back(std::move(ov));
        }
    }
    if (const Json* removes = instanceList(j, "remove", o, where))
        for (const Json& r : *removes) o.removals.push_back(componentEntry(r, "remove", where));
    if (const Json* adds = instanceList(j, "add", o, where))
        for (const Json& c : *adds) o.additions.push_back(readComponent(c, where));
    return o;
}

}  // namespace

bool parseSceneLayout(std::string_view text, std::string_view fileName, bool expectTemplate, SceneLayout& out,
                      std::string& error) {
    const std::string file(fileName);
    Json root;
    std::string jsonError;
    if (!parseJson(text, root, jsonError)) {
        error = file + ": not valid JSON: " + jsonError;
        return false;
    }
    try {
        if (!root.is_object()) fail("the file must hold a JSON object");
        const std::string kind = stringMember(root, "kind", "the file");
        if (kind != "scene" && kind != "template") fail("'kind' must be \"scene\" or \"template\"");
        if (expectTemplate && kind != "template") fail("an object template must have the kind \"template\"");
        if (!expectTemplate && kind != "scene") fail("a scene must have the kind \"scene\"");
        const Json* objects = member(root, "objects");
        if (!objects || !objects->is_array()) fail("'objects' must be an array");
        SceneLayout layout;
        layout.isTemplate = kind == "template";
        std::set<std::string> seenObjects, seenComponents;
        // Objects without a parent. A scene may have any number of them, even none; the count
        // matters for templates alone.
        int roots = 0;
        for (std::size_t i = 0; i < objects->size(); ++i) {
            ObjectLayout o = readObject((*objects)[i], i);
            if (!seenObjects.insert(o.id).second) fail("object id " + o.id + " is used twice");
            if (o.parent) {
                // The object's own id is already in the set by now, so naming itself as parent
                // needs a separate test. Accepting only earlier objects also rules out cycles:
                // with 2 under 1 and 1 under 2, whichever comes first fails.
                if (*o.parent == o.id || !seenObjects.count(*o.parent))
                    fail("object " + o.id + ": parent " + *o.parent + " must be an object listed before it");
            } else {
                ++roots;
            }
            // A component id must differ from the component ids before it and from the object ids
            // read so far, its own object's included. Components without an id skip the test, so
            // several may lack one.
            for (const auto* list : {&o.components, &o.additions})
                for (const ComponentLayout& c : *list)
                    if (!c.id.empty() && (!seenComponents.insert(c.id).second || seenObjects.count(c.id)))
                        fail("component id " + c.id + " is used twice");
            layout.objects.push_back(std::move(o));
        }
        if (layout.isTemplate && roots != 1)
            fail("a template must have exactly one root object, not " + std::to_string(roots));
        out = std::move(layout);
        return true;
    } catch (const ParseError& e) {
        error = file + ": " + e.message;
        return false;
    }
}

}  // namespace engine
