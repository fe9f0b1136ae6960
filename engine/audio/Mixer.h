#pragma once

// The mixer core: voices that play clips at a pitch (by linear resampling), volume and stereo
// pan, placed in space against one listener, into 44.1 kHz stereo 16-bit blocks. The main thread
// hands it one parameter batch per frame (take) and reads the playback state back (report); the
// output side renders blocks in between. Neither allocates once the voices exist.
//
// Loudness of a voice: volume x listener volume, times, blended by the spatial amount, the linear
// roll-off between min and max distance (full inside min, silent from max on). Pan: the 2D pan
// blended with the listener-relative direction. Centre pan keeps both channels at full gain; a
// pan towards one side lowers the other channel along a quarter cosine, to silence at the end.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

namespace engine {

enum class VoicePlay : std::uint8_t { Stopped, Playing, Paused };

// What the main thread wants of one voice this frame.
struct VoiceParams {
    std::shared_ptr<const SoundClip> clip;
    VoicePlay play = VoicePlay::Stopped;
    // Changed by every start and seek; the voice then goes to `startFrame`.
    std::uint32_t cue = 0;
    double startFrame = 0.0;
    float volume = 1.0f;
    float pitch = 1.0f;  // playback rate, clamped to [0, 3]
    float pan = 0.0f;    // -1 left .. 1 right
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Vec3 position;
    int priority = 128;  // 0 first; beyond the mixed-voice limit the last ones advance silently
    bool loop = false;
    bool mute = false;
};

// What came of it: the frame position reached and whether the clip ran out (for `cue`).
struct VoiceReport {
    std::uint32_t cue = 0;
    double frame = 0.0;
    bool ended = false;
};

struct ListenerParams {
    bool present = false;  // without a listener nothing is heard
    Vec3 position;
    Quat rotation;
    float volume = 1.0f;
};

// One frame's exchange between the scene and the mixer, indexed by voice slot.
struct MixBatch {
    ListenerParams listener;
    std::vector<VoiceParams> voices;
    std::vector<VoiceReport> reports;
};

class Mixer {
public:
    static constexpr int kMaxMixedVoices = 48;
    static constexpr int kBlockFrames = 1024;

    // Takes the frame's parameters: voices whose cue changed jump to their start frame.
    void take(const MixBatch& batch);
    // Writes the voices' positions and end flags into the batch's reports.
    void report(MixBatch& batch) const;
    // Mixes `frames` stereo frames into `out` (interleaved), or, with no `out`, only advances
    // the voices as if it had.
    void render(std::int16_t* out, int frames);

    int voiceCount() const { return static_cast<int>(_voices.size()); }

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        VoicePlay play = VoicePlay::Stopped;
        std::uint32_t cue = 0;
        double frame = 0.0;
        double rate = 1.0;
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        int priority = 128;
        bool loop = false;
        bool ended = false;
    };
    void renderBlock(std::int16_t* out, int frames);
    // Voices that advance this block; the first kMaxMixedVoices by priority are heard.
    int gatherRunning();
    static void advance(Voice& v, int frames, float* mix);

    std::vector<Voice> _voices;
    std::vector<int> _running;
    float _mix[kBlockFrames * kMixChannels] = {};
};

// Where a frame's batch goes: a device that mixes on its own thread, or a pull that mixes as
// much as the frame lasted on the caller's.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Once a frame: the batch goes to the mixer and the playback state comes back, under the
    // lock the device holds while it mixes. `delta`: seconds since the last exchange.
    virtual void exchange(MixBatch& batch, float delta) = 0;
};

// Mixes delta x 44100 frames per exchange on the calling thread, carrying the fraction of a frame
// over, so that playback time is exactly the time the frames stood for. Tests read the last
// block; a silent pull only advances the voices.
class PulledOutput final : public AudioOutput {
public:
    explicit PulledOutput(bool silent = false) : _silent(silent) {}
    void exchange(MixBatch& batch, float delta) override;

    // Interleaved stereo of the last exchange (empty for a silent pull).
    const std::vector<std::int16_t>& lastBlock() const { return _block; }
    std::int64_t framesMixed() const { return _framesMixed; }

private:
    Mixer _mixer;
    bool _silent;
    double _carry = 0.0;
    std::int64_t _framesMixed = 0;
    std::vector<std::int16_t> _block;
};

}  // namespace engine
