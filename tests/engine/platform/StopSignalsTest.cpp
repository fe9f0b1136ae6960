#include "engine/platform/StopSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Writes the application notices it receives, and whether a frame stepped.
class Notices final : public Script {
public:
    std::string seen;

protected:
    void onFrame() override { note("frame"); }
    void onAppPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onAppQuit() override { note("quit"); }

private:
    void note(const char* what) { seen += (seen.empty() ? "" : " ") + std::string(what); }
};

bool DefaultAction(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

class StopSignalsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StopSignals::install()); }
    void TearDown() override { StopSignals::resetForTests(); }
};

// A stop signal ends the loop at the next frame as the window's close does: the pause notice
// (unless the game is paused already), then the quit notices; the frame itself does not step.
TEST_F(StopSignalsTest, ASignalEndsTheLoopAsClosingTheWindowDoes) {
    struct Case {
        const char* name;
        int signal;
        bool pausedBefore;
        const char* notices;
        const char* said;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, false, "pause quit", "Asked to stop by SIGTERM"},
        {"SIGINT", SIGINT, false, "pause quit", "Asked to stop by SIGINT"},
        {"SIGTERM while paused", SIGTERM, true, "quit", "Asked to stop by SIGTERM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopSignals::resetForTests();
        ASSERT_TRUE(StopSignals::install());
        testing::Harness h;
        Notices& notices = h.world().create("Notices").add<Notices>();
        if (c.pausedBefore) h.backend().pauseAt(2, true);
        h.step(2);
        notices.seen.clear();
        ASSERT_EQ(::raise(c.signal), 0);
        EXPECT_EQ(StopSignals::requested(), c.signal);
        EXPECT_FALSE(h.engine().finished());
        h.step(1);
        EXPECT_EQ(notices.seen, c.notices);
        EXPECT_TRUE(h.engine().finished());
        EXPECT_EQ(h.log().count(LogLevel::Info, c.said), 1);
        // Once handled, either signal has its default action again: a second one ends the process.
        EXPECT_TRUE(DefaultAction(SIGTERM));
        EXPECT_TRUE(DefaultAction(SIGINT));
    }
}

TEST_F(StopSignalsTest, WithoutASignalTheLoopRunsOnAndTheFirstSignalIsTheOneReported) {
    testing::Harness h;
    Notices& notices = h.world().create("Notices").add<Notices>();
    h.step(3);
    EXPECT_EQ(notices.seen, "frame frame frame");
    EXPECT_FALSE(h.engine().finished());
    EXPECT_EQ(StopSignals::requested(), 0);
    EXPECT_FALSE(DefaultAction(SIGTERM));
    ASSERT_EQ(::raise(SIGINT), 0);
    // Installed again, so that the second signal reaches the handler, not its default action.
    ASSERT_TRUE(StopSignals::install());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(StopSignals::requested(), SIGINT);
}

}  // namespace
}  // namespace engine
