#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bix {

// One argument of a composite format: an integer (32- or 64-bit), a float, a double, a truth value or a text.
class FormatArg {
public:
    enum class Kind { Int32, Int64, Float, Double, Bool, Text };

    FormatArg(int v) noexcept : kind_(Kind::Int32), i_(v) {}
    FormatArg(long v) noexcept : kind_(Kind::Int64), i_(v) {}
    FormatArg(long long v) noexcept : kind_(Kind::Int64), i_(v) {}
    FormatArg(float v) noexcept : kind_(Kind::Float), d_(v) {}
    FormatArg(double v) noexcept : kind_(Kind::Double), d_(v) {}
    FormatArg(bool v) noexcept : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    FormatArg(std::string_view v) noexcept : kind_(Kind::Text), s_(v) {}
    FormatArg(const char* v) noexcept : kind_(Kind::Text), s_(v == nullptr ? std::string_view() : std::string_view(v)) {}
    FormatArg(const std::string& v) noexcept : kind_(Kind::Text), s_(v) {}

    Kind kind() const noexcept { return kind_; }
    bool isInteger() const noexcept { return kind_ == Kind::Int32 || kind_ == Kind::Int64; }
    std::int64_t integer() const noexcept { return i_; }
    double real() const noexcept { return d_; }
    std::string_view text() const noexcept { return s_; }

private:
    Kind kind_;
    std::int64_t i_ = 0;
    double d_ = 0.0;
    std::string_view s_;
};

// Composite formatting in the invariant culture: "{index[,alignment][:format]}" items, "{{" and "}}" for
// braces. Numbers take the standard formats D, X, N, F, C, G (each with an optional precision) and custom
// patterns built of "0", "#", "," and "." with literal text around them; truth values read True and False.
// A malformed item, a missing argument or a format that does not apply throws std::invalid_argument.
void AppendCompositeFormat(std::string& out, std::string_view format, std::initializer_list<FormatArg> args);
std::string CompositeFormat(std::string_view format, std::initializer_list<FormatArg> args);

// The default text form of a float: the shortest text that reads back as the same float.
std::string FloatText(float value);

}  // namespace bix
