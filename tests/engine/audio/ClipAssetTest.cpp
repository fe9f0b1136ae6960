/*
 * Takes sounds from file bytes to clips that play. Files are made by oggFile() or the harness's
 * wavFile(), written as resources and loaded by a path without extension, and the clip's length
 * and level are compared with the input. Other tests cover files that cannot be decoded, and the
 * ways a clip reaches its user: setClip(), a record's field or a template's field. Tests that play
 * a source call harness.boot() before they create or spawn it.
 */
#include <gtest/gtest.h>

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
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

// An OGG Vorbis file of the interleaved samples (-1..1), made with the encoder library.
std::string oggFile(int rate, int channels, const std::vector<float>& samples) {
    vorbis_info info;
    vorbis_info_init(&info);
    // If the encoder does not take the rate and channel count, the result is an empty string, and
    // the caller's load then fails on an empty file.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The file holds a single logical stream, so its serial number need not differ from another's.
    ogg_stream_init(&stream, 1);
    std::string out;
    ogg_page page;
    // A page only points into memory that the stream owns and reuses, so its header and body are
    // copied out before the next page is asked for.
    auto put = [&] {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    // A decoder needs these three packets first and in this order. Flushing them before any audio
    // is encoded makes the sound data begin on a page of its own.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) put();
    const int frames = static_cast<int>(samples.size()) / channels;
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    // The encoder wants one array per channel, so the samples are taken apart here: in stereo,
    // frame 3 of channel 1 is sample 3 * 2 + 1 = 7.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[static_cast<std::size_t>(i * channels + c)];
    vorbis_analysis_wrote(&dsp, frames);
    // A write of zero frames tells the encoder that the input has ended. Without it the last
    // blocks would be held back and the stream would have no end mark.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    // One block can give several packets, and packets fill pages at their own pace. The inner loop
    // writes pages as they fill, and the flush after the loops writes the part-filled last one.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) put();
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) put();
    // Torn down in the reverse of the order of setup, because the block uses the dsp state, which
    // in turn uses the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

class ClipAssetTest : public testing::EngineTest {};

// A quarter second of a 440 Hz tone at half scale, mono at 22.05 kHz and stereo at 44.1 kHz.
TEST_F(ClipAssetTest, OggFilesAreDecodedToTheMixFormat) {
    for (const int channels : {1, 2}) {
        const int rate = channels == 1 ? 22050 : 44100;
        SCOPED_TRACE(std::to_string(channels) + " channels");
        std::vector<float> samples;
        for (int i = 0; i < rate / 4; ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back(0.5f *
                                  std::sin(2.0f * kPi * 440.0f * static_cast<float>(i) / static_cast<float>(rate)));
        const std::string path = "Sounds/Ogg" + std::to_string(channels);
        writeResource(path + ".ogg", oggFile(rate, channels, samples));
        auto clip = world().assets().load<SoundClip>(path);
        ASSERT_TRUE(clip) << (log().entries.empty() ? "" : log().entries.back().message);
        // The mono tone has 22050 / 4 = 5512 frames after rounding down, a hair under 0.25 s,
        // which the tolerance covers.
        EXPECT_NEAR(clip->length(), 0.25f, 0.002f);
        std::int16_t peak = 0;
        for (std::int16_t v : clip->samples())
            peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(v)));
        // Half of full scale is 0.5 * 32768 = 16384. About a tenth is allowed either way for the
        // lossy coding.
        EXPECT_NEAR(peak, 16384, 1600) << "the tone's level survives the lossy round trip";
    }
}

// Files in other formats come out as 44.1 kHz stereo of the same length.
TEST_F(ClipAssetTest, WavFilesAreDecodedToTheMixFormat) {
    struct Case {
        int rate;
        int channels;
        int frames;
    };
    // The first case is already in the mix format; the others need a new rate, and the mono ones a
    // second channel as well. Their lengths are 0.1, 0.5, 0.5 and 0.1 s.
    for (const Case c : {Case{44100, 2, 4410}, Case{22050, 1, 11025}, Case{48000, 1, 24000}, Case{8000, 2, 800}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        std::vector<std::int16_t> samples(static_cast<std::size_t>(c.frames * c.channels));
        // A constant level stays the same at any rate, so it can be compared after resampling.
        // Opposite signs left and right would reveal channels that were swapped or mixed together.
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
        // The index is even and so falls on a left sample: with 4410 frames it is 2205 * 2 = 4410,
        // and the right sample follows at 4411.
        EXPECT_NEAR(clip->samples()[middle], 1200, 12);
        EXPECT_NEAR(clip->samples()[middle + 1], c.channels == 2 ? -1200 : 1200, 12);
    }
    EXPECT_EQ(log().count(LogLevel::Error), 0);
}

TEST_F(ClipAssetTest, AnUndecodableClipIsLoggedWithItsPathAndPlaysNothing) {
    writeResource("Sounds/Broken.wav", "RIFF, but not really a sound at all");
    writeResource("Sounds/Empty.ogg", "");
    for (const char* path : {"Sounds/Broken", "Sounds/Empty"}) {
        // Cleared for each file, so that entry 0 below belongs to the load under test.
        log().clear();
        EXPECT_FALSE(world().assets().load<SoundClip>(path));
        ASSERT_EQ(log().count(LogLevel::Error), 1);
        EXPECT_NE(log().entries[0].message.find(path), std::string::npos) << log().entries[0].message;
    }
    // A source whose clip could not be had stays silent.
    harness.boot();
    // With a listener present, silence cannot be put down to the lack of one.
    world().create("Ears").add<SoundListener>();
    SoundSource& s = world().create("Source").add<SoundSource>();
    // The load fails again and hands over an empty reference, which play() has to cope with.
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
    // The loader passes in a visitor, and each call pairs a JSON key with the member it fills. The
    // names must match the keys in the file's "fields".
    template <class V>
    void fields(V& v) {
        v("clip", clip);
        v("clips", clips);
        v("volume", volume);
    }
};

TEST_F(ClipAssetTest, RecordsLoadTheirClipsAndSayWhichCannotBeHad) {
    // 200 interleaved samples are 100 stereo frames. The file is already at the mix rate, so the
    // count is unchanged when checked below.
    writeResource("Sounds/Good.wav", testing::wavFile(44100, 2, std::vector<std::int16_t>(200, 7)));
    writeResource("Sounds/Broken.wav", "not a sound");
    writeResource("Registry.rec.json", R"({"kind":"record","type":"Registry","fields":{
        "clip":{"asset":"Sounds/Good"},"clips":[{"asset":"Sounds/Good"},{"asset":"Sounds/Broken"}],"volume":0.5}})");
    auto record = world().assets().loadRecord<ClipRecord>("Registry");
    // One bad clip in the list does not cost the whole record: it still loads with its other
    // fields, and the log names both the clip and the record file.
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
    // 882 samples are 441 stereo frames, and 441 / 44100 = 0.01 s.
    EXPECT_FLOAT_EQ(s->length(), 0.01f);
    EXPECT_EQ(s->volume, 0.25f);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->maxDistance, 40.0f);
    EXPECT_TRUE(s->playing()) << "played when the spawned object was switched on";
}

}  // namespace
}  // namespace engine
