// Built as a release build: no logging symbol is defined, even when the build defines one for all
// sources (CXXFLAGS=-DLOG_ENABLED).
#undef LOG_ENABLED
#undef DEVELOPMENT_BUILD
#undef SCENA_EDITOR

#include <gtest/gtest.h>

#include <string>

#include "framework/core/TarnLogger.h"

namespace bix {
namespace {

TEST(TarnLoggerInAReleaseBuild, CallsAndTheirArgumentsVanish) {
    static_assert(TARN_LOGGING_ENABLED == 0);
    engine::ScopedLogCapture capture;
    int evaluated = 0;
    [[maybe_unused]] auto text = [&evaluated] {
        ++evaluated;
        return std::string("never");
    };
    TARN_LOG(text());
    TARN_LOG_WARNING(text());
    TARN_LOG_ERROR(text());
    TARN_LOG_FORMAT("{0}", {text()});
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(capture.sink.entries.empty());
}

}  // namespace
}  // namespace bix
