#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Display.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// A scene camera drawing a red block on blue onto the 1366 x 768 screen (one unit is 768 pixels,
// the point (x, y) lands on pixel (683 + 768 x, 384 + 768 y)), and a texture view over the upper
// right quarter of the screen.
class UiTargetViewTest : public UiTest {
protected:
    UiTargetViewTest() {
        backend().drawPixels();
        SceneObject& c = world().create("Camera");
        c.transform().setPosition({0, 0, -10});
        Camera& camera = c.add<Camera>();
        camera.orthographic = true;
        camera.orthoHalfHeight = 0.5f;
        camera.background = Color::blue();
        auto white = std::make_shared<Texture>(4, 4);
        white->fill(Color::white());
        SceneObject& b = world().create("Block");
        b.transform().setPosition({-0.5f, 0, 0});
        b.transform().setLocalScale({0.4f, 0.4f, 1});
        SpriteDraw& s = b.add<SpriteDraw>();
        s.sprite = std::make_shared<Sprite>(white, 4.0f);
        s.color = Color::red();
        block = &b;
        SceneObject& v = rectObject("View", {0, 0}, {0, 0}, {0, 0}, {683, 384}, {683, 384});
        view = &v.add<UiTextureView>();
    }
    Color32 at(int x, int y) { return backend().pixels()->pixel(x, y); }

    SceneObject* block = nullptr;
    UiTextureView* view = nullptr;
};

TEST_F(UiTargetViewTest, TextureViewShowsTheFrozenPictureOfTheCamerasUntilLetGo) {
    step();
    // The picture of every camera, taken as the loading screen takes it.
    auto snapshot = RenderTarget::acquireTemporary(Display::width(), Display::height());
    std::vector<Camera*> cameras;
    Camera::all(cameras);
    for (Camera* c : cameras) {
        c->setEnabled(false);
        c->target = snapshot;
        c->renderNow();
        c->target = nullptr;
        c->setEnabled(true);
    }
    view->texture = snapshot;
    block->transform().setPosition({0.5f, 0, 0});
    step();
    // The view shows the block where it was, at half size; the screen shows where it is now.
    EXPECT_EQ(at(683 + 299 / 2, 384 + 384 / 2), kRed);
    EXPECT_EQ(at(683 + 1067 / 2, 384 + 384 / 2), kBlue);
    EXPECT_EQ(at(1067, 300), kRed);
    EXPECT_EQ(at(299, 300), kBlue);

    // Hidden for longer than the device keeps unused textures, the picture is still there.
    view->sceneObject().setActive(false);
    step(130);
    view->sceneObject().setActive(true);
    step();
    EXPECT_EQ(at(683 + 299 / 2, 384 + 384 / 2), kRed);

    view->texture = nullptr;
    RenderTarget::releaseTemporary(snapshot);
    step();
    EXPECT_EQ(RenderTarget::temporariesInUse(), 0);
    EXPECT_NE(at(683 + 299 / 2, 384 + 384 / 2), kRed);
}

}  // namespace
}  // namespace engine::testing
