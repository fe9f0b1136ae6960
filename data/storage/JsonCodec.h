#pragma once

// The JSON form of stored records, read strictly: a value of the wrong kind anywhere fails the
// whole read with one message naming the field, so that damaged data is refused instead of
// half-applied. Missing keys keep their defaults and unknown keys are ignored.
//
// Field kinds: those of the engine's record layer (numbers, truth values, texts, enumerations,
// maths values, nested records with fields()), std::vector, std::optional and std::shared_ptr
// (none is null), pointers to objects owned elsewhere (no text form: written {}, read as none),
// and records with a form of their own (WriteJson and ReadJson members).
//
// Text is parsed within bounds (size, depth, members per object or array) checked in one pass
// before the parse, so that reading is linear in the input whatever the input.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Record.h"

namespace bix {

using Json = engine::Json;

struct JsonLimits {
    std::size_t maxBytes = std::size_t{4} << 20;
    int maxDepth = 32;
    // Members of one array.
    std::size_t maxItems = 65536;
    // Keys of one object: the parser's objects keep their keys in order and look each new key up
    // among the earlier ones, so that this bound is what keeps a parse linear.
    std::size_t maxKeys = 128;
};

// Parses text within the limits; false with a one-line reason otherwise. Never throws.
bool ParseBoundedJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits = {});

namespace jsoncodec {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::bool_constant<!std::is_base_of_v<engine::Asset, T>> {};

// The value type inside an optional or a shared pointer.
template <class T>
struct Inner;
template <class T>
struct Inner<std::optional<T>> {
    using type = T;
};
template <class T>
struct Inner<std::shared_ptr<T>> {
    using type = T;
};

template <class T>
concept OwnForm = requires(const T& c, T& m, const Json& j, std::string& e) {
    { c.WriteJson() } -> std::same_as<Json>;
    { m.ReadJson(j, e) } -> std::same_as<bool>;
};

class FieldWriter;
class FieldReader;

template <class T>
concept Fielded = requires(T& t, FieldWriter& w) {
    t.fields(w);
};

engine::WriteContext& NoNames();
engine::ReadContext& NoReferences();

}  // namespace jsoncodec

template <class F>
Json WriteJsonValue(const F& value);
template <class F>
bool ReadJsonValue(const Json& j, F& out, std::string& error);

namespace jsoncodec {

class FieldWriter {
public:
    explicit FieldWriter(Json& out) : _out(out) {}
    template <class F>
    void operator()(const char* key, const F& field) {
        _out[key] = WriteJsonValue(field);
    }

private:
    Json& _out;
};

// Reads the declared fields in order and stops at the first that fails.
class FieldReader {
public:
    FieldReader(const Json& object, std::string& error) : _object(object), _error(error) {}
    template <class F>
    void operator()(const char* key, F& field);
    bool ok() const { return _ok; }

private:
    const Json& _object;
    std::string& _error;
    bool _ok = true;
};

}  // namespace jsoncodec

template <class F>
Json WriteJsonValue(const F& value) {
    using namespace jsoncodec;
    if constexpr (OwnForm<F>) {
        return value.WriteJson();
    } else if constexpr (IsOptional<F>::value || IsShared<F>::value) {
        return value ? WriteJsonValue(*value) : Json(nullptr);
    } else if constexpr (engine::record::IsVector<F>::value) {
        Json array = Json::array();
        for (const auto& item : value) array.push_back(WriteJsonValue(item));
        return array;
    } else if constexpr (std::is_pointer_v<F>) {
        return Json::object();
    } else if constexpr (Fielded<F>) {
        Json object = Json::object();
        FieldWriter writer(object);
        const_cast<F&>(value).fields(writer);
        return object;
    } else {
        return engine::record::Writer::write(value, NoNames());
    }
}

template <class F>
bool ReadJsonValue(const Json& j, F& out, std::string& error) {
    using namespace jsoncodec;
    if constexpr (OwnForm<F>) {
        return out.ReadJson(j, error);
    } else if constexpr (IsOptional<F>::value || IsShared<F>::value) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        using T = typename Inner<F>::type;
        T value{};
        if (!ReadJsonValue(j, value, error)) return false;
        if constexpr (IsOptional<F>::value)
            out = std::move(value);
        else
            out = std::make_shared<T>(std::move(value));
        return true;
    } else if constexpr (engine::record::IsVector<F>::value) {
        if (!j.is_array()) {
            error = std::string("expects an array, not ") + engine::jsonKind(j);
            return false;
        }
        F items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename F::value_type item{};
            std::string inner;
            if (!ReadJsonValue(j[i], item, inner)) {
                error = "item " + std::to_string(i) + " " + inner;
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (std::is_pointer_v<F>) {
        if (!j.is_object() && !j.is_null()) {
            error = std::string("expects an object, not ") + engine::jsonKind(j);
            return false;
        }
        out = nullptr;
        return true;
    } else if constexpr (Fielded<F>) {
        if (!j.is_object()) {
            error = std::string("expects an object, not ") + engine::jsonKind(j);
            return false;
        }
        FieldReader reader(j, error);
        out.fields(reader);
        return reader.ok();
    } else {
        return engine::record::Reader::read(j, out, NoReferences(), error);
    }
}

// Reads the key of a JSON object strictly when it is there; the error names the key.
template <class F>
bool ReadJsonKey(const Json& object, const char* key, F& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    std::string inner;
    if (ReadJsonValue(*it, out, inner)) return true;
    error = std::string("field '") + key + "' " + inner;
    return false;
}

template <class F>
void jsoncodec::FieldReader::operator()(const char* key, F& field) {
    if (_ok) _ok = ReadJsonKey(_object, key, field, _error);
}

// The record's compact JSON text.
template <class T>
std::string WriteJsonText(const T& value) {
    return engine::dumpJson(WriteJsonValue(value));
}

}  // namespace bix
