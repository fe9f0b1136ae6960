#include "engine/core/Json.h"

namespace engine {

namespace {

// Builds the value as the plain parser does and counts the containers open around each value and
// key, stopping at the first one deeper than the limit. Depth is the number of enclosing arrays
// and objects: a top-level scalar is at depth 0, the members of a top-level object at depth 1.
// The parser's callback would give the same depths, but keeping a callback puts the library on a
// path that scans a container's members again each time one of them ends.
class DepthLimitedBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    DepthLimitedBuilder(Json& out, int maxDepth) : _dom(out, true), _maxDepth(maxDepth) {}

    bool tooDeep() const { return _tooDeep; }

    bool null() { return fits() && _dom.null(); }
    bool boolean(bool v) { return fits() && _dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return fits() && _dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return fits() && _dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return fits() && _dom.number_float(v, s); }
    bool string(Json::string_t& v) { return fits() && _dom.string(v); }
    bool binary(Json::binary_t& v) { return fits() && _dom.binary(v); }
    bool key(Json::string_t& v) { return fits() && _dom.key(v); }
    bool start_object(std::size_t n) { return open() && _dom.start_object(n); }
    bool start_array(std::size_t n) { return open() && _dom.start_array(n); }
    bool end_object() { return close() && _dom.end_object(); }
    bool end_array() { return close() && _dom.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        return _dom.parse_error(position, token, e);  // throws e
    }

private:
    bool fits() {
        if (_depth > _maxDepth) _tooDeep = true;
        return !_tooDeep;
    }
    bool open() {
        if (!fits()) return false;
        ++_depth;
        return true;
    }
    bool close() {
        --_depth;
        return true;
    }

    Dom _dom;
    int _maxDepth;
    int _depth = 0;
    bool _tooDeep = false;
};

}  // namespace

bool parseJson(std::string_view text, Json& out, std::string& error, int maxDepth) {
    try {
        Json value;
        DepthLimitedBuilder builder(value, maxDepth);
        // Strict: nothing but white space may follow the value; comments are not allowed.
        const bool complete =
            Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, false);
        if (complete) {
            out = std::move(value);
            return true;
        }
        error = builder.tooDeep() ? "nested deeper than " + std::to_string(maxDepth) + " levels" : "not valid JSON";
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    out = Json();
    return false;
}

std::string dumpJson(const Json& value) {
    // Invalid UTF-8 in strings is replaced rather than thrown about.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* jsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a truth value";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

}  // namespace engine
