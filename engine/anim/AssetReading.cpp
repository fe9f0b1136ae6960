/*
 * Reads typed members out of parsed JSON and keeps the first problem met as one message with the
 * file, the place and the reason. The member readers return false only on failure: a missing
 * optional member counts as success. They write their output after the checks pass, so a caller's
 * default survives both a missing and a refused value. Callers can chain reads with && and stop at
 * the first failure.
 */
#include "engine/anim/AssetReading.h"

#include <cmath>
#include <limits>

namespace engine::anim {

bool FileReading::parse(std::string_view text, Json& out) {
    std::string why;
    if (!parseJson(text, out, why)) return fail("", "not valid JSON: " + why);
    if (!out.is_object()) return fail("", "expects an object");
    return true;
}

bool FileReading::fail(std::string_view where, std::string_view message) {
    // Later failures are ignored, so the message names the problem met first. File "a", where
    // "curve 0" and message "expects an object" give "a: curve 0: expects an object"; an empty
    // where drops the middle part.
    if (_error.empty()) {
        _error = _file;
        _error += ": ";
        if (!where.empty()) {
            _error += where;
            _error += ": ";
        }
        _error += message;
    }
    return false;
}

namespace {
// A non-object and an absent key both give nullptr, so callers treat either as a missing member.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

bool FileReading::number(const Json& object, const char* key, float& out, std::string_view where, bool required) {
    const Json* j = member(object, key);
    if (!j) return required ? fail(where, std::string("needs \"") + key + "\"") : true;
    if (!j->is_number()) return fail(where, std::string("\"") + key + "\" expects a number, not " + jsonKind(*j));
    const float v = j->get<float>();
    // A number such as 1e39 is valid JSON but too large for a float, so finiteness is checked
    // after the conversion.
    if (!std::isfinite(v)) return fail(where, std::string("\"") + key + "\" is not a finite number");
    out = v;
    return true;
}

bool FileReading::integer(const Json& object, const char* key, int& out, std::string_view where, bool required) {
    const Json* j = member(object, key);
    if (!j) return required ? fail(where, std::string("needs \"") + key + "\"") : true;
    // Unsigned and signed values are range-checked in their own 64-bit types before narrowing. 3
    // passes; 3.0 is a floating-point value and is refused, as is 2147483648.
    if (j->is_number_unsigned() && j->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())) {
        out = static_cast<int>(j->get<std::uint64_t>());
        return true;
    }
    if (j->is_number_integer() && !j->is_number_unsigned()) {
        const std::int64_t v = j->get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(v);
            return true;
        }
    }
    return fail(where, std::string("\"") + key + "\" expects a 32-bit integer");
}

bool FileReading::text(const Json& object, const char* key, std::string& out, std::string_view where, bool required) {
    const Json* j = member(object, key);
    if (!j) return required ? fail(where, std::string("needs \"") + key + "\"") : true;
    if (!j->is_string()) return fail(where, std::string("\"") + key + "\" expects a string, not " + jsonKind(*j));
    out = j->get<std::string>();
    return true;
}

bool FileReading::array(const Json& object, const char* key, const Json*& out, std::string_view where, bool required) {
    const Json* j = member(object, key);
    if (!j) return required ? fail(where, std::string("needs \"") + key + "\"") : true;
    if (!j->is_array()) return fail(where, std::string("\"") + key + "\" expects an array, not " + jsonKind(*j));
    out = j;
    return true;
}

bool FileReading::choice(const Json& object, const char* key, std::initializer_list<const char*> names, int& out,
                         std::string_view where, bool required) {
    std::string value;
    if (!text(object, key, value, where, required)) return false;
    // text() also succeeds when an optional member is missing; out must then keep its default
    // instead of being matched against the names.
    if (!member(object, key)) return true;
    int index = 0;
    for (const char* name : names) {
        if (value == name) {
            out = index;
            return true;
        }
        ++index;
    }
    return fail(where, std::string("\"") + key + "\" has no value \"" + value + "\"");
}

}  // namespace engine::anim
