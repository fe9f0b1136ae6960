/*
 * Guards against heap use in running audio frames. It sets up a listener and a row of sources
 * sharing one tone, warms them up, and counts allocations while one source per frame is picked in
 * turn and given playback calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/testing/Harness.h"
#include "engine/testing/SyntheticSound.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Twenty sources mixed every frame, started, paused, sought and stopped while they play: once
// the voices exist, frames allocate nothing.
TEST(AudioAllocation, WarmFramesWithTwentySourcesAllocateNothing) {
    testing::Harness h;
    h.boot();
    h.world().create("Ears").add<SoundListener>();
    const auto clip = testing::toneClip(kMixRate / 2, 440.0f, 8000);
    std::vector<SoundSource*> sources;
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = h.world().create("Source");
        o.transform().setPosition({static_cast<float>(i) - 10.0f, 0.0f, 0.0f});
        SoundSource& s = o.add<SoundSource>();
        s.setClip(clip);
        s.loop = i % 3 != 0;
        // Pitches run from 0.75 to 0.75 + 0.05 * 19 = 1.7, so the sources read the shared clip at
        // different rates.
        s.pitch = 0.75f + 0.05f * static_cast<float>(i);
        s.spatialBlend = i % 2 ? 1.0f : 0.0f;
        s.maxDistance = 30.0f;
        s.play();
        sources.push_back(&s);
    }
    // Has to come before the scope opens, so that first-use allocations are not counted.
    h.step(5);
    bix::testing::AllocationScope scope;
    for (int frame = 0; frame < 60; ++frame) {
        SoundSource& s = *sources[static_cast<std::size_t>(frame) % sources.size()];
        if (frame % 4 == 0) s.play();
        if (frame % 7 == 0) s.setTime(0.1f);
        if (frame % 9 == 0) s.pause();
        if (frame % 9 == 3) s.resume();
        if (frame % 11 == 0) s.stop();
        h.step();
    }
    EXPECT_EQ(scope.allocations(), 0u);
    // Shows that sound was really mixed; without it, a count of zero could come from idle frames.
    EXPECT_FALSE(h.backend().pulledAudio().lastBlock().empty());
}

}  // namespace
}  // namespace engine
