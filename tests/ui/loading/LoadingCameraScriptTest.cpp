// The loading scene's camera effect on a 200 x 100 picture: the camera sees a white block on a
// transparent background, the capture camera a red block beside it on green; the composing material
// lays the capture under the camera's own picture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "ui/loading/LoadingGUIInternal.h"

namespace bix {
namespace {

using engine::Color;
using engine::Color32;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kClearBlue{0, 0, 255, 0};
constexpr int kSceneLayer = 1;
constexpr int kCaptureLayer = 2;

class LoadingCameraScriptTest : public ::testing::Test {
protected:
    static engine::HeadlessBackend::Config Picture() {
        engine::HeadlessBackend::Config c;
        c.screenWidth = 200;
        c.screenHeight = 100;
        c.drawPixels = true;
        return c;
    }
    LoadingCameraScriptTest() { harness.boot(); }

    engine::World& world() { return harness.world(); }
    engine::Camera& Camera(const char* name, int layer, Color background) {
        engine::SceneObject& o = world().create(name);
        o.transform().setPosition({0, 0, -10});
        engine::Camera& c = o.add<engine::Camera>();
        c.orthographic = true;
        c.orthoHalfHeight = 0.5f;
        c.layerMask = 1u << layer;
        c.background = background;
        return c;
    }
    void Block(float x, Color color, int layer) {
        engine::SceneObject& o = world().create("Block");
        o.setLayer(layer);
        o.transform().setPosition({x, 0, 0});
        o.transform().setLocalScale({0.4f, 0.4f, 1});
        engine::SpriteDraw& s = o.add<engine::SpriteDraw>();
        auto texture = std::make_shared<engine::Texture>(4, 4);
        texture->fill(Color::white());
        s.sprite = std::make_shared<engine::Sprite>(texture, 4.0f);
        s.color = color;
    }
    // The point (x, y) of the z = 0 plane on the screen: one unit is 100 pixels.
    Color32 ScreenAt(float x, float y) {
        return harness.backend().pixels()->pixel(static_cast<int>(100 * x + 100), static_cast<int>(100 * y + 50));
    }

    engine::testing::Harness harness{Picture()};
};

TEST_F(LoadingCameraScriptTest, TheCaptureShowsUnderTheCamerasPictureOnlyThroughTheMaterial) {
    struct Case {
        const char* name;
        bool withMaterial;
        Color32 beside;  // where only the capture camera has drawn
    } const cases[] = {{"composed", true, kRed}, {"no material: the picture as drawn", false, kClearBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Camera& main = Camera("Main", kSceneLayer, Color(0, 0, 1, 0));
        engine::Camera& capture = Camera("Capture", kCaptureLayer, Color::green());
        capture.setEnabled(false);
        LoadingCameraScript& script = main.sceneObject().add<LoadingCameraScript>();
        script.CaptureCamera = engine::Ref<engine::Camera>(&capture);
        if (c.withMaterial) {
            script.material = std::make_shared<engine::Material>();
            script.material->kind = engine::MaterialKind::Composite;
        }
        Block(-0.5f, Color::white(), kSceneLayer);
        Block(0.5f, Color::red(), kCaptureLayer);
        harness.step();
        EXPECT_EQ(ScreenAt(-0.5f, 0), kWhite);
        EXPECT_EQ(ScreenAt(0.5f, 0), c.beside);
        // The capture's picture is handed back and unbound from the material each frame.
        EXPECT_EQ(engine::RenderTarget::temporariesInUse(), 0);
        if (c.withMaterial) {
            EXPECT_EQ(script.material->texture("_OriginalImage"), nullptr);
        }
        EXPECT_EQ(capture.target, nullptr);
        world().destroyNow(main.sceneObject());
        world().destroyNow(capture.sceneObject());
    }
}

}  // namespace
}  // namespace bix
