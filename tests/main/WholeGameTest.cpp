// The whole game played through on the shipped content, from a fresh save folder: the start-up
// scene, the colour choice, then each level of the build list in order through its map end, by
// scripted touches only (the joystick, the attack taps, the alien's shield button; fixed frame
// time, seeded random source). The test reads the game's state to know when a step is done, but
// sets no component, position or save. At each level's start (or the later point of its route
// where its own things are in view) the frame is written as a bitmap under the build folder and
// read back at known pixels: the ground, the player in the chosen colour (the alien soldier in its
// own), and one feature of the level. The last level's end shows the game's end
// message; the save file is then compared byte for byte with tests/main/WholeGame.save.json. The game is played twice,
// and both runs must give the same frames.
//
// Each level plays its route (tests/main/LevelRoutes.cpp, where a level's route is added), the same
// the level's own route test plays.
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
#include "presentation/alien/AlienViewBehaviour.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/views/PlayerViews.h"
#include "tests/main/LevelRoutes.h"
#include "tests/main/MainTestState.h"
#include "tests/main/PlayedGame.h"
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
constexpr int kColour = 1;                   // the swatch chosen
constexpr std::uint64_t kSeed = 0x5eed2026;  // of the engine's random source

// The ground's body in each group's look: its earth (0.55, 0.4, 0.28) tinted by the group's palette
// entry, meadow (levels 0 to 5, untinted), dusk woods (6 to 10), the factory's yard (11, 12) and night
// (13 to 15).
struct GroundLook {
    int firstLevel;
    int lastLevel;
    engine::Color32 body;
};
const GroundLook kGroundLooks[] = {
    {0, 5, testing::Bytes(0.55f, 0.4f, 0.28f)},
    {6, 10, testing::Bytes(0.55f * 0.85f, 0.4f * 0.72f, 0.28f * 0.8f)},
    {11, 12, testing::Bytes(0.55f * 0.88f, 0.4f * 0.88f, 0.28f * 0.92f)},
    {13, 15, testing::Bytes(0.55f * 0.5f, 0.4f * 0.58f, 0.28f * 0.85f)},
};
engine::Color32 GroundBodyOf(int level) {
    for (const GroundLook& look : kGroundLooks)
        if (level >= look.firstLevel && level <= look.lastLevel) return look.body;
    ADD_FAILURE() << "level " << level << " belongs to no group";
    return {};
}

// The sixteen start pictures side by side, four to a row, each a quarter of its size, written as
// whole_game_contact_sheet.bmp beside them under the build folder.
void WriteContactSheet(const std::vector<int>& levels) {
    constexpr int kColumns = 4, kShrink = 4;
    std::vector<Bitmap> pictures;
    for (int level : levels)
        pictures.emplace_back(std::filesystem::path(BIX_TEST_OUTPUT_DIR) /
                              ("whole_game_level" + std::to_string(level) + ".bmp"));
    if (pictures.empty()) return;
    const int w = pictures[0].width() / kShrink, h = pictures[0].height() / kShrink;
    const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    const int width = w * kColumns, height = h * rows;
    std::vector<engine::Color32> sheet(static_cast<std::size_t>(width * height), engine::Color32{0, 0, 0, 255});
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int left = static_cast<int>(i) % kColumns * w;
        const int bottom = (rows - 1 - static_cast<int>(i) / kColumns) * h;  // the first row at the top
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet[static_cast<std::size_t>((bottom + y) * width + left + x)] =
                    pictures[i].at(x * kShrink, y * kShrink);
    }
    std::ofstream out(std::filesystem::path(BIX_TEST_OUTPUT_DIR) / "whole_game_contact_sheet.bmp",
                      std::ios::binary | std::ios::trunc);
    EXPECT_TRUE(BmpEncoder::Encode(width, height, out, sheet)) << "the contact sheet";
}
const engine::Color32 kAlienBody{70, 190, 110, 255};  // the alien soldier's green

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
            const testing::LevelRoute* route = testing::RouteOf(level);
            ASSERT_NE(route, nullptr) << "level " << level << " has no route in tests/main/LevelRoutes.cpp";
            ASSERT_FALSE(route->parts.empty() || route->parts.back().empty());
            const testing::Until end = route->parts.back().back().until;
            ASSERT_EQ(end, i + 1 < _levels.size() ? testing::Until::NextLevel : testing::Until::LastLevelMessage)
                << "level " << level << "'s route must end at its end";
            SCOPED_TRACE("level " + std::to_string(level));
            EnterLevel(level);
            if (::testing::Test::HasFatalFailure()) return;
            _player.CountFromHere();
            for (std::size_t part = 0; part < route->pictureBefore; ++part) {
                _player.Play(route->parts[part]);
                if (::testing::Test::HasFatalFailure()) return;
            }
            CheckStartPicture(*route);
            _player.PlayRoute(*route, route->pictureBefore);
            if (::testing::Test::HasFatalFailure()) return;
            _player.touches().LetGo();
        }
        TheEnd();
    }

private:
    engine::Engine& engine() { return harness.engine(); }
    engine::World& world() { return harness.world(); }
    static MetaContext& meta() { return testing::RoutePlayer::meta(); }
    static GameEntity* Player() { return testing::RoutePlayer::Player(); }
    static bool Alive() { return testing::RoutePlayer::Alive(); }
    std::string Scene() { return world().scenes().active().name(); }

    // A line per frame, after the frame.
    void Record() {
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
            _player.Frame();
        }
        return condition();
    }
    void ChooseTheColour() {
        harness.boot();
        Logo& logo = testing::Find<Logo>(world());
        ASSERT_NE(logo.ColorPickerGroup.get(), nullptr);
        engine::UiGroup& group = *logo.ColorPickerGroup;
        ASSERT_TRUE(Wait([&] { return Scene() == "StartUp" && group.interactable; }, 10 * kSeconds))
            << testing::ErrorLines(harness.log());
        _player.touches().Tap(testing::Centre(testing::Named(group, "Swatch" + std::to_string(kColour))));
        _player.touches().Tap(testing::Centre(testing::Named(group, "Continue")));
    }
    void EnterLevel(int level) {
        ASSERT_TRUE(Wait([&] { return testing::NextSceneIs(Scenes::Game, level); }, 2 * kSeconds))
            << "level " << level << " was not asked for";
        _player.setLevel(level);
        ASSERT_TRUE(Wait([&] { return _player.InLevel() && testing::Uncovered(world()); }, 15 * kSeconds))
            << "level " << level << " did not start\n"
            << testing::ErrorLines(harness.log());
    }
    void CheckStartPicture(const testing::LevelRoute& route) {
        const Bitmap picture = testing::Screenshot(harness, "whole_game_level" + std::to_string(route.level));
        pictures.push_back(picture.bytes());
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        auto screen = [&](Vector3 p) {
            const engine::Vec3 s = camera->worldToScreen(p);
            return engine::Vec2{s.x, s.y};
        };
        const std::string level = "level " + std::to_string(route.level) + ": ";
        EXPECT_TRUE(Near(picture.at(screen(route.ground)), route.groundColour.value_or(GroundBodyOf(route.level))))
            << level << "the ground's body in its group's colour";
        if (Player()->isAlien()) {
            // The alien soldier wears its own colours, not the chosen one.
            const Vector3 aim = testing::Find<AlienViewBehaviour>(world()).TargetPosition();
            EXPECT_TRUE(Near(picture.at(screen(aim)), kAlienBody, 6)) << level << "the alien's body at its aim point";
        } else {
            const std::optional<engine::Color> colour = BixConfiguration::Instance()->PlayerColor(kColour);
            ASSERT_TRUE(colour.has_value());
            const engine::Vec3 player = testing::Find<PlayerViewBehaviour>(world()).transform().position();
            EXPECT_TRUE(Near(picture.at(screen(player)), testing::Bytes(colour->r, colour->g, colour->b), 6))
                << level << "the player in the chosen colour";
        }
        EXPECT_TRUE(Near(picture.at(screen(route.feature.at)), route.feature.colour, 6)) << level << route.feature.what;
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
        _player.Frame();  // the button row is laid out
        _player.touches().Tap(testing::Centre(*message.YesButton));
        EXPECT_TRUE(Wait([&] { return !message.sceneObject().activeInTree(); }, kSeconds));
        EXPECT_EQ(Scene(), "BakedLevel" + std::to_string(_levels.back()));
        EXPECT_FALSE(meta().hasNextScene());
        save = testing::SavedFile(harness);
        EXPECT_EQ(testing::ErrorLines(harness.log()), "");
    }

    engine::SeededRandom _random;
    engine::ScopedRandomSource _randomScope;
    engine::testing::Harness harness;
    testing::RoutePlayer _player{harness, [this] { Record(); }};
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
            WriteContactSheet(game.levels());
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
