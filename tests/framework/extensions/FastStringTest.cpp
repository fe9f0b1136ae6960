/*
 * Checks the reusable string builder: how its buffer grows, what the appends write and how
 * numbered placeholders are filled. Most cases build a text in a fresh instance and compare the
 * result of ToString, while the first one uses the shared instance, which is emptied whenever it
 * is fetched. Text fetched from the shared builder therefore has to be read before the next Get.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/extensions/FastString.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {
namespace {

TEST(FastStringTest, SharedInstanceIsEmptiedByGet) {
    FastString& fs = FastString::Get();
    fs.Append("ab").Append('c');
    EXPECT_EQ(fs.ToString(), "abc");
    // This comparison calls Get again, and that call is what empties the text behind fs for the
    // two checks below.
    EXPECT_EQ(&FastString::Get(), &fs);
    EXPECT_EQ(fs.Length, 0);
    EXPECT_EQ(fs.ToString(), "");
}

// The text must stay shorter than the buffer: 15 characters fit into 16, but 16 need 32. For 40
// the size doubles twice, from 16 to 32 to 64.
TEST(FastStringTest, CapacityDoublesUntilTheTextFitsBelowIt) {
    const struct {
        int appended;
        std::size_t capacity;
    } cases[] = {{15, 16}, {16, 32}, {31, 32}, {32, 64}, {40, 64}, {100, 128}};
    for (const auto& c : cases) {
        FastString fs;
        EXPECT_EQ(fs.Buffer.size(), 16u);
        fs.Append(std::string(static_cast<std::size_t>(c.appended), 'x'));
        EXPECT_EQ(fs.Buffer.size(), c.capacity) << c.appended;
        EXPECT_EQ(fs.ToString(), std::string(static_cast<std::size_t>(c.appended), 'x'));
    }
    FastString grown;
    grown.Append(std::string(40, 'y'));
    grown.Clear().Append("z");
    EXPECT_EQ(grown.Buffer.size(), 64u);  // never shrinks
    EXPECT_EQ(grown.ToString(), "z");
}

TEST(FastStringTest, AppendsOfValues) {
    // The lambdas capture nothing, so they convert to plain function pointers and one table can
    // hold calls of different overloads. Tick values count 100 ns: 7540000000 is 754 s, or 12:34,
    // and 50250000000 is 5025 s, or 01:23:45.
    const struct {
        void (*append)(FastString&);
        const char* text;
    } cases[] = {
        {[](FastString& f) { f.Append(-42); }, "-42"},
        {[](FastString& f) { f.Append(0); }, "0"},
        {[](FastString& f) { f.Append(2147483647); }, "2147483647"},
        {[](FastString& f) { f.Append(true); }, "true"},
        {[](FastString& f) { f.Append(false); }, "false"},
        {[](FastString& f) { f.Append(1.5f); }, "1.5"},
        {[](FastString& f) { f.Append(2.0f); }, "2"},
        {[](FastString& f) { f.Append(-1234567.0f); }, "-1234567"},
        {[](FastString& f) { f.AppendNull(); }, "null"},
        {[](FastString& f) { f.AppendLine("ab"); }, "ab\n"},
        {[](FastString& f) { f.AppendJsonKey("Name", true); }, "\"name\":"},
        {[](FastString& f) { f.AppendJsonKey("Name"); }, "\"Name\":"},
        {[](FastString& f) { f.AppendJsonKey(""); }, "\"\":"},
        {[](FastString& f) { f.AppendJsonKey("ThirtyCharactersLongKeyForTest", true); },
         "\"thirtyCharactersLongKeyForTest\":"},
        {[](FastString& f) { f.AppendStringEscaped("plain"); }, "\"plain\""},
        {[](FastString& f) { f.AppendStringEscaped("say \"hi\"\\\n"); }, "\"say \\\"hi\\\"\\\\\\n\""},
        {[](FastString& f) { f.AppendStringEscaped(std::string_view("\x01", 1)); }, "\"\\u0001\""},
        {[](FastString& f) { f.AppendTickAsTime(7540000000); }, "12:34"},
        {[](FastString& f) { f.AppendTickAsTime(0); }, "00:00"},
        {[](FastString& f) { f.AppendTickAsTimeHH_MM_SS(452960000000); }, "12:34:56"},
        {[](FastString& f) { f.AppendTickAsTimeHH_MM_SS(50250000000); }, "01:23:45"},
    };
    for (const auto& c : cases) {
        FastString fs;
        // The brackets show that an append starts right after the existing text and leaves the
        // length correct for the next one.
        fs.Append('[');
        c.append(fs);
        fs.Append(']');
        EXPECT_EQ(fs.ToString(), std::string("[") + c.text + "]");
    }
    FastString fs;
    // The cast picks the C string overload; a bare nullptr would not name a type.
    EXPECT_THROW(fs.Append(static_cast<const char*>(nullptr)), std::invalid_argument);
}

TEST(FastStringTest, RandomCharactersComeFromTwentyCodes) {
    testing::ScriptedRandom random;
    // The draw is added to the code of '0': 10 gives ':' and 19 gives 'C', so the characters run
    // on past the digits.
    random.ints = {0, 9, 10, 19};
    FastString fs;
    fs.Random(4);
    EXPECT_EQ(fs.ToString(), "09:C");
    EXPECT_EQ(random.intRanges.front().min, 0);
    EXPECT_EQ(random.intRanges.front().max, 20);
}

TEST(FastStringTest, FormatFillsPlaceholders) {
    EXPECT_EQ(FastString::Format("{0} of {1}", 3, 10), "3 of 10");
    EXPECT_EQ(FastString::Format("{1}{0}", "a", "b"), "ba");
    EXPECT_EQ(FastString::Format("{0}-{0}", 7), "7-7");
    // A placeholder without a matching argument stays in the text.
    EXPECT_EQ(FastString::Format("{0} {1}", "x"), "x {1}");
    // Arguments are filled in one after the other, so a "{1}" brought in by the first argument is
    // itself replaced by the second.
    EXPECT_EQ(FastString::Format("{0}", "{1}", "y"), "y");
    EXPECT_EQ(FastString::Format("{0}", "", "y"), "");
    EXPECT_EQ(FastString::Format("{0}x{1}", "long replacement text", -12345), "long replacement textx-12345");
    // The whole "{0}" has to match; the "0}" inside "{10}" does not count.
    EXPECT_EQ(FastString::Format("{10}", 5), "{10}");
    EXPECT_EQ(FastString::Format("{0}.{1}.{2}", 1, 20, 300), "1.20.300");
    EXPECT_EQ(FastString::Format("{0}:{1}:{2}", "a", 2, "c"), "a:2:c");
    EXPECT_EQ(FastString::Format("{0}:{1}:{2}", "a", "b", 3), "a:b:3");
    EXPECT_EQ(FastString::Format("{0}:{1}:{2}", "a", "b", "c"), "a:b:c");
    EXPECT_EQ(FastString::Format("{0}:{1}", "a", 1), "a:1");
    EXPECT_EQ(FastString::Format("{0}:{1}", 1, "a"), "1:a");
}

TEST(FastStringTest, ReplaceFormatAtBothEndsAndWithShorterText) {
    FastString fs;
    // Placeholders at the very start and end test the limits of the search and the shifting of the
    // text: first it shrinks to nothing, then it grows from 3 to 6 characters at both places.
    fs.Append("{2}mid{2}");
    fs.ReplaceFormat(2, "");
    EXPECT_EQ(fs.ToString(), "mid");
    fs.Clear().Append("{3}mid{3}");
    fs.ReplaceFormat(3, 123456);
    EXPECT_EQ(fs.ToString(), "123456mid123456");
    fs.Clear().Append("no placeholder");
    fs.ReplaceFormat(0, 5);
    EXPECT_EQ(fs.ToString(), "no placeholder");
}

}  // namespace
}  // namespace bix
