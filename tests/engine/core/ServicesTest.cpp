/*
 * Checks references to engine objects, log capture and the standard error format, conversion
 * between calendar time and ticks, and a stopwatch. The log and the clock source are global, so a
 * test that changes one puts it back, by a scope object or an explicit reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

class Named final : public EngineObject {
public:
    explicit Named(std::string n) : name(std::move(n)) {}
    // The view points into name, so it holds only while the object lives and name is unchanged.
    std::string_view logName() const override { return name; }
    std::string name;
};

TEST(Registry, RefEmptiesWhenTheObjectDiesAndNeverNamesASlotReuser) {
    auto first = std::make_unique<Named>("first");
    Ref<Named> ref(first.get());
    EXPECT_EQ(ref.get(), first.get());
    const ObjectId oldId = first->id();
    first.reset();
    EXPECT_FALSE(ref);
    auto second = std::make_unique<Named>("second");
    EXPECT_EQ(second->id().slot, oldId.slot);  // the slot is reused with a new generation
    // The slot that ref remembers is now in use by second; the differing generation keeps ref
    // empty.
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(EngineObject::lookup(second->id()), second.get());
    Ref<EngineObject> base = Ref<Named>(second.get());
    EXPECT_EQ(base.get(), second.get());
    EXPECT_TRUE(Ref<Named>() == nullptr);
}

TEST(LogSinks, CaptureLevelsAndContext) {
    ScopedLogCapture capture;
    Named holder("Player");
    Log::info("hello");
    Log::warning("careful", &holder);
    Log::exception(std::runtime_error("boom"), &holder);
    ASSERT_EQ(capture.sink.entries.size(), 3u);
    EXPECT_EQ(capture.sink.entries[1].context, "Player");
    EXPECT_EQ(capture.sink.count(LogLevel::Exception, "boom"), 1);
    EXPECT_EQ(capture.sink.count(LogLevel::Info), 1);
    // The capture also turns standard error off while it lives.
    EXPECT_FALSE(Log::stderrEnabled());
}

TEST(LogSinks, StandardErrorGetsOneWholeLinePerEntry) {
    Named holder("a\nb");
    static const char text[] = "Asset path 'Scenes/a\0b\tc\x1b[2J\x7f\u00e9' is not allowed";
    // The length is passed because a plain C string would end at the zero byte in the middle; the
    // - 1 drops the closing zero.
    const std::string message(text, sizeof text - 1);
    ::testing::internal::CaptureStderr();
    Log::error(message, &holder);
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Control characters become visible escapes in the message and the name alike, so one entry
    // stays one line.
    EXPECT_EQ(written, "[error] Asset path 'Scenes/a\\x00b\\tc\\x1b[2J\\x7f\u00e9' is not allowed (a\\nb)\n");
    ScopedLogCapture capture;
    Log::error(message);
    EXPECT_EQ(capture.sink.entries.at(0).message, message);  // sinks get the text as it is
}

TEST(UtcClockTicks, CalendarConversions) {
    struct Case {
        UtcDateTime time;
        std::int64_t ticks;
    };
    // A tick is 100 nanoseconds, counted from the start of year 1, so the 15.25 seconds of the
    // last row are 152500000 ticks. Its date also needs the rule that 2000, divisible by 400, is a
    // leap year.
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0, 0}, 621355968000000000LL},
        {{2000, 2, 29, 12, 30, 15, 250}, 630874242152500000LL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtcClock::toTicks(c.time), c.ticks);
        EXPECT_EQ(UtcClock::fromTicks(c.ticks), c.time);
    }
    UtcClock::setSource([] { return 630874242152500000LL; });
    EXPECT_EQ(UtcClock::now().day, 29);
    // An empty source brings back the real clock; otherwise the fixed time would stay for later
    // tests.
    UtcClock::setSource({});
    EXPECT_GE(UtcClock::now().year, 2024);
}

TEST(StopwatchTicks, StopsAndResets) {
    Stopwatch w = Stopwatch::startNew();
    EXPECT_TRUE(w.running());
    w.stop();
    const auto ticks = w.elapsedTicks();
    EXPECT_EQ(w.elapsedTicks(), ticks);
    w.reset();
    EXPECT_EQ(w.elapsedTicks(), 0);
    EXPECT_FALSE(w.running());
}

}  // namespace
}  // namespace engine
