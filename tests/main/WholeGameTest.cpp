// The whole game played through on the shipped content, from a fresh save folder: the start-up
// scene, the colour choice, then each level of the build list in order through its map end, by
// scripted touches only (the joystick, the attack taps, the alien's shield button; fixed frame
// time, seeded random source). The test reads the game's state to know when a step is done, but
// sets no component, position or save. At each level's start the frame is written as a bitmap
// under the build folder and read back at known pixels: the ground, the player in the chosen
// colour, and one feature of the level. The last level's end shows the game's end message; the
// save file is then compared byte for byte with tests/main/WholeGame.save.json. The game is played
// twice, and both runs must give the same frames.
//
// Adding a level's route: add one row group to Routes() below, in level order: the level, the
// feature its start picture shows (a world point and the colour drawn there), the ground's world
// point, and its steps. A step holds the touches (walk or fly right or left, let go, tap to
// attack, hold or lift the shield button) from then on until its condition holds (the player past
// an x, landed, caught, playing again, or the level's end reached), within a number of seconds.
// A level's last step must reach its end. When the new level is the last one, the golden save
// file changes: it is the one the run writes (the failure message shows it).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/Widgets.h"
#include "framework/core/TarnInput.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/views/PlayerViews.h"
#include "tests/main/MainTestState.h"
#include "tests/main/PlayedGame.h"
#include "tests/main/ScriptedTouches.h"
#include "ui/controls/ControlScreens.h"
#include "ui/hud/MessageGUI.h"
#include "ui/loading/Logo.h"
#include "ui/menus/ColorPickerGUI.h"
#include "ui/menus/Menus.h"

#if !defined(BIX_CONTENT_DIR) || !defined(BIX_TEST_MAIN_DIR)
#error "the test plays the shipped content and reads its golden save file beside it"
#endif

namespace bix {
namespace {

using testing::Bitmap;
using testing::Near;

constexpr int kSeconds = 60;                 // frames
constexpr float kTenth = 76.8f;              // a tenth of the 768 pixels of the headless screen
constexpr int kColour = 1;                   // the swatch chosen
constexpr std::uint64_t kSeed = 0x5eed2026;  // of the engine's random source

// The touches of a step.
enum class Hand { Walk, WalkBack, Fly, FlyBack, LetGo, Attack, ShieldOn, ShieldOff };
// When a step is done.
enum class Until {
    XAbove,     // the player's x above the value
    XBelow,     // below it
    Landed,     // the player stands
    Caught,     // the player is dead or gone (a boss or enemy caught it)
    Playing,    // the level plays again with a living player, after a reload
    LevelEnds,  // the next level is asked for, or the end message shows
};
struct Step {
    Hand hand;
    Until until;
    float value = 0.0f;
    int seconds = 10;
};
// What the start picture shows at a world point.
struct Feature {
    const char* what;
    Vector3 at;
    engine::Color32 colour;
};
struct Route {
    int level;
    Vector3 ground;  // a world point inside the ground's body
    Feature feature;
    std::vector<Step> steps;
};

const engine::Color32 kGroundBody = testing::Bytes(0.55f, 0.4f, 0.28f);

const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        // Level 0: the checkpoint at x 4, food at 6, the rat at 8 (flown over), the map end at 11.
        // Its start shows the ground from x -1 to about 3.6: the feature is the grass along its top.
        {0,
         {2.0f, -0.45f, 0.0f},
         {"the grass along the ground's top", {2.0f, -0.07f, 0.0f}, {150, 215, 90, 255}},
         {
             {Hand::Walk, Until::XAbove, 7.2f, 20},
             {Hand::Fly, Until::XAbove, 8.6f},
             {Hand::LetGo, Until::Landed, 0.0f, 5},
             {Hand::Walk, Until::LevelEnds, 0.0f, 15},
         }},
        // Level 1: the map end at 4; its start shows the ground as level 0's does.
        {1,
         {2.0f, -0.45f, 0.0f},
         {"the grass along the ground's top", {2.0f, -0.07f, 0.0f}, {150, 215, 90, 255}},
         {
             {Hand::Walk, Until::LevelEnds, 0.0f, 15},
         }},
    };
    return routes;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of the whole game, in an engine of its own.
class WholeGameRun {
public:
    std::vector<std::string> frames;  // a line per frame: the scene and the player's place, exactly
    std::vector<std::vector<char>> pictures;
    std::string save;

    WholeGameRun() : _random(kSeed), _randomScope(_random) {
        TarnInput::ResetForTests();
        engine::installUi(engine());
        testing::StartMain(engine());
        std::vector<std::string> buildList;
        if (!testing::UseContent(world(), BIX_CONTENT_DIR, buildList)) throw std::runtime_error("no build list");
        for (const std::string& path : buildList) {
            const std::string name = engine::SceneDirector::nameFromPath(path);
            if (name.rfind("BakedLevel", 0) == 0) _levels.push_back(std::stoi(name.substr(10)));
        }
        world().scenes().setBuildList(std::move(buildList));
    }
    ~WholeGameRun() { TarnInput::ResetForTests(); }

    const std::vector<int>& levels() const { return _levels; }

    // The game from its first scene to the end message closed.
    void Play() {
        ChooseTheColour();
        if (::testing::Test::HasFatalFailure()) return;
        for (std::size_t i = 0; i < _levels.size(); ++i) {
            const int level = _levels[i];
            ASSERT_EQ(level, static_cast<int>(i)) << "the build list's levels are 0, 1, ... in order";
            ASSERT_LT(i, Routes().size()) << "level " << level << " has no route";
            const Route& route = Routes()[i];
            ASSERT_EQ(route.level, level);
            EnterLevel(level);
            if (::testing::Test::HasFatalFailure()) return;
            CheckStartPicture(route);
            for (std::size_t s = 0; s < route.steps.size(); ++s) {
                ASSERT_TRUE(Do(route.steps[s]))
                    << "level " << level << ", step " << s << ": the player is at " << Describe() << "\n"
                    << testing::ErrorLines(harness.log());
            }
            _touches.LetGo();
            ASSERT_EQ(route.steps.back().until, Until::LevelEnds)
                << "level " << level << "'s route ends before its end";
        }
        TheEnd();
    }

private:
    engine::Engine& engine() { return harness.engine(); }
    engine::World& world() { return harness.world(); }
    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static MetaContext& meta() { return contexts().meta(); }
    static GameEntity* Player() { return contexts().game().playerEntity(); }
    static bool Alive() { return Player() != nullptr && !Player()->isDead() && Player()->hasPosition(); }
    std::string Scene() { return world().scenes().active().name(); }

    void Frame() {
        harness.step();
        std::ostringstream line;
        line << harness.clock().frame() << " " << Scene();
        if (Alive()) {
            const Vector3 p = Player()->position()->Position;
            line << " " << std::hexfloat << p.x << " " << p.y;
        }
        frames.push_back(line.str());
    }
    bool Wait(const std::function<bool()>& condition, int timeoutFrames) {
        for (int i = 0; i < timeoutFrames; ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    std::string Describe() {
        if (!Alive()) return "nowhere (no living player) in " + Scene();
        const Vector3 p = Player()->position()->Position;
        return std::to_string(p.x) + ", " + std::to_string(p.y) + " in " + Scene();
    }
    bool InLevel(int level) {
        return !meta().hasNextScene() && Scene() == "BakedLevel" + std::to_string(level) &&
               meta().isInGameSceneMode() && meta().isInPlayingMode() && Player() != nullptr;
    }

    void ChooseTheColour() {
        harness.boot();
        Logo& logo = testing::Find<Logo>(world());
        ASSERT_NE(logo.ColorPickerGroup.get(), nullptr);
        engine::UiGroup& group = *logo.ColorPickerGroup;
        ASSERT_TRUE(Wait([&] { return Scene() == "StartUp" && group.interactable; }, 10 * kSeconds))
            << testing::ErrorLines(harness.log());
        _touches.Tap(testing::Centre(testing::Named(group, "Swatch" + std::to_string(kColour))));
        _touches.Tap(testing::Centre(testing::Named(group, "Continue")));
    }
    void EnterLevel(int level) {
        ASSERT_TRUE(Wait([&] { return testing::NextSceneIs(Scenes::Game, level); }, 2 * kSeconds))
            << "level " << level << " was not asked for";
        ASSERT_TRUE(Wait([&] { return InLevel(level) && testing::Uncovered(world()); }, 15 * kSeconds))
            << "level " << level << " did not start\n"
            << testing::ErrorLines(harness.log());
    }
    void CheckStartPicture(const Route& route) {
        const Bitmap picture = testing::Screenshot(harness, "whole_game_level" + std::to_string(route.level));
        pictures.push_back(picture.bytes());
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        auto screen = [&](Vector3 p) {
            const engine::Vec3 s = camera->worldToScreen(p);
            return engine::Vec2{s.x, s.y};
        };
        const std::optional<engine::Color> colour = BixConfiguration::Instance()->PlayerColor(kColour);
        ASSERT_TRUE(colour.has_value());
        const engine::Vec3 player = testing::Find<PlayerViewBehaviour>(world()).transform().position();
        const std::string level = "level " + std::to_string(route.level) + ": ";
        EXPECT_TRUE(Near(picture.at(screen(route.ground)), kGroundBody)) << level << "the ground's body";
        EXPECT_TRUE(Near(picture.at(screen(player)), testing::Bytes(colour->r, colour->g, colour->b), 6))
            << level << "the player in the chosen colour";
        EXPECT_TRUE(Near(picture.at(screen(route.feature.at)), route.feature.colour, 6)) << level << route.feature.what;
    }

    bool Do(const Step& step) {
        switch (step.hand) {
            case Hand::Walk:
                _touches.Stick({3.0f * kTenth, 0.0f});
                break;
            case Hand::WalkBack:
                _touches.Stick({-3.0f * kTenth, 0.0f});
                break;
            case Hand::Fly:
                _touches.Stick({0.7f * kTenth, 0.7f * kTenth});
                break;
            case Hand::FlyBack:
                _touches.Stick({-0.7f * kTenth, 0.7f * kTenth});
                break;
            case Hand::LetGo:
                _touches.LetGo();
                break;
            case Hand::Attack:
                _touches.Tap({1000.0f, 300.0f});
                break;
            case Hand::ShieldOn:
            case Hand::ShieldOff: {
                AlienShieldButtonGUI& shield = testing::Find<AlienShieldButtonGUI>(world());
                if (shield.ButtonGO.get() == nullptr) return false;
                const engine::Vec2 at = testing::Centre(*shield.ButtonGO);
                engine::InputScript& input = harness.backend().input();
                if (step.hand == Hand::ShieldOn)
                    input.down(harness.clock().frame() + 1, kShieldFinger, at);
                else
                    input.up(harness.clock().frame() + 1, kShieldFinger, at);
                Frame();
                break;
            }
        }
        const int frames = step.seconds * kSeconds;
        switch (step.until) {
            case Until::XAbove:
                return Wait([&] { return Alive() && Player()->position()->Position.x > step.value; }, frames);
            case Until::XBelow:
                return Wait([&] { return Alive() && Player()->position()->Position.x < step.value; }, frames);
            case Until::Landed:
                return Wait([&] { return Alive() && Player()->isLanded(); }, frames);
            case Until::Caught:
                return Wait([&] { return !Alive(); }, frames);
            case Until::Playing: {
                const int level = meta().hasActiveScene() ? meta().activeScene()->Index : -1;
                return Wait([&] { return Alive() && InLevel(level) && testing::Uncovered(world()); }, frames);
            }
            case Until::LevelEnds: {
                const int next = meta().hasActiveScene() ? meta().activeScene()->Index + 1 : -1;
                MessageGUI& message = testing::Find<MessageGUI>(world());
                return Wait(
                    [&] { return testing::NextSceneIs(Scenes::Game, next) || message.sceneObject().activeInTree(); },
                    frames);
            }
        }
        return false;
    }

    // The end of the last level: the game's end message, its OK closing it, the save.
    void TheEnd() {
        MessageGUI& message = testing::Find<MessageGUI>(world());
        ASSERT_TRUE(message.sceneObject().activeInTree()) << "the last level's end shows no message";
        ASSERT_NE(message.Label.get(), nullptr);
        ASSERT_NE(message.Text.get(), nullptr);
        ASSERT_NE(message.YesText, nullptr);
        EXPECT_EQ(message.Label->text, "Congratulation!");
        EXPECT_EQ(message.Text->text,
                  "You've reached the last level! This is a beta version though. The finale is coming soon! Stay "
                  "tuned!");
        EXPECT_EQ(message.YesText->text, "OK");
        EXPECT_TRUE(message.YesButton->activeSelf());
        EXPECT_FALSE(message.NoButton->activeSelf());
        ASSERT_TRUE(meta().hasActiveScene());
        EXPECT_EQ(meta().activeScene()->Scene, Scenes::Game);
        EXPECT_EQ(meta().activeScene()->Index, _levels.back());
        Frame();  // the button row is laid out
        _touches.Tap(testing::Centre(*message.YesButton));
        EXPECT_TRUE(Wait([&] { return !message.sceneObject().activeInTree(); }, kSeconds));
        EXPECT_EQ(Scene(), "BakedLevel" + std::to_string(_levels.back()));
        EXPECT_FALSE(meta().hasNextScene());
        save = testing::SavedFile(harness);
        EXPECT_EQ(testing::ErrorLines(harness.log()), "");
    }

    static constexpr std::int64_t kShieldFinger = 7;
    engine::SeededRandom _random;
    engine::ScopedRandomSource _randomScope;
    engine::testing::Harness harness;
    testing::ScriptedTouches _touches{harness.backend().input(), harness.clock(), [this] { Frame(); }};
    std::vector<int> _levels;
};

TEST(WholeGameTest, EveryLevelInOrderByTouchesToTheEndTwiceAlike) {
    std::vector<std::string> frames;
    std::vector<std::vector<char>> pictures;
    for (int run = 0; run < 2; ++run) {
        WholeGameRun game;
        ASSERT_FALSE(game.levels().empty());
        game.Play();
        if (::testing::Test::HasFatalFailure()) return;
        const std::string golden = ReadFile(std::filesystem::path(BIX_TEST_MAIN_DIR) / "WholeGame.save.json");
        EXPECT_EQ(game.save, golden) << "the save at the end differs from tests/main/WholeGame.save.json";
        if (run == 0) {
            frames = std::move(game.frames);
            pictures = std::move(game.pictures);
            continue;
        }
        ASSERT_EQ(game.frames.size(), frames.size()) << "the second run took another number of frames";
        for (std::size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(game.frames[i], frames[i]) << "the runs part at frame line " << i;
        EXPECT_TRUE(game.pictures == pictures) << "the level start pictures differ between the runs";
    }
}

}  // namespace
}  // namespace bix
