#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/Map.h"
#include "engine/physics2d/Body2D.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "presentation/views/DecorViews.h"
#include "presentation/views/PickupViews.h"
#include "tests/main/MainTestState.h"

#ifndef BIX_CONTENT_DIR
#error "the test reads the shipped content"
#endif

namespace bix {
namespace {

constexpr Vector2 kWalk{1.0f, 0.0f};
constexpr Vector2 kFly{0.7f, 0.7f};
constexpr Vector2 kStill{0.0f, 0.0f};

// The shipped game started in "BakedLevel0" as `--level 0` does, on the shipped content, with saves
// in the harness's scratch folder.
class MainRoadTest : public engine::testing::EngineTest {
protected:
    // The shared state is reset before each test; a reset after it would free the entities the level's
    // views still hold when the harness takes the scene down.
    void SetUp() override {
        testing::StartMain(engine());
        ASSERT_TRUE(testing::BootIntoLevel(engine(), BIX_CONTENT_DIR, 0));
    }

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static GameEntity* Player() { return contexts().game().playerEntity(); }
    static float Health() { return Player()->health()->Health; }
    static Vector3 Where() { return Player()->position()->Position; }
    static int Checkpoint() {
        MetaContext& meta = contexts().meta();
        return meta.hasSelectedCheckpointID() ? meta.selectedCheckpointID()->CheckpointID : -1;
    }

    std::filesystem::path SaveFile() const {
        return harness.root() / "Persistent" / "Documents" / "PlayerPrefsLocalStorage";
    }
    std::string Saved() const {
        std::ifstream in(SaveFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool HasKey(std::string_view key) {
        for (PlayerPrefsEntity* e : contexts().playerPrefs().GetEntities())
            if (e->hasCloudKey() && e->cloudKey()->CloudKey == key) return true;
        return false;
    }
    // Whether the game has asked for the level scene `index` to be loaded.
    static bool AskedFor(int index) {
        MetaContext& meta = contexts().meta();
        return meta.hasNextScene() && meta.nextScene()->Scene == Scenes::Game && meta.nextScene()->Index == index;
    }
    std::string Level() { return world().activeScene().name(); }

    // Frames with the stick held at `stick` on the living player, until `done` holds; the frames
    // taken, or -1 when `limit` frames pass first.
    int Until(const std::function<bool()>& done, Vector2 stick, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return frame;
            GameEntity* player = Player();
            if (player != nullptr && !player->isDead()) player->ReplaceMovementInput(stick);
            step();
        }
        return done() ? limit : -1;
    }
    // Starts level 0 and checks the save its start writes one frame later.
    void StartLevelZero() {
        harness.boot();
        ASSERT_NE(Until([&] { return contexts().meta().isInGameSceneMode(); }, kStill, 10), -1);
        ASSERT_EQ(Level(), "BakedLevel0");
        ASSERT_NE(Player(), nullptr);
        EXPECT_FLOAT_EQ(Health(), 20.0f) << "half of the template's 40";
        EXPECT_NEAR(Where().x, 1.0f, 1e-4f);
        step();
        EXPECT_EQ(Saved(), testing::kFirstRunSave);
        EXPECT_EQ(Saved().size(), 449u);
    }
    // Walks to the checkpoint, which is selected and refills to half, then eats the food.
    void CheckpointAndFood() {
        ASSERT_NE(Until([&] { return Checkpoint() == 1; }, kWalk, 600), -1);
        EXPECT_NEAR(Where().x, 4.0f, 0.4f);
        EXPECT_NEAR(Health(), 20.0f, 0.1f) << "refilled to half";
        BixFoodViewBehaviour* food = world().findFirst<BixFoodViewBehaviour>(true);
        ASSERT_NE(food, nullptr);
        const float before = Health();
        ASSERT_NE(Until([&] { return !food->sceneObject().activeSelf(); }, kWalk, 600), -1);
        EXPECT_NEAR(Where().x, 6.0f, 0.3f);
        EXPECT_GT(Health(), before) << "the heal outweighs the walk from the checkpoint";
    }
};

TEST_F(MainRoadTest, WalkingIntoTheRatAfterTheCheckpointAndTheFoodKillsThePlayer) {
    StartLevelZero();
    CheckpointAndFood();
    GameEntity* player = Player();
    bool died = false;
    contexts().game().GetGroup(GameMatcher::Dead()).OnEntityAdded.Add([&](GroupBase*, Entity* e, int, IComponent*) {
        died = died || e == player;
    });
    ASSERT_NE(Until([&] { return died; }, kWalk, 600), -1);
    EXPECT_EQ(Checkpoint(), 1) << "the selection outlives the death";
    // After 0.1 s of ticks the level asks to be loaded again.
    const int frames = Until([&] { return AskedFor(0); }, kStill, 60);
    ASSERT_NE(frames, -1);
    EXPECT_GE(frames, 6) << "0.1 s at 60 frames a second";
}

TEST_F(MainRoadTest, FlyingOverTheRatReachesTheMapEndWhichAsksForLevelOne) {
    StartLevelZero();
    CheckpointAndFood();
    ASSERT_NE(Until([&] { return Where().x > 7.2f; }, kWalk, 600), -1);
    ASSERT_NE(Until([&] { return Where().x > 8.6f; }, kFly, 600), -1);
    ASSERT_NE(Player(), nullptr);
    ASSERT_FALSE(Player()->isDead());
    ASSERT_NE(Until([&] { return HasKey("map_1"); }, kWalk, 900), -1);
    ASSERT_NE(Until([&] { return AskedFor(1); }, kStill, 60), -1) << "the map end asks for level 1";
}

// Each picture of the level is drawn at the size of what it shows: the checkpoint's flag fills its
// trigger's box, and no picture outgrows the camera's view (the flag's sprite once came out 12.5 by
// 50 units, a band across the screen).
TEST_F(MainRoadTest, TheLevelsPicturesHaveTheSizesOfWhatTheyShow) {
    StartLevelZero();
    std::vector<engine::SpriteDraw*> pictures;
    world().findAll<engine::SpriteDraw>(pictures, false);
    ASSERT_FALSE(pictures.empty());
    bool flag = false;
    for (engine::SpriteDraw* picture : pictures) {
        if (picture->sprite.get() == nullptr) continue;
        const engine::Vec2 natural = picture->sprite->size();
        const engine::Vec3 scale = picture->transform().lossyScale();
        const float width = std::abs(natural.x * scale.x), height = std::abs(natural.y * scale.y);
        const std::string name = picture->sceneObject().name();
        EXPECT_LT(std::max(width, height), 3.0f) << name << " is " << width << " by " << height;
        if (picture->sceneObject().find<CheckpointSpriteResizer>() == nullptr) continue;
        const engine::BoxShape2D* box = picture->sceneObject().findInAncestors<engine::BoxShape2D>(true);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(width, box->size.x, 1e-3f) << name;
        EXPECT_NEAR(height, box->size.y, 1e-3f) << name;
        flag = true;
    }
    EXPECT_TRUE(flag) << "level 0 has a checkpoint";
}

}  // namespace
}  // namespace bix
