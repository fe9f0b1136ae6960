/*
 * Turns JSON text into a Json value in two stages: a scan against the caller's limits, then the
 * parser, which runs only if the scan passes. Both stages report a refusal through the same error
 * string, which success leaves untouched. The two functions at the end hand the header's templates
 * one shared engine context each for writing and reading plain values.
 */
#include "data/storage/JsonCodec.h"

#include <vector>

namespace bix {

namespace {

struct Open {
    bool object;
    std::size_t members;  // separators at its level, plus one
};

// One pass over the text: nesting depth and the members of each open object or array. Brackets
// inside strings do not count; malformed text is left to the parser, which sees only text that is
// within bounds.
bool CheckBounds(std::string_view text, std::string& error, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        error = "is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }
    std::vector<Open> members;
    // The depth check below keeps the stack within maxDepth entries, so this one allocation is
    // enough.
    members.reserve(static_cast<std::size_t>(limits.maxDepth) + 1);
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash shields just the next character: in "a\"]" the escaped quote does not
            // end the string, so the bracket is still text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                // Tested before the push: with maxDepth 32, the 33rd bracket open at once is
                // refused.
                if (members.size() >= static_cast<std::size_t>(limits.maxDepth)) {
                    error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
                    return false;
                }
                members.push_back({c == '{', 1});
                break;
            case '}':
            case ']':
                // Either closer pops whichever kind is open, and a stray one is ignored; the
                // parser rejects such text.
                if (!members.empty()) members.pop_back();
                break;
            case ',':
                if (members.empty()) break;
                // The count starts at 1 and grows per comma: with maxItems 2, the second comma of
                // [1,2,3] makes it 3 and fails.
                if (Open& open = members.back(); ++open.members > (open.object ? limits.maxKeys : limits.maxItems)) {
                    error = open.object ? "holds an object of more than " + std::to_string(limits.maxKeys) + " keys"
                                        : "holds an array of more than " + std::to_string(limits.maxItems) + " items";
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

bool ParseBoundedJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits) {
    // Cleared first, so text refused by the scan leaves null here, not the caller's earlier value.
    out = Json();
    if (!CheckBounds(text, error, limits)) return false;
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    out = Json();
    return false;
}

namespace jsoncodec {

engine::WriteContext& NoNames() {
    // Built at the first call and then shared by all callers, so any state left in it carries over
    // to the next write.
    static engine::WriteContext context;
    return context;
}

engine::ReadContext& NoReferences() {
    static engine::ReadContext context;
    return context;
}

}  // namespace jsoncodec
}  // namespace bix
