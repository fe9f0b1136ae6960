/*
 * Checks the conversions between numbers and text, together with the bit helpers for ints and
 * longs. Most cases run a table of inputs placed where the behaviour changes: a new digit count,
 * the ends of the integer range, a rounding carry or a wrapped shift. The Fill functions write
 * into a caller's buffer and return the next free index, so the tests compare both the index and
 * the characters around the text.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "framework/extensions/FloatExtension.h"
#include "framework/extensions/FormatExtension.h"
#include "framework/extensions/IntExtension.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {
namespace {

TEST(IntExtensionTest, ToStringFastCachedAndGeneral) {
    // The rows sit on both sides of a digit count and at both ends of int. INT_MIN matters because
    // its positive counterpart does not fit into an int.
    const struct {
        int number;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {42, "42"},
                 {999, "999"},
                 {1000, "1000"},
                 {-1, "-1"},
                 {-999, "-999"},
                 {123456789, "123456789"},
                 {INT_MAX, "2147483647"},
                 {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(IntExtension::ToStringFast(c.number), c.text) << c.number;
    EXPECT_EQ(IntExtension::ToStringFast(1234567, std::locale::classic()), "1234567");
    EXPECT_EQ(IntExtension::ToStringFast(12, std::locale::classic()), "12");
}

TEST(IntExtensionTest, GetLengthTable) {
    // The minus sign counts as a character: -5 has length 2 and INT_MIN has 11.
    const struct {
        int value, length;
    } cases[] = {{0, 1},         {9, 1},         {10, 2},          {9999, 4},     {10000, 5}, {99999999, 8},
                 {100000000, 9}, {999999999, 9}, {1000000000, 10}, {INT_MAX, 10}, {-5, 2},    {-2147483647, 11},
                 {INT_MIN, 11},  {12345, 5},     {1234567, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntExtension::GetLength(c.value), c.length) << c.value;
        // Tests the table itself against the standard library, so a wrong row is not mistaken for
        // a wrong function.
        EXPECT_EQ(static_cast<int>(std::to_string(c.value).size()), c.length) << c.value;
        // GetLengthPositive has no place for a sign, so negative rows are left out.
        if (c.value >= 0) {
            EXPECT_EQ(IntExtension::GetLengthPositive(c.value), c.length) << c.value;
        }
    }
}

TEST(IntExtensionTest, FillWritesDigitsAndReturnsTheNextIndex) {
    std::array<char, 16> table{};
    table.fill('.');
    // Three characters go to indexes 3, 4 and 5, and the result 6 is where a next call could go on
    // writing. The dots show that the neighbours are untouched.
    EXPECT_EQ(IntExtension::Fill(-42, table, 3), 6);
    EXPECT_EQ(std::string(table.data(), 7), "...-42.");
    EXPECT_EQ(IntExtension::Fill(0, table, 0), 1);
    EXPECT_EQ(table[0], '0');
    EXPECT_EQ(IntExtension::Fill(INT_MIN, table, 0), 11);
    EXPECT_EQ(std::string(table.data(), 11), "-2147483648");
    EXPECT_EQ(IntExtension::FillPositive(90210, table, 2), 7);
    EXPECT_EQ(std::string(table.data() + 2, 5), "90210");
}

TEST(IntExtensionTest, FillPastTheEndThrowsAndWritesNothing) {
    std::array<char, 4> table{'x', 'x', 'x', 'x'};
    // "-123" needs four places, and from index 1 just three are left.
    EXPECT_THROW(IntExtension::Fill(-123, table, 1), std::out_of_range);
    EXPECT_THROW(IntExtension::Fill(12345, table, 0), std::out_of_range);
    // The length has to be tested before the first character is written; otherwise part of a
    // number would be left in the buffer.
    EXPECT_EQ(std::string(table.data(), 4), "xxxx");
    EXPECT_EQ(IntExtension::Fill(-123, table, 0), 4);
}

TEST(IntExtensionTest, ToInt32WithoutChecks) {
    // Characters are not validated: in "1a" the 'a' counts as 97 - 48 = 49, so the result is 1 *
    // 10 + 49 = 59. A number one past INT_MAX wraps to INT_MIN.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"", 0},
                 {"-12", -12},
                 {"007", 7},
                 {"-", 0},
                 {"1a", 59},
                 {"2147483647", INT_MAX},
                 {"2147483648", INT_MIN},
                 {"-2147483648", INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(IntExtension::ToInt32(c.text), c.value) << c.text;
}

TEST(IntExtensionTest, BitsAndFlags) {
    EXPECT_EQ(IntExtension::AddBit(0, 3), 8);
    // The bit number wraps at the width of the type: 35 acts as 3 here, and for longs below 104
    // acts as 40.
    EXPECT_EQ(IntExtension::AddBit(0, 35), 8);
    EXPECT_EQ(IntExtension::AddBit(0, 31), INT_MIN);
    EXPECT_EQ(IntExtension::RemoveBit(15, 0), 14);
    EXPECT_TRUE(IntExtension::HasBit(INT_MIN, 31));
    EXPECT_FALSE(IntExtension::HasBit(8, 2));
    EXPECT_EQ(IntExtension::AddFlag(1, 6), 7);
    EXPECT_EQ(IntExtension::RemoveFlag(7, 6), 1);
    EXPECT_TRUE(IntExtension::HasFlag(5, 4));
    EXPECT_FALSE(IntExtension::HasFlag(5, 2));
    EXPECT_EQ(LongExtension::AddBit(0, 40), std::int64_t{1} << 40);
    EXPECT_EQ(LongExtension::AddBit(0, 104), std::int64_t{1} << 40);
    EXPECT_TRUE(LongExtension::HasBit(LongExtension::AddBit(0, 63), 63));
    // Starting with every bit set, clearing the sign bit leaves the largest positive value.
    EXPECT_EQ(LongExtension::RemoveBit(-1, 63), INT64_MAX);
}

TEST(IntExtensionTest, IncrementCeilWrapsFromTheDefault) {
    EXPECT_EQ(IntExtension::IncrementCeil(3, 5), 4);
    EXPECT_EQ(IntExtension::IncrementCeil(4, 5), 0);
    // The values run from the default 2 up to 4, three in all. 9 + 1 = 10 lies beyond them and
    // wraps to 2 + (10 - 2) % 3 = 4.
    EXPECT_EQ(IntExtension::IncrementCeil(9, 5, 1, 2), 4);
    // A default equal to the ceiling leaves no value to wrap to.
    EXPECT_THROW(IntExtension::IncrementCeil(1, 5, 1, 5), std::invalid_argument);
}

TEST(IntExtensionTest, RandomBitPicksTheKthSetBit) {
    testing::ScriptedRandom random;
    // bits 1, 4 and 9 set: draws 0 and 1 pick bit 1, 2 picks 4, 3 picks 9, 4 wraps to bit 1 again.
    const int bits = (1 << 1) | (1 << 4) | (1 << 9);
    const struct { int draw, bit; } cases[] = {{0, 1}, {1, 1}, {2, 4}, {3, 9}, {4, 1}, {31, 1}};
    for (const auto& c : cases) {
        // Queued one at a time, so each row uses exactly its own draw.
        random.ints.push_back(c.draw);
        EXPECT_EQ(IntExtension::RandomBit(bits), c.bit) << c.draw;
        EXPECT_EQ(random.intRanges.back().min, 0);
        EXPECT_EQ(random.intRanges.back().max, 32);
    }
    EXPECT_EQ(IntExtension::RandomBit(0), -1);
    // Six rows made six draws; a value without set bits returns -1 before drawing.
    EXPECT_EQ(random.intDraws, 6);
    random.ints = {17, 63};
    // With a single bit set, whatever is drawn wraps round to that bit.
    EXPECT_EQ(LongExtension::RandomBit(std::int64_t{1} << 40), 40);
    EXPECT_EQ(LongExtension::RandomBit(std::int64_t{1} << 40), 40);
    EXPECT_EQ(random.intRanges.back().max, 64);
    EXPECT_EQ(LongExtension::RandomBit(0), -1);
}

TEST(IntExtensionTest, ToIntArrayWidensUnsignedShorts) {
    // 65535 would turn into -1 if the value passed through a signed short.
    const std::uint16_t shorts[] = {0, 1, 65535};
    EXPECT_EQ(IntExtension::ToIntArray(shorts), (std::vector<int>{0, 1, 65535}));
    EXPECT_TRUE(IntExtension::ToIntArray({}).empty());
}

TEST(FloatExtensionTest, FillTable) {
    // At most three decimals are written, rounded and without trailing zeros. 1.9996 carries over
    // into the whole part and becomes 2, while -0.0004 rounds to zero but keeps its sign. The last
    // row is the largest float below the end of the int range.
    const struct {
        float number;
        const char* text;
    } cases[] = {{1.5f, "1.5"},
                 {2.0f, "2"},
                 {0.25f, "0.25"},
                 {1.05f, "1.05"},
                 {-0.5f, "-0.5"},
                 {1.9996f, "2"},
                 {0.0004f, "0"},
                 {-0.0004f, "-0"},
                 {0.0f, "0"},
                 {123.456f, "123.456"},
                 {-7.125f, "-7.125"},
                 {100000.5f, "100000.5"},
                 {2147483520.0f, "2147483520"}};
    for (const auto& c : cases) {
        std::array<char, 24> table{};
        // Starting at index 2 makes sure that the offset is respected; the text length is then the
        // returned index less 2.
        const int end = FloatExtension::Fill(c.number, table, 2);
        EXPECT_EQ(std::string(table.data() + 2, static_cast<std::size_t>(end - 2)), c.text) << c.number;
    }
}

TEST(FloatExtensionTest, FillRejectsValuesBeyondTheIntegerRange) {
    std::array<char, 24> table{};
    EXPECT_THROW(FloatExtension::Fill(3e9f, table), std::out_of_range);
    EXPECT_THROW(FloatExtension::Fill(-3e9f, table), std::out_of_range);
    // NaN compares false with both limits, so it needs a test that does not let it through.
    EXPECT_THROW(FloatExtension::Fill(std::numeric_limits<float>::quiet_NaN(), table), std::out_of_range);
    // "1.25" takes four characters, one more than this buffer holds.
    std::array<char, 3> small{};
    EXPECT_THROW(FloatExtension::Fill(1.25f, small), std::out_of_range);
}

TEST(FloatExtensionTest, ToStringFastTruncatesAtThePrecision) {
    // The precision is a power of ten, and its zeros give the number of decimals, filled up with
    // zeros where needed. Digits beyond it are cut, not rounded: 1.05f is stored slightly below
    // 1.05 and so gives 1.04. Unlike Fill, this form accepts values beyond the int range.
    const struct {
        float number;
        int precision;
        const char* text;
    } cases[] = {{3.25f, 100, "3.25"},      {2.0f, 100, "2.00"},       {-0.5f, 10, "-0.5"},
                 {1.5f, 1000, "1.500"},     {2.999f, 10, "2.9"},       {1.05f, 100, "1.04"},
                 {0.001f, 1000, "0.001"},   {1234.5f, 100, "1234.50"}, {-12.75f, 1000, "-12.750"},
                 {5e9f, 10, "5000000000.0"}};
    for (const auto& c : cases) EXPECT_EQ(FloatExtension::ToStringFast(c.number, c.precision), c.text) << c.number;
}

TEST(FormatExtensionTest, GroupedCoinAndCurrencyTexts) {
    // Zero gives an empty text here, while the coin form below writes "0".
    EXPECT_EQ(FormatExtension::ToFormattedString(0), "");
    EXPECT_EQ(FormatExtension::ToCoinFormattedString(0), "0");
    EXPECT_EQ(FormatExtension::ToFormattedString(1234567), "1,234,567");
    EXPECT_EQ(FormatExtension::ToFormattedString(999), "999");
    EXPECT_EQ(FormatExtension::ToFormattedString(-1234), "-1,234");
    EXPECT_EQ(FormatExtension::ToFormattedString(0.3f), "");
    // The coin form writes "0" for an exact zero; 0.3 is not zero, but rounds to it and ends up
    // empty.
    EXPECT_EQ(FormatExtension::ToCoinFormattedString(0.3f), "");
    EXPECT_EQ(FormatExtension::ToCoinFormattedString(0.0f), "0");
    EXPECT_EQ(FormatExtension::ToFormattedString(1234.7f), "1,235");
    EXPECT_EQ(FormatExtension::ToCoinFormattedString("0"), "0");
    EXPECT_EQ(FormatExtension::ToFormattedString("abc"), "abc");
    // The text carries the general currency sign U+00A4 and two decimals; a negative amount stands
    // in parentheses instead of having a minus.
    EXPECT_EQ(FormatExtension::ToCurrencyFormattedString(1234), "\u00A41,234.00");
    EXPECT_EQ(FormatExtension::ToCurrencyFormattedString(-2.5f), "(\u00A42.50)");
    EXPECT_EQ(FormatExtension::ToFixedDecimal(7, 3), "007");
    // For ints the second argument is the least number of digits, and the sign is not counted
    // among them; for floats below it is the number of decimals.
    EXPECT_EQ(FormatExtension::ToFixedDecimal(-7, 3), "-007");
    EXPECT_EQ(FormatExtension::ToFixedDecimal(1.5f, 3), "1.500");
    EXPECT_EQ(FormatExtension::ToFixedDecimal("x", 3), "x");
}

}  // namespace
}  // namespace bix
