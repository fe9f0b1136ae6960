// An engine that has run out of memory ends without std::terminate: its teardown, which runs the
// removal hooks and frees every object, finds no memory at all and goes on without what needs it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioWorld.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Asks for memory in its removal hook, as a view that reports its unlinking does.
class Talker final : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::Frame;
    std::string said;

protected:
    void onFrame() override { said = "frame"; }
    void onRemoved() override { said = std::string(64, 'x') + sceneObject().name(); }
};

TEST(OutOfMemory, AnEngineWithNoMemoryLeftEndsWithoutTerminating) {
    HeadlessBackend backend;
    auto engine = std::make_unique<Engine>(backend);
    World& world = engine->world();
    AudioWorld::of(world);  // its last report is part of the end
    for (int i = 0; i < 50; ++i) {
        SceneObject& root = world.create("Root" + std::to_string(i));
        root.add<Talker>();
        world.create("Child", &root.transform()).add<Talker>();
    }
    for (int i = 0; i < 3; ++i) engine->runFrame();
    bix::testing::failAllocations(true);
    engine.reset();
    bix::testing::failAllocations(false);
    SUCCEED() << "the engine ended";
}

}  // namespace
}  // namespace engine
