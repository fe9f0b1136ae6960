#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/testing/SyntheticSound.h"

namespace engine {
namespace {

// The sound device under SDL's silent driver, and with a driver that does not exist.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        batch.listener.present = true;
        VoiceParams& v = batch.voices.emplace_back();
        v.clip = testing::constantClip(kMixRate, 1000);
        v.play = VoicePlay::Playing;
        v.loop = true;
        v.cue = 1;
    }
    void TearDown() override {
        device.close();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ScopedLogCapture capture;
    SdlAudioDevice device;
    MixBatch batch;
};

TEST_F(SdlAudioTest, TheDummyDriverMixesOnItsThreadAndOneLineSaysNothingIsHeard) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(device.open());
    ASSERT_EQ(capture.sink.entries.size(), 1u);
    EXPECT_EQ(capture.sink.count(LogLevel::Warning, "'dummy' audio driver, which plays nowhere"), 1);
    device.exchange(batch, 0.0f);
    // The device's thread mixes between the frames' exchanges, in its own time.
    for (int i = 0; i < 300 && batch.reports[0].frame == 0.0; ++i) {
        SDL_Delay(10);
        device.exchange(batch, 0.0f);
    }
    EXPECT_GT(batch.reports[0].frame, 0.0);
    EXPECT_EQ(capture.sink.entries.size(), 1u);
}

TEST_F(SdlAudioTest, WithoutADeviceOneLineSaysSoAndPlaybackAdvancesWithTheFrames) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(device.open());
    ASSERT_EQ(capture.sink.entries.size(), 1u);
    EXPECT_EQ(capture.sink.count(LogLevel::Warning, "No sound device ("), 1);
    EXPECT_EQ(capture.sink.count(LogLevel::Warning, "the game runs silently"), 1);
    device.exchange(batch, 0.5f);
    device.exchange(batch, 0.5f);
    EXPECT_EQ(batch.reports[0].frame, 0.0) << "a second of a looping one-second clip";
    batch.voices[0].loop = false;
    batch.voices[0].cue = 2;
    device.exchange(batch, 0.5f);
    EXPECT_EQ(batch.reports[0].frame, kMixRate / 2);
    device.exchange(batch, 0.5f);
    EXPECT_TRUE(batch.reports[0].ended);
    EXPECT_EQ(capture.sink.entries.size(), 1u);
}

// Decoding opens the library on the silent driver when nothing is open; the device then takes
// its place, and clips decode in its format.
TEST_F(SdlAudioTest, ClipsDecodeBeforeWhileAndAfterTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string wav = testing::wavFile(22050, 1, std::vector<std::int16_t>(2205, 500));
    auto decode = [&] {
        std::string why;
        auto clip = SoundClip::decode(wav, why);
        EXPECT_TRUE(clip) << why;
        return clip ? clip->frames() : 0;
    };
    EXPECT_EQ(decode(), 4410);
    ASSERT_TRUE(device.open());
    EXPECT_EQ(decode(), 4410);
    device.close();
    EXPECT_EQ(decode(), 4410);
    SoundClip::releaseDecoder();
}

}  // namespace
}  // namespace engine
