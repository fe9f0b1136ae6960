#include "engine/core/Json.h"

namespace engine {

namespace {
struct TooDeep {};
}  // namespace

bool parseJson(std::string_view text, Json& out, std::string& error, int maxDepth) {
    try {
        bool tooDeep = false;
        Json::parser_callback_t limit = [&](int depth, Json::parse_event_t, Json&) {
            if (depth > maxDepth) tooDeep = true;
            if (tooDeep) throw TooDeep{};
            return true;
        };
        out = Json::parse(text.begin(), text.end(), limit, true, false);
        return true;
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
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
