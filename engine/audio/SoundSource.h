#pragma once

// A sound source on a scene object: it plays one clip through the world's mixer, heard from the
// object's position when spatial. Its fields go to the mixer once a frame, after the late pass;
// playback state (position, the end of a clip) comes back at the same time. Switching it off, or
// deactivating its object, stops it.

#include <cstdint>

#include "engine/audio/SoundClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioWorld;

class SoundSource : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    const AssetRef<SoundClip>& clip() const { return _clip; }
    // A new clip stops the source.
    void setClip(AssetRef<SoundClip> clip);

    float volume = 1.0f;         // 0..1
    float pitch = 1.0f;          // playback rate, 0..3
    float pan = 0.0f;            // stereo pan, -1 left .. 1 right
    float spatialBlend = 0.0f;   // 0: 2D, 1: placed against the listener
    float minDistance = 1.0f;    // full loudness up to here ...
    float maxDistance = 500.0f;  // ... falling linearly to silence here
    bool loop = false;
    bool mute = false;         // plays on, unheard
    bool playOnEnable = true;  // starts each time it is switched on
    int priority = 128;        // 0 first, when more voices play than the mixer mixes
    // Kept for content; the mixer has no Doppler shift and no reverb.
    float dopplerLevel = 1.0f;
    float reverbMix = 1.0f;

    template <class V>
    void fields(V& v) {
        v("clip", _clip);
        v("volume", volume);
        v("pitch", pitch);
        v("pan", pan);
        v("spatialBlend", spatialBlend);
        v("minDistance", minDistance);
        v("maxDistance", maxDistance);
        v("loop", loop);
        v("mute", mute);
        v("playOnEnable", playOnEnable);
        v("priority", priority);
        v("dopplerLevel", dopplerLevel);
        v("reverbMix", reverbMix);
    }

    // From the beginning, or when stopped from the position set last. Does nothing without a clip
    // or while the source is switched off.
    void play();
    void stop();
    void pause();
    void resume();
    // Playing and not paused.
    bool playing() const { return _state == State::Playing; }
    bool paused() const { return _state == State::Paused; }
    // Playback position in seconds; setting it seeks (clamped to the clip), or, when stopped,
    // sets where the next play starts.
    float time() const { return static_cast<float>(_frame / kMixRate); }
    void setTime(float seconds);
    // The exact position of another source, a fraction of a frame included.
    void copyPosition(const SoundSource& other) { seek(other._frame); }
    double framePosition() const { return _frame; }
    // Length of the clip in seconds, 0 without one.
    float length() const { return _clip ? _clip->length() : 0.0f; }

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;

private:
    friend class AudioWorld;
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    void seek(double frame);
    void start(double frame);

    AssetRef<SoundClip> _clip;
    State _state = State::Stopped;
    double _frame = 0.0;
    std::uint32_t _cue = 0;
    AudioWorld* _audio = nullptr;  // while switched on
    int _slot = -1;
};

}  // namespace engine
