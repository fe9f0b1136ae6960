/*
 * Turns each frame's voice parameters into playback state and mixes the running voices into 16-bit
 * stereo. Taking a batch settles cues, rates and channel gains; rendering then works block by
 * block, picking the voices to be heard and moving all running ones on; reporting hands positions
 * and ends back. Voices that are too many, or have no gain, still advance, so they are at the
 * right place when they become audible. The pulled output runs these three steps in that order
 * within one exchange.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Clamped to [0, 1]; a value that is not finite counts as 0.
float unitOrZero(float v) { return std::clamp(finiteOr(v, 0.0f), 0.0f, 1.0f); }

// Full gain inside the min distance, none from the max distance on, a straight line between.
float rollOff(float distance, float minDistance, float maxDistance) {
    // Testing min before max keeps the division from meeting zero when the two are equal or
    // swapped. With min 1 and max 5, distance 2 gives 1 - 1/4 = 0.75.
    if (!std::isfinite(distance)) return 0.0f;
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

struct Gains {
    float left;
    float right;
};

// The centre keeps both channels whole; the channel away from the pan falls along a quarter
// cosine and is silent at the extreme.
Gains panGains(float pan) {
    // Pan 0.5 leaves the right channel at 1 and the left at cos(45 degrees), about 0.71. The max
    // removes the tiny negative that rounding can give at the extremes.
    const float away = std::max(0.0f, std::cos(std::abs(pan) * kPi * 0.5f));
    return pan < 0.0f ? Gains{1.0f, away} : Gains{away, 1.0f};
}

}  // namespace

void Mixer::take(const MixBatch& batch) {
    // Voices grow but do not shrink, and the running list gets its room here, so rendering need
    // not allocate.
    if (_voices.size() < batch.voices.size()) {
        _voices.resize(batch.voices.size());
        _running.reserve(_voices.size());
    }
    const ListenerParams& listener = batch.listener;
    const float heard = listener.present ? unitOrZero(listener.volume) : 0.0f;
    const Quat toListener = listener.rotation.inverse();
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        // Voices past the end of a smaller batch are stopped and release their clips.
        if (i >= batch.voices.size()) {
            v.play = VoicePlay::Stopped;
            v.clip.reset();
            continue;
        }
        const VoiceParams& p = batch.voices[i];
        // An unchanged cue leaves the position to the mixer. A start frame past the end is
        // accepted here and wrapped or ended when the voice next advances.
        if (v.cue != p.cue) {
            v.cue = p.cue;
            v.frame = std::max(0.0, std::isfinite(p.startFrame) ? p.startFrame : 0.0);
            v.ended = false;
        }
        if (v.clip != p.clip) v.clip = p.clip;
        v.play = p.play;
        v.loop = p.loop;
        v.priority = p.priority;
        // A pitch that is not finite plays at normal rate; a negative one becomes 0, which holds
        // the position.
        v.rate = std::clamp(finiteOr(p.pitch, 1.0f), 0.0f, 3.0f);
        float gain = p.mute ? 0.0f : unitOrZero(p.volume) * heard;
        float pan = std::clamp(finiteOr(p.pan, 0.0f), -1.0f, 1.0f);
        const float blend = unitOrZero(p.spatialBlend);
        if (blend > 0.0f && listener.present) {
            // In the listener's own axes, x over distance is the sideways direction from -1 to 1.
            // A source fully to the right with pan 0 and blend 0.5 ends at pan 0.5; one at the
            // listener's position counts as central.
            const Vec3 relative = toListener * (p.position - listener.position);
            const float distance = relative.magnitude();
            const float direction = distance > 1e-6f && std::isfinite(distance) ? relative.x / distance : 0.0f;
            pan += (std::clamp(direction, -1.0f, 1.0f) - pan) * blend;
            // Blends from no roll-off to the full one: a roll-off of 0.25 at blend 0.5 scales the
            // gain by 0.625.
            gain *= 1.0f + (rollOff(distance, p.minDistance, p.maxDistance) - 1.0f) * blend;
        }
        if (!std::isfinite(gain) || !std::isfinite(pan)) gain = pan = 0.0f;  // distances that are no numbers
        const Gains g = panGains(pan);
        v.gainLeft = gain * g.left;
        v.gainRight = gain * g.right;
    }
}

void Mixer::report(MixBatch& batch) const {
    batch.reports.resize(batch.voices.size());
    for (std::size_t i = 0; i < batch.reports.size() && i < _voices.size(); ++i) {
        const Voice& v = _voices[i];
        batch.reports[i] = VoiceReport{v.cue, v.frame, v.ended};
    }
}

void Mixer::render(std::int16_t* out, int frames) {
    for (int done = 0; done < frames;) {
        // The mix buffer holds one block, so 2500 frames go as 1024, 1024 and 452. Running voices
        // are gathered anew for each block.
        const int n = std::min(kBlockFrames, frames - done);
        renderBlock(out ? out + static_cast<std::ptrdiff_t>(done) * kMixChannels : nullptr, n);
        done += n;
    }
}

int Mixer::gatherRunning() {
    _running.clear();
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (v.play != VoicePlay::Playing || !v.clip || v.ended) continue;
        // An empty clip ends at once; advancing it would wrap by a length of zero.
        if (v.clip->frames() == 0) {
            v.ended = true;
            continue;
        }
        _running.push_back(static_cast<int>(i));
    }
    const int running = static_cast<int>(_running.size());
    // A partial sort is enough: the chosen voices come first, in no particular order. The index
    // breaks ties, so equal priorities pick the same voices from block to block. The full count is
    // returned so that the rest advance too.
    if (running > kMaxMixedVoices)
        std::nth_element(_running.begin(), _running.begin() + kMaxMixedVoices, _running.end(), [&](int a, int b) {
            const int pa = _voices[static_cast<std::size_t>(a)].priority;
            const int pb = _voices[static_cast<std::size_t>(b)].priority;
            return pa != pb ? pa < pb : a < b;
        });
    return running;
}

void Mixer::renderBlock(std::int16_t* out, int frames) {
    const int running = gatherRunning();
    const std::size_t samples = static_cast<std::size_t>(frames) * kMixChannels;
    if (out) std::fill(_mix, _mix + samples, 0.0f);
    for (int k = 0; k < running; ++k) {
        Voice& v = _voices[static_cast<std::size_t>(_running[static_cast<std::size_t>(k)])];
        const bool heard = out && k < kMaxMixedVoices && (v.gainLeft > 0.0f || v.gainRight > 0.0f);
        advance(v, frames, heard ? _mix : nullptr);
    }
    if (!out) return;
    // Clamped after summing, since several voices together can exceed 16 bits: a sum of 40000
    // becomes 32767.
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lrint(_mix[i]), -32768L, 32767L));
}

void Mixer::advance(Voice& v, int frames, float* mix) {
    const auto total = static_cast<double>(v.clip->frames());
    const double rate = v.rate;
    if (rate <= 0.0) return;  // pitch 0: the tape stands still
    double pos = v.frame;
    if (mix) {
        const std::int16_t* s = v.clip->samples().data();
        const std::int64_t last = v.clip->frames() - 1;
        for (int i = 0; i < frames; ++i) {
            if (pos >= total) {
                if (!v.loop) break;
                // The remainder keeps the fraction, so a loop stays in time: position 11.5 in a
                // clip of 10 frames goes on at 1.5.
                pos = std::fmod(pos, total);
            }
            const auto i0 = static_cast<std::int64_t>(pos);
            // The last frame blends into the first when looping and into itself otherwise. At 9.25
            // in a looping clip of 10 frames, the result is 0.75 of frame 9 plus 0.25 of frame 0.
            const std::int64_t i1 = i0 < last ? i0 + 1 : (v.loop ? 0 : i0);
            const float t = static_cast<float>(pos - static_cast<double>(i0));
            const float l0 = s[i0 * 2], r0 = s[i0 * 2 + 1];
            mix[i * 2] += (l0 + (static_cast<float>(s[i1 * 2]) - l0) * t) * v.gainLeft;
            mix[i * 2 + 1] += (r0 + (static_cast<float>(s[i1 * 2 + 1]) - r0) * t) * v.gainRight;
            pos += rate;
        }
    } else {
        // Unheard voices move in one step, which may pass the end of a short clip several times;
        // the remainder below covers that.
        pos += rate * frames;
    }
    if (pos >= total) {
        if (v.loop) {
            pos = std::fmod(pos, total);
        } else {
            // Resting exactly on the length makes the reported position the clip's end. The end
            // flag keeps the voice out of later blocks until a new cue clears it.
            pos = total;
            v.ended = true;
        }
    }
    v.frame = pos;
}

void PulledOutput::exchange(MixBatch& batch, float delta) {
    _mixer.take(batch);
    // A frame counts for at most an hour.
    const double seconds = std::isfinite(delta) ? std::clamp(static_cast<double>(delta), 0.0, 3600.0) : 0.0;
    // At 0.0125 seconds a frame is worth 551.25 samples per channel: 551 are mixed and 0.25 is
    // carried, so the fourth such frame mixes 552.
    const double wanted = seconds * kMixRate + _carry;
    const auto frames = static_cast<std::int64_t>(std::floor(wanted));
    _carry = wanted - static_cast<double>(frames);
    // At most a second is kept as samples; what a longer frame lasted beyond that only advances.
    const auto kept = static_cast<int>(_silent ? 0 : std::min<std::int64_t>(frames, kMixRate));
    _block.resize(static_cast<std::size_t>(kept) * kMixChannels);
    if (kept > 0) _mixer.render(_block.data(), kept);
    // A frame of 2.5 seconds is 110250 mixer frames: the first 44100 are kept, then 44100 and
    // 22050 advance without samples.
    for (std::int64_t rest = frames - kept; rest > 0; rest -= kMixRate)
        _mixer.render(nullptr, static_cast<int>(std::min<std::int64_t>(rest, kMixRate)));
    _framesMixed += frames;
    _mixer.report(batch);
}

}  // namespace engine
