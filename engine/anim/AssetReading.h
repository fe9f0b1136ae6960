#pragma once

// Strict reading of the animation files: a wrong kind or an unknown name refuses the whole file,
// with a reason that names the file and where in it the problem is.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Json.h"

namespace engine::anim {

class FileReading {
public:
    explicit FileReading(std::string file) : _file(std::move(file)) {}

    // Parses the text into an object; false when it is no JSON object.
    bool parse(std::string_view text, Json& out);
    // Records the first problem; always false, so callers can `return fail(...)`.
    bool fail(std::string_view where, std::string_view message);
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }
    const std::string& file() const { return _file; }

    // A member of an object. A missing optional member keeps `out` and is no failure.
    bool number(const Json& object, const char* key, float& out, std::string_view where, bool required = false);
    bool integer(const Json& object, const char* key, int& out, std::string_view where, bool required = false);
    bool text(const Json& object, const char* key, std::string& out, std::string_view where, bool required = false);
    bool array(const Json& object, const char* key, const Json*& out, std::string_view where, bool required = false);
    // A string member that must be one of the names; `out` gets its index.
    bool choice(const Json& object, const char* key, std::initializer_list<const char*> names, int& out,
                std::string_view where, bool required = false);

private:
    std::string _file;
    std::string _error;
};

}  // namespace engine::anim
