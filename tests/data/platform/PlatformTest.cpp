/*
 * Checks the platform helpers without a device: build ids and targets are compared as plain
 * strings, the build information logger runs in a world stepped by hand, and the Android calls go
 * to a bridge that writes them down as text. The target, the coroutine handler and the Android
 * helper's bridge and handles are static state that outlives a test. The tests therefore reset
 * what they use, and the order of reset, set-up and call matters. Log lines and bridge calls are
 * compared as whole lists, so an extra or reordered one fails as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/platform/AndroidHelper.h"
#include "data/platform/BuildInformation.h"
#include "engine/testing/Harness.h"
#include "framework/core/CoroutineHandler.h"

namespace bix {
namespace {

// The cut is at the last dot and takes the dot with it: "1..2" loses ".2" and keeps "1.", while an
// id without a dot, such as "7", gives an empty version.
TEST(AndroidExtensionsTest, TheVersionIsTheBuildIdWithoutItsLastPart) {
    const struct {
        const char* id;
        const char* version;
    } cases[] = {
        {"2.0.7", "2.0"}, {"1.2.3.45", "1.2.3"}, {"7", ""}, {"", ""}, {"1.", "1"}, {".5", ""}, {"1..2", "1."},
    };
    for (const auto& c : cases) EXPECT_EQ(AndroidExtensions::GetVersionNumberFromBuildID(c.id), c.version) << c.id;
}

TEST(BuildTargetHelperTest, TheTargetIsAndroidUntilChanged) {
    BuildTargetHelper::ResetForTests();
    EXPECT_EQ(BuildTargetHelper::CurrentBuildTarget(), "android");
    BuildTargetHelper::SetCurrentBuildTarget(std::string(BuildTargetHelper::IPhoneTarget));
    EXPECT_EQ(BuildTargetHelper::CurrentBuildTarget(), "iphone");
    EXPECT_EQ(BuildTargetHelper::GetGlobalBuildTarget(), "global");
    BuildTargetHelper::ResetForTests();
    int calls = 0;
    EditorApplicationUtility::RegisterForExitingPlaymode([&] { ++calls; });
    // Registering alone must not run the callback.
    EXPECT_EQ(calls, 0);
}

class BuildInformationLoggerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        CoroutineHandler::ResetForTests();
        step();
        CoroutineHandler::Initialize();
        // Cleared last, so that lines logged by the first frame or by the set-up do not count in
        // the exact comparisons.
        log().clear();
    }
    void TearDown() override { CoroutineHandler::ResetForTests(); }

    // The log as one string per entry, in order. Every level other than Error reads as "info: ",
    // so a warning is not told apart here.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const engine::LogEntry& e : log().entries)
            lines.push_back((e.level == engine::LogLevel::Error ? "error: " : "info: ") + e.message);
        return lines;
    }
};

TEST_F(BuildInformationLoggerTest, TheFilesTextGoesToTheLogOnceTheRequestCompletes) {
    const std::filesystem::path folder = world().paths().streamingAssets;
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // logger asks for it.
    std::ofstream(folder / "buildinfo.txt") << "{\"OSVersion\":\"x\"}\nsecond line";
    AndroiBuildInformationDataLogger::Initialize();
    EXPECT_TRUE(Lines().empty());  // the request completes in a later frame
    step(2);
    // The line break in the file does not split the message: both lines arrive in one log entry.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "info: [AndroiBuildInformationData] Build data: {\"OSVersion\":\"x\"}\nsecond line"}));
}

TEST_F(BuildInformationLoggerTest, AMissingFileGivesTheErrorLineWithThePath) {
    AndroiBuildInformationDataLogger::Initialize();
    step(2);
    const std::string path = world().paths().streamingAssets.generic_string() + "/buildinfo.txt";
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"error: [AndroiBuildInformationData] Error while reading file at: " + path}));
}

TEST_F(BuildInformationLoggerTest, TheStartHookRunsOnceTheFirstSceneIsThere) {
    const std::span<const RuntimeInitializeMethod> methods =
        AndroiBuildInformationDataLogger::RuntimeInitializeMethods();
    // Stops the test here if the list is empty, before methods[0] is read.
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods[0].attribute.LoadType, engine::HookTime::AfterFirstScene);
    EXPECT_GT(methods[0].attribute.Order, 0);
    EXPECT_EQ(methods[0].name, "AndroiBuildInformationDataLogger::Initialize");
}

TEST(AndroidHelperTest, HandlesAreMadeOnceAndCallsNameThePlugIn) {
    using Tarn::Helpers::AndroidHelper;
    RecordingAndroidBridge bridge;
    // The helper is given a pointer to a local, so it must be reset before this test returns.
    AndroidHelper::SetBridge(&bridge);
    const AndroidHandle player = AndroidHelper::ScenaPlayer();
    EXPECT_EQ(AndroidHelper::Activity().name, "com.scena.player.ScenaPlayer.currentActivity");
    EXPECT_EQ(AndroidHelper::ScenaPlayer(), player);
    AndroidHelper::NativeDialog_SetCallbackNames("Dialogs", "OnAnswer");
    AndroidHelper::NativeDialog_Show("Quit", "Would you like to quit the game?", "Yes", "No", "");
    EXPECT_EQ(AndroidHelper::NativeDialog().name, "com.dorvane.android.NativeDialog");
    // Five calls in all: the player is asked for twice and the dialog is used three times, yet
    // each class is looked up once, on first use.
    EXPECT_EQ(bridge.calls,
              (std::vector<std::string>{
                  "FindClass com.scena.player.ScenaPlayer",
                  "GetStatic com.scena.player.ScenaPlayer currentActivity",
                  "FindClass com.dorvane.android.NativeDialog",
                  "CallStatic com.dorvane.android.NativeDialog SetCallbackNames \"Dialogs\" \"OnAnswer\"",
                  "CallStatic com.dorvane.android.NativeDialog Show \"Quit\" \"Would you like to quit the game?\" "
                  "\"Yes\" \"No\" \"\"",
              }));
    EXPECT_EQ(AndroidHelper::ExtensionPackageName, "com.dorvane.android");
    AndroidHelper::ResetForTests();
    // Without a bridge of the caller's the desktop's records the calls.
    AndroidHelper::NativeDialog_SetCallbackNames("A", "B");
    // One class lookup and one static call. The lookup happens again because the reset dropped the
    // handles along with the bridge.
    EXPECT_EQ(static_cast<RecordingAndroidBridge&>(AndroidHelper::Bridge()).calls.size(), 2u);
    AndroidHelper::ResetForTests();
}

}  // namespace
}  // namespace bix
