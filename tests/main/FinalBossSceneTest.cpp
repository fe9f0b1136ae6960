// The last level's test scene played as level 15: the mech walks to the right and the camera follows
// it, the trigger points along the road fire its shot, the alien's run and its hit in that order, and
// a player who stays behind leaves the screen and dies; after the reload the triggers fire again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/StateAnimator.h"
#include "gameplay/bosses/FinalBossSystems.h"
#include "gameplay/core/EntityHandle.h"
#include "gameplay/core/GroupWatch.h"
#include "presentation/bosses/FinalBossViews.h"
#include "tests/main/TestSceneLevelTest.h"

namespace bix::testing {
namespace {

constexpr int kLevel = FinalBossConstants::LEVEL_INDEX;
constexpr int kTwentySeconds = 20 * 60;

class FinalBossSceneTest : public TestSceneLevelTest {
protected:
    void SetUp() override { PlayScene("Test_FinalBoss", kLevel); }

    static GameEntity* Mech() {
        auto& mechs = contexts().game().GetGroup(GameMatcher::AlienBoss());
        return mechs.count() == 1 ? mechs.GetSingleEntity() : nullptr;
    }
    static float MechX() { return Mech()->position()->Position.x; }
    // The x of every trigger point that has not fired.
    static std::vector<float> Waiting() {
        std::vector<float> xs;
        for (GameEntity* e : contexts().game().GetGroup(GameMatcher::BossTrigger()).GetEntities())
            if (!e->isDestroy()) xs.push_back(e->position()->Position.x);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    // Frames until `done`, the player kept just behind the mech when `keepUp`; each trigger point
    // that fired in a frame is added to `fired` (by its x) and `onFire` is told of it.
    int Play(bool keepUp, int limit, std::vector<float>& fired, const std::function<bool()>& done,
             const std::function<void(float)>& onFire = {}) {
        std::vector<float> before = Waiting();
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return frame;
            if (keepUp && Player() != nullptr && !Player()->isDead()) PutPlayerAt(MechX() - 0.5f);
            step();
            const std::vector<float> now = Waiting();
            for (float x : before)
                if (std::find(now.begin(), now.end(), x) == now.end()) {
                    fired.push_back(x);
                    if (onFire) onFire(x);
                }
            before = now;
        }
        return done() ? limit : -1;
    }
};

TEST_F(FinalBossSceneTest, TheCameraFollowsTheWalkingMechAndItsTriggersFireInOrder) {
    StartLevel(kLevel);
    ASSERT_NE(Mech(), nullptr);
    EXPECT_EQ(Waiting(), (std::vector<float>{6.0f, 10.0f, 14.0f}));
    auto* mech = Named("MechBoss").find<FactoryBossViewBehaviour>();
    auto* ally = Named("Ally").find<AlienBossFightBehaviour>();
    ASSERT_NE(mech, nullptr);
    ASSERT_NE(ally, nullptr);
    EXPECT_TRUE(ally->animation->isPlaying(AlienBossFightBehaviour::COVER)) << "the alien waits in cover";
    const float startX = MechX();
    const float allyX = ally->transform().position().x;

    engine::SceneObject& light = Named("Searchlight");
    engine::SceneObject& circle = Named("AllyCircle");
    EXPECT_FALSE(light.activeSelf()) << "hidden until the walk's clip shows it";
    const Vector3 lightFrom = light.transform().position();

    std::vector<float> fired;
    float widest = 0.0f;     // between the camera and the mech, once it walks
    float circleOff = 0.0f;  // of the circle from its place above the alien, while shown
    int shown = 0;
    bool shot = false, hit = false;
    Play(
        true, kTwentySeconds, fired,
        [&] {
            if (GameEntity* camera = contexts().game().cameraEntity(); camera != nullptr && MechX() > startX + 1.0f)
                widest = std::max(widest, std::abs(camera->position()->Position.x - MechX()));
            if (light.activeSelf() && circle.activeSelf()) {
                ++shown;
                const Vector3 above = ally->transform().position() + Vector3{0.0f, 1.0f, 0.0f};
                circleOff = std::max(circleOff, (circle.transform().position() - above).magnitude());
            }
            return false;
        },
        [&](float x) {
            const std::string& action = mech->baseAnimator->currentState(FactoryBossViewBehaviour::ACTION_LAYER);
            shot = shot || (x == 6.0f && action == FactoryBossViewBehaviour::SHOOT);
            hit = hit || (x == 14.0f && action == FactoryBossViewBehaviour::HIT);
        });
    EXPECT_EQ(fired, (std::vector<float>{6.0f, 10.0f, 14.0f})) << "each once, in the order the mech reached them";
    EXPECT_TRUE(shot) << "the mech shot at the first";
    EXPECT_TRUE(hit) << "and took its hit at the last";
    EXPECT_NEAR(ally->transform().position().x, allyX + AlienBossFightBehaviour::DISTANCE_TO_RUN, 1e-4f)
        << "the alien ran on to the next cover";
    EXPECT_TRUE(ally->animation->isPlaying(AlienBossFightBehaviour::COVER));
    EXPECT_GT(MechX(), startX + 20.0f) << "the mech walked";
    EXPECT_LT(widest, 0.2f) << "the camera kept the mech in its middle";
    EXPECT_GT(shown, kTwentySeconds - 80) << "the circles showed from 0.5 s to 19.5 s";
    EXPECT_FALSE(light.activeSelf()) << "and hid at the walk's end";
    // Its entity follows in the frame hooks, its object in the next event pass: two run steps behind.
    EXPECT_LT(circleOff, 2.0f * AlienBossFightBehaviour::DISTANCE_TO_RUN / 60.0f + 0.01f)
        << "the circle floated above the alien";
    EXPECT_GT((light.transform().position() - lightFrom).magnitude(), 1.0f) << "the searchlight roamed";
    ASSERT_NE(Player(), nullptr);
    EXPECT_FALSE(Player()->isDead()) << "a player who keeps up and stays low lives";
}

TEST_F(FinalBossSceneTest, APlayerLeftBehindDiesAndAfterTheReloadEachTriggerFiresOnceAgain) {
    StartLevel(kLevel);
    EntityHandle<GameEntity> player(Player());
    // Read as it dies: it is removed at the end of that frame.
    bool died = false, onScreen = true;
    float viewportX = 0.5f;
    const ICamera* lens = contexts().game().cameraEntity()->camera()->Camera;
    GroupWatch deaths(
        contexts().game().GetGroup(GameMatcher::Dead()),
        [&](GroupBase*, Entity* e, int, IComponent*) {
            if (!player.refersTo(e)) return;
            died = true;
            onScreen = player.get()->isOnScreen();
            viewportX = lens->WorldToViewportPoint(player.get()->position()->Position).x;
        },
        [](GroupBase*, Entity*, int, IComponent*) {});
    std::vector<float> fired;
    ASSERT_NE(Play(false, 300, fired, [&] { return died; }), -1) << "the player standing still dies";
    EXPECT_FALSE(onScreen) << "killed by leaving the screen";
    EXPECT_LT(viewportX, 0.0f) << "off the left edge";

    ASSERT_NE(Until([&] { return player.get() == nullptr && Player() != nullptr && Mech() != nullptr; }, kStill, 300),
              -1)
        << "the map reloads";
    EXPECT_EQ(world().activeScene().name(), "BakedLevel15");
    Until([] { return !Waiting().empty(); }, kStill, 10);
    EXPECT_EQ(Waiting(), (std::vector<float>{6.0f, 10.0f, 14.0f})) << "the trigger points are back";
    fired.clear();
    Play(true, kTwentySeconds, fired, [] { return false; });
    EXPECT_EQ(fired, (std::vector<float>{6.0f, 10.0f, 14.0f}));
}

}  // namespace
}  // namespace bix::testing
