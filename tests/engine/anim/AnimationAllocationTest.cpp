/*
 * Measures heap allocations while clip players, animators and particle effects run. Each test
 * writes its clips and graphs, builds the scene, brings it to a prepared state and only then opens
 * an allocation scope around the frames it measures. The first test prepares by running warm-up
 * frames, the second by one step and a call to reserve. Both also compare a count of delivered
 * clip events, so a scene in which nothing played could not pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "engine/particles/ParticleFx.h"
#include "engine/render/Renderers.h"
#include "engine/testing/Harness.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Counts the clip events that reach it.
struct Beats : Script {
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    // Shared by all instances and by both tests and not reset, so a test compares it with a value
    // it took earlier.
    static inline int count = 0;
    void Beat(int n) { count += n; }
    template <class M>
    static void methods(M& m) {
        m("Beat", &Beats::Beat);
    }
};

// Warm frames of clip players (a cross-fade under way, a second layer, a queued clip), animators
// that change state every frame, the clip events they call and looping particle effects allocate
// nothing.
TEST(AnimationAllocation, WarmFramesOfPlayersAnimatorsAndEffectsAllocateNothing) {
    testing::Harness h;
    // The PlaySound event has no receiver in Beats, and its text is too long for the small buffer
    // of a typical std::string, so a copy made on delivery would show up as an allocation.
    h.writeResource("Anim/Sway.clip.json", R"({"length":1,"wrap":"loop",
        "events":[{"time":0.2,"method":"Beat","int":1},{"time":0.7,"method":"PlaySound","string":"a sound name longer than a short string"}],
        "curves":[
        {"property":"position.x","keys":[[0,0],[0.5,1],[1,0]]},
        {"path":"Arm","property":"rotation.z","interpolation":"hermite","keys":[[0,0,0,0],[1,40,0,0]]},
        {"path":"Arm","property":"color.a","keys":[[0,1],[1,0]]}]})");
    h.writeResource("Anim/Bob.clip.json", R"({"length":0.5,"wrap":"pingPong","curves":[
        {"property":"position.y","keys":[[0,0],[0.5,1]]}]})");
    // A changes to B with no fade given, while B fades back to A over 0.05, so both forms of
    // transition are exercised.
    h.writeResource("Anim/Toggle.anim.json", R"({"parameters":[{"name":"On","type":"bool"}],
        "layers":[{"states":[{"name":"A","clip":"Anim/Sway"},{"name":"B","clip":"Anim/Bob"}],
          "transitions":[{"from":"A","to":"B","when":[{"parameter":"On","is":"true"}]},
                         {"from":"B","to":"A","fade":0.05,"when":[{"parameter":"On","is":"false"}]}]}]})");
    h.boot();
    h.world().catalog().add<Beats>("Beats");
    auto sway = h.world().assets().load<Clip>("Anim/Sway");
    auto bob = h.world().assets().load<Clip>("Anim/Bob");
    auto graph = h.world().assets().load<AnimatorGraph>("Anim/Toggle");
    ASSERT_TRUE(sway && bob && graph);
    std::vector<ClipPlayer*> players;
    std::vector<StateAnimator*> animators;
    for (int i = 0; i < 60; ++i) {
        SceneObject& o = h.world().create("Animated");
        o.add<Beats>();
        // The child gives the "Arm" curves their targets: its transform for rotation.z and its
        // sprite for color.a.
        h.world().create("Arm", &o.transform()).add<SpriteDraw>();
        // Even indices get a player and odd ones an animator, 30 of each.
        if (i % 2 == 0) {
            ClipPlayer& p = o.add<ClipPlayer>();
            p.addClip(sway);
            // Bob goes on its own layer so that playing it does not stop Sway.
            p.addClip(bob).layer = 1;
            p.play("Sway");
            p.play("Bob");
            players.push_back(&p);
        } else {
            StateAnimator& a = o.add<StateAnimator>();
            a.graph = graph;
            animators.push_back(&a);
        }
    }
    for (int i = 0; i < 10; ++i) {
        ParticleFx& fx = h.world().create("Fx").add<ParticleFx>();
        fx.looping = true;
        fx.rateOverTime = 120.0f;
        fx.bursts = {{0.0f, 5}};
        fx.startLifetime = {0.2f, 0.4f};
        fx.spreadAngle = 30.0f;
        fx.gravityModifier = 0.5f;
    }
    const auto frame = [&](int n) {
        for (ClipPlayer* p : players) {
            if (n % 20 == 0) p->fadeTo("Sway", 0.1f);
            if (n % 30 == 0) p->queue("Sway");
        }
        // On is true in even frames and false in odd ones, which asks for a state change whenever
        // the parity turns.
        for (StateAnimator* a : animators) a->set(StateAnimator::keyOf("On"), n % 2 == 0);
        h.step();
    };
    // The warm-up fades at frames 0, 20, 40, 60, 80 and 100 and queues at 0, 30, 60 and 90, so
    // these paths have run before counting starts.
    for (int n = 0; n < 120; ++n) frame(n);
    const int beatsBefore = Beats::count;
    bix::testing::AllocationScope scope;
    // Frames 120, 150, 180 and 210 are left out because they would call queue, which makes a new
    // copy of a state. Of the 120 frames 116 are measured, with fades at 140, 160, 200 and 220.
    for (int n = 120; n < 240; ++n)
        if (n % 30 != 0) frame(n);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_GT(Beats::count, beatsBefore);
    // The last frame run is 239, an odd one, so On is false and the animator is back in A.
    EXPECT_EQ(animators[0]->currentState(0), "A");
}

// After the world's reservation pass, the first start of each clip state, the first entry into an
// animator's states on a second layer and the first clip events they cross allocate nothing.
TEST(AnimationAllocation, FirstStartsAndEventsAfterTheReservationAllocateNothing) {
    testing::Harness h;
    h.writeResource("Anim/Walk.clip.json", R"({"length":1,"wrap":"clampForever",
        "events":[{"time":0.1,"method":"Beat","int":1}],
        "curves":[{"property":"position.x","keys":[[0,0],[1,4]]}]})");
    h.writeResource("Anim/Wave.clip.json", R"({"length":0.3,"events":[{"time":0.05,"method":"Beat","int":1}],
        "curves":[{"path":"Arm","property":"rotation.z","keys":[[0,0],[0.3,30]]},
                  {"path":"Arm","property":"scale.y","keys":[[0,1],[0.3,2]]}]})");
    h.writeResource("Anim/Actor.anim.json", R"({"parameters":[],"layers":[
        {"name":"Base","default":"Walk","states":[{"name":"Walk","clip":"Anim/Walk"}]},
        {"name":"Act","default":"Idle","states":[{"name":"Idle"},{"name":"Wave","clip":"Anim/Wave"}],
         "transitions":[{"from":"Wave","to":"Idle","exitTime":1}]}]})");
    h.boot();
    h.world().catalog().add<Beats>("Beats");
    auto walk = h.world().assets().load<Clip>("Anim/Walk");
    auto wave = h.world().assets().load<Clip>("Anim/Wave");
    auto graph = h.world().assets().load<AnimatorGraph>("Anim/Actor");
    ASSERT_TRUE(walk && wave && graph);
    SceneObject& played = h.world().create("Played");
    played.add<Beats>();
    h.world().create("Arm", &played.transform());
    ClipPlayer& player = played.add<ClipPlayer>();
    // Keeps the player silent until the measured block, so that its first starts fall inside the
    // scope.
    player.playOnEnable = false;
    player.addClip(walk);
    player.addClip(wave).layer = 1;
    SceneObject& acted = h.world().create("Acted");
    acted.add<Beats>();
    h.world().create("Arm", &acted.transform());
    StateAnimator& animator = acted.add<StateAnimator>();
    animator.graph = graph;
    h.step();
    // Reservation comes after all components, clips and the graph are in place, and after one step
    // has run with them.
    h.world().reserve();
    const int beatsBefore = Beats::count;
    bix::testing::AllocationScope scope;
    player.play("Walk");
    player.play("Wave");
    // Layer 1 is "Act", which rests in Idle, a state without a clip, until this call.
    ASSERT_TRUE(animator.playState("Wave", 1));
    for (int n = 0; n < 30; ++n) h.step();
    EXPECT_EQ(scope.allocations(), 0u);
    // Walk and Wave each hold one event of value 1, and both play on the player and on the
    // animator: 2 times 2 makes 4. Walk clamps at its end and Wave returns to Idle, so neither
    // beats twice.
    EXPECT_EQ(Beats::count, beatsBefore + 4) << "each clip beat once on each of the two";
    EXPECT_EQ(animator.currentState(1), "Idle") << "the wave ended";
}

}  // namespace
}  // namespace engine
