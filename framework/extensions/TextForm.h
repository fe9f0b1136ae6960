#pragma once

#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/core/CompositeFormat.h"

namespace bix {

// The text form of a value as the collection helpers print it: texts as they are, numbers and truth
// values in the invariant culture's default form, other values through their ToString() or operator<<.
template <typename T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                         std::is_same_v<T, double> || std::is_same_v<T, long> || std::is_same_v<T, long long>) {
        return CompositeFormat("{0}", {value});
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (requires {
                             { value.ToString() } -> std::convertible_to<std::string>;
                         }) {
        return value.ToString();
    } else if constexpr (requires { value->ToString(); }) {
        return value == nullptr ? std::string() : std::string(value->ToString());
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

}  // namespace bix
