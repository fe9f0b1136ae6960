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

    FormatArg(int v) noexcept : _kind(Kind::Int32), _i(v) {}
    FormatArg(long v) noexcept : _kind(Kind::Int64), _i(v) {}
    FormatArg(long long v) noexcept : _kind(Kind::Int64), _i(v) {}
    FormatArg(float v) noexcept : _kind(Kind::Float), _d(v) {}
    FormatArg(double v) noexcept : _kind(Kind::Double), _d(v) {}
    FormatArg(bool v) noexcept : _kind(Kind::Bool), _i(v ? 1 : 0) {}
    FormatArg(std::string_view v) noexcept : _kind(Kind::Text), _s(v) {}
    FormatArg(const char* v) noexcept
        : _kind(Kind::Text), _s(v == nullptr ? std::string_view() : std::string_view(v)) {}
    FormatArg(const std::string& v) noexcept : _kind(Kind::Text), _s(v) {}

    Kind kind() const noexcept { return _kind; }
    bool isInteger() const noexcept { return _kind == Kind::Int32 || _kind == Kind::Int64; }
    std::int64_t integer() const noexcept { return _i; }
    double real() const noexcept { return _d; }
    std::string_view text() const noexcept { return _s; }

private:
    Kind _kind;
    std::int64_t _i = 0;
    double _d = 0.0;
    std::string_view _s;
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
