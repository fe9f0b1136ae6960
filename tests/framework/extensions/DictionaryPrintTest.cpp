// Built with logging compiled in, so that the debug print's lines can be seen.
#ifndef LOG_ENABLED
#define LOG_ENABLED 1
#endif

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/extensions/DictionaryPrint.h"

namespace bix {
namespace {

TEST(DictionaryPrintTest, OneLogLinePerEntryInOrder) {
    engine::ScopedLogCapture capture;
    const DictionaryExtension::OptionTable table{{"a", 1}, {"b", std::string("text")}, {"c", true}, {"d", 0.5f}};
    DictionaryExtension::PrintDictionary(table);
    ASSERT_EQ(capture.sink.entries.size(), 4u);
    EXPECT_EQ(capture.sink.entries[0].message, "a: 1");
    EXPECT_EQ(capture.sink.entries[1].message, "b: text");
    EXPECT_EQ(capture.sink.entries[2].message, "c: True");
    EXPECT_EQ(capture.sink.entries[3].message, "d: 0.5");
}

}  // namespace
}  // namespace bix
