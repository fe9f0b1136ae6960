/*
 * Checks that drawing stops using the heap once it is warm. The first two tests fill a small
 * world, step three frames so that buffers can grow, then open an allocation scope and require a
 * count of zero over five more frames. The third measures the switching-on of parked renderers
 * instead of whole frames. The order matters in all three: setup and warm-up come before the count
 * begins, since making objects, textures and materials allocates by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/DrawPass.h"
#include "engine/testing/Harness.h"
#include "tests/engine/render/PictureTests.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

HeadlessBackend::Config DrawnPicture() {
    HeadlessBackend::Config config;
    config.screenWidth = 320;
    config.screenHeight = 180;
    config.drawPixels = true;
    return config;
}

TEST(DrawAllocation, WarmDrawnFramesAllocateNothing) {
    testing::Harness h(DrawnPicture());
    Camera& camera = h.world().create("Camera").add<Camera>();
    camera.transform().setPosition({0, 0, -10});
    auto texture = std::make_shared<Texture>(8, 8);
    texture->fill(Color::white());
    auto sprite = std::make_shared<Sprite>(texture, 8.0f, "Dot");
    for (int i = 0; i < 100; ++i) {
        SceneObject& o = h.world().create("Sprite");
        // Depths repeat every 7 sprites and orders every 4, so creation order is not draw order
        // and the sort has work to do: sprite 4 (order 0) goes below sprite 3 (order 3).
        o.transform().setPosition({-3.0f + 0.06f * static_cast<float>(i), 0, 0.01f * static_cast<float>(i % 7)});
        SpriteDraw& s = o.add<SpriteDraw>();
        s.sprite = sprite;
        s.sortingOrder = i % 4;
    }
    // A mesh with a repeating texture (each triangle its own corners) and one without.
    auto strip = std::make_shared<Material>();
    strip->kind = MaterialKind::TexturedVertexColour;
    strip->mainTexture = std::make_shared<Texture>(4, 4);
    strip->mainTexture->wrap = TextureWrap::Repeat;
    auto plain = std::make_shared<Material>();
    plain->kind = MaterialKind::VertexColour;
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-2, -1, 0}, {2, -1, 0}, {2, 0, 0}, {-2, 0, 0}};
    mesh->uv0 = {{0, 0}, {3, 0}, {3, 1}, {0, 1}};
    mesh->colors.assign(4, Color::green());
    // One part for each entry of sharedMaterials: part 0 is drawn with strip and part 1 with
    // plain, over the same four corners.
    mesh->setSubMeshCount(2);
    const int quad[] = {0, 2, 1, 0, 3, 2};
    mesh->setTriangles(quad, 0);
    mesh->setTriangles(quad, 1);
    mesh->recalculateBounds();
    MeshDraw& draw = h.world().create("Mesh").add<MeshDraw>();
    draw.mesh = mesh;
    draw.sharedMaterials = {strip, plain};
    h.step(3);
    bix::testing::AllocationScope scope;
    h.step(5);
    EXPECT_EQ(scope.allocations(), 0u);
    // Guards against a hollow pass: a world that drew nothing could allocate nothing too.
    EXPECT_GT(h.engine().renderer().drawCalls(), 2);
}

// The loading screen's camera effect: each frame a temporary, a second camera drawn into it, a
// named texture bound and the picture composed onto the screen.
class ComposeEffect : public Script, public PostProcessHook {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    Camera* capture = nullptr;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    void onPostProcess(RenderTarget& source, RenderTarget* destination) override {
        testing::composeOverCapture(*capture, *material, source, destination);
    }
};

TEST(DrawAllocation, WarmFramesWithACameraEffectAllocateNothing) {
    testing::Harness h(DrawnPicture());
    Camera& camera = h.world().create("Camera").add<Camera>();
    camera.transform().setPosition({0, 0, -10});
    Camera& capture = h.world().create("Capture").add<Camera>();
    capture.transform().setPosition({0, 0, -10});
    capture.setEnabled(false);
    // The effect dereferences this pointer whenever it runs, so it has to be set before the first
    // step.
    camera.sceneObject().add<ComposeEffect>().capture = &capture;
    auto texture = std::make_shared<Texture>(8, 8);
    texture->fill(Color::white());
    auto sprite = std::make_shared<Sprite>(texture, 8.0f, "Dot");
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = h.world().create("Sprite");
        o.transform().setPosition({-3.0f + 0.3f * static_cast<float>(i), 0, 0});
        o.add<SpriteDraw>().sprite = sprite;
    }
    h.step(3);
    bix::testing::AllocationScope scope;
    h.step(5);
    EXPECT_EQ(scope.allocations(), 0u);
    // If each frame kept one temporary, 3 + 5 = 8 would still be in use here.
    EXPECT_EQ(RenderTarget::temporariesInUse(), 0);
}

// Parked objects (a pool's free ones) switched on for the first time after the world's reservation:
// their renderers join the draw list without allocating.
TEST(DrawAllocation, RenderersSwitchedOnAfterTheReservationAllocateNothing) {
    testing::Harness h;
    h.world().create("Shown").add<SpriteDraw>();  // the draw list is there
    std::vector<SceneObject*> parked;
    h.world().beginWakeBatch();
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = h.world().create("Parked");
        o.add<SpriteDraw>();
        // Switched off before the batch ends, so that the first real switch-on falls inside the
        // measured lambda below.
        o.setActive(false);
        parked.push_back(&o);
    }
    h.world().endWakeBatch();
    h.step();
    // Called once the 41 renderers exist, so that the reservation can cover the parked ones, and
    // before the count, so that its own allocations stay out of it.
    h.world().reserve();
    EXPECT_EQ(bix::testing::AllocationsOf([&] {
                  for (SceneObject* o : parked) o->setActive(true);
              }),
              0u);
    EXPECT_EQ(h.world().module<RenderRegistry>().renderers().size(), 41u);
}

}  // namespace
}  // namespace engine
