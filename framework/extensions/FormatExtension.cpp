/*
 * Gives numbers their display text by passing format patterns to CompositeFormat. The text
 * overloads return a copy of their input, so callers can use the same call for values that are
 * already text.
 */
#include "framework/extensions/FormatExtension.h"

#include "framework/core/CompositeFormat.h"

namespace bix::FormatExtension {

std::string ToFormattedString(int i) { return CompositeFormat("{0:###,###}", {i}); }
std::string ToFormattedString(float i) { return CompositeFormat("{0:###,###}", {i}); }
std::string ToFormattedString(std::string_view i) { return std::string(i); }

// Zero is caught first because the grouping pattern would show it as an empty text.
std::string ToCoinFormattedString(int i) { return i == 0 ? "0" : ToFormattedString(i); }
std::string ToCoinFormattedString(float i) { return i == 0.0f ? "0" : ToFormattedString(i); }
std::string ToCoinFormattedString(std::string_view i) { return std::string(i); }

std::string ToCurrencyFormattedString(int i) { return CompositeFormat("{0:C2}", {i}); }
std::string ToCurrencyFormattedString(float i) { return CompositeFormat("{0:C2}", {i}); }
std::string ToCurrencyFormattedString(std::string_view i) { return std::string(i); }

// The inner call builds the pattern, with doubled braces standing for literal ones: dec 4 yields
// {0:D4}, which then shows 42 as 0042.
std::string ToFixedDecimal(int i, int dec) { return CompositeFormat(CompositeFormat("{{0:D{0}}}", {dec}), {i}); }
std::string ToFixedDecimal(float i, int dec) { return CompositeFormat(CompositeFormat("{{0:F{0}}}", {dec}), {i}); }
std::string ToFixedDecimal(std::string_view i, int) { return std::string(i); }

}  // namespace bix::FormatExtension
