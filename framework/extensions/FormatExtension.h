#pragma once

#include <string>
#include <string_view>

namespace bix::FormatExtension {

// "{0:###,###}": whole number with a comma every three digits; zero gives an empty text.
std::string ToFormattedString(int i);
std::string ToFormattedString(float i);
std::string ToFormattedString(std::string_view i);
// The same, except that zero gives "0" (a text equal to "0" is returned unchanged).
std::string ToCoinFormattedString(int i);
std::string ToCoinFormattedString(float i);
std::string ToCoinFormattedString(std::string_view i);
// "{0:C2}" in the invariant culture: the currency sign, grouped digits and two decimals.
std::string ToCurrencyFormattedString(int i);
std::string ToCurrencyFormattedString(float i);
std::string ToCurrencyFormattedString(std::string_view i);
// i with dec fixed digits: an integer zero-padded to dec digits, a float with dec decimals; a text unchanged.
std::string ToFixedDecimal(int i, int dec);
std::string ToFixedDecimal(float i, int dec);
std::string ToFixedDecimal(std::string_view i, int dec);

}  // namespace bix::FormatExtension
