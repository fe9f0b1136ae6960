/*
 * Walks the format string, copying literal text and replacing each numbered brace item with its
 * argument as text. An item is split into index, alignment and pattern; plainText then serves
 * arguments that need no number formatting as a view, and formatValue builds the text of the
 * others. formatValue sends a letter with optional precision digits to a standard format and other
 * patterns to customFormat. Fixed-point and custom output both start from digitsOf, which rounds
 * first, so sign, grouping and padding work on finished decimal digits. Malformed input leaves
 * through invalid.
 */
#include "framework/core/CompositeFormat.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace bix {
namespace {

[[noreturn]] void invalid(const char* what) { throw std::invalid_argument(what); }

// Indices and alignments from 1,000,000 on are refused, as the format syntax allows no more.
constexpr std::size_t kItemLimit = 1000000;

// The magnitude of a number as whole digits and fraction digits, rounded to the given places.
struct Digits {
    std::string whole;     // no leading zeros; empty for a zero whole part
    std::string fraction;  // exactly `places` digits
    // Taken from the value before rounding, so it can be true while all digits are zero, as for
    // -0.001 at two places; callers test the digits as well.
    bool negative = false;
    bool isZero() const {
        return whole.find_first_not_of('0') == std::string::npos &&
               fraction.find_first_not_of('0') == std::string::npos;
    }
};

// Integers at scale 1 keep every digit, since a double cannot hold all 64-bit values exactly;
// other values go through a double and are rounded by fmt. 1234.567 at two places gives whole
// "1234" and fraction "57".
Digits digitsOf(const FormatArg& arg, int places, double scale = 1.0) {
    Digits d;
    if (arg.isInteger() && scale == 1.0) {
        const std::int64_t v = arg.integer();
        d.negative = v < 0;
        // Negating in unsigned arithmetic also covers the smallest 64-bit value, whose magnitude
        // of 2^63 does not fit std::int64_t.
        const std::uint64_t mag = d.negative ? 0ull - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        d.whole = mag == 0 ? std::string() : fmt::format("{}", mag);
        d.fraction.assign(static_cast<std::size_t>(places), '0');
        return d;
    }
    const double v = (arg.isInteger() ? static_cast<double>(arg.integer()) : arg.real()) * scale;
    if (!std::isfinite(v)) invalid("a number that is not finite has no fixed-point text");
    d.negative = std::signbit(v);
    const std::string text = fmt::format("{:.{}f}", std::fabs(v), places);
    const std::size_t point = text.find('.');
    d.whole = text.substr(0, point);
    if (point != std::string::npos) d.fraction = text.substr(point + 1);
    // fmt writes "0.50" for a half; its leading zero is dropped to give the empty whole part that
    // lets a '#' placeholder print nothing for zero.
    const std::size_t first = d.whole.find_first_not_of('0');
    d.whole = first == std::string::npos ? std::string() : d.whole.substr(first);
    return d;
}

std::string grouped(const std::string& whole) {
    std::string out;
    const std::size_t n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before a digit when the count from it to the end is a multiple of
        // three: in "1234567" at i = 1 (six left) and i = 4 (three left), giving "1,234,567".
        if (i != 0 && (n - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return out;
}

// "whole[.fraction]" with or without group separators; "0" for a zero whole part.
std::string fixedText(const Digits& d, bool group) {
    std::string out = d.whole.empty() ? "0" : (group ? grouped(d.whole) : d.whole);
    if (!d.fraction.empty()) out += '.' + d.fraction;
    return out;
}

// Shortest round-trip text, with the invariant culture's names of the special values and "E" exponents.
template <typename F>
std::string shortestText(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    std::string s = fmt::format("{}", v);
    for (char& c : s) {
        if (c == 'e') c = 'E';
    }
    return s;
}

// A custom numeric pattern: digit placeholders "0" and "#", one decimal point, group separators between
// integer placeholders, scaling commas right before the point, "%", quoted or escaped literals.
std::string customFormat(const FormatArg& arg, std::string_view formatText) {
    // Semicolons split the pattern only outside quotes and escapes. The last piece is pushed in
    // every case, so sections[0] exists even without a semicolon.
    std::vector<std::string_view> sections;
    {
        std::size_t start = 0;
        char quote = 0;
        for (std::size_t i = 0; i < formatText.size(); ++i) {
            const char c = formatText[i];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '\\') {
                ++i;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == ';') {
                sections.push_back(formatText.substr(start, i - start));
                start = i + 1;
            }
        }
        sections.push_back(formatText.substr(start));
    }
    const double value = arg.isInteger() ? static_cast<double>(arg.integer()) : arg.real();
    std::string_view pattern = sections[0];
    bool signFromPattern = false;
    // The negative section brings its own sign marks, so the automatic minus is switched off: -5
    // with "0;(0)" gives "(5)".
    if (sections.size() >= 2 && value < 0) {
        pattern = sections[1];
        signFromPattern = true;
    }

    // Tokens: 'd' digit placeholder, 'z' zero placeholder, '.' point, 'l' literal text.
    struct Token {
        char kind;
        std::string text;
    };
    std::vector<Token> tokens;
    bool grouping = false;
    bool percent = false;
    int scaleCommas = 0;
    bool seenPoint = false;
    bool seenPlaceholder = false;
    // Commas wait here until something later settles their meaning: a placeholder turns grouping
    // on, while the point or the end of the pattern makes each comma divide by 1000. So "#,##0"
    // groups, and "0,," turns 12345678 into "12".
    int pendingCommas = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '0' || c == '#') {
            if (pendingCommas > 0 && !seenPoint && seenPlaceholder) grouping = true;
            pendingCommas = 0;
            tokens.push_back({c == '0' ? 'z' : 'd', {}});
            seenPlaceholder = true;
        } else if (c == '.' && !seenPoint) {
            scaleCommas += pendingCommas;
            pendingCommas = 0;
            seenPoint = true;
            tokens.push_back({'.', {}});
        } else if (c == ',') {
            if (!seenPoint) ++pendingCommas;
        } else if (c == '\'' || c == '"') {
            const std::size_t end = pattern.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            tokens.push_back({'l', std::string(pattern.substr(i + 1, stop - i - 1))});
            i = stop;
        } else if (c == '\\') {
            if (i + 1 < pattern.size()) tokens.push_back({'l', std::string(1, pattern[++i])});
        } else {
            if (c == '%') percent = true;
            tokens.push_back({'l', std::string(1, c)});
        }
    }
    if (!seenPoint) scaleCommas += pendingCommas;

    std::size_t pointAt = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == '.') {
            pointAt = i;
            break;
        }
    }
    // fracMax is the number of places to round to. fracMin ends as the position of the last '0',
    // so a '#' before that one is required too: "0.0#0#" gives 4 and 3.
    int fracMax = 0;
    int fracMin = 0;
    for (std::size_t i = pointAt; i < tokens.size(); ++i) {
        if (tokens[i].kind == 'd' || tokens[i].kind == 'z') {
            ++fracMax;
            if (tokens[i].kind == 'z') fracMin = fracMax;
        }
    }
    // From the first '0' on, a '#' counts as a required digit as well: "#0#" needs two, so 5 is
    // written "05".
    int minWhole = 0;
    bool zeroSeen = false;
    for (std::size_t i = 0; i < pointAt; ++i) {
        if (tokens[i].kind == 'z') zeroSeen = true;
        if (zeroSeen && (tokens[i].kind == 'z' || tokens[i].kind == 'd')) ++minWhole;
    }

    // Scaling comes before rounding, so the places kept are those of the scaled value: 0.256 with
    // "0.0%" becomes 25.6 and is written "25.6%".
    double scale = percent ? 100.0 : 1.0;
    for (int k = 0; k < scaleCommas; ++k) scale /= 1000.0;
    Digits d = digitsOf(arg, fracMax, scale);
    std::string whole = d.whole;
    while (static_cast<int>(whole.size()) < minWhole) whole.insert(whole.begin(), '0');
    std::string fraction = d.fraction;
    while (static_cast<int>(fraction.size()) > fracMin && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    // Integer part, right to left: each placeholder takes one digit, the leftmost one takes the rest.
    std::size_t firstPlaceholder = pointAt;
    for (std::size_t i = 0; i < pointAt; ++i) {
        if (tokens[i].kind == 'd' || tokens[i].kind == 'z') {
            firstPlaceholder = i;
            break;
        }
    }
    std::string integerOut;
    std::size_t remaining = whole.size();
    int emitted = 0;
    // Puts the last unused digit in front, preceded by a comma once a group of three is complete.
    // It reads whole[remaining - 1], so callers must check that remaining is above zero.
    auto emitDigit = [&](std::string& into) {
        if (grouping && emitted > 0 && emitted % 3 == 0) into.insert(into.begin(), ',');
        into.insert(into.begin(), whole[--remaining]);
        ++emitted;
    };
    // 1234567 with "#,##0" gives 7, 6 and 5 to the three right placeholders, and the leftmost
    // takes 4, 3, 2 and 1. Literals keep their place among the digits: "000-0000" turns 5551234
    // into "555-1234".
    for (std::size_t i = pointAt; i-- > 0;) {
        const Token& t = tokens[i];
        if (t.kind == 'l') {
            integerOut.insert(0, t.text);
        } else if (i == firstPlaceholder) {
            while (remaining > 0) emitDigit(integerOut);
        } else if (remaining > 0) {
            emitDigit(integerOut);
        }
    }
    std::string fractionOut;
    std::size_t next = 0;
    for (std::size_t i = pointAt + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == 'l') {
            fractionOut += t.text;
        } else if (next < fraction.size()) {
            fractionOut += fraction[next++];
        }
    }
    std::string out;
    // Tested on the digits left after rounding, so -0.001 with "0.00" gets no minus. The minus
    // goes ahead of leading literals: -5 with "$0" gives "-$5".
    const bool nonzero =
        whole.find_first_not_of('0') != std::string::npos || fraction.find_first_not_of('0') != std::string::npos;
    if (d.negative && nonzero && !signFromPattern) out += '-';
    out += integerOut;
    if (!fraction.empty()) out += '.';
    out += fractionOut;
    return out;
}

// Gives fallback for a bare letter and -1 when a non-digit follows the letter, which formatValue
// takes as the sign of a custom pattern; "N2" gives 2.
int precisionOf(std::string_view pattern, int fallback) {
    if (pattern.size() <= 1) return fallback;
    int p = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        if (pattern[i] < '0' || pattern[i] > '9') return -1;
        p = p * 10 + (pattern[i] - '0');
        if (p > 99) invalid("a format precision must be below 100");
    }
    return p;
}

// Room for the digits of any integer.
using Digits24 = std::array<char, 24>;

// The text of an argument written as it stands: a text, a truth value, an integer without a
// pattern (its digits put in `digits`); nullopt for an argument that needs formatting.
std::optional<std::string_view> plainText(const FormatArg& arg, std::string_view pattern, Digits24& digits) {
    if (arg.kind() == FormatArg::Kind::Text) return arg.text();
    if (arg.kind() == FormatArg::Kind::Bool) return arg.integer() != 0 ? "True" : "False";
    if (arg.isInteger() && pattern.empty()) {
        // The longest 64-bit integer takes 20 characters with its sign, so written.size stays
        // within the buffer. The returned view points into digits, which must outlive it.
        const auto written = fmt::format_to_n(digits.data(), digits.size(), "{}", arg.integer());
        return std::string_view(digits.data(), written.size);
    }
    return std::nullopt;
}

std::string formatValue(const FormatArg& arg, std::string_view pattern) {
    Digits24 digits;
    if (const std::optional<std::string_view> plain = plainText(arg, pattern, digits)) return std::string(*plain);

    // Clearing bit 0x20 turns an ASCII letter to upper case. Patterns that start with another
    // character never reach the switch, so the value is not used for them.
    const char letter = pattern.empty() ? 'G' : static_cast<char>(pattern[0] & ~0x20);
    const bool standard =
        pattern.empty() || (((pattern[0] | 0x20) >= 'a' && (pattern[0] | 0x20) <= 'z') && precisionOf(pattern, 0) >= 0);
    if (!standard) return customFormat(arg, pattern);

    switch (letter) {
        case 'G': {
            if (pattern.size() > 1 && precisionOf(pattern, 0) > 0)
                invalid("a precision for the general format is not supported");
            if (arg.isInteger()) return fmt::format("{}", arg.integer());
            // real() holds the float widened to double; without the cast back, 0.1f would be
            // written as 0.10000000149011612.
            if (arg.kind() == FormatArg::Kind::Float) return shortestText(static_cast<float>(arg.real()));
            return shortestText(arg.real());
        }
        case 'D': {
            if (!arg.isInteger()) invalid("the format D applies to integers only");
            const Digits d = digitsOf(arg, 0);
            std::string whole = d.whole.empty() ? "0" : d.whole;
            const int width = precisionOf(pattern, 0);
            while (static_cast<int>(whole.size()) < width) whole.insert(whole.begin(), '0');
            return (d.negative ? "-" : "") + whole;
        }
        case 'X': {
            if (!arg.isInteger()) invalid("the format X applies to integers only");
            const bool upper = pattern[0] == 'X';
            // Going through 32 bits drops the sign extension of the 64-bit storage, so an Int32 of
            // -1 gives eight F digits, not sixteen.
            const auto bitsOf = arg.kind() == FormatArg::Kind::Int32
                                    ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(arg.integer()))
                                    : static_cast<std::uint64_t>(arg.integer());
            std::string hex = upper ? fmt::format("{:X}", bitsOf) : fmt::format("{:x}", bitsOf);
            const int width = precisionOf(pattern, 0);
            while (static_cast<int>(hex.size()) < width) hex.insert(hex.begin(), '0');
            return hex;
        }
        case 'F':
        case 'N':
        case 'C': {
            const Digits d = digitsOf(arg, precisionOf(pattern, 2));
            const std::string body = fixedText(d, letter != 'F');
            // A value that rounds to zero loses its sign, so -0.001 with "F2" gives "0.00". The
            // currency format marks a negative value with parentheses instead of a minus.
            const bool minus = d.negative && !d.isZero();
            if (letter == 'C') return minus ? "(\u00A4" + body + ")" : "\u00A4" + body;
            return (minus ? "-" : "") + body;
        }
        default:
            invalid("unsupported standard number format");
    }
}

}  // namespace

std::string FloatText(float value) { return shortestText(value); }

// Text is appended as the scan goes, so when a later item throws, out keeps what was written
// before it.
void AppendCompositeFormat(std::string& out, std::string_view format, std::initializer_list<FormatArg> args) {
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            invalid("Input string was not in a correct format: a lone '}'");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // The item ends at the first '}', so a pattern cannot contain one, not even between
        // quotes.
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) invalid("Input string was not in a correct format: an unclosed '{'");
        const std::string_view item = format.substr(i + 1, close - i - 1);
        i = close + 1;

        std::size_t p = 0;
        std::size_t index = 0;
        if (p >= item.size() || item[p] < '0' || item[p] > '9')
            invalid("Input string was not in a correct format: no index");
        while (p < item.size() && item[p] >= '0' && item[p] <= '9') {
            index = index * 10 + static_cast<std::size_t>(item[p++] - '0');
            // Tested after each digit, so a long run of digits stops before index can overflow.
            if (index >= kItemLimit) invalid("Input string was not in a correct format: the index is too large");
        }
        int alignment = 0;
        if (p < item.size() && item[p] == ',') {
            ++p;
            // A minus asks for left alignment and is kept as a negative number: 42 gets three
            // spaces before it with "{0,5}" and three after it with "{0,-5}".
            const bool left = p < item.size() && item[p] == '-';
            if (left) ++p;
            if (p >= item.size() || item[p] < '0' || item[p] > '9')
                invalid("Input string was not in a correct format: no alignment");
            while (p < item.size() && item[p] >= '0' && item[p] <= '9') {
                alignment = alignment * 10 + (item[p++] - '0');
                if (alignment >= static_cast<int>(kItemLimit))
                    invalid("Input string was not in a correct format: the alignment is too large");
            }
            if (left) alignment = -alignment;
        }
        std::string_view pattern;
        if (p < item.size()) {
            if (item[p] != ':') invalid("Input string was not in a correct format");
            pattern = item.substr(p + 1);
        }
        if (index >= args.size()) invalid("Index (zero based) must be less than the size of the argument list");
        // Texts, truth values and plain integers are written without a text of their own in between.
        const FormatArg& arg = *(args.begin() + index);
        // text may point into digits, into formatted or at the argument's own characters, so both
        // buffers are declared here to live until the append below.
        Digits24 digits;
        std::string formatted;
        std::string_view text;
        if (const std::optional<std::string_view> plain = plainText(arg, pattern, digits)) {
            text = *plain;
        } else {
            formatted = formatValue(arg, pattern);
            text = formatted;
        }
        // Compared before subtracting, because the sizes are unsigned and a text longer than the
        // alignment would wrap to a huge padding; such a text is written in full.
        const auto pad = static_cast<std::size_t>(std::abs(alignment)) > text.size()
                             ? static_cast<std::size_t>(std::abs(alignment)) - text.size()
                             : 0u;
        if (alignment > 0) out.append(pad, ' ');
        out += text;
        if (alignment < 0) out.append(pad, ' ');
    }
}

std::string CompositeFormat(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    AppendCompositeFormat(out, format, args);
    return out;
}

}  // namespace bix
