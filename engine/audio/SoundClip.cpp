#include "engine/audio/SoundClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <typeindex>

#include "engine/scene/Assets.h"

namespace engine {

namespace {

// SDL_mixer decodes only while it is open, and then into the format it was opened with. A sound
// device opened in the mixer's format serves; without one, decoding opens the library on SDL's
// silent driver, which touches no hardware.
bool& decoderOwnsLibrary() {
    static bool owns = false;
    return owns;
}

bool libraryOpenInMixFormat(std::string& why) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) return false;
    if (rate == kMixRate && format == AUDIO_S16SYS && channels == kMixChannels) return true;
    why = "the sound library is open in another format (" + std::to_string(rate) + " Hz, " + std::to_string(channels) +
          " channels)";
    return false;
}

bool openDecoder(std::string& why) {
    if (libraryOpenInMixFormat(why)) return true;
    if (!why.empty()) return false;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // Starting audio starts SDL's events, whose signal handlers would turn SIGTERM and SIGINT into
    // SDL_QUIT events that a headless loop never reads; the engine handles them (StopSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool init = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!init) {
        why = std::string("the sound library cannot start: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, 1024, nullptr, 0) != 0) {
        why = std::string("the sound library cannot open: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    decoderOwnsLibrary() = true;
    return true;
}

}  // namespace

SoundClip::SoundClip(std::vector<std::int16_t> stereo) : _samples(std::move(stereo)) {
    _samples.resize(_samples.size() / kMixChannels * kMixChannels);
}

std::shared_ptr<SoundClip> SoundClip::decode(const std::string& bytes, std::string& why) {
    if (!openDecoder(why)) return nullptr;
    static const int formats = Mix_Init(MIX_INIT_OGG);  // loads the OGG decoder once
    static_cast<void>(formats);
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here: SDL_mixer leaves the stream open on some of its refusals even when asked to close it.
    Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 0) : nullptr;
    if (in) SDL_RWclose(in);
    if (chunk == nullptr) {
        why = std::string("cannot be decoded as WAV or OGG sound: ") + Mix_GetError();
        return nullptr;
    }
    std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
    if (!samples.empty()) SDL_memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    return std::make_shared<SoundClip>(std::move(samples));
}

void SoundClip::releaseDecoder() {
    if (!decoderOwnsLibrary()) return;
    decoderOwnsLibrary() = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void registerSoundClips(AssetStore& assets) {
    assets.registerKind(std::type_index(typeid(SoundClip)), {".wav", ".ogg"},
                        [](const std::string& bytes, const std::string& path, std::string& error) {
                            std::string why;
                            std::shared_ptr<Asset> clip = SoundClip::decode(bytes, why);
                            if (!clip) error = "Sound " + path + " " + why;
                            return clip;
                        });
}

}  // namespace engine
