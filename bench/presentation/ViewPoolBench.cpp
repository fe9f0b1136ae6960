// The view pool over 600 frames: 300 Game entities shown through pooled objects of one template,
// their views following the entities' positions every frame, five entities hidden or shown again
// each frame (their objects parked and handed on), and all of them hidden in the last frame.
// Reports the heap allocations per warm frame (expected: 0) and the objects the pool made.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "data/tables/Databases.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/viewpool/ScenaViewFeature.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace bix;

constexpr int kEntities = 300;
constexpr int kFrames = 600;
constexpr int kKind = 7;

// Follows its entity's position every frame while linked.
class FollowingView final : public ViewBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

protected:
    void onFrame() override {
        if (isLinked && Entity->hasPosition()) cachedTransform().setPosition(Entity->position()->Position);
    }
};

struct PoolScene {
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(backend);
    Contexts contexts;
    std::unique_ptr<ScenaViewFeature> feature;
    std::vector<GameEntity*> entities;

    PoolScene() {
        engine->world().catalog().add<FollowingView>("FollowingView");
        auto tpl = std::make_shared<engine::ObjectTemplate>();
        std::string error;
        engine::parseSceneLayout(
            R"({"kind":"template","version":1,"objects":[{"id":1,"name":"Drone",
                 "components":[{"id":2,"type":"FollowingView"}]}]})",
            "Drone", true, tpl->layout, error);
        auto resolver = std::make_shared<AssetResolver>();
        resolver->AssetMap = {{"drone", tpl}};
        AssetResolver::Instance(resolver);
        AssetResolver::hasInstance = true;
        auto prefabs = std::make_shared<PrefabDatabase>();
        PrefabData entry = PrefabData::CreateNew(kKind);
        entry.Reference = std::make_shared<EditorFileReference>("Drone", "", "drone", 0);
        prefabs->Entries.push_back(entry);
        PrefabDatabase::AssignInstance(prefabs);
        ObjectLabelDatabase::AssignInstance(std::make_shared<ObjectLabelDatabase>());

        feature = std::make_unique<ScenaViewFeature>(contexts);
        feature->Initialize();
        for (int i = 0; i < kEntities; ++i) {
            GameEntity* e = contexts.game().CreateEntity();
            e->AddID(kKind);
            e->AddPosition({0.0f, 0.0f, 0.0f});
            entities.push_back(e);
        }
    }
    ~PoolScene() {
        for (GameEntity* e : entities) e->isVisible(false);
        feature->Execute();
        engine.reset();
        feature.reset();
        AssetResolver::ResetForTests();
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
    }

    // One run: all shown, moved and churned, all hidden at the end.
    void Run() {
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < kEntities; ++i) {
                GameEntity* e = entities[static_cast<std::size_t>(i)];
                if (f == 0) {
                    e->isVisible(true);
                } else if (f == kFrames - 1) {
                    e->isVisible(false);
                } else if ((i + f) % 60 == 0) {
                    e->isVisible(!e->isVisible());
                }
                const float t = 0.01f * static_cast<float>(f + i);
                e->ReplacePosition({std::cos(t), std::sin(t), 0.0f});
            }
            feature->Execute();
            engine->runFrame();
        }
    }
};

void BM_ViewPoolChurn(benchmark::State& state) {
    PoolScene scene;
    scene.Run();  // warm: the pool makes its objects, the lists reach their sizes
    scene.Run();
    bix::testing::AllocationScope allocations;
    for (auto _ : state) scene.Run();
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.allocations()) / frames;
    state.counters["pooled_objects"] =
        static_cast<double>(scene.contexts.view().GetGroup(ViewMatcher::ViewsGameObject()).count());
}
BENCHMARK(BM_ViewPoolChurn)->Unit(benchmark::kMillisecond);

}  // namespace
