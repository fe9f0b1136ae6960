#pragma once

// JSON records of public fields. A type lists its fields once:
//
//   struct Droppable { float MinHealth = 0; Rect Zone;
//     template <class V> void fields(V& v) { v("MinHealth", MinHealth); v("Zone", Zone); } };
//
// Writing gives the keys in that order, compact; reading keeps the default of a missing key,
// ignores unknown keys, and logs a field of the wrong kind and leaves its default.
// Field kinds: bool, integers, enumerations (as numbers), float, double, std::string, the maths
// values (objects with keys x,y,z,w / r,g,b,a / x,y,width,height), std::vector of any of these,
// nested records, Ref<T> and AssetRef<T> (these need a context that knows objects and assets).
// A number field may name its sane range, v("Angle", Angle, Within{0, 360}): see Within.

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Quat.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {

// Anything loaded from the resources folder; its path is how files refer to it.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return _assetPath; }
    void setAssetPath(std::string path) { _assetPath = std::move(path); }

private:
    std::string _assetPath;
};

template <class T>
using AssetRef = std::shared_ptr<T>;

// The sane range of a number field read from content; for a vector or a list it holds for each of
// its numbers. A value that is not finite or lies outside it is refused with one line naming the
// field, and the field keeps the value it had: its default, or its template's.
struct Within {
    double min;
    double max;
    bool minIncluded = true;  // false: the range is open below, (min, max]
    // 0 is taken too, whatever the range (a scale of 0 hides what it holds).
    bool zeroAllowed = false;

    bool admits(double value) const;
    // "[0, 10]", "(0, 10000]"
    std::string text() const;
};

// The most items a list field read from content may hold, where each item costs what follows it
// (a ground's points its chunks and segments): a longer list is refused with one line naming the
// field, before any item is read, and the field keeps the value it had.
struct AtMost {
    std::size_t items;
};

// Resolves references while reading; the default knows none.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // The object a reference names, or nullptr (error says why).
    virtual EngineObject* resolveObject(const Json& ref, std::string& error);
    // `kind` is the asset type the field holds.
    virtual std::shared_ptr<Asset> resolveAsset(const Json& ref, const std::type_info& kind, std::string& error);
    // A component of `object` for which matches() holds (a reference to an object read into a
    // component field names the object's first component of that type); nullptr by default.
    virtual EngineObject* componentOf(EngineObject* object, bool (*matches)(EngineObject*));
    // Where the data comes from, for messages ("Levels/3.scene.json: Drone (2)/Health").
    std::string where;
    int problems = 0;
    void problem(std::string_view field, std::string_view message);
    // Whether a problem was reported for the field of that name (a value refused, or an item of it),
    // so that what depends on the field need not blame it a second time.
    bool refused(std::string_view field) const;

protected:
    // Where a problem's line goes: a warning in the log.
    virtual void report(const std::string& line);

private:
    std::vector<std::string> _refused;
};

// Names references while writing; the default writes null.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual Json nameObject(const EngineObject* object);
    virtual Json nameAsset(const std::shared_ptr<Asset>& asset);
};

namespace record {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {};

class Writer;
class Reader;

template <class T>
concept Recordlike = requires(T& t, Writer& w) {
    t.fields(w);
};

// --- ranges ---

// The shortest text that reads back to the number as a float.
std::string numberText(double value);
// "is 3e+38, outside [-10, 10]; keeps 0.3"; for a value of several numbers (`kept` empty) "holds
// 1e+20, outside ...; keeps the value it had".
std::string refusal(double refused, const Within& range, const std::string& kept);

// Whether every number of the value lies in the range; else false with the first that does not.
template <class F>
bool admitted(const F& value, const Within& range, double& refused);
// The value a refused field keeps, as its line tells it; empty for a value of several numbers.
template <class F>
std::string keptText(const F& value) {
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>)
        return numberText(static_cast<double>(value));
    else
        return {};
}

// Visits each number of a record's fields.
template <class Fn>
struct EachNumber {
    Fn& fn;
    template <class F, class... R>
    void operator()(const char*, const F& field, const R&...) {
        if (!admittedEach(field, fn)) stopped = true;
    }
    template <class F>
    static bool admittedEach(const F& value, Fn& fn);
    bool stopped = false;
};

template <class Fn>
template <class F>
bool EachNumber<Fn>::admittedEach(const F& v, Fn& fn) {
    if constexpr (std::is_same_v<F, bool> || std::is_enum_v<F>) {
        return true;
    } else if constexpr (std::is_arithmetic_v<F>) {
        return fn(static_cast<double>(v));
    } else if constexpr (std::is_same_v<F, Vec2>) {
        return fn(v.x) && fn(v.y);
    } else if constexpr (std::is_same_v<F, Vec3>) {
        return fn(v.x) && fn(v.y) && fn(v.z);
    } else if constexpr (std::is_same_v<F, Vec4>) {
        return fn(v.x) && fn(v.y) && fn(v.z) && fn(v.w);
    } else if constexpr (IsVector<F>::value) {
        for (const auto& item : v)
            if (!admittedEach(item, fn)) return false;
        return true;
    } else if constexpr (requires(F & f, EachNumber & e) { f.fields(e); }) {
        EachNumber inner{fn};
        const_cast<F&>(v).fields(inner);
        return !inner.stopped;
    } else {
        static_assert(std::is_arithmetic_v<F>, "a ranged field holds numbers");
        return true;
    }
}

template <class F>
bool admitted(const F& value, const Within& range, double& refused) {
    auto check = [&](double v) {
        if (range.admits(v)) return true;
        refused = v;
        return false;
    };
    return EachNumber<decltype(check)>::admittedEach(value, check);
}

// --- writing ---

class Writer {
public:
    Writer(Json& out, WriteContext& context) : _out(out), _context(context) {}
    template <class F>
    void operator()(const char* key, const F& field) {
        _out[key] = write(field, _context);
    }
    template <class F>
    void operator()(const char* key, const F& field, const Within&) {
        (*this)(key, field);
    }
    template <class F>
    void operator()(const char* key, const F& field, const AtMost&) {
        (*this)(key, field);
    }

    template <class F>
    static Json write(const F& v, WriteContext& context);

private:
    Json& _out;
    WriteContext& _context;
};

inline Json floats(std::initializer_list<std::pair<const char*, float>> items) {
    Json j = Json::object();
    for (const auto& [k, v] : items) j[k] = v;
    return j;
}

template <class F>
Json Writer::write(const F& v, WriteContext& context) {
    if constexpr (std::is_same_v<F, bool>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<F>) {
        return Json(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_integral_v<F>) {
        if constexpr (std::is_unsigned_v<F>)
            return Json(static_cast<std::uint64_t>(v));
        else
            return Json(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<F>) {
        return Json(static_cast<float>(v));
    } else if constexpr (std::is_same_v<F, std::string>) {
        return Json(v);
    } else if constexpr (std::is_same_v<F, Vec2>) {
        return floats({{"x", v.x}, {"y", v.y}});
    } else if constexpr (std::is_same_v<F, Vec3>) {
        return floats({{"x", v.x}, {"y", v.y}, {"z", v.z}});
    } else if constexpr (std::is_same_v<F, Vec4>) {
        return floats({{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
    } else if constexpr (std::is_same_v<F, Quat>) {
        return floats({{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
    } else if constexpr (std::is_same_v<F, Color>) {
        return floats({{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}});
    } else if constexpr (std::is_same_v<F, Color32>) {
        Json j = Json::object();
        j["r"] = v.r;
        j["g"] = v.g;
        j["b"] = v.b;
        j["a"] = v.a;
        return j;
    } else if constexpr (std::is_same_v<F, Rect>) {
        return floats({{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height}});
    } else if constexpr (IsVector<F>::value) {
        Json j = Json::array();
        for (const auto& item : v) j.push_back(write(item, context));
        return j;
    } else if constexpr (IsRef<F>::value) {
        return context.nameObject(v.get());
    } else if constexpr (IsAssetRef<F>::value) {
        return context.nameAsset(std::static_pointer_cast<Asset>(v));
    } else {
        static_assert(Recordlike<F>, "field kind has no JSON form");
        Json j = Json::object();
        Writer w(j, context);
        const_cast<F&>(v).fields(w);
        return j;
    }
}

// --- reading ---

class Reader {
public:
    Reader(const Json& object, ReadContext& context) : _object(object), _context(context) {}
    template <class F>
    void operator()(const char* key, F& field) {
        if (!_object.is_object()) return;
        auto it = _object.find(key);
        if (it == _object.end()) return;  // keeps the default
        std::string error;
        if (!read(*it, field, _context, error, key)) _context.problem(key, error);
    }
    // A number field with its sane range: a value outside it leaves the field as it was.
    template <class F>
    void operator()(const char* key, F& field, const Within& range) {
        if (!_object.is_object()) return;
        auto it = _object.find(key);
        if (it == _object.end()) return;
        F value = field;
        std::string error;
        if (!read(*it, value, _context, error, key)) {
            _context.problem(key, error);
            return;
        }
        double refused = 0.0;
        if (!admitted(value, range, refused)) {
            _context.problem(key, refusal(refused, range, keptText(field)));
            return;
        }
        field = std::move(value);
    }
    // A list field with its most items: a longer list leaves the field as it was.
    template <class F>
    void operator()(const char* key, F& field, const AtMost& bound) {
        static_assert(IsVector<F>::value, "a field with a most items is a list");
        if (!_object.is_object()) return;
        auto it = _object.find(key);
        if (it == _object.end()) return;
        if (it->is_array() && it->size() > bound.items) {
            _context.problem(key, "holds " + std::to_string(it->size()) + " items, more than " +
                                      std::to_string(bound.items) + "; keeps the value it had");
            return;
        }
        (*this)(key, field);
    }

    // Reads one value; false (with a reason) leaves `out` as it was. An item of a list that cannot
    // be read is reported as an item of `field`, the list's name ("field 'clips' item 1 ...").
    template <class F>
    static bool read(const Json& j, F& out, ReadContext& context, std::string& error, std::string_view field = {});

private:
    const Json& _object;
    ReadContext& _context;
};

bool readFloat(const Json& j, float& out, std::string& error);
bool readInteger(const Json& j, std::int64_t min, std::int64_t max, std::int64_t& out, std::string& error);
bool readUnsigned(const Json& j, std::uint64_t max, std::uint64_t& out, std::string& error);
bool readFloatKeys(const Json& j, std::initializer_list<std::pair<const char*, float*>> keys, std::string& error);

template <class F>
bool Reader::read(const Json& j, F& out, ReadContext& context, std::string& error, std::string_view field) {
    if constexpr (std::is_same_v<F, bool>) {
        if (!j.is_boolean()) {
            error = std::string("expects a truth value, not ") + jsonKind(j);
            return false;
        }
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<F> || std::is_integral_v<F>) {
        using U = std::conditional_t<std::is_enum_v<F>, std::underlying_type<F>, std::type_identity<F>>;
        using I = typename U::type;
        if constexpr (std::is_unsigned_v<I>) {
            std::uint64_t v = 0;
            if (!readUnsigned(j, std::numeric_limits<I>::max(), v, error)) return false;
            out = static_cast<F>(v);
        } else {
            std::int64_t v = 0;
            if (!readInteger(j, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), v, error)) return false;
            out = static_cast<F>(v);
        }
        return true;
    } else if constexpr (std::is_floating_point_v<F>) {
        float v = 0;
        if (!readFloat(j, v, error)) return false;
        out = static_cast<F>(v);
        return true;
    } else if constexpr (std::is_same_v<F, std::string>) {
        if (!j.is_string()) {
            error = std::string("expects a string, not ") + jsonKind(j);
            return false;
        }
        out = j.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<F, Vec2>) {
        F v = out;
        if (!readFloatKeys(j, {{"x", &v.x}, {"y", &v.y}}, error)) return false;
        out = v;
        return true;
    } else if constexpr (std::is_same_v<F, Vec3>) {
        F v = out;
        if (!readFloatKeys(j, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}, error)) return false;
        out = v;
        return true;
    } else if constexpr (std::is_same_v<F, Vec4> || std::is_same_v<F, Quat>) {
        F v = out;
        if (!readFloatKeys(j, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}}, error)) return false;
        out = v;
        return true;
    } else if constexpr (std::is_same_v<F, Color>) {
        F v = out;
        if (!readFloatKeys(j, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}}, error)) return false;
        out = v;
        return true;
    } else if constexpr (std::is_same_v<F, Color32>) {
        if (!j.is_object()) {
            error = std::string("expects an object, not ") + jsonKind(j);
            return false;
        }
        F v = out;
        std::uint8_t* channels[4] = {&v.r, &v.g, &v.b, &v.a};
        const char* names[4] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end()) continue;
            std::uint64_t c = 0;
            if (!readUnsigned(*it, 255, c, error)) return false;
            *channels[i] = static_cast<std::uint8_t>(c);
        }
        out = v;
        return true;
    } else if constexpr (std::is_same_v<F, Rect>) {
        F v = out;
        if (!readFloatKeys(j, {{"x", &v.x}, {"y", &v.y}, {"width", &v.width}, {"height", &v.height}}, error))
            return false;
        out = v;
        return true;
    } else if constexpr (IsVector<F>::value) {
        if (!j.is_array()) {
            error = std::string("expects an array, not ") + jsonKind(j);
            return false;
        }
        // The items that cannot be read keep their default; one line names the first of them.
        F items;
        items.reserve(j.size());
        std::size_t unread = 0;
        std::string firstUnread;
        for (const Json& element : j) {
            typename F::value_type item{};
            std::string itemError;
            if (!read(element, item, context, itemError, field) && unread++ == 0)
                firstUnread = "item " + std::to_string(items.size()) + " " + itemError;
            items.push_back(std::move(item));
        }
        if (unread == 2) firstUnread += " (1 more item cannot be read either)";
        if (unread > 2) firstUnread += " (" + std::to_string(unread - 1) + " more items cannot be read either)";
        if (unread > 0) context.problem(field, firstUnread);
        out = std::move(items);
        return true;
    } else if constexpr (IsRef<F>::value) {
        if (j.is_null()) {
            out = F{};
            return true;
        }
        EngineObject* target = context.resolveObject(j, error);
        if (!target) return false;
        using T = std::remove_pointer_t<decltype(out.get())>;
        auto* typed = dynamic_cast<T*>(target);
        if (!typed)
            typed = dynamic_cast<T*>(
                context.componentOf(target, [](EngineObject* c) { return dynamic_cast<T*>(c) != nullptr; }));
        if (!typed) {
            error = "refers to an object of another type";
            return false;
        }
        out = F(typed);
        return true;
    } else if constexpr (IsAssetRef<F>::value) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        std::shared_ptr<Asset> asset = context.resolveAsset(j, typeid(typename F::element_type), error);
        if (!asset) return false;
        auto typed = std::dynamic_pointer_cast<typename F::element_type>(asset);
        if (!typed) {
            error = "refers to an asset of another kind";
            return false;
        }
        out = std::move(typed);
        return true;
    } else {
        static_assert(Recordlike<F>, "field kind has no JSON form");
        if (!j.is_object()) {
            error = std::string("expects an object, not ") + jsonKind(j);
            return false;
        }
        Reader r(j, context);
        out.fields(r);
        return true;
    }
}

}  // namespace record

// The record as a JSON object.
template <class T>
Json toJson(const T& value, WriteContext& context) {
    return record::Writer::write(value, context);
}
template <class T>
Json toJson(const T& value) {
    WriteContext context;
    return toJson(value, context);
}
// The record's compact JSON text.
template <class T>
std::string writeRecord(const T& value) {
    return dumpJson(toJson(value));
}

// Reads the record's fields from a JSON object; returns the number of problems logged.
template <class T>
int fromJson(const Json& j, T& value, ReadContext& context) {
    const int before = context.problems;
    std::string error;
    if (!record::Reader::read(j, value, context, error)) context.problem("", error);
    return context.problems - before;
}

// Reads a record from JSON text. Text that is no JSON object is logged (with `where`) and
// leaves the record untouched; returns false then.
template <class T>
bool readRecord(std::string_view text, T& value, std::string_view where = "record") {
    Json j;
    std::string error;
    if (!parseJson(text, j, error)) {
        Log::error(std::string(where) + ": not valid JSON: " + error);
        return false;
    }
    if (!j.is_object()) {
        Log::error(std::string(where) + ": expects a JSON object, not " + jsonKind(j));
        return false;
    }
    ReadContext context;
    context.where = where;
    fromJson(j, value, context);
    return true;
}

}  // namespace engine
