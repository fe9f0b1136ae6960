// Every frame of a scene change drawn into memory, from the frame the loading screen starts until
// the new scene plays: wherever the turning panel leaves the screen free, the scene shown (the old
// one, then the new) shows its sky where its own camera draws sky; and the frozen picture is the old
// scene's own camera's picture at the end of the fade-in, lying under the panel's white. Crossed at
// each kind of level end (a map end, level 5's projection, the alien's entrance) and from a level
// to the menu and on to a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/SoftwareSurface.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawPass.h"
#include "engine/scene/SceneDirector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "model/contexts/input/InputContextExtension.h"
#include "presentation/image/BmpEncoder.h"
#include "tests/main/LevelRouteTest.h"
#include "ui/loading/LoadingGUIInternal.h"

namespace bix::testing {
namespace {

// Pixels this close to the screen's edges are left out: a cinematic's dark frame shades them.
constexpr int kEdge = 64;
// How far outside the panel's outline a pixel must lie to count as uncovered.
constexpr float kPanelMargin = 2.0f;
constexpr int kStride = 3;  // the pixels checked: every third of every third row
constexpr int kSkyTolerance = 3;
// The frozen picture against the old scene's own picture, drawn a hair later in the same frame
// (after the frame's animation step): the pixels that may differ, and by how much each may.
constexpr double kFrozenDifferentShare = 0.01;
constexpr int kFrozenTolerance = 8;

int Distance(engine::Color32 a, engine::Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The scene's enabled camera on an active object that draws onto the screen, or nullptr.
engine::Camera* CameraOf(const engine::Scene& scene) {
    std::vector<engine::Camera*> cameras;
    for (int i = 0; i < scene.rootCount(); ++i) scene.root(i)->findAllInTree(cameras);
    for (engine::Camera* camera : cameras)
        if (camera->activeAndEnabled() && camera->target == nullptr) return camera;
    return nullptr;
}

// One picture of the screen's size: the screen's own, or a camera's alone.
struct Picture {
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;  // rows from the bottom
    engine::Color32 at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    void write(const std::string& name) const {
        std::ofstream out(std::filesystem::path(BIX_TEST_OUTPUT_DIR) / (name + ".bmp"), std::ios::binary);
        BmpEncoder::Encode(width, height, out, pixels);
    }
};

// Draws every frame of a change into memory, and beside each the picture the shown scene's own
// camera draws alone (its background, then what it sees), through a renderer of its own.
class ChangeRecorder final : public engine::EngineSubsystem {
public:
    explicit ChangeRecorder(engine::testing::Harness& harness) : _harness(harness) {
        _renderer.setSurfaceSource([this] { return _own ? &_own->surface() : nullptr; });
        harness.engine().addSubsystem(*this);
    }
    ~ChangeRecorder() override { _harness.engine().removeSubsystem(*this); }
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;

    // From the frame the loading screen starts, every frame is drawn, until stop().
    void stop() {
        _watching = false;
        _harness.backend().drawPixels(false);
    }
    bool watching() const { return _watching; }
    // The camera whose picture stands beside the last frame; nullptr when no scene's camera drew.
    engine::Camera* shown() const { return _shown.get(); }
    bool shownIsOld() const { return _shownIsOld; }
    const Picture& own() const { return _ownPicture; }
    // The old scene's own picture in the frame the frozen picture was taken.
    const std::optional<Picture>& frozen() const { return _frozen; }

    void afterRoutines(engine::Engine&) override {
        Begin();
        // The routine froze the picture in this frame's routines: the old scene as its camera
        // sees it now.
        if (_watching && !_frozen && Loading()->sceneCameraRender != nullptr) {
            if (engine::Scene* old = _old.get())
                if (engine::Camera* camera = CameraOf(*old)) _frozen = Draw(*camera);
        }
    }

    void render(engine::Engine&) override {
        Begin();
        if (!_watching) return;
        _shown = engine::Ref<engine::Camera>();
        engine::SceneDirector& scenes = _harness.world().scenes();
        engine::Camera* camera = nullptr;
        if (engine::Scene* old = _old.get()) camera = CameraOf(*old);
        _shownIsOld = camera != nullptr;
        if (camera == nullptr && &scenes.active() != _old.get() &&
            &scenes.active() != scenes.byBuildIndex(LoadingGUIInternal::SCENE_LOADING))
            camera = CameraOf(scenes.active());
        if (camera == nullptr) return;
        _shown = engine::Ref<engine::Camera>(camera);
        _ownPicture = Draw(*camera);
    }

private:
    // The loading screen, made at the start-up with the other screens.
    LoadingGUIInternal* Loading() {
        if (_loading.get() == nullptr)
            _loading = engine::Ref<LoadingGUIInternal>(_harness.world().findFirst<LoadingGUIInternal>(true));
        return _loading.get();
    }
    // The loading screen has started: the scene active now is the old one.
    void Begin() {
        if (_watching || Loading() == nullptr || !Loading()->changeSceneEnumerator.running()) return;
        _watching = true;
        _old = engine::Ref<engine::Scene>(&_harness.world().scenes().active());
        _frozen.reset();
        _harness.backend().drawPixels(true);
    }
    Picture Draw(engine::Camera& camera) {
        const int w = _harness.backend().screenWidth(), h = _harness.backend().screenHeight();
        if (!_own || _own->width() != w || _own->height() != h) _own = std::make_unique<engine::SoftwareSurface>(w, h);
        _own->surface().setTarget(nullptr);
        _own->surface().clear(camera.background);
        _renderer.renderNow(camera);
        Picture picture{w, h, {}};
        _own->readPixels(picture.pixels);
        _own->surface().endFrame();
        return picture;
    }

    engine::testing::Harness& _harness;
    engine::Ref<LoadingGUIInternal> _loading;
    engine::FrameRenderer _renderer;
    std::unique_ptr<engine::SoftwareSurface> _own;
    bool _watching = false;
    engine::Ref<engine::Scene> _old;
    engine::Ref<engine::Camera> _shown;
    bool _shownIsOld = false;
    Picture _ownPicture;
    std::optional<Picture> _frozen;
};

// A convex outline on the screen, in pixels from the lower left.
struct Outline {
    std::array<engine::Vec3, 4> corners;
    // Whether the point lies inside, or within the margin of an edge.
    bool covers(float x, float y) const {
        for (std::size_t i = 0; i < 4; ++i) {
            const engine::Vec3 a = corners[i], b = corners[(i + 1) % 4];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float length = std::sqrt(ex * ex + ey * ey);
            if (length < 1e-3f) return false;  // a panel of no size covers nothing
            // The corners run clockwise on the screen: inside is to the right of each edge.
            if ((ex * (y - a.y) - ey * (x - a.x)) / length > kPanelMargin) return false;
        }
        return true;
    }
};

// What one change showed.
struct ChangeSeen {
    int frames = 0;
    int oldFrames = 0;     // frames that showed some of the old scene's sky
    int newFrames = 0;     // and of the new one's
    int frozenFrames = 0;  // frames of the frozen picture
    int badFrames = 0;
    std::string first;  // the first bad frame's account
};

class LoadingSkyTest : public LevelRouteTest {
protected:
    // The frames of a change are drawn on a screen of half the width and height: the same picture
    // in a quarter of the pixels, twice each frame. The routes' touches are placed on the full one.
    void SmallScreen() {
        backend().setScreen(683, 384);
        step();
    }
    // Steps frames until the new scene plays uncovered, checking each frame of the change.
    void FinishChange(const std::string& scene, const std::string& name) {
        ASSERT_TRUE(StepUntil(
            harness,
            [&] {
                Check(name);
                return recorder.watching() && Plays(scene);
            },
            10 * kSecond))
            << name << ": the change did not end in " << scene;
        recorder.stop();
        EXPECT_TRUE(Plays(scene)) << name;
        EXPECT_EQ(seen.badFrames, 0) << name << ": of " << seen.frames << " frames; the first: " << seen.first;
        // The old scene shows while the panel turns in, the panel over the frozen picture while
        // the scenes are swapped, the new scene while the panel turns out.
        EXPECT_GE(seen.oldFrames, 5) << name;
        EXPECT_GE(seen.frozenFrames, 1) << name;
        EXPECT_GE(seen.newFrames, 5) << name;
        EXPECT_EQ(Errors(), "");
    }
    bool Plays(const std::string& scene) {
        return world().scenes().active().name() == scene && !meta().hasNextScene() && Uncovered(world());
    }

    // The frame just drawn, if the change is under way.
    void Check(const std::string& name) {
        engine::SoftwareSurface* drawn = backend().pixels();
        if (!recorder.watching() || drawn == nullptr || clock().frame() == checked) return;
        checked = clock().frame();
        Picture screen{drawn->width(), drawn->height(), {}};
        drawn->readPixels(screen.pixels);
        LoadingGUIInternal& loading = Find<LoadingGUIInternal>(world());
        const int frame = seen.frames++;
        std::ostringstream bad;

        const bool frozen = loading.TargetImage->sceneObject().activeInTree();
        if (frozen) {
            ++seen.frozenFrames;
            if (!recorder.frozen()) {
                bad << "no picture of the old scene at the freeze";
            } else {
                // The frozen picture itself, copied over the whole screen once its frame is read (the
                // software picture shows a render target through a UI graphic out of place).
                Picture picture{screen.width, screen.height, {}};
                engine().renderer().copyThrough(*loading.sceneCameraRender, nullptr);
                drawn->readPixels(picture.pixels);
                const Picture& want = *recorder.frozen();
                int differ = 0, counted = 0;
                for (int y = 0; y < screen.height; y += kStride)
                    for (int x = 0; x < screen.width; x += kStride, ++counted)
                        if (Distance(picture.at(x, y), want.at(x, y)) > kFrozenTolerance) ++differ;
                if (differ > kFrozenDifferentShare * counted)
                    bad << differ << " of " << counted << " pixels of the frozen picture differ from the old scene's";
            }
        }

        // The panel's outline while it shows; the other screens' graphics (the HUD, the menu) are
        // left out where they stand.
        std::optional<Outline> panel;
        if (loading.Temp->sceneObject().activeInTree()) {
            panel.emplace();
            loading.Temp->worldCorners(panel->corners);
        }
        // The frozen picture lies under the panel's white: the covered screen shows the panel, not
        // the old level come back without its HUD, and no flash of white follows when it goes.
        if (frozen && panel) {
            const engine::Color32 white{255, 255, 255, 255};
            int covered = 0, notWhite = 0;
            for (const float fx : {0.1f, 0.3f, 0.7f, 0.9f})
                for (const float fy : {0.15f, 0.85f}) {
                    const float px = fx * static_cast<float>(screen.width), py = fy * static_cast<float>(screen.height);
                    if (!panel->covers(px, py)) continue;
                    ++covered;
                    if (Distance(screen.at(static_cast<int>(px), static_cast<int>(py)), white) > kSkyTolerance)
                        ++notWhite;
                }
            if (covered == 0) bad << (bad.tellp() > 0 ? "; " : "") << "the panel does not cover the frozen picture";
            if (notWhite > 0)
                bad << (bad.tellp() > 0 ? "; " : "") << notWhite << " of " << covered
                    << " points under the panel show the frozen picture, not the panel";
        }
        std::vector<engine::Rect> ui;
        std::vector<engine::UiGraphic*> graphics;
        world().findAll<engine::UiGraphic>(graphics);
        for (engine::UiGraphic* g : graphics) {
            if (g->depth() < 0 || g->drawnColor().a <= 0.0f || g->rectOf() == nullptr) continue;
            if (g->sceneObject().findInAncestors<LoadingGUIInternal>(true) != nullptr) continue;
            std::array<engine::Vec3, 4> c;
            g->rectOf()->worldCorners(c);
            float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
            for (const engine::Vec3& p : c) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            // A frame round the whole screen shades only its edges, which are left out anyway.
            if (x0 <= 0.0f && y0 <= 0.0f && x1 >= screen.width && y1 >= screen.height) continue;
            ui.push_back({x0 - 1.0f, y0 - 1.0f, x1 - x0 + 2.0f, y1 - y0 + 2.0f});
        }

        if (engine::Camera* camera = recorder.shown()) {
            const engine::Color32 sky = camera->background.to32();
            const Picture& own = recorder.own();
            int skyPixels = 0, wrong = 0;
            engine::Color32 wrongColour{};
            int wx = 0, wy = 0;
            for (int y = kEdge; y < screen.height - kEdge; y += kStride)
                for (int x = kEdge; x < screen.width - kEdge; x += kStride) {
                    if (Distance(own.at(x, y), sky) > 1) continue;  // the scene draws something here
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    if (panel && panel->covers(px, py)) continue;
                    if (std::any_of(ui.begin(), ui.end(), [&](const engine::Rect& r) { return r.contains({px, py}); }))
                        continue;
                    ++skyPixels;
                    if (Distance(screen.at(x, y), sky) > kSkyTolerance && wrong++ == 0) {
                        wrongColour = screen.at(x, y);
                        wx = x, wy = y;
                    }
                }
            if (skyPixels > 0) ++(recorder.shownIsOld() ? seen.oldFrames : seen.newFrames);
            if (wrong > 0) {
                bad << (bad.tellp() > 0 ? "; " : "") << wrong << " of " << skyPixels << " pixels of the "
                    << (recorder.shownIsOld() ? "old" : "new") << " scene's sky (" << int(sky.r) << ", " << int(sky.g)
                    << ", " << int(sky.b) << ") are not, at (" << wx << ", " << wy << "): (" << int(wrongColour.r)
                    << ", " << int(wrongColour.g) << ", " << int(wrongColour.b) << ")";
            }
        }
        if (bad.tellp() > 0 && seen.badFrames++ == 0) {
            seen.first = "frame " + std::to_string(frame) + (frozen ? " (frozen)" : "") + ": " + bad.str();
            screen.write("loading_sky_" + name + "_frame" + std::to_string(frame));
        }
    }

    ChangeRecorder recorder{harness};
    ChangeSeen seen;
    std::uint64_t checked = 0;  // the frame checked last
};

struct LevelEnd {
    const char* name;
    int level;
};
void PrintTo(const LevelEnd& end, std::ostream* out) { *out << end.name << " of BakedLevel" << end.level; }

class LevelEndSkyTest : public LoadingSkyTest, public ::testing::WithParamInterface<LevelEnd> {};

TEST_P(LevelEndSkyTest, EveryFrameOfTheChangeShowsASceneWithItsSky) {
    const LevelEnd end = GetParam();
    Boot(end.level);
    ASSERT_FALSE(HasFatalFailure());
    onFrame = [&] { Check(end.name); };
    const LevelRoute* route = RouteOf(end.level);
    ASSERT_NE(route, nullptr);
    for (std::size_t part = 0; part + 1 < route->parts.size(); ++part) PlayPart(part);
    // The last part's last leg ends the level: from there on, on the smaller screen.
    const RoutePart& last = route->parts.back();
    Play(std::span<const Leg>(last.data(), last.size() - 1));
    ASSERT_FALSE(HasFatalFailure());
    SmallScreen();
    Play(std::span<const Leg>(&last.back(), 1));
    onFrame = nullptr;
    ASSERT_FALSE(HasFatalFailure());
    FinishChange("BakedLevel" + std::to_string(end.level + 1), end.name);
}

INSTANTIATE_TEST_SUITE_P(Ends, LevelEndSkyTest,
                         ::testing::Values(LevelEnd{"MapEnd", 1}, LevelEnd{"Projection", 5},
                                           LevelEnd{"AlienEntrance", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// From a level of the dusk to the menu (the pause screen's button), and from there into a level of
// the night (a level button): three skies.
TEST_F(LoadingSkyTest, FromALevelToTheMenuAndOnIntoALevel) {
    Boot(6);
    ASSERT_FALSE(HasFatalFailure());
    SmallScreen();
    InputContextExtension::CreateChangeToMainMenuInput(contexts().input());
    FinishChange(LoadingGUIInternal::kMenuScene, "ToTheMenu");
    ASSERT_FALSE(HasFatalFailure());
    seen = {};
    InputContextExtension::CreateChangeToMapInput(contexts().input(), 13);
    FinishChange("BakedLevel13", "FromTheMenu");
}

}  // namespace
}  // namespace bix::testing
