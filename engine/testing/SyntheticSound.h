#pragma once

// Clips made in code for tests and benchmarks, with contents that make the mixer's work
// readable: a constant level, a ramp (frame i holds i on the left and -i on the right) and a tone;
// and the bytes of WAV files.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Math.h"

namespace engine::testing {

inline std::shared_ptr<SoundClip> makeClip(std::int64_t frames,
                                           const std::function<void(std::int64_t, std::int16_t&, std::int16_t&)>& at) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * kMixChannels);
    for (std::int64_t i = 0; i < frames; ++i)
        at(i, samples[static_cast<std::size_t>(i) * 2], samples[static_cast<std::size_t>(i) * 2 + 1]);
    return std::make_shared<SoundClip>(std::move(samples));
}

inline std::shared_ptr<SoundClip> constantClip(std::int64_t frames, std::int16_t level) {
    return makeClip(frames, [level](std::int64_t, std::int16_t& l, std::int16_t& r) { l = r = level; });
}

// At most 32767 frames, so that every frame's number fits a sample.
inline std::shared_ptr<SoundClip> rampClip(std::int64_t frames) {
    return makeClip(frames, [](std::int64_t i, std::int16_t& l, std::int16_t& r) {
        l = static_cast<std::int16_t>(i);
        r = static_cast<std::int16_t>(-i);
    });
}

inline std::shared_ptr<SoundClip> toneClip(std::int64_t frames, float hertz, std::int16_t amplitude) {
    return makeClip(frames, [=](std::int64_t i, std::int16_t& l, std::int16_t& r) {
        const double phase = 2.0 * kPi * hertz * static_cast<double>(i) / kMixRate;
        l = r = static_cast<std::int16_t>(amplitude * std::sin(phase));
    });
}

// A PCM WAV file: 16-bit samples, interleaved when there are two channels.
inline std::string wavFile(int rate, int channels, const std::vector<std::int16_t>& samples) {
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(bytes);
    out.append(reinterpret_cast<const char*>(samples.data()), bytes);
    return out;
}

}  // namespace engine::testing
