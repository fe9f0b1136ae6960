/*
 * Moves a source between stopped, playing and paused, keeping its position in clip frames,
 * fractions included. Starting, or seeking while not stopped, takes a new cue number from the
 * audio world; stopping, pausing and resuming change only the source's own state.
 */
#include "engine/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioWorld.h"

namespace engine {

void SoundSource::setClip(AssetRef<SoundClip> clip) {
    stop();
    _clip = std::move(clip);
}

void SoundSource::play() {
    if (!_clip || !_audio) return;
    // A playing or paused source restarts at frame 0.
    start(_state == State::Stopped ? _frame : 0.0);
}

void SoundSource::start(double frame) {
    _state = State::Playing;
    _frame = frame;
    _cue = _audio->nextCue();
}

void SoundSource::stop() {
    _state = State::Stopped;
    _frame = 0.0;
}

void SoundSource::pause() {
    if (_state == State::Playing) _state = State::Paused;
}

void SoundSource::resume() {
    if (_state == State::Paused) _state = State::Playing;
}

void SoundSource::setTime(float seconds) { seek(static_cast<double>(seconds) * kMixRate); }

void SoundSource::seek(double frame) {
    const double end = _clip ? static_cast<double>(_clip->frames()) : 0.0;
    // The finite test comes first because clamp would let NaN through.
    _frame = std::isfinite(frame) ? std::clamp(frame, 0.0, end) : 0.0;
    if (_state != State::Stopped) _cue = _audio->nextCue();
}

void SoundSource::onSwitchOn() {
    AudioWorld::of(world()).attach(*this);
    if (playOnEnable) play();
}

void SoundSource::onSwitchOff() {
    stop();
    _audio->detach(*this);
}

}  // namespace engine
