// Level 0 of the shipped game, played with the scripted touches of a player from the first frame
// after its load, allocates nothing in any step that loads no scene: the walk to the checkpoint,
// the flight that fades the health bar, a volley of shots and their splatters, the food eaten and its
// sound, the walk into the rat and the death burst, and after the reload at the checkpoint the same
// again. The steps from the game's request for a scene until the level plays again load a scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/Widgets.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/views/PickupViews.h"
#include "tests/main/ScriptedTouches.h"
#include "tests/main/ShippedLevelTest.h"
#include "tests/support/AllocationCounter.h"
#include "ui/hud/InGameScreens.h"

namespace bix {
namespace {

constexpr float kTenth = 76.8f;                      // a tenth of the 768 pixels of the headless screen
constexpr engine::Vec2 kRight{3.0f * kTenth, 0.0f};  // past the stick's full deflection
constexpr engine::Vec2 kUp{0.0f, kTenth};
constexpr engine::Vec2 kAttackAt{1000.0f, 300.0f};  // on the right half
constexpr int kLimit = 600;                         // frames any one move may take
constexpr float kFadedAlpha = 0.8f;                 // below the bar's full alpha, above its faded one

class LevelPlayAllocationTest : public testing::ShippedLevelTest {
protected:
    void SetUp() override {
        engine::installUi(engine());
        ShippedLevelTest::SetUp();
        // The sound registry is process-wide: an earlier test may have left one without sounds.
        AudioManager::ResetForTests();
    }

    // Every step records its allocations; a step that loads no scene must make none.
    struct Step {
        std::uint64_t frame;
        std::size_t allocations;
        std::string phase;
    };

    static bool InPlay() {
        MetaContext& meta = contexts().meta();
        return meta.isInGameSceneMode() && !meta.hasNextScene() && Player() != nullptr && !Player()->isDead();
    }
    void Frame() {
        testing::watchAllocations(!loading);  // a debugger's breakpoint gives the stacks
        testing::AllocationScope scope;
        step();
        testing::watchAllocations(false);
        const std::size_t made = scope.allocations();
        // A scene is asked for: loading until the level plays again.
        if (contexts().meta().hasNextScene()) loading = true;
        if (!loading && made > 0) allocating.push_back({clock().frame(), made, phase});
        if (loading && InPlay()) loading = false;
        ++steps;
    }
    bool Run(const std::function<bool()>& done) {
        for (int i = 0; i < kLimit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    static int Checkpoint() {
        MetaContext& meta = contexts().meta();
        return meta.hasSelectedCheckpointID() ? meta.selectedCheckpointID()->CheckpointID : -1;
    }
    float BarAlpha() const { return bar->BackgroundBar->rendererAlpha; }
    // The newest play stamp of the sound players.
    static int LastSound(std::string* name = nullptr) {
        int last = -1;
        for (const engine::Ref<AudioSourceComp>& player : AudioManager::AudioSources())
            if (const AudioSourceComp* p = player.get(); p != nullptr && p->uuid > last) {
                last = p->uuid;
                if (name != nullptr) *name = p->item != nullptr ? p->item->Name : "";
            }
        return last;
    }

    // The walk to the checkpoint; the flight until the bar has faded, with one shot that lands; the
    // landing; the walk until the food is eaten, with its sound.
    void PlayToTheFood(const char* round) {
        phase = std::string(round) + " walk";
        touches.Stick(kRight);
        ASSERT_TRUE(Run([] { return Checkpoint() == 1; })) << phase;
        phase = std::string(round) + " fly";
        touches.Stick(kUp);
        // High up the bar fades away (and back when the player bobs below the line): it has run
        // once the alpha is well on its way.
        ASSERT_TRUE(Run([this] { return !bar->isVisible && BarAlpha() < kFadedAlpha; })) << phase;
        phase = std::string(round) + " shoot";
        // A volley whose shots all land: each leaves a splatter that stays until the reload, so
        // the pool must hold more than one ahead.
        for (int i = 0; i < kVolley; ++i) {
            const int shotsBefore = shots, splattersBefore = splatters, soundsBeforeShot = LastSound();
            const float healthBefore = Player()->health()->Health;
            touches.Tap(kAttackAt);
            ASSERT_TRUE(Run([&] { return shots > shotsBefore; })) << phase;
            EXPECT_LT(Player()->health()->Health, healthBefore) << "the shot costs health";
            std::string shotSound;
            EXPECT_GT(LastSound(&shotSound), soundsBeforeShot) << "the shot sounds";
            EXPECT_EQ(shotSound, "bix_shot");
            ASSERT_TRUE(Run([&] { return splatters > splattersBefore; })) << phase;
        }
        phase = std::string(round) + " land";
        touches.LetGo();
        ASSERT_TRUE(Run([] { return Player()->isLanded(); })) << phase;
        phase = std::string(round) + " food";
        // The pool keeps the views of earlier levels: the food's is the linked one.
        std::vector<BixFoodViewBehaviour*> views;
        world().findAll(views, true);
        BixFoodViewBehaviour* food = nullptr;
        for (BixFoodViewBehaviour* view : views)
            if (view->isLinked) food = view;
        ASSERT_NE(food, nullptr);
        const float beforeFood = Player()->health()->Health;
        const int soundsBefore = LastSound();
        touches.Stick(kRight);
        ASSERT_TRUE(Run([&] { return !food->sceneObject().activeSelf(); })) << phase;
        EXPECT_GT(Player()->health()->Health, beforeFood) << "the food heals";
        std::string sound;
        EXPECT_GT(LastSound(&sound), soundsBefore) << "the food sounds as it is eaten";
        EXPECT_EQ(sound, "bix_eat");
    }

    testing::ScriptedTouches touches{backend().input(), clock(), [this] { Frame(); }};
    PlayerHealthBarGUI* bar = nullptr;
    bool loading = false;
    int steps = 0;
    int shots = 0, splatters = 0, bursts = 0, deaths = 0, loads = 0;
    static constexpr int kVolley = 4;  // shots that land in each round
    std::string phase;
    std::vector<Step> allocating;
};

TEST_F(LevelPlayAllocationTest, EveryStepThatLoadsNoSceneAllocatesNothingFirstUsesIncluded) {
    // The probes are made before the first step; their calls allocate nothing.
    world().scenes().addLoadedListener([this](engine::Scene&, engine::SceneLoad) { ++loads; });
    GameContext& game = contexts().game();
    game.GetGroup(GameMatcher::ID()).OnEntityAdded.Add([this](GroupBase*, Entity* e, int, IComponent*) {
        const int id = static_cast<GameEntity*>(e)->iD()->ID;
        shots += id == ObjectDatabase::PlayerProjectile;
        splatters += id == ObjectDatabase::BixSplatter;
        bursts += id == ObjectDatabase::PlayerDeathParticle;
    });
    game.GetGroup(GameMatcher::Dead()).OnEntityAdded.Add([this](GroupBase*, Entity* e, int, IComponent*) {
        deaths += static_cast<GameEntity*>(e)->isPlayer();
    });
    StartLevelZero();
    bar = world().findFirst<PlayerHealthBarGUI>(true);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->BackgroundBar.get(), nullptr);
    const int loadsAtStart = loads;

    PlayToTheFood("first");
    phase = "rat";
    ASSERT_TRUE(Run([this] { return deaths > 0; })) << phase;
    phase = "death";
    touches.LetGo();
    ASSERT_TRUE(Run([this] { return loading; })) << "the level is loaded again";
    EXPECT_EQ(bursts, 1) << "the death burst";
    ASSERT_TRUE(Run([this] { return !loading; })) << "the level plays again";
    EXPECT_GT(loads, loadsAtStart) << "the reload loads the level's scene";
    EXPECT_NEAR(Where().x, 4.0f, 0.05f) << "at the checkpoint";

    // The reloaded level starts warm too: its first flight, shot and food.
    PlayToTheFood("second");
    EXPECT_EQ(shots, 2 * kVolley);
    EXPECT_EQ(deaths, 1);

    std::string report;
    for (const Step& s : allocating)
        report += "frame " + std::to_string(s.frame) + " (" + s.phase + "): " + std::to_string(s.allocations) + "\n";
    EXPECT_TRUE(allocating.empty()) << "steps that loaded no scene allocated:\n" << report;
    EXPECT_GT(steps, 300);
}

}  // namespace
}  // namespace bix
