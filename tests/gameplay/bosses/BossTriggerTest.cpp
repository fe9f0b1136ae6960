#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "gameplay/bosses/FinalBossSystems.h"

namespace bix {
namespace {

// Counts the triggers that reach it.
class TriggerProbe final : public engine::Script, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    void OnTrigger() override { ++calls; }
    int calls = 0;
};

// A trigger point on its object, its target on another; its entity lives in the shared contexts.
class BossTriggerTest : public engine::testing::EngineTest {
protected:
    engine::ScopedLogCapture logs;

    // The entities of the last test's points went with its world.
    void SetUp() override { Contexts::ResetSharedInstanceForTests(); }
    BossTrigger& Point(engine::Vec3 at, engine::Component* target) {
        world().beginWakeBatch();
        engine::SceneObject& o = world().create("Trigger");
        o.transform().setPosition(at);
        auto& point = o.add<BossTrigger>();
        point.TriggerComponent = engine::Ref<engine::Component>(target);
        world().endWakeBatch();
        return point;
    }
};

TEST_F(BossTriggerTest, AtItsStartAnEntityOnItsXFiresItsTargetThroughIt) {
    auto& probe = world().create("Mech").add<TriggerProbe>();
    BossTrigger& point = Point({7.5f, 3.0f, 2.0f}, &probe);
    EXPECT_EQ(point.triggerable, &probe) << "resolved as it woke";
    EXPECT_EQ(point.TriggerEntity(), nullptr) << "made when it starts";
    step();
    GameEntity* e = point.TriggerEntity();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->position()->Position, (Vector3{7.5f, 0.0f, 0.0f}));
    ASSERT_NE(e->bossTrigger()->Trigger, nullptr);
    e->bossTrigger()->Trigger->OnTrigger();
    EXPECT_EQ(probe.calls, 1);

    // Its target gone, firing does nothing; the object gone, its entity goes too.
    world().destroyNow(probe.sceneObject());
    e->bossTrigger()->Trigger->OnTrigger();
    world().destroyNow(point.sceneObject());
    EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(logs.sink.entries.size(), 0u);
}

TEST_F(BossTriggerTest, ATargetThatIsNoTriggerFiresNothingSilently) {
    engine::SceneObject& other = world().create("Other");
    BossTrigger& point = Point({1.0f, 0.0f, 0.0f}, &other.transform());
    step();
    EXPECT_EQ(point.triggerable, nullptr);
    ASSERT_NE(point.TriggerEntity(), nullptr);
    point.TriggerEntity()->bossTrigger()->Trigger->OnTrigger();
    EXPECT_EQ(logs.sink.entries.size(), 0u);
}

}  // namespace
}  // namespace bix
