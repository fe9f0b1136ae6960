#pragma once

// The engine's JSON value: object keys keep their insertion order (a key given twice keeps its
// first place and its last value), and finding or adding one costs the same in any size of object;
// floats are 32-bit so that they are written in their shortest round-trip form (0.1f is "0.1");
// output is compact.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/IndexedOrderedMap.h"

namespace engine {

using Json =
    nlohmann::basic_json<IndexedOrderedMap, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Parses text; on failure returns false and a one-line reason. Never throws. Nesting deeper
// than maxDepth is refused.
bool parseJson(std::string_view text, Json& out, std::string& error, int maxDepth = 64);
// Compact text, no spaces.
std::string dumpJson(const Json& value);
// A short name of the value's kind for messages ("a number", "an object" ...).
const char* jsonKind(const Json& value);

}  // namespace engine
