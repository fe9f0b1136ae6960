#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/tables/PlayerConstants.h"
#include "tests/main/ShippedLevelTest.h"

namespace bix {
namespace {

// Level 0 of the shipped game with player tunables in the data folder that take the shipped
// table's place.
class TunablesRoadTest : public testing::ShippedLevelTest {
protected:
    void SetUp() override {
        ShippedLevelTest::SetUp();
        const std::filesystem::path documents = harness.root() / "Persistent" / "Documents";
        std::filesystem::create_directories(documents);
        std::ofstream(documents / "PlayerConstants_bs.bytes") << R"({"m_DELAY_BEFORE_SCENE_CHANGE":3e38})";
        PlayerConstants::ResetForTests();
    }
    // Later tests read the shipped tunables again.
    void TearDown() override { PlayerConstants::ResetForTests(); }

    static bool RestartAsked() {
        MetaContext& meta = contexts().meta();
        return meta.hasNextScene() && meta.nextScene()->Scene == Scenes::Game && meta.nextScene()->Index == 0;
    }
};

// A scene-change delay of 3e38 s would keep a dead player waiting for ever: it is refused with a
// word, and the level restarts after the shipped 0.1 s.
TEST_F(TunablesRoadTest, AnEndlessSceneChangeDelayIsRefusedAndTheLevelRestartsAfterADeath) {
    StartLevelZero();
    EXPECT_FLOAT_EQ(PlayerConstants::DELAY_BEFORE_SCENE_CHANGE(), 0.1f);
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "m_DELAY_BEFORE_SCENE_CHANGE 3e+38"), 1);
    Player()->isDead(true);
    // 0.1 s at 60 frames a second, and a few frames for the death to pass through the systems.
    ASSERT_NE(Until(RestartAsked, kStill, 12), -1);
    ASSERT_NE(Until(
                  [] {
                      return contexts().meta().isInGameSceneMode() && !contexts().meta().hasNextScene() &&
                             Player() != nullptr && !Player()->isDead();
                  },
                  kStill, 600),
              -1);
    EXPECT_EQ(world().activeScene().name(), "BakedLevel0");
}

}  // namespace
}  // namespace bix
