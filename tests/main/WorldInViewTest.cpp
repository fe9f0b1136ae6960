// Wherever the camera can stand in a level, its picture shows the world dressed: the ground across
// the whole lower edge of the view (neither the ground's end nor anything below its lower edge in
// view) and the sky above. The player walks and flies left from its start as far as it can go; the
// world is then drawn for the player at every x from there to a unit past the map end (the end of
// the last section's path on the levels without one), with the camera at its band's lowest and
// highest and the player at each viewport value the level's zones set. The first picture after the
// level's load and after a restart (drawn under the loading panel) is checked the same way, with
// its camera where the level's play starts: the scene camera's authored position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/HeadlessBackend.h"
#include "engine/headless/SoftwareSurface.h"
#include "engine/render/Camera.h"
#include "gameplay/camera/CameraSystems.h"
#include "presentation/image/BmpEncoder.h"
#include "tests/main/ContentFiles.h"
#include "tests/main/LevelRouteTest.h"

namespace bix::testing {
namespace {

using U = Until;

constexpr float kStep = 0.25f;  // between the player's xs of the sweep: the ground line's step

class WorldInViewTest : public LevelRouteTest, public ::testing::WithParamInterface<int> {
protected:
    // The scene camera's authored position, from the level's scene file.
    static engine::Vec3 AuthoredCamera(int level) {
        const engine::Json scene = Parse(std::string(BIX_CONTENT_DIR) + "/Resources/Scenes/BakedLevel" +
                                         std::to_string(level) + ".scene.json");
        for (const engine::Json& o : scene["objects"])
            if (o.value("name", "") == "MainCamera") {
                const engine::Json& at = o["transform"]["pos"];
                return {at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
            }
        ADD_FAILURE() << "BakedLevel" << level << " has no MainCamera";
        return {};
    }

    // What the picture the main camera draws from where it stands now shows wrong: a pixel of the
    // sky (the camera's background) on the view's lowest row, or no sky on its highest.
    // The game's own frames are not drawn (they cost the software picture's time). The first
    // picture found wrong is written as `picture`.bmp under the build folder.
    static std::string Undressed(engine::Camera& camera, engine::HeadlessBackend& backend,
                                 const std::string& picture = "") {
        backend.drawPixels(true);
        engine::SoftwareSurface& drawn = *backend.pixels();
        drawn.surface().clear(camera.background);
        camera.renderNow();
        std::vector<engine::Color32> pixels;
        drawn.readPixels(pixels);
        backend.drawPixels(false);
        const int width = drawn.width(), height = drawn.height();
        const engine::Color32 sky = camera.background.to32();
        const auto isSky = [&](const engine::Color32& c) {
            return std::abs(c.r - sky.r) <= 2 && std::abs(c.g - sky.g) <= 2 && std::abs(c.b - sky.b) <= 2;
        };
        int skyBelow = 0, skyAbove = 0, firstBelow = -1;
        for (int x = 0; x < width; ++x) {
            if (isSky(pixels[static_cast<std::size_t>(x)])) {
                if (firstBelow < 0) firstBelow = x;
                ++skyBelow;
            }
            if (isSky(pixels[static_cast<std::size_t>((height - 1) * width + x)])) ++skyAbove;
        }
        std::ostringstream out;
        if (skyBelow > 0) out << "the lowest row shows the sky at " << skyBelow << " pixels from x " << firstBelow;
        if (skyAbove == 0) out << "no sky on the highest row";
        static std::string written;
        if (!out.str().empty() && !picture.empty() && written != picture) {
            written = picture;
            std::ofstream file(std::filesystem::path(BIX_TEST_OUTPUT_DIR) / (picture + ".bmp"),
                               std::ios::binary | std::ios::trunc);
            BmpEncoder::Encode(width, height, file, pixels);
        }
        return out.str();
    }

    static std::string Picture(int level) { return "world_level" + std::to_string(level); }

    // The section whose path holds the player's x, as the camera enters them; beyond the outermost
    // the nearest end's.
    static std::vector<GameEntity*> SectionsAt(float x) {
        std::vector<GameEntity*> all, holding;
        for (GameEntity* e : contexts().game().GetEntities())
            if (e->isCameraSection() && e->hasPoints() && e->points()->Points && !e->points()->Points->empty() &&
                e->hasCameraSectionYModifier())
                all.push_back(e);
        for (GameEntity* e : all)
            if (e->points()->Points->front().x <= x && x <= e->points()->Points->back().x) holding.push_back(e);
        if (!holding.empty() || all.empty()) return holding;
        GameEntity* nearest = all.front();
        const auto distance = [x](GameEntity* e) {
            const std::vector<Vector3>& path = *e->points()->Points;
            return std::min(std::fabs(x - path.front().x), std::fabs(x - path.back().x));
        };
        for (GameEntity* e : all)
            if (distance(e) < distance(nearest)) nearest = e;
        return {nearest};
    }

    // The viewport values the player takes: the default and each zone's.
    static std::vector<float> Viewports() {
        std::vector<float> values{0.5f};
        for (GameEntity* e : contexts().game().GetEntities())
            if (e->hasViewport() && e->hasXRange()) values.push_back(e->viewport()->Viewport);
        return values;
    }

    // Where the game's follow puts the camera for the player at x at viewport v in the section, at
    // the band's lowest or highest.
    static engine::Vec3 CameraFor(engine::Camera& camera, GameEntity* section, float x, float v, bool highest) {
        const std::vector<Vector3>& path = *section->points()->Points;
        const float t = (x - path.front().x) / std::max(1e-6f, path.back().x - path.front().x);
        const Vector3 q = CameraPathPoint(path, t, x);
        const CameraSectionYModifierComponent* band = section->cameraSectionYModifier();
        const float y = q.y + (highest ? band->MaxY : band->MinY);
        camera.transform().setPosition({x, y, q.z});
        const engine::Vec3 w = camera.viewportToWorld({v, 0.5f, CameraConstants::FollowDistance});
        return {x + (x - w.x), y, q.z};
    }

    // The farthest right the player reaches: a unit past the map end, or the last path's end.
    static float RightmostX() {
        float right = -1e9f;
        for (GameEntity* e : contexts().game().GetEntities()) {
            if (e->isMapEnd() && e->hasPosition()) right = std::max(right, e->position()->Position.x + 1.0f);
            if (e->isCameraSection() && e->hasPoints() && e->points()->Points && !e->points()->Points->empty())
                right = std::max(right, e->points()->Points->back().x);
        }
        return right;
    }
};

TEST_P(WorldInViewTest, TheGroundFillsTheViewsLowerEdgeAndTheSkyShowsWhereverTheCameraStands) {
    const int level = GetParam();
    const engine::Vec3 authored = AuthoredCamera(level);
    std::ostringstream wrong;
    const auto checkFirstPicture = [&](const char* when) {
        engine::Camera* camera = engine::Camera::main();
        if (camera == nullptr) {
            wrong << when << ": no camera\n";
            return;
        }
        const engine::Vec3 at = camera->transform().position();
        if (std::fabs(at.x - authored.x) > 1e-3f || std::fabs(at.y - authored.y) > 1e-3f ||
            std::fabs(at.z - authored.z) > 1e-3f)
            wrong << when << ": the camera at " << at.x << ", " << at.y << ", " << at.z << ", not at its authored "
                  << authored.x << ", " << authored.y << ", " << authored.z << "\n";
        if (const std::string seen = Undressed(*camera, backend(), Picture(level)); !seen.empty())
            wrong << when << ": " << seen << "\n";
    };
    // The first frame the level's scene is drawn in.
    bool loaded = false;
    onBootFrame = [&] {
        if (loaded || world().activeScene().name() != "BakedLevel" + std::to_string(level)) return;
        loaded = true;
        checkFirstPicture("the first picture after the load");
    };
    Boot(level);
    onBootFrame = nullptr;
    ASSERT_TRUE(loaded);

    // As far left as the player goes, walking, then flying, where the camera follows it; where it
    // follows another target (the last level's mech) the player who leaves the view dies, and the
    // camera goes as far left as the first section's start.
    GameEntity* followed = contexts().game().cameraEntity()->cameraTarget()->Entity;
    float leftmost = Where().x;
    if (followed == Player()) {
        onFrame = [&] {
            if (Alive()) leftmost = std::min(leftmost, Where().x);
        };
        const Leg left[] = {{"walk left", {-kWalk.x, 0.0f}, U::Lasted, 6.0f, 7},
                            {"fly up and left", {-kSteep.x, kSteep.y}, U::Lasted, 1.5f, 2},
                            {"fly left", {-kWalk.x, 0.0f}, U::Lasted, 4.0f, 5}};
        Play(left);
        onFrame = nullptr;
        ASSERT_FALSE(HasFatalFailure());
    } else {
        for (GameEntity* section : SectionsAt(-1e6f)) leftmost = section->points()->Points->front().x;
    }

    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 was = camera->transform().position();
    const float right = RightmostX();
    const std::vector<float> viewports = Viewports();
    int pictures = 0;
    for (float x = leftmost; x <= right + 1e-4f; x += kStep)
        for (GameEntity* section : SectionsAt(x))
            for (const float v : viewports)
                for (const bool highest : {false, true}) {
                    camera->transform().setPosition(CameraFor(*camera, section, x, v, highest));
                    ++pictures;
                    if (const std::string seen = Undressed(*camera, backend(), Picture(level)); !seen.empty())
                        wrong << "the player at x " << x << ", viewport " << v << ", the band's "
                              << (highest ? "highest" : "lowest") << ": " << seen << "\n";
                }
    camera->transform().setPosition(was);
    EXPECT_GT(pictures, 0);

    // A restart: the first picture of the level loaded again.
    GameEntity* player = Player();
    ASSERT_NE(player, nullptr);
    const engine::Camera* before = engine::Camera::main();
    player->isDead(true);
    bool restarted = false;
    for (int frame = 0; frame < 10 * kSecond && !restarted; ++frame) {
        step();
        if (engine::Camera::main() != nullptr && engine::Camera::main() != before &&
            world().activeScene().name() == "BakedLevel" + std::to_string(level)) {
            restarted = true;
            checkFirstPicture("the first picture after a restart");
        }
    }
    EXPECT_TRUE(restarted) << "the level did not load again";
    EXPECT_EQ(wrong.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldInViewTest, ::testing::Range(0, 16));

}  // namespace
}  // namespace bix::testing
