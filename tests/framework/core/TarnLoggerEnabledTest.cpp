// Built as a logging build: the calls reach the engine log.
#ifndef LOG_ENABLED
#define LOG_ENABLED 1
#endif

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/TarnLogger.h"

namespace bix {
namespace {

// LOG_ENABLED has to be defined before the logger header is included, because the macros take
// their form there. The capture is opened before the first call so that it sees all five.
TEST(TarnLoggerInALoggingBuild, EveryCallReachesTheEngineLogAtItsLevel) {
    static_assert(TARN_LOGGING_ENABLED == 1);
    engine::ScopedLogCapture capture;
    TARN_LOG("plain");
    TARN_LOG_FORMAT("{0} of {1}", {3, "five"});
    TARN_LOG_WARNING("careful");
    TARN_LOG_ERROR("broken");
    TARN_LOG_EXCEPTION(std::runtime_error("thrown"));
    // Exactly five entries: no call is dropped and none is logged twice.
    ASSERT_EQ(capture.sink.entries.size(), 5u);
    EXPECT_EQ(capture.sink.count(engine::LogLevel::Info, "plain"), 1);
    // Placeholders are filled by position from arguments of mixed types, here an int and a string.
    EXPECT_EQ(capture.sink.count(engine::LogLevel::Info, "3 of five"), 1);
    EXPECT_EQ(capture.sink.count(engine::LogLevel::Warning, "careful"), 1);
    EXPECT_EQ(capture.sink.count(engine::LogLevel::Error, "broken"), 1);
    EXPECT_EQ(capture.sink.count(engine::LogLevel::Exception, "thrown"), 1);
}

}  // namespace
}  // namespace bix
