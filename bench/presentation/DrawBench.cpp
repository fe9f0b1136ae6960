// Drawing a frame of 500 sprites and the 20 chunks of a ground into the software surface of a
// 1366x768 headless screen, against a frame that only clears it. Reports the allocations per warm
// draw-list build (expected: 0), the device calls and the triangles of a frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "data/AssetResolver.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/render/DrawPass.h"
#include "framework/extensions/RandomSource.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/ground/BixGround2D.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

// The scene that all three benchmarks share, so that their times can be compared. The backend is
// declared before the engine, which is built on it and must end first.
struct DrawScene {
    // The lambda sets drawPixels before the backend is built; the benchmarks below draw into its
    // render surface.
    HeadlessBackend backend{[] {
        HeadlessBackend::Config c;
        c.drawPixels = true;
        return c;
    }()};
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(backend);
    Camera* camera = nullptr;

    DrawScene() {
        World& world = engine->world();
        camera = &world.create("Camera").add<Camera>();
        camera->transform().setPosition({0, 0, -8.4f});
        camera->isMain = true;
        auto texture = std::make_shared<Texture>(32, 32);
        texture->fill(Color(0.8f, 0.6f, 0.2f));
        auto sprite = std::make_shared<Sprite>(texture, 100.0f, "Leaf");
        auto material = std::make_shared<Material>();
        for (int i = 0; i < 500; ++i) {
            SceneObject& o = world.create("Sprite");
            // A diagonal row from (-2.5, -1.0) to (2.49, 0.996), with 50 depths from 0 to 0.098.
            // The sorting order cycles through 0, 1 and 2, so the order of creation is not the
            // order of drawing.
            o.transform().setPosition({-2.5f + 0.01f * static_cast<float>(i), -1.0f + 0.004f * static_cast<float>(i),
                                       0.002f * static_cast<float>(i % 50)});
            SpriteDraw& s = o.add<SpriteDraw>();
            s.sprite = sprite;
            s.sharedMaterial = material;
            s.sortingOrder = i % 3;
        }
        // 20 chunks of 15 points each across the screen, a repeating texture on the strip.
        auto ground = std::make_shared<Texture>(64, 16);
        ground->fill(Color(0.3f, 0.7f, 0.3f));
        ground->wrap = TextureWrap::Repeat;
        auto top = std::make_shared<Material>();
        top->kind = MaterialKind::TexturedVertexColour;
        top->mainTexture = ground;
        auto body = std::make_shared<Material>();
        body->kind = MaterialKind::VertexColour;
        // Both objects are shared by the whole process, so what is set here outlives the scene
        // until the destructor resets it.
        bix::AssetResolver::Instance()->FrontGroundMaterials = {top, body};
        bix::BixConfiguration::Instance()->Colors = {Color(0.4f, 0.3f, 0.2f)};
        bix::BixGround2D& g = world.create("Ground").add<bix::BixGround2D>();
        g.transform().setPosition({-3.0f, -1.2f, 0});
        // 300 points are the 20 chunks of 15; at a step of 0.02 they reach from x = -3 to about 3.
        g.Size = 300;
        g.Step = 0.02f;
        g.TileRepeatingCount = 5;
        g.SplitThreshold = 3;
        g.HeightTop = 0.1f;
        g.HeightBottom = -0.5f;
        bix::UpperMeshData set;
        set.UVTop = 1;
        set.Alphas.assign(5, {});
        g.UpperMeshDatas = {set, set};
        // Regenerate comes first because the loop below needs the points to exist. Their heights
        // are then set to a wave of 0.2 units, about 126 points long, before Visualize shows the
        // ground.
        g.Regenerate();
        for (std::size_t i = 0; i < g.Points.size(); ++i)
            g.Points[i].y = 0.2f * std::sin(0.05f * static_cast<float>(i));
        g.Visualize();
        for (int i = 0; i < 5; ++i) engine->runFrame();  // warm up
    }
    // The engine goes first, so that its objects end while the resolver and the configuration are
    // still there. The resets then let the next benchmark's scene start afresh.
    ~DrawScene() {
        engine.reset();
        bix::AssetResolver::ResetForTests();
        bix::BixConfiguration::ResetForTests();
    }
};

// Times the building of the draw list without rasterising it. The allocation scope opens after the
// scene is made and warmed, so the setup is not counted.
void BM_DrawListBuild(benchmark::State& state) {
    DrawScene scene;
    FrameRenderer& renderer = scene.engine->renderer();
    World& world = scene.engine->world();
    bix::testing::AllocationScope allocations;
    std::size_t batches = 0;
    // 768 is the screen's height. Keeping the batch count also gives the result of the build a
    // use.
    for (auto _ : state) batches = renderer.build(world, *scene.camera, 768).batches.size();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.allocations()) / static_cast<double>(state.iterations());
    state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

// Times the list and its drawing together.
void BM_DrawFrame(benchmark::State& state) {
    DrawScene scene;
    FrameRenderer& renderer = scene.engine->renderer();
    RenderSurface& surface = *scene.backend.renderSurface();
    for (auto _ : state) renderer.render(scene.engine->world(), surface);
    // These describe a single frame, so they are not divided by the iterations.
    state.counters["device_calls"] = renderer.drawCalls();
    state.counters["triangles"] = renderer.triangles();
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

// The baseline: taken from the time of BM_DrawFrame, it leaves the cost of the drawing itself. The
// scene is built though not drawn, so that both work on the same kind of surface.
void BM_ClearOnlyFrame(benchmark::State& state) {
    DrawScene scene;
    RenderSurface& surface = *scene.backend.renderSurface();
    for (auto _ : state) surface.clear(Color::black());
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
