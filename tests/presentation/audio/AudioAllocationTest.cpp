#include <gtest/gtest.h>

#include <memory>

#include "tests/presentation/audio/AudioFixture.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

using testing::AudioTest;

// Sounds started by name, by index and by item, faded in, faded out and stopped every frame:
// once the pool and the scheduler's jobs are warm, none of it allocates.
TEST_F(AudioTest, WarmPlaysAndFadesAllocateNothing) {
    AudioItem set = Item("set", 3, 0.5f);
    set.Mode = AudioItem::PlayMode::Sequential;
    AudioItem music = Item("music");
    music.Type = AudioItem::SoundType::Music;
    music.Loop = true;
    AudioManager& am = Registry({Item("hit", 1, 0.2f), set, music});
    AudioManager::PlaySound("music");
    const auto frame = [&](int i) {
        AudioSourceComp* a = AudioManager::PlaySound("hit", Vector3{static_cast<float>(i % 5), 0, 0});
        AudioSourceComp* b = AudioManager::PlaySound(1);
        AudioSourceComp* c = am.PlaySound(&am.AudioItems[0], 1.1f);
        if (b != nullptr) b->FadeIn(0.5f, 1.0f);
        if (c != nullptr && i % 2 == 0) c->InternalStop(0.25f);
        if (a != nullptr && i % 3 == 0) AudioSourceCompExtension::Stop(a);
        AudioManager::SoundEffectsVolume(0.5f + 0.01f * static_cast<float>(i % 10));
        step();
    };
    for (int i = 0; i < 60; ++i) frame(i);
    bix::testing::AllocationScope scope;
    for (int i = 0; i < 60; ++i) frame(i);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_LE(AudioManager::AudioSources().size(), 40u);
}

}  // namespace
}  // namespace bix
