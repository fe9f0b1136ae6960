/*
 * Holds the parts of record reading and writing that need no templates: strict number conversion,
 * range checks, the wording of refusals and the default contexts. The read helpers return false
 * with a reason and leave their target untouched. Reader passes that reason to
 * ReadContext::problem(), which counts it, remembers the field and hands one finished line to
 * report().
 */
#include "engine/core/Record.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

// Reader handles a JSON null before asking, so with this default empty references still read and
// only real ones are refused.
EngineObject* ReadContext::resolveObject(const Json&, std::string& error) {
    error = "object references cannot be read here";
    return nullptr;
}

std::shared_ptr<Asset> ReadContext::resolveAsset(const Json&, const std::type_info&, std::string& error) {
    error = "asset references cannot be read here";
    return nullptr;
}

// With nullptr here, a reference to an object of the wrong type ends as a type error in Reader.
EngineObject* ReadContext::componentOf(EngineObject*, bool (*)(EngineObject*)) { return nullptr; }

// With where "a", field "Health" and message "is out of range" the line is "a: field 'Health' is
// out of range". An empty field name, used for a whole value, is counted but not remembered.
void ReadContext::problem(std::string_view field, std::string_view message) {
    ++problems;
    if (!field.empty() && !refused(field)) _refused.emplace_back(field);
    std::string line = where;
    if (!field.empty()) line += (line.empty() ? "" : ": ") + std::string("field '") + std::string(field) + "'";
    line += (line.empty() ? "" : " ") + std::string(message);
    report(line);
}

bool ReadContext::refused(std::string_view field) const {
    return std::find(_refused.begin(), _refused.end(), field) != _refused.end();
}

void ReadContext::report(const std::string& line) { Log::warning(line); }

bool Within::admits(double value) const {
    if (value == 0.0 && zeroAllowed) return true;
    // The upper bound is always included: (0, 10] takes 10 and refuses 0. The finite test matters
    // when a bound is itself infinite.
    return std::isfinite(value) && (minIncluded ? value >= min : value > min) && value <= max;
}

std::string Within::text() const {
    return std::string(minIncluded ? "[" : "(") + record::numberText(min) + ", " + record::numberText(max) + "]";
}

namespace record {

std::string numberText(double value) {
    char text[32];
    // As a float: the shortest text that reads back to what the field holds.
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, static_cast<float>(value), std::chars_format::general);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// For 0.5 against [1, 10] with zero allowed and "1" kept: "is 0.5, outside [1, 10] (or 0); keeps
// 1".
std::string refusal(double refused, const Within& range, const std::string& kept) {
    std::string line = (kept.empty() ? "holds " : "is ") + numberText(refused) + ", outside " + range.text();
    if (range.zeroAllowed) line += " (or 0)";
    line += kept.empty() ? "; keeps the value it had" : "; keeps " + kept;
    return line;
}

}  // namespace record

Json WriteContext::nameObject(const EngineObject*) { return nullptr; }
Json WriteContext::nameAsset(const std::shared_ptr<Asset>& asset) {
    // An asset without a path has no name a file could use, so it is written as null and reads
    // back as an empty reference.
    if (!asset || asset->assetPath().empty()) return nullptr;
    Json j = Json::object();
    j["asset"] = asset->assetPath();
    return j;
}

namespace record {

bool readFloat(const Json& j, float& out, std::string& error) {
    if (!j.is_number()) {
        error = std::string("expects a number, not ") + jsonKind(j);
        return false;
    }
    out = j.get<float>();
    return true;
}

bool readInteger(const Json& j, std::int64_t min, std::int64_t max, std::int64_t& out, std::string& error) {
    std::int64_t v = 0;
    // is_number_integer() holds for unsigned numbers too, so they are excluded here and compared
    // as unsigned below.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        v = j.get<std::int64_t>();
    } else if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        // Checked before the cast, which would turn values above the signed 64-bit maximum
        // negative.
        if (u > static_cast<std::uint64_t>(max)) {
            error = "is out of range";
            return false;
        }
        v = static_cast<std::int64_t>(u);
    } else if (j.is_number_float()) {
        const float f = j.get<float>();
        // Takes 2.0 and refuses 2.5; the negated comparison refuses NaN as well.
        if (!(std::floor(f) == f) || f < static_cast<float>(min) || f > static_cast<float>(max)) {
            error = "expects a whole number";
            return false;
        }
        v = static_cast<std::int64_t>(f);
    } else {
        error = std::string("expects a whole number, not ") + jsonKind(j);
        return false;
    }
    // Also catches what the float comparison lets through: for a 32-bit field the maximum
    // 2147483647 rounds to 2147483648 as a float, so 2147483648.0 gets this far.
    if (v < min || v > max) {
        error = "is out of range";
        return false;
    }
    out = v;
    return true;
}

bool readUnsigned(const Json& j, std::uint64_t max, std::uint64_t& out, std::string& error) {
    std::int64_t v = 0;
    // Compared directly in 64 bits, because readInteger() cannot return values above the signed
    // maximum.
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > max) {
            error = "is out of range";
            return false;
        }
        out = u;
        return true;
    }
    // Negative, fractional and non-number input goes through readInteger() with a minimum of 0, so
    // -1 is out of range and 7.0 reads as 7. Without the cap, the largest unsigned maximum would
    // become -1 in the signed argument.
    const std::uint64_t capped =
        std::min<std::uint64_t>(max, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (!readInteger(j, 0, static_cast<std::int64_t>(capped), v, error)) return false;
    out = static_cast<std::uint64_t>(v);
    return true;
}

bool readFloatKeys(const Json& j, std::initializer_list<std::pair<const char*, float*>> keys, std::string& error) {
    if (!j.is_object()) {
        error = std::string("expects an object, not ") + jsonKind(j);
        return false;
    }
    // Values are gathered here first, so a bad key changes no target: (5, 6) stays whole on a bad
    // "y", while {"x": 1} alone gives (1, 6). The array bounds the list to four keys.
    float values[4] = {};
    int i = 0;
    for (const auto& [key, target] : keys) {
        values[i] = *target;
        auto it = j.find(key);
        if (it != j.end() && !readFloat(*it, values[i], error)) {
            error = std::string("key '") + key + "' " + error;
            return false;
        }
        ++i;
    }
    i = 0;
    // Relies on visiting the keys in the same order as the first loop.
    for (const auto& [key, target] : keys) *target = values[i++];
    return true;
}

}  // namespace record
}  // namespace engine
