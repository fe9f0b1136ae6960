/*
 * Plays sources through whole engine frames on a headless backend and checks the 16-bit stereo
 * samples that come out. Constant clips expose gain, since a change of level shows directly in the
 * samples, while ramp clips expose position, since a sample tells which clip frame was read. The
 * tests set a source up, call play(), step the engine and then inspect the block mixed by the last
 * step, so a check on an earlier frame has to come before the next step. Sources are silent
 * without an active listener, so the tests create one as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioWorld.h"
#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/testing/Harness.h"
#include "engine/testing/SyntheticSound.h"

namespace engine {
namespace {

// Sources played through the engine's frames and heard through the headless pull: at the default
// 60 frames a second each frame mixes 735 stereo frames.
constexpr int kFramesPerFrame = kMixRate / 60;

// gtest builds a new fixture object for each test, so each one boots its own engine and sources
// left playing by one test can't add to the mix of the next.
class MixerTest : public testing::EngineTest {
protected:
    void SetUp() override { harness.boot(); }

    // Each source gets an object of its own, so deactivating or destroying one through
    // sceneObject() leaves the others playing. The caller still has to call play(), and must drop
    // the reference once the object is destroyed.
    SoundSource& source(std::shared_ptr<SoundClip> clip, Vec3 at = {}) {
        SceneObject& o = world().create("Source");
        o.transform().setPosition(at);
        SoundSource& s = o.add<SoundSource>();
        s.setClip(std::move(clip));
        return s;
    }
    SoundListener& listener(Vec3 at = {}, Quat facing = Quat::identity()) {
        SceneObject& o = world().create("Ears");
        o.transform().setPose(at, facing);
        return o.add<SoundListener>();
    }
    // Refers to the backend's block instead of copying it, so read it after the step under test
    // and before the next one.
    const std::vector<std::int16_t>& block() { return backend().pulledAudio().lastBlock(); }
    // Samples are interleaved, left then right: frame 734 of a 735-frame block is samples 1468 and
    // 1469. The index isn't checked, so it has to stay below block().size() / 2.
    int left(int frame) { return block()[static_cast<std::size_t>(frame) * 2]; }
    int right(int frame) { return block()[static_cast<std::size_t>(frame) * 2 + 1]; }
    // The first frame of the last block whose samples are not within 1 of (l, r), or -1.
    int firstFrameNotAt(float l, float r) {
        // The length comes from the block, since engine frames of other durations mix other
        // counts. An empty block has no frame that differs and also gives -1.
        for (int i = 0; i < static_cast<int>(block().size() / 2); ++i)
            if (std::abs(left(i) - l) > 1.0f || std::abs(right(i) - r) > 1.0f) return i;
        return -1;
    }
    static double framesOf(const SoundSource& s) { return s.framePosition(); }
};

// How the listener is arranged for a row. With SwitchedOff the component exists but its object is
// inactive, and HalfVolume changes the world's listener volume, not the component.
enum class Ear { Ahead, None, SwitchedOff, TurnedAround, HalfVolume };

// The defaults describe a centred 2D source at full volume, heard at 10000 in both ears, so a row
// names only what it changes. Designated initialisers must follow declaration order, so moving a
// field here means reordering the rows.
struct LevelCase {
    const char* name;
    float volume = 1.0f;
    float pan = 0.0f;
    float spatial = 0.0f;
    Vec3 at = {};
    // No roll-off applies inside this distance: at 0.5 with a minimum of 1 the near ear still gets
    // the full 10000.
    float minDistance = 0.0f;
    // The gain reaches zero here. With a minimum of 0, a source at 5 of 10 has gain 0.5, hence
    // 5000.
    float maxDistance = 10.0f;
    Ear ear = Ear::Ahead;
    bool mute = false;
    float left = 10000.0f;
    float right = 10000.0f;
};

// A looping clip at the constant level 10000 heard from the listener at the origin.
TEST_F(MixerTest, LevelsFollowVolumePanDistanceAndTheListener) {
    // Panning lowers the far ear and leaves the near one alone, so centre is 10000 in both ears
    // and hard left is 10000 and 0. In the last row the gain is 1 - 0.5 = 0.5 and the pan 0.5, so
    // the right keeps 5000 while the left gets 5000 * cos(45°), about 3536.
    const LevelCase cases[] = {
        {.name = "centre"},
        {.name = "hard left", .pan = -1.0f, .right = 0.0f},
        {.name = "hard right", .pan = 1.0f, .left = 0.0f},
        {.name = "half volume", .volume = 0.5f, .left = 5000.0f, .right = 5000.0f},
        {.name = "volume above one plays at one", .volume = 1.5f},
        {.name = "muted", .mute = true, .left = 0.0f, .right = 0.0f},
        {.name = "no listener", .ear = Ear::None, .left = 0.0f, .right = 0.0f},
        {.name = "listener switched off", .ear = Ear::SwitchedOff, .left = 0.0f, .right = 0.0f},
        {.name = "listener at half volume", .ear = Ear::HalfVolume, .left = 5000.0f, .right = 5000.0f},
        {.name = "2D ignores distance", .at = {1000.0f, 0.0f, 0.0f}},
        {.name = "spatial at max distance", .spatial = 1.0f, .at = {10.0f, 0.0f, 0.0f}, .left = 0.0f, .right = 0.0f},
        {.name = "spatial beyond max distance",
         .spatial = 1.0f,
         .at = {0.0f, -30.0f, 0.0f},
         .left = 0.0f,
         .right = 0.0f},
        {.name = "spatial halfway, to the right",
         .spatial = 1.0f,
         .at = {5.0f, 0.0f, 0.0f},
         .left = 0.0f,
         .right = 5000.0f},
        {.name = "spatial halfway, straight ahead",
         .spatial = 1.0f,
         .at = {0.0f, 0.0f, 5.0f},
         .left = 5000.0f,
         .right = 5000.0f},
        {.name = "spatial inside min distance",
         .spatial = 1.0f,
         .at = {-0.5f, 0.0f, 0.0f},
         .minDistance = 1.0f,
         .right = 0.0f},
        {.name = "spatial, listener turned around",
         .spatial = 1.0f,
         .at = {5.0f, 0.0f, 0.0f},
         .ear = Ear::TurnedAround,
         .left = 5000.0f,
         .right = 0.0f},
        {.name = "a max distance that is no number",
         .spatial = 1.0f,
         .at = {5.0f, 0.0f, 0.0f},
         .maxDistance = std::nanf(""),
         .left = 0.0f,
         .right = 0.0f},
        // Half the roll-off (gain 0.5) and half way from the centre to the right.
        {.name = "half spatial at max distance",
         .spatial = 0.5f,
         .at = {10.0f, 0.0f, 0.0f},
         .left = 5000.0f * std::cos(kPi / 4.0f),
         .right = 5000.0f},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row, because the looping sources of earlier rows would otherwise
        // add to this one.
        testing::Harness h;
        h.boot();
        SceneObject& ears = h.world().create("Ears");
        // Half a turn about the vertical axis swaps the ears: the source at x = 5 is now heard on
        // the left only.
        if (c.ear == Ear::TurnedAround) ears.transform().setRotation(Quat::euler(0.0f, 180.0f, 0.0f));
        if (c.ear != Ear::None) ears.add<SoundListener>();
        if (c.ear == Ear::SwitchedOff) ears.setActive(false);
        if (c.ear == Ear::HalfVolume) AudioWorld::of(h.world()).listenerVolume = 0.5f;
        SceneObject& o = h.world().create("Source");
        o.transform().setPosition(c.at);
        SoundSource& s = o.add<SoundSource>();
        s.setClip(testing::constantClip(kMixRate, 10000));
        s.loop = true;
        s.volume = c.volume;
        s.pan = c.pan;
        s.spatialBlend = c.spatial;
        s.minDistance = c.minDistance;
        s.maxDistance = c.maxDistance;
        s.mute = c.mute;
        s.play();
        h.step();
        const std::vector<std::int16_t>& out = h.backend().pulledAudio().lastBlock();
        // Without this check an empty block would skip the loop below and pass. ASSERT leaves the
        // whole test, so later rows don't run after a failure.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(kFramesPerFrame) * 2);
        for (std::size_t i = 0; i < out.size(); i += 2) {
            ASSERT_NEAR(out[i], c.left, 1.0f) << "frame " << i / 2;
            ASSERT_NEAR(out[i + 1], c.right, 1.0f) << "frame " << i / 2;
        }
        EXPECT_TRUE(s.playing()) << "unheard sources play on";
    }
}

// Voices add up; a sum beyond 16 bits is held at the nearest limit, never wrapped round.
TEST_F(MixerTest, TheSumOfVoicesIsClampedToSixteenBits) {
    struct Case {
        std::vector<std::int16_t> levels;  // one looping constant clip each
        int expected;
    };
    // Rows sit on both sides of each limit: 20000 + 12767 just fits, one more is clamped. The row
    // of three voices shows that clamping happens once, after the full sum: 32767 + 32767 - 32768
    // = 32766, while clamping after each voice would give -1.
    const Case cases[] = {
        {{20000, 12767}, 32767},         {{20000, 12768}, 32767},    {{32767, 32767}, 32767},
        {{-20000, -12768}, -32768},      {{-20000, -12769}, -32768}, {{-32768, -32768}, -32768},
        {{32767, 32767, -32768}, 32766}, {{20000, 10000}, 30000},
    };
    for (const Case& c : cases) {
        testing::Harness h;
        h.boot();
        h.world().create("Ears").add<SoundListener>();
        for (std::int16_t level : c.levels) {
            SoundSource& s = h.world().create("Source").add<SoundSource>();
            s.setClip(testing::constantClip(kMixRate, level));
            s.loop = true;
            s.play();
        }
        h.step();
        const std::vector<std::int16_t>& out = h.backend().pulledAudio().lastBlock();
        ASSERT_EQ(out.size(), static_cast<std::size_t>(kFramesPerFrame) * 2);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], c.expected) << "sample " << i << " of the sum of " << ::testing::PrintToString(c.levels);
    }
}

// A clip of 1 s ends after 1 / pitch seconds; the samples are the clip's read at the pitch.
TEST_F(MixerTest, PitchResamplesAndSetsWhenTheClipEnds) {
    struct Case {
        float pitch;
        // 60 engine frames divided by the pitch, so 40 at pitch 1.5.
        int framesToEnd;
        int sampleStep;  // per output frame, of a ramp rising by 2 a frame
    };
    listener();
    for (const Case c : {Case{1.0f, 60, 2}, Case{2.0f, 30, 4}, Case{0.5f, 120, 1}, Case{1.5f, 40, 3}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch));
        // 16000 frames keep the ramp within 16 bits, as 2 * 15999 = 31998. A rise of 2 a frame
        // makes the samples read half way between clip frames whole numbers, so the comparison can
        // be exact.
        SoundSource& ramp = source(testing::makeClip(16000, [](std::int64_t i, std::int16_t& l, std::int16_t& r) {
            l = static_cast<std::int16_t>(2 * i);
            r = 0;
        }));
        ramp.pitch = c.pitch;
        ramp.play();
        step();
        // At pitch 1.5, output frame 101 reads clip position 151.5, between 302 and 304, which
        // gives 303 = 3 * 101.
        for (int k : {0, 1, 2, 101, kFramesPerFrame - 1}) ASSERT_EQ(left(k), c.sampleStep * k) << "frame " << k;
        // The next source is measured in the same world, so the ramp has to be silent by then.
        ramp.stop();

        SoundSource& second = source(testing::constantClip(kMixRate, 1000));
        second.pitch = c.pitch;
        second.play();
        // Stops one engine frame short of the end, to show that the clip ends in exactly the
        // expected frame and not earlier.
        step(c.framesToEnd - 1);
        EXPECT_TRUE(second.playing());
        step();
        EXPECT_FALSE(second.playing());
        EXPECT_EQ(second.time(), 0.0f) << "an ended clip goes back to its start";
        // At pitch 0.5 the last output frame reads position 44099.5, beyond the last clip frame
        // 44099, and must still be 1000 rather than fade towards silence.
        EXPECT_EQ(left(kFramesPerFrame - 1), 1000) << "heard to its last frame";
        step();
        EXPECT_EQ(firstFrameNotAt(0.0f, 0.0f), -1);
    }
}

// A ramp of 1000 frames: the second frame's block covers output frames 735..1469.
TEST_F(MixerTest, LoopWrapsAndAClipWithoutLoopEndsInTheBlock) {
    listener();
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        SoundSource& s = source(testing::rampClip(1000));
        s.loop = loop;
        s.play();
        step(2);
        for (int k = 0; k < kFramesPerFrame; ++k) {
            const int clipFrame = kFramesPerFrame + k;
            // The clip runs out at k = 265, where 735 + 265 = 1000. From there a loop reads frame
            // 0 onwards and a clip without loop leaves silence in the rest of the block.
            const int expected = clipFrame < 1000 ? clipFrame : (loop ? clipFrame - 1000 : 0);
            ASSERT_EQ(left(k), expected) << "frame " << k;
            ASSERT_EQ(right(k), -expected) << "frame " << k;
        }
        EXPECT_EQ(s.playing(), loop);
        // Two blocks advance 1470 frames, so the loop stands at 470; the ended clip is back at 0.
        EXPECT_EQ(framesOf(s), loop ? 2 * kFramesPerFrame - 1000 : 0.0);
        // Silences the looping source before the second pass, which plays in the same world.
        s.sceneObject().setActive(false);
    }
}

TEST_F(MixerTest, PausedDoesNotAdvanceAndResumeGoesOnFromThere) {
    listener();
    SoundSource& s = source(testing::rampClip(30000));
    s.play();
    step(3);
    s.pause();
    EXPECT_FALSE(s.playing());
    EXPECT_TRUE(s.paused());
    step(10);
    // The position is still 2205 after ten paused steps.
    EXPECT_EQ(framesOf(s), 3 * kFramesPerFrame);
    EXPECT_EQ(firstFrameNotAt(0.0f, 0.0f), -1);
    s.play();  // playing again from the start is not resuming
    s.pause();
    s.resume();
    step();
    EXPECT_EQ(left(0), 0);
    s.pause();
    step(2);
    s.resume();
    step();
    // The first step after the restart played frames 0 to 734, and the two paused steps moved
    // nothing, so resuming continues at 735.
    EXPECT_EQ(left(0), kFramesPerFrame);
    EXPECT_EQ(framesOf(s), 2 * kFramesPerFrame);
}

TEST_F(MixerTest, SetTimeSeeksAndACopiedPositionIsExact) {
    listener();
    SoundSource& a = source(testing::rampClip(30000));
    a.pitch = 1.5f;  // 1102.5 clip frames per engine frame: positions carry a half frame
    a.play();
    step();
    a.setTime(0.25f);
    EXPECT_EQ(a.time(), 0.25f) << "seen at once";
    step();
    // 0.25 s at 44100 frames a second is frame 11025, and the seek replaces the old position of
    // 1102.5 including its half frame.
    EXPECT_EQ(left(0), 11025);
    EXPECT_EQ(framesOf(a), 11025 + 1.5 * kFramesPerFrame);

    SoundSource& b = source(testing::rampClip(30000));
    b.copyPosition(a);  // stopped: the next play starts there
    EXPECT_EQ(framesOf(b), framesOf(a));
    // Makes sure the copied position really has a fraction; with a whole number the equality above
    // would also hold for a rounded copy.
    EXPECT_NE(std::floor(framesOf(b)), framesOf(b));
    b.pitch = 1.5f;
    b.play();
    // A muted source keeps advancing, so the block holds b alone while the positions can still be
    // compared.
    a.mute = true;
    step();
    // Both end at 13230, so the block began at 13230 - 1102.5 = 12127.5. The sample is a whole
    // number, and either neighbour is within 0.5.
    EXPECT_NEAR(left(0), framesOf(a) - 1.5 * kFramesPerFrame, 0.5);
    EXPECT_EQ(framesOf(b), framesOf(a)) << "in step";

    a.setTime(100.0f);
    EXPECT_FLOAT_EQ(a.time(), a.length()) << "clamped to the clip";
    step();
    EXPECT_FALSE(a.playing());
    b.setTime(-3.0f);
    EXPECT_EQ(b.time(), 0.0f);
}

TEST_F(MixerTest, ASourceOnADeactivatedObjectStops) {
    listener();
    SoundSource& s = source(testing::constantClip(kMixRate, 1000));
    s.loop = true;
    s.playOnEnable = false;
    s.play();
    step(2);
    // Unlike pause(), deactivating also rewinds, so the time reads 0.
    s.sceneObject().setActive(false);
    EXPECT_FALSE(s.playing());
    EXPECT_EQ(s.time(), 0.0f);
    s.play();
    EXPECT_FALSE(s.playing()) << "a source that is off does not play";
    step();
    EXPECT_EQ(firstFrameNotAt(0.0f, 0.0f), -1);

    s.sceneObject().setActive(true);
    // The play() made while the object was off isn't remembered either.
    EXPECT_FALSE(s.playing()) << "not asked to play when enabled";
    s.sceneObject().setActive(false);
    // Has to be set before the object is activated, since activation is what starts the source.
    s.playOnEnable = true;
    s.sceneObject().setActive(true);
    EXPECT_TRUE(s.playing());
    step();
    EXPECT_EQ(firstFrameNotAt(1000.0f, 1000.0f), -1);

    AudioWorld& audio = AudioWorld::of(world());
    EXPECT_EQ(audio.sourceCount(), 1);
    world().destroy(s.sceneObject());
    step();  // the destruction takes effect at the end of the frame
    EXPECT_EQ(audio.sourceCount(), 0);
    // One more step gives a block mixed wholly after the destruction.
    step();
    EXPECT_EQ(firstFrameNotAt(0.0f, 0.0f), -1) << "the destroyed source stopped";
}

TEST_F(MixerTest, BeyondTheVoiceLimitTheLastByPriorityAdvanceUnheard) {
    listener();
    std::vector<SoundSource*> first;
    for (int i = 0; i < Mixer::kMaxMixedVoices; ++i) {
        SoundSource& s = source(testing::constantClip(kMixRate, 100));
        s.priority = 0;
        s.loop = true;
        s.play();
        first.push_back(&s);
    }
    // The lower priority number wins a voice, so 255 puts this source behind all those at 0.
    SoundSource& last = source(testing::constantClip(kMixRate, 5000));
    last.priority = 255;
    last.loop = true;
    last.play();
    step();
    // 4800 is 48 voices at 100, so changing kMaxMixedVoices means changing the numbers here. The
    // source left out still moves on by 735 frames.
    EXPECT_EQ(firstFrameNotAt(4800.0f, 4800.0f), -1);
    EXPECT_EQ(framesOf(last), kFramesPerFrame);
    first[7]->stop();
    step();
    // Stopping one voice frees its place: 47 * 100 + 5000 = 9700.
    EXPECT_EQ(firstFrameNotAt(4700.0f + 5000.0f, 4700.0f + 5000.0f), -1);
}

// Frames of 1/128 s last 344.53125 mix frames: the fractions carry, and playback time is exact.
TEST_F(MixerTest, ThePullMixesAsManyFramesAsEachFrameLasted) {
    listener();
    SoundSource& s = source(testing::constantClip(kMixRate, 10));
    s.play();
    // The counter may already have moved before this point, so only the difference is checked.
    const std::int64_t before = backend().pulledAudio().framesMixed();
    // 0.0078125 is 1/128, which a float holds exactly, so no rounding error enters the sizes.
    backend().scriptDeltas({0.0078125f, 0.0078125f, 0.0078125f, 0.0078125f});
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 4; ++i) {
        step();
        sizes.push_back(block().size() / 2);
    }
    // The running totals are 344.53, 689.06, 1033.59 and 1378.125. Each block brings the count up
    // to the whole part, giving 344, 345, 344 and 345, with 0.125 of a frame left over.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{344, 345, 344, 345}));
    EXPECT_EQ(backend().pulledAudio().framesMixed() - before, 1378);
    EXPECT_EQ(framesOf(s), 1378.0);
}

}  // namespace
}  // namespace engine
