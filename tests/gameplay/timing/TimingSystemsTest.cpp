/*
 * Checks the systems that count time: cooldowns, lerps and delayed emitters. One fixture runs the
 * chain of systems without a scene, feeding it one tick per frame and then cleaning up, so effects
 * that pass from one system to the next can be checked within a single frame. The other runs the
 * delayed emitter system alone against real scene objects, whose scripts create the entities and
 * receive the emissions. Expected values come from adding up the ticks by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "ecs/Systems.h"
#include "engine/testing/Harness.h"
#include "gameplay/timing/Emitters.h"
#include "gameplay/timing/TimingSystems.h"

namespace bix {
namespace {

// A view stand-in: the clone must not claim it.
class NoView final : public IView {
public:
    void Link(GameEntity*, Contexts&) override {}
    void Unlink() override {}
};

// A second component that belongs to the source entity alone and must be missing from the clone.
class NoLandedListener final : public ILandedListener {
public:
    void OnLanded(GameEntity*) override {}
};

// The timing systems in their relative order, one Command tick per frame; every new entity gets
// its creation index as RuntimeID, as in the game.
class TimingSystemsTest : public ::testing::Test {
protected:
    Contexts contexts;
    GameContext& game = contexts.game();
    Systems systems;
    std::vector<float> seenProgress;  // as the position lerp sees it

    void SetUp() override {
        // Registered before any test creates an entity, so clones made inside the systems get
        // their own id as well.
        game.OnEntityCreated.Add([](ContextBase*, Entity* entity) {
            auto* e = static_cast<GameEntity*>(entity);
            e->AddRuntimeID(e->creationIndex());
        });
        // The order carries data within a frame: progress is advanced, then eased, then read by
        // the position and viewport lerps. The finish step follows, and the systems that react to
        // it come after it, or hiding and stopping would be a frame late.
        systems.Add(std::make_shared<EmitAfterDelaySystem>(contexts));
        systems.Add(std::make_shared<LerpWithDurationSystem>(contexts));
        systems.Add(std::make_shared<LerpSinEaseOutProgressSystem>(contexts));
        systems.Add(std::make_shared<LerpPositionToPositionSystem>(contexts));
        systems.Add(std::make_shared<LerpViewportSystem>(contexts));
        systems.Add(std::make_shared<LerpFinishSystem>(contexts));
        systems.Add(std::make_shared<HideEntityOnLerpFinishedSystem>(contexts));
        systems.Add(std::make_shared<RemoveMovingOnLerpFinishedSystem>(contexts));
        systems.Add(std::make_shared<CooldownSystem>(contexts));
        systems.Add(std::make_shared<InvokeAfterCooldownFinishedSystem>(contexts));
    }
    // Cleanup runs after every Execute, so a check made after this call sees the state at the end
    // of the whole frame.
    void Frame(float tick) {
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        contexts.command().CreateEntity()->AddTick(tick);
        systems.Execute();
        systems.Cleanup();
    }
};

// When the time is up the timer entity is destroyed and a clone carries its payload, without the
// cooldown, the view and the listener. Code that waits for the payload therefore sees a fresh
// addition.
TEST_F(TimingSystemsTest, FinishedCooldownIsReplacedByACloneInTheSameFrame) {
    NoView view;
    NoLandedListener listener;
    GameEntity* timer = game.CreateEntity();
    // Copied now because the timer is destroyed before the comparison, and its components go with
    // it.
    const int sourceId = timer->runtimeID()->RuntimeID;
    timer->AddCooldown(0.0f, 0.1f);
    timer->isMapReload(true);
    timer->isPersistent(true);
    timer->AddPosition({1.0f, 2.0f, 3.0f});
    timer->AddView(&view);
    timer->AddLandedListener(&listener);
    // Waits for the payload's addition and rejects entities that still count down.
    auto collector = CreateCollector(game, GameMatcher::MapReload());
    // The payload was set before the collector existed. Starting from an empty collector makes the
    // count at the end stand for the clone alone.
    collector->ClearCollectedEntities();

    // Three ticks reach 0.09 of 0.1, so the timer must still be alive and counting.
    const float ticks[] = {0.03f, 0.03f, 0.03f};
    for (float t : ticks) Frame(t);
    EXPECT_TRUE(timer->isEnabled());
    EXPECT_NEAR(timer->cooldown()->CurrentCooldown, 0.09f, 1e-6f);
    Frame(0.03f);  // 0.12 reaches 0.1
    EXPECT_FALSE(timer->isEnabled());

    // A size of one shows that the source has left the group and that just one clone was made.
    auto reloads = game.GetGroup(GameMatcher::MapReload()).GetEntities();
    ASSERT_EQ(reloads.size(), 1u);
    GameEntity* clone = reloads[0];
    EXPECT_FALSE(clone->hasCooldown());
    EXPECT_FALSE(clone->isCooldownFinished());
    EXPECT_NE(clone->runtimeID()->RuntimeID, sourceId);
    EXPECT_EQ(clone->runtimeID()->RuntimeID, clone->creationIndex());
    EXPECT_TRUE(clone->isPersistent());
    EXPECT_EQ(clone->position()->Position, (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(clone->hasView());
    EXPECT_FALSE(clone->hasLandedListener());
    EXPECT_EQ(collector->count(), 1);  // the flag arrived as an addition
}

// A timer finishes in the frame whose tick brings the count to its length or beyond. The ticks
// are sums that floats hold exactly, so the boundary frames are exact.
TEST_F(TimingSystemsTest, ACooldownFinishesInTheFrameThatReachesItsLength) {
    struct Case {
        float cooldown;
        std::vector<float> ticks;
        int finishedInFrame;  // 1-based; 0: still counting after the last tick
    };
    // For example, 0.25 + 0.125 + 0.125 reaches 0.5 in frame 3, while 0.25 + 0.125 stops at 0.375
    // and keeps counting. A length of 0 is reached by a tick of 0 in the first frame, and
    // overshooting to 0.75 finishes just like an exact hit.
    const Case cases[] = {
        {0.5f, {0.25f, 0.25f}, 2}, {0.5f, {0.25f, 0.125f, 0.125f}, 3}, {0.5f, {0.5f}, 1}, {0.5f, {0.25f, 0.125f}, 0},
        {0.0f, {0.0f}, 1},         {0.5f, {0.0f, 0.75f}, 2},
    };
    for (const Case& c : cases) {
        GameEntity* timer = game.CreateEntity();
        timer->AddCooldown(0.0f, c.cooldown);
        float counted = 0.0f;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            Frame(c.ticks[i]);
            counted += c.ticks[i];
            const bool finished = c.finishedInFrame != 0 && static_cast<int>(i) + 1 >= c.finishedInFrame;
            // This has to be an assert: a timer that ended too early has no cooldown left for the
            // next check to read.
            ASSERT_EQ(timer->isEnabled(), !finished) << c.cooldown << " frame " << i + 1;
            if (!finished) {
                EXPECT_EQ(timer->cooldown()->CurrentCooldown, counted);
            }
        }
        // Clears a timer that is still counting as well as any clone, so the cases do not mix.
        for (GameEntity* e : game.GetEntities()) e->Destroy();
    }
}

// The eased run expects sin(p * pi / 2) of the plain progress: 0.383, 0.707, 0.924 and 1 for the
// four frames. The elapsed time must be kept apart from the eased value, or each frame would ease
// an already eased progress.
TEST_F(TimingSystemsTest, LerpProgressWithAndWithoutEaseOut) {
    const float half = std::numbers::pi_v<float> * 0.5f;
    struct Case {
        bool ease;
        float expected[4];
    };
    const Case cases[] = {
        {false, {0.25f, 0.5f, 0.75f, 1.0f}},
        {true, {std::sin(0.25f * half), std::sin(0.5f * half), std::sin(0.75f * half), 1.0f}},
    };
    for (const Case& c : cases) {
        GameEntity* e = game.CreateEntity();
        e->AddPosition({});
        e->AddLerpPosition({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f});
        e->AddLerpDuration(0.0f, 2.0f);
        e->AddLerpProgress(0.0f);
        e->isLerpSinEaseOut(c.ease);
        e->isHideWhenLerpFinished(true);
        e->isMoving(true);
        // Ticks of 0.5 over a duration of 2 give steps of a quarter, so the fourth frame is the
        // last. Only then do the duration and progress go and the finished flag appear.
        for (int i = 0; i < 4; ++i) {
            Frame(0.5f);
            EXPECT_NEAR(e->position()->Position.x, 4.0f * c.expected[i], 1e-5f) << c.ease << " frame " << i;
            EXPECT_EQ(e->hasLerpDuration(), i < 3);
            EXPECT_EQ(e->hasLerpProgress(), i < 3);
            EXPECT_EQ(e->isLerpFinished(), i == 3);
            EXPECT_EQ(e->isDead(), i == 3);   // hidden in the frame it ends
            EXPECT_EQ(e->isMoving(), i < 3);  // and it stops moving then
        }
        // Exact on purpose: the lerp must land on its end point and not merely close to it.
        EXPECT_EQ(e->position()->Position.x, 4.0f);
        e->Destroy();
    }
}

TEST_F(TimingSystemsTest, ProgressAboveOneOrZeroDurationFinishesAtTheEnd) {
    GameEntity* over = game.CreateEntity();
    over->AddPosition({});
    over->AddLerpPosition({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f});
    // There is no duration here, so the progress is used as given. Without a limit, 1.5 would
    // carry the entity to (3, 3) instead of the end point (2, 2).
    over->AddLerpProgress(1.5f);
    GameEntity* zero = game.CreateEntity();
    zero->AddPosition({});
    zero->AddLerpPosition({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    // Elapsed time over duration would be a division by zero. The lerp must count as complete and
    // put the entity at its end.
    zero->AddLerpDuration(0.0f, 0.0f);
    zero->AddLerpProgress(0.0f);
    Frame(0.016f);
    EXPECT_EQ(over->position()->Position, (Vector3{2.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(over->isLerpFinished());
    EXPECT_EQ(zero->position()->Position, (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(zero->isLerpFinished());
}

// Halfway, the first lerp gives 0.2 + 0.4 * 0.5 = 0.4 and the second 0.9 - 0.8 * 0.5 = 0.5, so the
// player's value tells which one was used.
TEST_F(TimingSystemsTest, OnlyTheFirstCollectedViewportLerpDrivesThePlayer) {
    GameEntity* first = game.CreateEntity();
    first->AddTargetViewport(0.2f, 0.6f);
    first->AddLerpProgress(0.0f);
    GameEntity* second = game.CreateEntity();
    second->AddTargetViewport(0.9f, 0.1f);
    second->AddLerpProgress(0.0f);
    first->ReplaceLerpProgress(0.5f);
    second->ReplaceLerpProgress(0.5f);
    Frame(0.0f);  // no player yet: nothing happens
    GameEntity* player = game.CreateEntity();
    player->isPlayer(true);
    // The frame without a player used up the collected changes, so both are replaced again to be
    // collected anew, the first one first.
    first->ReplaceLerpProgress(0.5f);
    second->ReplaceLerpProgress(0.5f);
    Frame(0.0f);
    ASSERT_TRUE(player->hasViewport());
    EXPECT_FLOAT_EQ(player->viewport()->Viewport, 0.4f);
    // A destroyed player is forgotten; its pooled entity may come back as something else.
    player->Destroy();
    GameEntity* reused = game.CreateEntity();
    second->ReplaceLerpProgress(0.5f);
    Frame(0.0f);
    EXPECT_FALSE(reused->hasViewport());
}

// A scene-side emitter that counts what it emits.
class CountingEmitter final : public engine::Script, public IEmitter {
public:
    void Emit(Vector3 position) override { positions.push_back(position); }
    std::vector<Vector3> positions;
};

// Drives the emitter system by itself on top of a real scene, since the emitters are scripts that
// create their entity when their object wakes.
class EmitterTest : public engine::testing::EngineTest {
protected:
    Contexts contexts;
    GameContext& game = contexts.game();
    EmitAfterDelaySystem system{contexts};

    void Frame(float tick) {
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        contexts.command().CreateEntity()->AddTick(tick);
        system.Execute();
    }
};

// The delay of 1 builds up across separate visits to the range and pauses outside it.
TEST_F(EmitterTest, DelayCountsOnlyTimeSpentInRange) {
    engine::SceneObject& o = world().create("Emitter");
    o.setActive(false);  // set up before it wakes
    o.transform().setPosition({5.0f, 1.0f, 0.0f});
    auto& counting = o.add<CountingEmitter>();
    o.add<Emitter>();
    auto& after = o.add<EmitterEmitAfterDelay>();
    // The context must be set while the object is still inactive, because waking is what creates
    // the entity in it.
    after.gameContext = &game;
    after.Delay = 1.0f;
    o.setActive(true);  // wakes: one EmitterAfterDelay entity
    auto emitters = game.GetGroup(GameMatcher::EmitterAfterDelay()).GetEntities();
    ASSERT_EQ(emitters.size(), 1u);
    GameEntity* e = emitters[0];
    // The test sets no range, so these are the limits the emitter gives its entity by itself.
    EXPECT_EQ(e->visibilityRange()->Left, -4.0f);
    EXPECT_EQ(e->visibilityRange()->Right, 4.0f);
    EXPECT_EQ(e->position()->Position, (Vector3{5.0f, 1.0f, 0.0f}));

    struct Phase {
        bool inRange;
        float seconds;
        int frames;
        std::size_t emittedAfter;
    };
    // 0.4 in range is too little, 10 seconds outside add nothing, and 0.6 more completes the
    // period for the first emission. Another full second brings the second.
    const Phase phases[] = {{true, 0.4f, 4, 0}, {false, 10.0f, 10, 0}, {true, 0.6f, 6, 1}, {true, 1.0f, 10, 2}};
    for (const Phase& p : phases) {
        e->isInVisibilityRange(p.inRange);
        for (int i = 0; i < p.frames; ++i) Frame(p.seconds / static_cast<float>(p.frames));
        EXPECT_EQ(counting.positions.size(), p.emittedAfter) << p.seconds;
    }
    EXPECT_EQ(counting.positions[0], (Vector3{5.0f, 1.0f, 0.0f}));
    // A tick longer than the period emits once and carries the rest over.
    Frame(2.5f);
    // One period is taken from 2.5 and 1.5 is left. That is still more than a period, yet no
    // second emission follows in the same frame.
    EXPECT_EQ(counting.positions.size(), 3u);
    EXPECT_NEAR(e->emitterAfterDelay()->CurrentDelay, 1.5f, 1e-4f);
    // Its scene object gone, the emitter is a handle that reads as none.
    world().destroy(o);
    // Lets the engine complete the destruction before the system runs again.
    step();
    // The entity is still in range and 1.5 is already past the delay, so this frame does come to
    // the point of emitting with its target gone.
    EXPECT_NO_THROW(Frame(1.0f));
}

// Emit is called directly here. Finding exactly one entity also shows that waking the spawner
// creates none by itself.
TEST_F(EmitterTest, EntityEmitterMakesAVisibleEntityWithItsTemplateId) {
    engine::SceneObject& o = world().create("Spawner");
    o.setActive(false);
    auto& spawner = o.add<RuntimeEntityEmitterBehaviour>();
    spawner.gameContext = &game;
    spawner.EntityID = 42;
    o.setActive(true);
    spawner.Emit({1.0f, 2.0f, 0.0f});
    auto all = game.GetEntities();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->iD()->ID, 42);
    EXPECT_TRUE(all[0]->isVisible());
    EXPECT_EQ(all[0]->position()->Position, (Vector3{1.0f, 2.0f, 0.0f}));
}

}  // namespace
}  // namespace bix
