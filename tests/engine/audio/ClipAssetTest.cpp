#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/Harness.h"
#include "engine/testing/SyntheticSound.h"

namespace engine {
namespace {

class ClipAssetTest : public testing::EngineTest {};

// Files in other formats come out as 44.1 kHz stereo of the same length.
TEST_F(ClipAssetTest, WavFilesAreDecodedToTheMixFormat) {
    struct Case {
        int rate;
        int channels;
        int frames;
    };
    for (const Case c : {Case{44100, 2, 4410}, Case{22050, 1, 11025}, Case{48000, 1, 24000}, Case{8000, 2, 800}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        std::vector<std::int16_t> samples(static_cast<std::size_t>(c.frames * c.channels));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(c.channels == 2 && i % 2 ? -1200 : 1200);
        const std::string path = "Sounds/Tone" + std::to_string(c.rate) + "x" + std::to_string(c.channels);
        writeResource(path + ".wav", testing::wavFile(c.rate, c.channels, samples));
        auto clip = world().assets().load<SoundClip>(path);
        ASSERT_TRUE(clip) << log().entries.back().message;
        const double seconds = static_cast<double>(c.frames) / c.rate;
        EXPECT_NEAR(clip->length(), seconds, 2.0 / kMixRate);
        EXPECT_EQ(clip->assetPath(), path);
        // A frame in the middle, away from the resampler's edges, within SDL's resampling error.
        const auto middle = static_cast<std::size_t>(clip->frames() / 2) * 2;
        EXPECT_NEAR(clip->samples()[middle], 1200, 12);
        EXPECT_NEAR(clip->samples()[middle + 1], c.channels == 2 ? -1200 : 1200, 12);
    }
    EXPECT_EQ(log().count(LogLevel::Error), 0);
}

TEST_F(ClipAssetTest, AnUndecodableClipIsLoggedWithItsPathAndPlaysNothing) {
    writeResource("Sounds/Broken.wav", "RIFF, but not really a sound at all");
    writeResource("Sounds/Empty.ogg", "");
    for (const char* path : {"Sounds/Broken", "Sounds/Empty"}) {
        log().clear();
        EXPECT_FALSE(world().assets().load<SoundClip>(path));
        ASSERT_EQ(log().count(LogLevel::Error), 1);
        EXPECT_NE(log().entries[0].message.find(path), std::string::npos) << log().entries[0].message;
    }
    // A source whose clip could not be had stays silent.
    harness.boot();
    world().create("Ears").add<SoundListener>();
    SoundSource& s = world().create("Source").add<SoundSource>();
    s.setClip(world().assets().load<SoundClip>("Sounds/Broken"));
    s.play();
    EXPECT_FALSE(s.playing());
    step();
    for (std::int16_t v : backend().pulledAudio().lastBlock()) ASSERT_EQ(v, 0);
}

// What a sound registry needs: a settings record whose fields name clips.
struct ClipRecord {
    AssetRef<SoundClip> clip;
    std::vector<AssetRef<SoundClip>> clips;
    float volume = 1.0f;
    template <class V>
    void fields(V& v) {
        v("clip", clip);
        v("clips", clips);
        v("volume", volume);
    }
};

TEST_F(ClipAssetTest, RecordsLoadTheirClipsAndSayWhichCannotBeHad) {
    writeResource("Sounds/Good.wav", testing::wavFile(44100, 2, std::vector<std::int16_t>(200, 7)));
    writeResource("Sounds/Broken.wav", "not a sound");
    writeResource("Registry.rec.json", R"({"kind":"record","type":"Registry","fields":{
        "clip":{"asset":"Sounds/Good"},"clips":[{"asset":"Sounds/Good"},{"asset":"Sounds/Broken"}],"volume":0.5}})");
    auto record = world().assets().loadRecord<ClipRecord>("Registry");
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->clip);
    EXPECT_EQ(record->clip->frames(), 100);
    EXPECT_EQ(record->volume, 0.5f);
    ASSERT_TRUE(log().contains("Sounds/Broken")) << "the clip that cannot be had is named";
    EXPECT_TRUE(log().contains("Registry.rec.json"));

    // A damaged record is refused whole, logged with its file; the caller makes an empty one.
    writeResource("Damaged.rec.json", R"({"kind":"record","fields":{"clip":)");
    log().clear();
    EXPECT_FALSE(world().assets().loadRecord<ClipRecord>("Damaged"));
    EXPECT_TRUE(log().contains("Damaged.rec.json"));
}

// Scene files set a source's fields and its clip by path.
TEST_F(ClipAssetTest, TemplatesGiveSourcesTheirClipAndFields) {
    writeResource("Sounds/Good.wav", testing::wavFile(44100, 2, std::vector<std::int16_t>(882, 7)));
    writeResource("Templates/Speaker.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Speaker",
        "components":[{"id":2,"type":"SoundSource","fields":{"clip":{"asset":"Sounds/Good"},"volume":0.25,
        "loop":true,"spatialBlend":1,"maxDistance":40,"playOnEnable":true}}]}]})");
    harness.boot();
    auto tpl = world().assets().load<ObjectTemplate>("Templates/Speaker");
    ASSERT_TRUE(tpl);
    SceneObject* speaker = world().spawn(*tpl);
    ASSERT_TRUE(speaker);
    SoundSource* s = speaker->find<SoundSource>();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->clip());
    EXPECT_FLOAT_EQ(s->length(), 0.01f);
    EXPECT_EQ(s->volume, 0.25f);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->maxDistance, 40.0f);
    EXPECT_TRUE(s->playing()) << "played when the spawned object was switched on";
}

}  // namespace
}  // namespace engine
