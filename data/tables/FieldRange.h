#pragma once

// The sane ranges of the number fields of a JSON-backed record, one table per record type: a
// value outside its range (not finite, below the floor, above the ceiling, or 0 where 0 is
// refused) is reported in one line naming the table, the field and the value, and the field
// takes the value of the record the read one stands in for: the shipped table behind an
// override file, the defaults behind the shipped table.

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace bix {

struct FieldRange {
    std::string_view field;  // the JSON key
    double min;
    double max;
    bool zeroAllowed;

    bool Admits(double value) const {
        return std::isfinite(value) && value >= min && value <= max && (zeroAllowed || value != 0.0);
    }
};

// A record type without ranged fields.
inline constexpr std::span<const FieldRange> Unranged{};

namespace tableload {

// Where values outside their ranges were read, for the report.
struct RangeReport {
    std::string_view where;
    // An override file, whose values give way to the shipped table's; else the shipped table,
    // whose values give way to the defaults.
    bool overrideFile = false;
    // The entry's object, in a table of entries.
    std::optional<std::int32_t> objectID;

    // A value put back to the stand-in's.
    void Kept(const FieldRange& range, const std::string& value, const std::string& kept) const;
    // A value whose entry is left out: the stand-in has no entry for its object.
    void LeftOut(const FieldRange& range, const std::string& value) const;
};

// The shortest text that reads back to the number.
std::string NumberText(float value);
std::string NumberText(std::int64_t value);

template <class F>
std::string FieldText(F value) {
    if constexpr (std::is_floating_point_v<F>)
        return NumberText(static_cast<float>(value));
    else
        return NumberText(static_cast<std::int64_t>(value));
}

// Calls check(range, field) for each number field of a record that has a range.
template <class Check>
class RangedFields {
public:
    RangedFields(std::span<const FieldRange> ranges, Check& check) : _ranges(ranges), _check(check) {}
    template <class F>
    void operator()(const char* key, F& field) {
        if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>)
            for (const FieldRange& range : _ranges)
                if (range.field == key) _check(range, field);
    }

private:
    std::span<const FieldRange> _ranges;
    Check& _check;
};

// Finds a record's field of one key and type.
template <class F>
class FieldNamed {
public:
    explicit FieldNamed(std::string_view key) : _key(key) {}
    template <class G>
    void operator()(const char* key, G& field) {
        if constexpr (std::is_same_v<F, G>)
            if (_key == key) found = &field;
    }
    const F* found = nullptr;

private:
    std::string_view _key;
};

// Puts each field of the record that lies outside its range back to the stand-in's value and
// reports it. standIn() gives the record to take the values from (read when first needed), or
// nullptr when there is none: then the result is false and the caller leaves the record out.
template <class R, class StandIn>
bool KeepInRange(R& record, std::span<const FieldRange> ranges, StandIn& standIn, const RangeReport& report) {
    bool kept = true;
    auto check = [&](const FieldRange& range, auto& field) {
        using F = std::remove_reference_t<decltype(field)>;
        if (range.Admits(static_cast<double>(field))) return;
        FieldNamed<F> shipped(range.field);
        // fields() only visits; the stand-in is not changed.
        if (const R* from = standIn()) const_cast<R*>(from)->fields(shipped);
        if (shipped.found == nullptr) {
            report.LeftOut(range, FieldText(field));
            kept = false;
            return;
        }
        const std::string value = FieldText(field);
        field = *shipped.found;
        report.Kept(range, value, FieldText(field));
    };
    RangedFields<decltype(check)> visitor(ranges, check);
    record.fields(visitor);
    return kept;
}

}  // namespace tableload
}  // namespace bix
