/*
 * Turns floats into decimal text in two ways. Fill rounds to thousandths, drops trailing zeros and
 * writes into the caller's characters, while ToStringFast cuts off surplus places, keeps a fixed
 * number of decimals and returns a string. Both split the number into a whole part, written by the
 * integer helpers, and a scaled fraction.
 */
#include "framework/extensions/FloatExtension.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/extensions/IntExtension.h"

namespace bix::FloatExtension {
namespace {

// Built once, on first use. The entries hold no leading zeros (5 is ".5"), so the reader has to
// pad them.
const std::array<std::string, 1000>& decimalCache() {
    static const std::array<std::string, 1000> cache = [] {
        std::array<std::string, 1000> texts;
        for (int k = 0; k < 1000; ++k) texts[static_cast<std::size_t>(k)] = "." + std::to_string(k);
        return texts;
    }();
    return cache;
}

}  // namespace

int Fill(float number, std::span<char> table, int index) {
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(std::fabs(number) < 2147483648.0f)) {
        throw std::out_of_range("FloatExtension::Fill: the magnitude does not fit a 32-bit integer");
    }
    if (number < 0.0f) {
        if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
            throw std::out_of_range("FloatExtension::Fill: the text does not fit the character array");
        }
        table[static_cast<std::size_t>(index++)] = '-';
        number = -number;
    }
    auto whole = static_cast<std::int64_t>(number);
    const float fraction = (number - static_cast<float>(whole)) * 1000.0f;
    // In the default rounding mode ties go to the even neighbour: 0.0625 scales to 62.5 and
    // becomes 62.
    auto thousandths = static_cast<int>(std::nearbyint(fraction));
    // A fraction that rounds up to a full unit carries over: 2.9996 gives 1000 thousandths and is
    // written as 3.
    if (thousandths >= 1000) {
        ++whole;
        thousandths = 0;
    }
    const char decimals[3] = {static_cast<char>('0' + thousandths / 100),
                              static_cast<char>('0' + thousandths / 10 % 10),
                              static_cast<char>('0' + thousandths % 10)};
    // Cuts zeros from the right only: 12.05 has the decimals 050, of which 05 stay. If none stay,
    // the point is left out too.
    int written = 3;
    while (written > 0 && decimals[written - 1] == '0') --written;
    const int wholeDigits = IntExtension::GetLengthPositive(static_cast<int>(whole));
    // The remaining length is checked as a whole before any digit is written; only the minus may
    // already be in the table when this throws.
    const std::size_t need =
        static_cast<std::size_t>(wholeDigits) + (written > 0 ? 1u + static_cast<std::size_t>(written) : 0u);
    if (index < 0 || static_cast<std::size_t>(index) + need > table.size()) {
        throw std::out_of_range("FloatExtension::Fill: the text does not fit the character array");
    }
    // whole can reach 2^31 only through the rounding carry; the digits of 2147483648 are written by hand.
    if (whole > std::numeric_limits<int>::max()) {
        const char text[] = "2147483648";
        for (char c : std::string_view(text)) table[static_cast<std::size_t>(index++)] = c;
    } else {
        index = IntExtension::FillPositive(static_cast<int>(whole), table, index);
    }
    if (written > 0) {
        table[static_cast<std::size_t>(index++)] = '.';
        for (int d = 0; d < written; ++d) table[static_cast<std::size_t>(index++)] = decimals[d];
    }
    return index;
}

std::string ToStringFast(float number, int precision) {
    const double a = std::fabs(static_cast<double>(number));
    const double w = std::floor(a);
    // precision is a multiplier, not a count of places: 3.0625 with 100 gives 6.25, cut to 6. The
    // largest possible k, 99, sets two places, so the text is 3.06.
    const auto k = static_cast<long long>(std::floor((a - w) * precision));
    const int places = precision > 1 ? IntExtension::GetLengthPositive(precision - 1) : 1;

    std::string result;
    if (number < 0.0f) result += '-';
    if (w <= static_cast<double>(std::numeric_limits<int>::max())) {
        result += IntExtension::ToStringFast(static_cast<int>(w));
    } else {
        result += fmt::format("{:.0f}", w);
    }
    // The cached ".k" serves when k needs no zeros between the point and its digits.
    const bool cached = k >= 0 && k <= 999;
    // Held in a named local because digits may view it until the end of the function.
    const std::string general = cached ? std::string() : std::to_string(k);
    const std::string_view digits =
        cached ? std::string_view(decimalCache()[static_cast<std::size_t>(k)]).substr(1) : std::string_view(general);
    // The cached point is skipped above so that the padding zeros can go between the point and the
    // digits.
    result += '.';
    for (int pad = static_cast<int>(digits.size()); pad < places; ++pad) result += '0';
    result += digits;
    return result;
}

}  // namespace bix::FloatExtension
