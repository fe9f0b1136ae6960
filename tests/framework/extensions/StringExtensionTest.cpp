/*
 * Pins the exact results of the text helpers, the line-building helpers and the composite
 * formatter, mostly as literal input and expected output. The helpers work on UTF-8 strings, but
 * hashing and counting go by UTF-16 units, so several cases use characters of more than one byte.
 * Two pieces of static state reach across calls: the format memo, which nothing here empties, and
 * the indentation level, which the test that raises it puts back to 0. Random text draws from a
 * scripted source, and the formatter is finally run on generated format strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/CompositeFormat.h"
#include "framework/extensions/IntExtension.h"
#include "framework/extensions/StringBuilderExtension.h"
#include "framework/extensions/StringExtension.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {
namespace {

using Lines = std::vector<std::string>;

// Units go alternately into two accumulators, each multiplied by 33 and xored with the unit, and
// the second is scaled and added to the first. The expected numbers are fixed because a stable
// hash has to come out the same in every run.
TEST(StringExtensionTest, StableHashOverUtf16Units) {
    const struct {
        const char* text;
        int hash;
    } cases[] = {{"", 757602046}, {"abc", -320589142}};
    for (const auto& c : cases) EXPECT_EQ(StringExtension::GetStableHashCode(c.text), c.hash) << c.text;
    // A character outside the basic plane counts as its two surrogate units.
    constexpr std::uint32_t seed33 = 352654597u * 33u;
    // The high surrogate goes into the first accumulator and the low one into the second, so each
    // takes exactly one step from the seed.
    constexpr std::uint32_t h1 = seed33 ^ 0xD83Du;
    constexpr std::uint32_t h2 = seed33 ^ 0xDE00u;
    // The arithmetic stays in 32-bit unsigned, where overflow wraps; only the final value is
    // converted to the signed result.
    EXPECT_EQ(StringExtension::GetStableHashCode("\U0001F600"), static_cast<int>(h1 + h2 * 1566083941u));
    EXPECT_NE(StringExtension::GetStableHashCode("ab"), StringExtension::GetStableHashCode("ba"));
}

// One level is four spaces, so level 2 gives eight. Comparing addresses shows that the text is
// returned by reference to a stored string and not built again.
TEST(StringExtensionTest, IndentIsBuiltOncePerLevel) {
    EXPECT_EQ(StringExtension::GetIndent(0), "");
    EXPECT_EQ(StringExtension::GetIndent(2), "        ");
    EXPECT_EQ(&StringExtension::GetIndent(2), &StringExtension::GetIndent(2));
}

// The memo is keyed by format and argument together, so repeating the same pair must not change
// its size. The last step needs a pair not formatted before and a memo still below its limit,
// which is why this belongs ahead of the test that fills it.
TEST(StringExtensionTest, FormatIsMemoisedPerPair) {
    EXPECT_EQ(StringExtension::Format("{0:D3}", 7), "007");
    const std::size_t size = StringExtension::FormatMemoSize();
    EXPECT_EQ(StringExtension::Format("{0:D3}", 7), "007");
    EXPECT_EQ(StringExtension::FormatMemoSize(), size);
    // This integer helper goes through the same memo, so its new pair adds exactly one entry.
    EXPECT_EQ(IntExtension::ToStringFast(42, std::string_view("n={0}")), "n=42");
    EXPECT_EQ(StringExtension::FormatMemoSize(), size + 1);
}

// Formats 100 more distinct values than the memo can hold. Results past the limit must still be
// right, they are just not stored, so the size ends exactly at the limit.
TEST(StringExtensionTest, FormatMemoStopsGrowingAtItsLimit) {
    for (int i = 0; i < static_cast<int>(StringExtension::FormatMemoLimit) + 100; ++i) {
        EXPECT_EQ(StringExtension::Format("#{0}", i), "#" + std::to_string(i));
    }
    EXPECT_EQ(StringExtension::FormatMemoSize(), StringExtension::FormatMemoLimit);
}

TEST(StringExtensionTest, SearchingAndReplacing) {
    EXPECT_EQ(StringExtension::Matches("a[1]b[2]", "[", "]"), (Lines{"1", "2"}));
    // The flag keeps the delimiters in each match; without it only the inner text is returned.
    EXPECT_EQ(StringExtension::Matches("a[1]b[2]", "[", "]", true), (Lines{"[1]", "[2]"}));
    // An opening delimiter with no closing one yields no match instead of the rest of the text.
    EXPECT_EQ(StringExtension::Matches("a[1b", "[", "]"), Lines{});
    EXPECT_EQ(StringExtension::ReplaceFirst("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(StringExtension::ReplaceFirst("abc", "x", "+"), "abc");
    EXPECT_EQ(StringExtension::Remove("System.Int32", "System."), "Int32");
    EXPECT_EQ(StringExtension::IfNull("", "fallback"), "fallback");
    EXPECT_EQ(StringExtension::IfNull("x", "fallback"), "x");
    EXPECT_EQ(StringExtension::Between("key=<value>;", "<", ">"), "value");
    EXPECT_THROW(StringExtension::Between("key=value", "<", ">"), std::invalid_argument);
    // Both markers are present, but the end marker comes only before the start marker, which
    // counts as not found.
    EXPECT_THROW(StringExtension::Between("a>b<", "<", ">"), std::invalid_argument);
    // The literal is in two pieces because a hex escape swallows every hex digit after it, and the
    // final "a" is one. Joined, it would be read as part of the escape.
    EXPECT_EQ(StringExtension::Count("a\xC3\xA9"
                                     "a",
                                     u'a'),
              2);
    // The two UTF-8 bytes form one UTF-16 unit, so the count is 1, while the byte conversion below
    // gives 2.
    EXPECT_EQ(StringExtension::Count("\xC3\xA9", u'\u00E9'), 1);
    EXPECT_EQ(StringExtension::ToUTF8Bytes("\xC3\xA9").size(), 2u);
}

TEST(StringExtensionTest, WrapFillsLinesGreedily) {
    // "aa bb" takes 5 of the 6 columns; adding " cc" would make 8, so the break goes there.
    EXPECT_EQ(StringExtension::Wrap("aa bb cc", 6), "aa bb\ncc");
    // The text is 11 characters long against a width of 10. The newline splits it into two words,
    // otherwise it would be one over-long word and get a leading break as in the next case.
    EXPECT_EQ(StringExtension::Wrap("short\nlines", 10), "short\nlines");
    // A word longer than the width is never cut. The break is put in front of it even at the start
    // of the text, hence the leading newline.
    EXPECT_EQ(StringExtension::Wrap("toolongword x", 4), "\ntoolongword\nx");
    // The extra separator is a place to split and comes out as a space. "ab cd" is exactly 5 wide,
    // so the width itself still fits.
    EXPECT_EQ(StringExtension::Wrap("ab|cd ef", 5, "|"), "ab cd\nef");
}

TEST(StringExtensionTest, LineListOperations) {
    Lines two{"match", "match"};
    // With two adjacent matches and nothing else the list stays as it was.
    StringExtension::InsertBefore(two, "match", "new");
    EXPECT_EQ(two, (Lines{"match", "match"}));

    Lines lines{"a", "b", "key 1", "c", "key 2", "d"};
    // The inserted text is split at its newline into two entries, and it lands before "key 2", not
    // before "key 1".
    StringExtension::InsertBefore(lines, "key", "x\ny");
    EXPECT_EQ(lines, (Lines{"a", "b", "key 1", "c", "x", "y", "key 2", "d"}));

    Lines block{"x", "BEGIN", "a", "END", "y"};
    // The marker lines go together with everything between them; markers in the wrong order, as
    // below, remove nothing.
    StringExtension::RemoveBetween(block, "BEGIN", "END");
    EXPECT_EQ(block, (Lines{"x", "y"}));
    Lines reversed{"x", "END", "a", "BEGIN", "y"};
    StringExtension::RemoveBetween(reversed, "BEGIN", "END");
    EXPECT_EQ(reversed, (Lines{"x", "END", "a", "BEGIN", "y"}));

    Lines replace{"one x", "two x", "three"};
    StringExtension::ReplaceWithLine(replace, "x", "X");
    EXPECT_EQ(replace, (Lines{"X", "two x", "three"}));
    // Matching is case-sensitive: the first entry is now "X" and no longer matches "x", so
    // replacing all matches changes only "two x".
    StringExtension::ReplaceWithLine(replace, "x", "Y", true);
    EXPECT_EQ(replace, (Lines{"X", "Y", "three"}));

    Lines strip{"a;b;", "c;", "d"};
    // Without the flag only the first matching line is changed, but every occurrence in it goes:
    // "a;b;" becomes "ab" while "c;" keeps its semicolon.
    StringExtension::RemoveFromLine(strip, ";");
    EXPECT_EQ(strip, (Lines{"ab", "c;", "d"}));
    StringExtension::RemoveFromLine(strip, ";", true);
    EXPECT_EQ(strip, (Lines{"ab", "c", "d"}));
}

TEST(StringExtensionTest, CaseAndIdentifierConversions) {
    // A space goes in where a lower-case letter meets a capital, so a run of capitals such as "ID"
    // or "HP" stays whole. The two-letter "aB" comes back unchanged.
    const struct {
        const char* in;
        const char* out;
    } columns[] = {
        {"playerName", "player Name"}, {"UserID", "User ID"}, {"maxHP", "max HP"}, {"aB", "aB"}, {"A", "A"}, {"", ""}};
    for (const auto& c : columns) EXPECT_EQ(StringExtension::AddSpacesToColumnName(c.in), c.out) << c.in;

    // The separator goes before a capital or digit that follows a lower-case letter, so "IDNumber"
    // gets none. An underscore already in the text does not count as a separator, and "a_b" ends
    // up with two.
    const struct {
        const char* in;
        const char* sep;
        const char* out;
    } upper[] = {{"camelCase", "_", "CAMEL_CASE"},
                 {"myVar2", "_", "MY_VAR_2"},
                 {"IDNumber", "_", "IDNUMBER"},
                 {"camelCase", "-", "CAMEL-CASE"},
                 {"a_b", "_", "A__B"}};
    for (const auto& c : upper) EXPECT_EQ(StringExtension::ToUpperSeparated(c.in, c.sep), c.out) << c.in;

    EXPECT_EQ(StringExtension::ToCodeIdentifier("1st value!"), "1st_value_");
    // Each two-byte character is replaced by one underscore, so the replacement goes by character
    // and not by byte.
    EXPECT_EQ(StringExtension::ToCodeIdentifier("\xC3\xA9t\xC3\xA9"), "_t_");
    EXPECT_EQ(StringExtension::ToLowerFirstChar("Name"), "name");
    EXPECT_EQ(StringExtension::ToUpperFirstChar("name"), "Name");
    EXPECT_THROW(StringExtension::ToLowerFirstChar(""), std::out_of_range);
    EXPECT_THROW(StringExtension::ToUpperFirstChar(""), std::out_of_range);
}

TEST(StringExtensionTest, ContainmentTests) {
    EXPECT_TRUE(StringExtension::ContainsIgnore("Hello World", "wORLD"));
    EXPECT_FALSE(StringExtension::ContainsIgnore("Hello", "help"));
    // An empty list of values is satisfied by any text, whereas an empty text contains none of the
    // given values.
    EXPECT_TRUE(StringExtension::ContainsAll("", false, {}));
    // The boolean means ignore case: with it "A" is found in "abc", without it the same call
    // fails.
    EXPECT_TRUE(StringExtension::ContainsAll("abc", true, {"A", "c"}));
    EXPECT_FALSE(StringExtension::ContainsAll("abc", false, {"A", "c"}));
    EXPECT_FALSE(StringExtension::ContainsAll("", false, {"a"}));
    EXPECT_FALSE(StringExtension::ContainsAny("", false, {""}));
    EXPECT_TRUE(StringExtension::ContainsAny("abc", false, {"x", "b"}));
    EXPECT_FALSE(StringExtension::ContainsAny("abc", false, {"B"}));
    EXPECT_TRUE(StringExtension::StartsWithFast("GameEntity", "Game"));
    EXPECT_FALSE(StringExtension::StartsWithFast("Ga", "Game"));
    EXPECT_TRUE(StringExtension::EndsWithFast("GameEntity", "Entity"));
    EXPECT_FALSE(StringExtension::EndsWithFast("GameEntity", "entity"));
    // Leading, trailing and doubled spaces do not produce empty words.
    EXPECT_EQ(StringExtension::WordCount("  two  words "), 2);
    EXPECT_EQ(StringExtension::WordCount(""), 0);
}

// The scripted draws are used as indices: 0 gives "A", 25 gives "Z" and 64 the padding sign. The
// requested upper bound of 65 is therefore exclusive.
TEST(StringExtensionTest, RandomTexts) {
    testing::ScriptedRandom random;
    random.ints = {0, 25, 64};
    EXPECT_EQ(StringExtension::GenerateBase64(3), "AZ=");
    EXPECT_EQ(random.intRanges.front().max, 65);
    // The three scripted integers are used up by now and a further scripted draw would throw, so
    // this call has to work without that source.
    const std::string unicode = StringExtension::GenerateUnicode(50);
    int units = 0;
    bool belowSurrogates = true;
    // Steps through the UTF-8 text by lead byte. Three bytes are enough for any single UTF-16
    // unit, so there is no four-byte case.
    for (std::size_t i = 0; i < unicode.size();) {
        const auto b = static_cast<unsigned char>(unicode[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        // Surrogates start at U+D800, which would be encoded as ED A0 80; the last character
        // before them is ED 9F BF. The second byte therefore decides.
        if (len == 3 && b == 0xED && static_cast<unsigned char>(unicode[i + 1]) >= 0xA0) belowSurrogates = false;
        i += len;
        ++units;
    }
    EXPECT_EQ(units, 50);
    EXPECT_TRUE(belowSurrogates);
}

TEST(StringBuilderExtensionTest, LineEndingsAndIndentation) {
    std::string sb;
    StringBuilderExtension::AppendLineUnix(sb, "x");
    EXPECT_EQ(sb, "x\n");
    sb.clear();
    StringBuilderExtension::AppendLineWindows(sb, "x");
    EXPECT_EQ(sb, "x\r\n");

    // The level is static and applies to all later indented appends, here as four spaces per line.
    StringExtension::Indent = 1;
    sb.clear();
    StringBuilderExtension::IndentAppendLineUnix(sb, "a");
    // Four arguments give a line without indentation and five give an indented one; the expected
    // text pins both.
    StringBuilderExtension::AppendLineUnixFormat(sb, "{0}{1}{2}{3}", 1, 2, 3, 4);
    StringBuilderExtension::AppendLineUnixFormat(sb, "{0}{1}{2}{3}{4}", 1, 2, 3, 4, 5);
    StringBuilderExtension::IndentAppendLineWindowsFormat(sb, "{0}={1}", "k", 2.5f);
    StringBuilderExtension::IndentAppend(sb, "end");
    StringBuilderExtension::AppendLineUnix(sb);
    // Put back before the comparison so that later tests start without indentation.
    StringExtension::Indent = 0;
    EXPECT_EQ(sb, "    a\n1234\n    12345\n    k=2.5\r\n    end\n");
}

// A positive alignment pads on the left, a negative one on the right, and neither shortens a
// longer text. Number formats are ignored for strings. Exact ties go to the even digit: 2.25 with
// one decimal gives 2.2 and 1234.5 with none gives 1,234. In custom formats "#" drops a zero that
// "0" would show, a percent sign multiplies by 100, and a trailing comma divides by 1000, so
// 1234567 becomes 1,235k. After a semicolon comes the form for negatives, which replaces the minus
// sign.
TEST(CompositeFormatTest, StandardAndCustomNumberFormats) {
    const struct {
        const char* format;
        FormatArg arg;
        const char* text;
    } cases[] = {
        {"{0}", 42, "42"},
        {"{0}", 1.5f, "1.5"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", true, "True"},
        {"{0}", "text", "text"},
        {"{0}", false, "False"},
        {"{0}", -9223372036854775807LL - 1, "-9223372036854775808"},
        {"{0,5}", "ab", "   ab"},
        {"{0,-5}|", "ab", "ab   |"},
        {"{0,6}", true, "  True"},
        {"{0,3}", 12345, "12345"},
        {"{0,-4}|", -7, "-7  |"},
        {"{0:D3}", "text", "text"},
        {"{0:D3}", 7, "007"},
        {"{0:D2}", -5, "-05"},
        {"{0:d}", 123, "123"},
        {"{0:X}", 255, "FF"},
        {"{0:x4}", 255, "00ff"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:N}", 1234567, "1,234,567.00"},
        {"{0:N0}", 1234.5f, "1,234"},
        {"{0:F1}", 2.25f, "2.2"},
        {"{0:F3}", 2, "2.000"},
        {"{0:C2}", 1234.5f, "\u00A41,234.50"},
        {"{0:###,###}", 0, ""},
        {"{0:###,###}", 1234567, "1,234,567"},
        {"{0:#,0}", 0, "0"},
        {"{0:0.00}", 3.14159f, "3.14"},
        {"{0:0.##}", 2.5f, "2.5"},
        {"{0:0.##}", 2, "2"},
        {"{0:000}", 7, "007"},
        {"{0:#0.0#}", 0.25f, "0.25"},
        {"{0:0%}", 0.25f, "25%"},
        {"{0:$#,##0}", 1234, "$1,234"},
        {"{0:#,##0,k}", 1234567, "1,235k"},
        {"{0,5}", 42, "   42"},
        {"{0,-5}|", 42, "42   |"},
        {"{{0}} {0}", 1, "{0} 1"},
        {"{0:0;(0)}", -3, "(3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompositeFormat(c.format, {c.arg}), c.text) << c.format;
}

// Covers unbalanced braces, a non-numeric index, an index past the single argument, an unfinished
// item, a missing width and an unknown specifier.
TEST(CompositeFormatTest, MalformedFormatsThrow) {
    const char* bad[] = {"{", "}", "{x}", "{1}", "{0:D2", "{0,}", "{0:Q3}"};
    for (const char* f : bad) EXPECT_THROW(CompositeFormat(f, {1}), std::invalid_argument) << f;
    // The D specifier takes integers only, so a float is rejected and not rounded.
    EXPECT_THROW(CompositeFormat("{0:D2}", {1.5f}), std::invalid_argument);
    EXPECT_THROW(CompositeFormat("{0,1000000}", {1}), std::invalid_argument);
    // The index has more digits than any built-in integer holds; it must end as a format error and
    // not wrap round to a valid index.
    EXPECT_THROW(CompositeFormat("{99999999999999999999999}", {1}), std::invalid_argument);
}

// Each of 5000 short formats is tried with five kinds of argument. Only the format error is
// caught, so any other exception fails the test.
TEST(CompositeFormatTest, ArbitraryFormatTextsGiveATextOrAFormatError) {
    const std::string alphabet = "{}{}0123456789,:-#.;%'\"\\DXNFCGdxEabc ";
    std::uint32_t state = 12345u;
    // A linear congruential generator with a fixed seed, so each run tries the same formats. The
    // low 8 bits are dropped because with a power-of-two modulus they repeat after short periods.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int n = 0; n < 5000; ++n) {
        std::string format;
        const std::uint32_t length = next() % 16;
        for (std::uint32_t k = 0; k < length; ++k) format += alphabet[next() % alphabet.size()];
        for (const FormatArg& arg :
             {FormatArg(-1234567), FormatArg(2.5f), FormatArg(-0.0), FormatArg("t"), FormatArg(true)}) {
            try {
                const std::string text = CompositeFormat(format, {arg, 7});
                // Catches a width or precision that is accepted but pads the result without a
                // sensible bound.
                EXPECT_LT(text.size(), 4096u) << format;
            } catch (const std::invalid_argument&) {}
        }
    }
}

}  // namespace
}  // namespace bix
