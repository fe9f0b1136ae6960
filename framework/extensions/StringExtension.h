#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace bix::StringExtension {

inline constexpr std::string_view WindowNewLine = "\r\n";
inline constexpr std::string_view UnixNewLine = "\n";
inline constexpr std::string_view BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// Indentation level used by the Indent... appends of StringBuilderExtension.
inline int Indent = 0;

// 4 spaces per level, built once per level and shared afterwards.
const std::string& GetIndent(int indentLevel);

std::string IfNull(std::string_view input, std::string_view ifnull);
std::vector<std::string> Matches(std::string_view input, std::string_view leftMatch, std::string_view rightMatch,
                                 bool includePatterns = false);
std::string ReplaceFirst(std::string_view input, std::string_view search, std::string_view replace);
std::vector<std::uint8_t> ToUTF8Bytes(std::string_view s);
// Number of UTF-16 code units of s equal to c.
int Count(std::string_view s, char16_t c);
std::string Wrap(std::string_view input, int lineLength, std::string_view newLineSeparator = "\n");

void ReplaceWithLine(std::vector<std::string>& lines, std::string_view searched, std::string_view newValue,
                     bool findAll = false);
// Inserts the lines of insertElement before the last line (index 2 or later) containing searchedElement.
void InsertBefore(std::vector<std::string>& lines, std::string_view searchedElement, std::string_view insertElement);
void RemoveBetween(std::vector<std::string>& lines, std::string_view start, std::string_view end);
void RemoveFromLine(std::vector<std::string>& lines, std::string_view removeElement, bool findAll = false);

std::string GenerateBase64(int length);
// length characters with codes from 0 to 55294, from a generator seeded by the clock (UTF-8 encoded).
std::string GenerateUnicode(int length);

bool ContainsIgnore(std::string_view input, std::string_view searched);
bool ContainsAll(std::string_view input, bool ignoreCase, std::initializer_list<std::string_view> searchedStrings);
bool ContainsAny(std::string_view input, bool ignoreCase, std::initializer_list<std::string_view> searchedStrings);
int WordCount(std::string_view input);
std::string AddSpacesToColumnName(std::string_view columnCaption);
std::string Remove(std::string_view input, std::string_view removeme);
bool StartsWithFast(std::string_view input, std::string_view end) noexcept;
bool EndsWithFast(std::string_view input, std::string_view end) noexcept;
std::string ToCodeIdentifier(std::string_view input);
// Throws std::invalid_argument when a delimiter is missing.
std::string Between(std::string_view input, std::string_view leftDelimiter, std::string_view rightDelimiter);
// Throw std::out_of_range for an empty text. Case changes follow the ASCII rules.
std::string ToLowerFirstChar(std::string_view input);
std::string ToUpperFirstChar(std::string_view input);
std::string ToUpperSeparated(std::string_view original, std::string_view separationCharacter = "_");

// A hash of the UTF-16 code units of str that is the same in every run and on every platform.
int GetStableHashCode(std::string_view str) noexcept;

// The composite format applied to number ("{0}" stands for number), memoised per pair up to a bounded
// number of pairs; past that bound further pairs are formatted on each call.
std::string Format(std::string_view format, int number);

// Size of the memo of Format, for inspection.
std::size_t FormatMemoSize() noexcept;
inline constexpr std::size_t FormatMemoLimit = 4096;

}  // namespace bix::StringExtension
