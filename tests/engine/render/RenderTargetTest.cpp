#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawPass.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/engine/render/PictureTests.h"

namespace engine {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
constexpr Color32 kClearBlue{0, 0, 255, 0};

// Layers that keep what each camera sees apart.
constexpr int kSceneLayer = 1;
constexpr int kOtherLayer = 2;
constexpr int kViewerLayer = 3;

// A 200 x 100 picture and orthographic cameras that show 2 x 1 units of the z = 0 plane, so that
// on the screen one unit is 100 pixels and the point (x, y) lands on pixel (100 x + 100, 100 y + 50).
class RenderTargetTest : public ::testing::Test {
protected:
    static HeadlessBackend::Config Picture() {
        HeadlessBackend::Config c;
        c.screenWidth = 200;
        c.screenHeight = 100;
        c.drawPixels = true;
        return c;
    }
    testing::Harness harness{Picture()};
    World& world() { return harness.world(); }
    FrameRenderer& renderer() { return harness.engine().renderer(); }
    std::shared_ptr<Texture> white = Solid(Color::white());

    static std::shared_ptr<Texture> Solid(Color c) {
        auto t = std::make_shared<Texture>(4, 4);
        t->fill(c);
        return t;
    }

    void SetUp() override { harness.boot(); }

    Camera& camera(const char* name, int layer, Color background, float drawOrder = 0) {
        SceneObject& o = world().create(name);
        o.transform().setPosition({0, 0, -10});
        Camera& c = o.add<Camera>();
        c.orthographic = true;
        c.orthoHalfHeight = 0.5f;
        c.layerMask = 1u << layer;
        c.background = background;
        c.drawOrder = drawOrder;
        return c;
    }

    // A rectangle of one colour, `size` units, centred on `at`.
    SpriteDraw& rect(Vec3 at, Vec2 size, Color color, int layer, std::shared_ptr<Texture> texture = nullptr) {
        SceneObject& o = world().create("Rect");
        o.setLayer(layer);
        o.transform().setPosition(at);
        SpriteDraw& s = o.add<SpriteDraw>();
        texture = texture ? texture : white;
        // One unit wide at its own shape, scaled to the size asked for.
        const auto w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        s.sprite = std::make_shared<Sprite>(texture, w);
        o.transform().setLocalScale({size.x, size.y * w / h, 1});
        s.color = color;
        return s;
    }

    // Shows a picture on the whole screen, through a camera of its own.
    void showOnScreen(std::shared_ptr<Texture> picture) {
        camera("Viewer", kViewerLayer, Color::black(), 100);
        rect({0, 0, 0}, {2, 1}, Color::white(), kViewerLayer, std::move(picture));
    }

    Color32 screenAt(float x, float y) {
        return harness.backend().pixels()->pixel(static_cast<int>(100 * x + 100), static_cast<int>(100 * y + 50));
    }
};

TEST_F(RenderTargetTest, CamerasRenderedOneAfterAnotherIntoOneTargetDrawLaterOverEarlier) {
    // The first camera sees a red block on the left, the second a green one overlapping its right.
    Camera& first = camera("First", kSceneLayer, Color::blue(), 0);
    Camera& second = camera("Second", kOtherLayer, Color::white(), 1);
    rect({-0.5f, 0, 0}, {0.8f, 0.8f}, Color::red(), kSceneLayer);
    rect({0.1f, 0, 0}, {0.8f, 0.8f}, Color::green(), kOtherLayer);
    harness.step();

    // Half the screen's size: the cameras project into the target's pixels, not the screen's.
    auto snapshot = RenderTarget::acquireTemporary(100, 50);
    std::vector<Camera*> cameras;
    Camera::all(cameras);
    ASSERT_EQ(cameras.size(), 2u);
    for (Camera* c : cameras) {
        c->setEnabled(false);
        c->target = snapshot;
        EXPECT_EQ(c->pixelWidth(), 100);
        c->renderNow();
        c->target = nullptr;
        c->setEnabled(true);
    }
    first.setEnabled(false);
    second.setEnabled(false);
    showOnScreen(snapshot);
    harness.step();

    EXPECT_EQ(screenAt(-0.5f, 0), kRed);    // only the first camera drew here
    EXPECT_EQ(screenAt(0.4f, 0), kGreen);   // only the second
    EXPECT_EQ(screenAt(-0.2f, 0), kGreen);  // both: the later one is on top
    // The first camera cleared the picture to its background; the second drew over without clearing.
    EXPECT_EQ(screenAt(0.9f, 0.45f), kBlue);
    EXPECT_EQ(screenAt(-0.9f, -0.45f), kBlue);
    RenderTarget::releaseTemporary(snapshot);
}

TEST_F(RenderTargetTest, CameraWithATargetDrawsIntoItEachFrameAndNotOnTheScreen) {
    auto picture = std::make_shared<RenderTarget>(200, 100);
    Camera& inner = camera("Inner", kSceneLayer, Color::blue());
    inner.target = picture;
    SpriteDraw& block = rect({-0.5f, 0, 0}, {0.4f, 0.4f}, Color::red(), kSceneLayer);
    // The screen camera sees nothing of the scene layer: the screen is its background and the
    // picture on the right half only.
    Camera& screen = camera("Screen", kViewerLayer, Color::green(), 10);
    rect({0.5f, 0, 0}, {1, 1}, Color::white(), kViewerLayer, picture);
    harness.step();
    EXPECT_EQ(screenAt(-0.5f, 0), kGreen);  // not on the screen
    // The right half shows the whole picture at half width: the block at picture x = -0.5 lands at
    // screen x = 0.5 + (-0.5) / 2.
    EXPECT_EQ(screenAt(0.25f, 0), kRed);
    EXPECT_EQ(screenAt(0.75f, 0), kBlue);

    // Each frame the picture is cleared again: the block leaves no trail.
    block.transform().setPosition({0.5f, 0, 0});
    harness.step();
    EXPECT_EQ(screenAt(0.25f, 0), kBlue);
    EXPECT_EQ(screenAt(0.75f, 0), kRed);
    EXPECT_EQ(screen.pixelWidth(), 200);
}

// A script on a camera that takes the camera's picture and does one of several things with it.
class Effect : public Script, public PostProcessHook {
public:
    enum class Does { Nothing, PlainCopy, Tint, Composite, RenderItself };
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    Does does = Does::PlainCopy;
    Camera* capture = nullptr;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    std::vector<std::string>* calls = nullptr;
    int sourceWidth = 0;
    bool toScreen = false;

    void onPostProcess(RenderTarget& source, RenderTarget* destination) override {
        if (calls) calls->push_back(sceneObject().name() + std::to_string(static_cast<int>(does)));
        sourceWidth = source.width();
        toScreen = destination == nullptr;
        FrameRenderer& r = *FrameRenderer::current();
        switch (does) {
            case Does::Nothing:
                break;
            case Does::PlainCopy:
                r.copyThrough(source, destination);
                break;
            case Does::Tint:
                material->color = Color(1, 0, 0, 1);
                r.copyThrough(source, destination, material.get());
                break;
            case Does::Composite:
                testing::composeOverCapture(*capture, *material, source, destination);
                break;
            case Does::RenderItself:
                sceneObject().find<Camera>()->renderNow();
                r.copyThrough(source, destination);
                break;
        }
    }
};

TEST_F(RenderTargetTest, PostProcessHookGetsTheCamerasPictureAndItsOutputReachesTheScreen) {
    struct Case {
        const char* name;
        Effect::Does does;
        bool hookEnabled;
        Color32 onBlock, beside;
    };
    // The camera sees a white block on a background of transparent blue; the capture camera a red
    // block on the right on green.
    const Case cases[] = {
        {"no hook: the camera draws on the screen", Effect::Does::Nothing, false, kWhite, kClearBlue},
        {"a copy shows the picture as drawn", Effect::Does::PlainCopy, true, kWhite, kClearBlue},
        {"a hook that draws nothing leaves the screen clear", Effect::Does::Nothing, true, kClearBlue, kClearBlue},
        {"the material's colour tints the picture", Effect::Does::Tint, true, kRed, kClearBlue},
        {"a composite lays the capture under the picture", Effect::Does::Composite, true, kWhite, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera& main = camera("Main", kSceneLayer, Color(0, 0, 1, 0));
        Camera& capture = camera("Capture", kOtherLayer, Color::green());
        capture.setEnabled(false);
        Effect& effect = main.sceneObject().add<Effect>();
        effect.does = c.does;
        effect.capture = &capture;
        effect.setEnabled(c.hookEnabled);
        SceneObject& block = rect({-0.5f, 0, 0}, {0.4f, 0.4f}, Color::white(), kSceneLayer).sceneObject();
        SceneObject& other = rect({0.5f, 0, 0}, {0.4f, 0.4f}, Color::red(), kOtherLayer).sceneObject();
        harness.step();
        EXPECT_EQ(screenAt(-0.5f, 0), c.onBlock);
        EXPECT_EQ(screenAt(0.5f, 0), c.beside);
        if (c.hookEnabled) {
            EXPECT_EQ(effect.sourceWidth, 200);
            EXPECT_TRUE(effect.toScreen);
        }
        EXPECT_EQ(RenderTarget::temporariesInUse(), 0);
        for (SceneObject* o : {&main.sceneObject(), &capture.sceneObject(), &block, &other}) world().destroyNow(*o);
    }
}

TEST_F(RenderTargetTest, HooksRunInTurnAndTheLastDrawsIntoTheCamerasTarget) {
    std::vector<std::string> calls;
    auto picture = std::make_shared<RenderTarget>(200, 100);
    Camera& main = camera("Main", kSceneLayer, Color::black());
    main.target = picture;
    Effect& tint = main.sceneObject().add<Effect>();
    tint.does = Effect::Does::Tint;
    tint.calls = &calls;
    Effect& copy = main.sceneObject().add<Effect>();
    copy.does = Effect::Does::PlainCopy;
    copy.calls = &calls;
    rect({-0.5f, 0, 0}, {0.4f, 0.4f}, Color::white(), kSceneLayer);
    showOnScreen(picture);
    harness.step();
    EXPECT_EQ((std::vector<std::string>{"Main2", "Main1"}), calls);
    EXPECT_FALSE(tint.toScreen);
    EXPECT_FALSE(copy.toScreen);
    // The tint of the first hook went through the second into the target.
    EXPECT_EQ(screenAt(-0.5f, 0), kRed);
    EXPECT_EQ(screenAt(0.5f, 0), kBlack);
    EXPECT_EQ(RenderTarget::temporariesInUse(), 0);
}

TEST_F(RenderTargetTest, HookThatAsksItsOwnCameraToDrawAgainIsRefused) {
    Camera& main = camera("Main", kSceneLayer, Color::blue());
    main.sceneObject().add<Effect>().does = Effect::Does::RenderItself;
    rect({-0.5f, 0, 0}, {0.4f, 0.4f}, Color::white(), kSceneLayer);
    harness.step();
    EXPECT_TRUE(harness.log().contains("asked to draw while it draws"));
    EXPECT_EQ(screenAt(-0.5f, 0), kWhite);
    EXPECT_EQ(screenAt(0.5f, 0), kBlue);
}

TEST(RenderTargetPool, TemporariesAreReusedByTheirSizeAndDroppedWhenIdle) {
    ScopedLogCapture log;
    RenderTarget::endFrame(0);  // idle temporaries of other tests go
    const int before = RenderTarget::temporaryCount();
    auto a = RenderTarget::acquireTemporary(64, 32);
    auto b = RenderTarget::acquireTemporary(64, 32);
    EXPECT_NE(a, b);  // both in use
    RenderTarget* first = a.get();
    RenderTarget::releaseTemporary(a);
    EXPECT_EQ(a, nullptr);
    auto c = RenderTarget::acquireTemporary(32, 64);  // another size: a new one
    EXPECT_NE(c.get(), first);
    auto d = RenderTarget::acquireTemporary(64, 32);
    EXPECT_EQ(d.get(), first);
    EXPECT_EQ(RenderTarget::temporaryCount(), before + 3);

    // Errors: a target of one's own, and one given back twice.
    auto own = std::make_shared<RenderTarget>(8, 8);
    RenderTarget::releaseTemporary(own);
    EXPECT_NE(own, nullptr);
    std::shared_ptr<RenderTarget> again = d;
    RenderTarget::releaseTemporary(d);
    RenderTarget::releaseTemporary(again);
    EXPECT_TRUE(log.sink.contains("no temporary"));
    EXPECT_TRUE(log.sink.contains("given back twice"));

    // Idle ones go after the frames they may wait; those in use stay.
    RenderTarget::releaseTemporary(c);
    for (int i = 0; i < 3; ++i) RenderTarget::endFrame(2);
    EXPECT_EQ(RenderTarget::temporaryCount(), before + 1);
    RenderTarget::releaseTemporary(b);
    for (int i = 0; i < 3; ++i) RenderTarget::endFrame(2);
    EXPECT_EQ(RenderTarget::temporaryCount(), before);
}

TEST(RenderTargetPool, PixelsOfATargetStayOnTheDevice) {
    RenderTarget t(4, 2);
    EXPECT_TRUE(t.onDevice());
    EXPECT_EQ(t.width(), 4);
    EXPECT_EQ(t.height(), 2);
    t.setPixel(0, 0, Color::red());
    EXPECT_EQ(t.pixel(0, 0), Color::clear());
    EXPECT_FALSE(t.setPixels32({}));
    EXPECT_TRUE(t.pixels32().empty());
    EXPECT_FALSE(Texture(4, 2).onDevice());
}

}  // namespace
}  // namespace engine
