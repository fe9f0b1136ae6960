#pragma once

#include <cstdint>
#include <locale>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bix {

// Bit and flag operations, digit counting and allocation-free decimal text of 32-bit integers.
namespace IntExtension {

constexpr int AddBit(int flags, int bitIndex) noexcept {
    return static_cast<int>(static_cast<std::uint32_t>(flags) | (1u << (bitIndex & 31)));
}
constexpr int RemoveBit(int flags, int bitIndex) noexcept {
    return static_cast<int>(static_cast<std::uint32_t>(flags) & ~(1u << (bitIndex & 31)));
}
constexpr bool HasBit(int flags, int bitIndex) noexcept {
    return (static_cast<std::uint32_t>(flags) & (1u << (bitIndex & 31))) != 0;
}
constexpr int AddFlag(int flags, int flag) noexcept { return flags | flag; }
constexpr int RemoveFlag(int flags, int flag) noexcept { return flags & ~flag; }
constexpr bool HasFlag(int flags, int flag) noexcept { return (flags & flag) != 0; }

// Position of one set bit drawn at random; -1 for 0.
int RandomBit(int bits);

// i + incrementValue, continuing from defaultValue whenever it reaches max (defaultValue must be below max).
int IncrementCeil(int i, int max, int incrementValue = 1, int defaultValue = 0);

// Decimal text; 0..999 come from a table built once. Every result fits the short-string buffer, so no
// call allocates.
std::string ToStringFast(int number);
// The same, through the given locale's number formatting outside 0..999.
std::string ToStringFast(int number, const std::locale& provider);
// The composite format text applied to number, memoised per pair (see StringExtension::Format).
std::string ToStringFast(int number, std::string_view format);

// Value of a decimal text without checks: a non-digit adds its code minus 48, overflow wraps.
int ToInt32(std::string_view value);

// Characters of the decimal text, sign included. Every 32-bit value is accepted.
int GetLength(int i) noexcept;
// The same for a non-negative value.
int GetLengthPositive(int i) noexcept;

// Writes the decimal text of number into table from index and returns the index after it. Throws
// std::out_of_range, writing nothing, when the text does not fit.
int Fill(int number, std::span<char> table, int index = 0);
int FillPositive(int number, std::span<char> table, int index = 0);

std::vector<int> ToIntArray(std::span<const std::uint16_t> array);

}  // namespace IntExtension

// The bit operations on 64-bit integers.
namespace LongExtension {

constexpr std::int64_t AddBit(std::int64_t flags, int bitIndex) noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(flags) | (std::uint64_t{1} << (bitIndex & 63)));
}
constexpr std::int64_t RemoveBit(std::int64_t flags, int bitIndex) noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(flags) & ~(std::uint64_t{1} << (bitIndex & 63)));
}
constexpr bool HasBit(std::int64_t flags, int bitIndex) noexcept {
    return (static_cast<std::uint64_t>(flags) & (std::uint64_t{1} << (bitIndex & 63))) != 0;
}

int RandomBit(std::int64_t bits);

}  // namespace LongExtension

}  // namespace bix
