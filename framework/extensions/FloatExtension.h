#pragma once

#include <span>
#include <string>

namespace bix::FloatExtension {

// Writes number with up to three decimals (no trailing zeros, thousandths rounded half to even) into table
// from index; returns the index after it. Throws std::out_of_range when the magnitude does not fit a 32-bit
// integer (or is not a number) or when the text does not fit the table.
int Fill(float number, std::span<char> table, int index = 0);

// number truncated to the places that precision stands for (10, 100, 1000: one, two, three places), with
// exactly that many decimals.
std::string ToStringFast(float number, int precision = 100);

}  // namespace bix::FloatExtension
