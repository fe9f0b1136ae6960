/*
 * Converts 32-bit integers to and from decimal text, counts its characters, wraps counters and
 * draws random set bits. Text output goes through magnitude for an unsigned value, digitCount for
 * the width and writeDigits for the characters; Fill and FillPositive differ only in whether a
 * sign is written. ToStringFast answers 0 to 999 from a shared table that is built on first use
 * and not changed afterwards.
 */
#include "framework/extensions/IntExtension.h"

#include <array>
#include <sstream>
#include <stdexcept>

#include "framework/extensions/RandomSource.h"
#include "framework/extensions/StringExtension.h"

namespace bix {
namespace {

const std::array<std::string, 1000>& intCache() {
    static const std::array<std::string, 1000> cache = [] {
        std::array<std::string, 1000> texts;
        for (int k = 0; k < 1000; ++k) texts[static_cast<std::size_t>(k)] = std::to_string(k);
        return texts;
    }();
    return cache;
}

// Digit count of a magnitude, decided by comparisons only.
int digitCount(std::uint32_t v) noexcept {
    // Dividing first separates nine digits from ten: 4294967295 / 100000000 is 42, above 9, so the
    // count is 10.
    if (v > 99999999u) return v / 100000000u > 9u ? 10 : 9;
    if (v >= 10000u) {
        const std::uint32_t high = v / 10000u;
        return 4 + (high >= 1000u ? 4 : high >= 100u ? 3 : high >= 10u ? 2 : 1);
    }
    return v >= 1000u ? 4 : v >= 100u ? 3 : v >= 10u ? 2 : 1;
}

std::uint32_t magnitude(int i) noexcept {
    // Negating in unsigned arithmetic keeps the most negative value defined.
    return i < 0 ? 0u - static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(i);
}

int writeDigits(std::uint32_t v, std::span<char> table, int index, bool negative) {
    const int n = digitCount(v);
    const int total = n + (negative ? 1 : 0);
    if (index < 0 || static_cast<std::size_t>(index) + static_cast<std::size_t>(total) > table.size()) {
        throw std::out_of_range("IntExtension::Fill: the text does not fit the character array");
    }
    if (negative) table[static_cast<std::size_t>(index++)] = '-';
    // index now points past the last digit, which is the value to return, and the digits are
    // filled in backwards from there.
    index += n;
    // Right to left, two digits per division.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* out = table.data() + index;
    // 12345 writes 45, then 23, and leaves v at 1 for the single-digit branch. A remainder r has
    // its two characters at kPairs[2r].
    while (v >= 100u) {
        const std::uint32_t pair = (v % 100u) * 2u;
        v /= 100u;
        *--out = kPairs[pair + 1];
        *--out = kPairs[pair];
    }
    if (v >= 10u) {
        *--out = kPairs[v * 2u + 1];
        *--out = kPairs[v * 2u];
    } else {
        *--out = static_cast<char>('0' + v);
    }
    return index;
}

// The k-th set bit in ascending order with k = (max(count, 1) - 1) mod (number of set bits).
template <typename U>
int randomBitOf(U bits, int width) {
    if (bits == 0) return -1;
    const int count = ExtensionRandom::Range(0, width);
    int met = 0;
    // Goes round until enough set bits are met: binary 1010 with count 3 meets positions 1, 3 and
    // 1 again, and returns 1. The zero check above is what guarantees an end.
    for (int pos = 0;; pos = (pos + 1) % width) {
        if ((bits >> pos) & U{1}) {
            ++met;
            if (met >= count && met >= 1) return pos;
        }
    }
}

}  // namespace

namespace IntExtension {

int RandomBit(int bits) { return randomBitOf(static_cast<std::uint32_t>(bits), 32); }

int IncrementCeil(int i, int max, int incrementValue, int defaultValue) {
    // Otherwise the loop's step would be zero or positive and could not bring result below max.
    // With i 9, incrementValue 3, max 10 and defaultValue 2, the sum 12 drops by 8 to 4.
    if (defaultValue >= max) throw std::invalid_argument("IncrementCeil: defaultValue must be below max");
    int result = i + incrementValue;
    while (result >= max) result += defaultValue - max;
    return result;
}

std::string ToStringFast(int number) {
    // The unsigned cast turns negatives into huge values, so one comparison rejects them too.
    if (static_cast<std::uint32_t>(number) <= 999u) return intCache()[static_cast<std::size_t>(number)];
    // The longest text, -2147483648, takes 11 characters.
    char digits[12];
    const int end = Fill(number, digits, 0);
    return std::string(digits, static_cast<std::size_t>(end));
}

std::string ToStringFast(int number, const std::locale& provider) {
    if (static_cast<std::uint32_t>(number) <= 999u) return intCache()[static_cast<std::size_t>(number)];
    std::ostringstream out;
    out.imbue(provider);
    out << number;
    return out.str();
}

std::string ToStringFast(int number, std::string_view format) { return StringExtension::Format(format, number); }

int ToInt32(std::string_view value) {
    if (value.empty()) return 0;
    const bool negative = value.front() == '-';
    std::uint32_t result = 0;
    // A lone minus sign gives 0. Other non-digits go into the sum: 1a is 1 * 10 + (97 - 48) = 59.
    for (std::size_t i = negative ? 1 : 0; i < value.size(); ++i) {
        const auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(value[i]));
        result = result * 10u + (code - 48u);
    }
    return static_cast<int>(negative ? 0u - result : result);
}

int GetLength(int i) noexcept { return digitCount(magnitude(i)) + (i < 0 ? 1 : 0); }

int GetLengthPositive(int i) noexcept { return digitCount(magnitude(i)); }

int Fill(int number, std::span<char> table, int index) {
    return writeDigits(magnitude(number), table, index, number < 0);
}

// A negative number is written without its sign, -5 as 5.
int FillPositive(int number, std::span<char> table, int index) {
    return writeDigits(magnitude(number), table, index, false);
}

std::vector<int> ToIntArray(std::span<const std::uint16_t> array) {
    return std::vector<int>(array.begin(), array.end());
}

}  // namespace IntExtension

namespace LongExtension {
int RandomBit(std::int64_t bits) { return randomBitOf(static_cast<std::uint64_t>(bits), 64); }
}  // namespace LongExtension

}  // namespace bix
