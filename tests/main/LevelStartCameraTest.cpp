// A level's start shows no jump: from the first frame its own camera draws on, through the game's
// first movement step (which enters the first camera section) and the glide of the height down to
// the resting player, the camera moves at most kMostAFrame a frame. Each level is started as
// `--level` starts it and through a change of level from the one before it (level 0 from the
// last), the request a map end, the level list and the carousel make. The player rests where it
// starts; a death ends the watch (the restart is a cut). The frame in which the level's player
// first stands is the start's heaviest (its entities are made, room for its play too: 0.1 to 0.7 s
// measured in a window), so the frame after it is given that length.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "model/contexts/input/InputContextExtension.h"
#include "tests/main/LevelRouteTest.h"

namespace bix::testing {
namespace {

constexpr int kLevels = 16;
// The most the camera may move between two drawn frames.
constexpr float kMostAFrame = 0.05f;
// How long the camera is watched once the level plays: past the glide of its height (about 1.3 s).
constexpr int kWatch = 3 * kSecond;
// The length of the frame after the level's start, as a slow machine measures it.
constexpr float kLoadFrame = 0.85f;

struct Start {
    int level;
    bool throughAChange;  // from the level before it, else as `--level` starts it
};

class LevelStartCameraTest : public LevelRouteTest, public ::testing::WithParamInterface<Start> {
protected:
    static std::string SceneOf(int level) { return "BakedLevel" + std::to_string(level); }

    // Where the level's own camera stands after this frame, when it is the main camera of the
    // level's active scene.
    void Record(int level) {
        const engine::Camera* camera = engine::Camera::main();
        if (camera == nullptr || world().activeScene().name() != SceneOf(level) ||
            &camera->sceneObject().scene() != &world().activeScene())
            return;
        seen.push_back(camera->transform().position());
    }
    // After the frame in which the level's player first stands, the next frame is a long one.
    void LongFrameAfterTheStart(int level) {
        if (_started || Player() == nullptr || world().activeScene().name() != SceneOf(level)) return;
        _started = true;
        harness.backend().scriptDeltas({kLoadFrame});
    }
    bool Plays(int level) {
        return !meta().hasNextScene() && meta().isInGameSceneMode() && Player() != nullptr &&
               world().activeScene().name() == SceneOf(level);
    }

    std::vector<engine::Vec3> seen;  // the camera's position in each drawn frame, in order

private:
    bool _started = false;
};

void PrintTo(const Start& start, std::ostream* out) {
    *out << "BakedLevel" << start.level << (start.throughAChange ? " through a change" : "");
}

std::vector<Start> Starts() {
    std::vector<Start> starts;
    for (int level = 0; level < kLevels; ++level)
        for (const bool change : {false, true}) starts.push_back({level, change});
    return starts;
}

TEST_P(LevelStartCameraTest, TheCameraMovesSmoothlyFromTheFirstPictureOfALevel) {
    const Start& start = GetParam();
    const int level = start.level;
    if (start.throughAChange) {
        Boot((level + kLevels - 1) % kLevels);
        ASSERT_FALSE(HasFatalFailure());
        InputContextExtension::CreateChangeToMapInput(contexts().input(), level);
        ASSERT_TRUE(StepUntil(
            harness,
            [&] {
                Record(level);
                LongFrameAfterTheStart(level);
                return Plays(level);
            },
            15 * kSecond))
            << SceneOf(level) << " did not start after the change";
    } else {
        onBootFrame = [&] {
            Record(level);
            LongFrameAfterTheStart(level);
        };
        Boot(level);
        onBootFrame = nullptr;
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_FALSE(seen.empty()) << "the level's camera drew no frame";
    const int life = Player()->creationIndex();
    for (int frame = 0; frame < kWatch && Alive() && Player()->creationIndex() == life; ++frame) {
        LongFrameAfterTheStart(level);
        step();
        Record(level);
    }

    std::ostringstream jumps;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const engine::Vec3 a = seen[i - 1], b = seen[i];
        const float moved =
            std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        if (moved > kMostAFrame)
            jumps << "drawn frame " << i << ": from (" << a.x << ", " << a.y << ", " << a.z << ") to (" << b.x << ", "
                  << b.y << ", " << b.z << "), " << moved << " units\n";
    }
    EXPECT_EQ(jumps.str(), "") << "the first picture at (" << seen.front().x << ", " << seen.front().y << ", "
                               << seen.front().z << ")";
    EXPECT_GT(seen.size(), static_cast<std::size_t>(kSecond)) << "the camera was watched too short";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStartCameraTest, ::testing::ValuesIn(Starts()),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             return "BakedLevel" + std::to_string(info.param.level) +
                                    (info.param.throughAChange ? "ThroughAChange" : "");
                         });

}  // namespace
}  // namespace bix::testing
