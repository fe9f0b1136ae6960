#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

bool SdlAudioDevice::open() {
    if (_open) return true;
    // Decoding may have opened the library on the silent driver; the device takes its place.
    SoundClip::releaseDecoder();
    // The engine handles SIGTERM and SIGINT itself (StopSignals), not SDL's events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, 1024, nullptr, 0) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!why.empty()) {
        Log::warning("No sound device (" + why + "); the game runs silently");
        return false;
    }
    Mix_AllocateChannels(0);
    Mix_HookMusic(&SdlAudioDevice::mix, this);
    _open = true;
    const std::string_view driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    if (driver == "dummy" || driver == "disk")
        Log::warning("Sound goes to SDL's '" + std::string(driver) +
                     "' audio driver, which plays nowhere; the game runs silently");
    return true;
}

void SdlAudioDevice::close() {
    if (!_open) return;
    // Unhooking waits for a mix in progress; none runs after it.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

void SdlAudioDevice::mix(void* device, unsigned char* stream, int bytes) {
    auto& self = *static_cast<SdlAudioDevice*>(device);
    const std::lock_guard<std::mutex> hold(self._lock);
    self._mixer.render(reinterpret_cast<std::int16_t*>(stream),
                       bytes / static_cast<int>(kMixChannels * sizeof(std::int16_t)));
}

void SdlAudioDevice::exchange(MixBatch& batch, float delta) {
    if (!_open) {
        _silent.exchange(batch, delta);
        return;
    }
    const std::lock_guard<std::mutex> hold(_lock);
    _mixer.take(batch);
    _mixer.report(batch);
}

}  // namespace engine
