#pragma once

// The sound device: SDL_mixer opens it in the mixer's format (44.1 kHz stereo 16-bit, converted
// by SDL when the hardware differs) and calls our mixer from its thread; SDL_mixer's own channels
// are not used. The frame's exchange takes the same lock as the mixing. Without a device, or on
// a driver that plays nowhere, one line says so and the game runs silently, playback advancing
// with the frames.

#include <mutex>
#include <string>

#include "engine/audio/Mixer.h"

namespace engine {

class SdlAudioDevice final : public AudioOutput {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override { close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the device of SDL's audio driver (SDL_AUDIODRIVER chooses one); true when it is open.
    bool open();
    void close();
    bool isOpen() const { return _open; }

    void exchange(MixBatch& batch, float delta) override;

private:
    static void mix(void* device, unsigned char* stream, int bytes);

    std::mutex _lock;  // held while the device thread mixes
    Mixer _mixer;
    PulledOutput _silent{true};  // without a device
    bool _open = false;
};

}  // namespace engine
