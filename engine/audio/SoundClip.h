#pragma once

// A sound in memory: interleaved stereo 16-bit frames at the mixer's rate. Clip files (.wav,
// .ogg) are decoded once, when the asset is loaded, into that format.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Record.h"

namespace engine {

class AssetStore;

// The one format the mixer speaks: 44.1 kHz, stereo, signed 16-bit.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

class SoundClip final : public Asset {
public:
    SoundClip() = default;
    // Interleaved left/right samples; an odd trailing sample is dropped.
    explicit SoundClip(std::vector<std::int16_t> stereo);

    std::int64_t frames() const { return static_cast<std::int64_t>(_samples.size() / kMixChannels); }
    // Seconds: frames / 44100.
    float length() const { return static_cast<float>(static_cast<double>(frames()) / kMixRate); }
    std::span<const std::int16_t> samples() const { return _samples; }

    // A clip from the bytes of a WAV or OGG file; nullptr with the reason when they cannot be
    // decoded.
    static std::shared_ptr<SoundClip> decode(const std::string& bytes, std::string& why);
    // Closes what decoding opened of the sound library, so that a device can open in its place.
    // Clips decoded so far stay valid.
    static void releaseDecoder();

private:
    std::vector<std::int16_t> _samples;
};

// Lets the store load clips from .wav and .ogg files ("Sounds/Hit" is Sounds/Hit.wav or .ogg).
void registerSoundClips(AssetStore& assets);

}  // namespace engine
