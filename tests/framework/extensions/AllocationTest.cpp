/*
 * Proves that building text from numbers stops allocating once buffers are warm. One helper runs a
 * typical mix of appends on a reused builder; the test warms it with long values, opens a counting
 * scope and then repeats the work over a range of numbers. Anything that allocates once must
 * happen before that scope opens.
 */
#include <gtest/gtest.h>

#include <array>

#include "framework/extensions/FastString.h"
#include "framework/extensions/FloatExtension.h"
#include "framework/extensions/IntExtension.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

void appendFrame(FastString& fs, int i) {
    fs.Clear();
    fs.Append("score ").Append(i).Append(' ').Append(static_cast<float>(i) * 0.125f).Append(i % 2 == 0);
    // The product is taken in 64 bits, since from i = 215 on it would exceed an int.
    fs.AppendTickAsTime(std::int64_t{i} * 10000000).AppendJsonKey("Key", true).AppendNull();
    fs.Append("{0}/{1}").ReplaceFormat(0, i).ReplaceFormat(1, "max");
}

TEST(ExtensionAllocationTest, WarmNumberTextAndBuilderAllocateNothing) {
    FastString fs;
    std::array<char, 32> table{};
    appendFrame(fs, -2147483647);  // warms the builder's capacity with the longest texts
    appendFrame(fs, 999999999);
    (void)IntExtension::ToStringFast(5);  // builds the table
    testing::AllocationScope scope;
    int sink = 0;
    // The odd step makes i alternate between even and odd, so both boolean texts are appended.
    for (int i = -5000; i < 5000; i += 7) {
        appendFrame(fs, i);
        sink += IntExtension::Fill(i, table, 0);
        sink += FloatExtension::Fill(static_cast<float>(i) / 3.0f, table, 0);
        sink += static_cast<int>(IntExtension::ToStringFast(i).size());
    }
    EXPECT_EQ(scope.allocations(), 0u);
    // Uses the results, so the conversions inside the loop have an effect that is checked.
    EXPECT_GT(sink, 0);
}

}  // namespace
}  // namespace bix
