/*
 * Gives the switched-on sound sources voice slots and, once a frame, copies their settings and the
 * listener's into one batch for the output. A source's slot number indexes its pointer, its
 * parameters and its report alike, so these arrays must stay in step. Playback runs in the output;
 * the position it reports is written back to the source, and a clip that ran out stops it. Slots
 * given up are kept in a list and handed out again before the arrays grow.
 */
#include "engine/audio/AudioWorld.h"

#include <algorithm>

#include "engine/audio/SoundListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

namespace {
VoicePlay voicePlay(const SoundSource& s) {
    if (s.playing()) return VoicePlay::Playing;
    return s.paused() ? VoicePlay::Paused : VoicePlay::Stopped;
}
}  // namespace

// Reuses the slot freed last, if there is one; otherwise the source array and the batch's voices
// grow together by one.
void AudioWorld::attach(SoundSource& source) {
    int slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<int>(_slots.size());
        _slots.push_back(nullptr);
        _batch.voices.emplace_back();
    }
    _slots[static_cast<std::size_t>(slot)] = &source;
    source._audio = this;
    source._slot = slot;
}

// The source must hold a slot, since -1 would turn into a huge index. Resetting the parameters
// makes the next exchange stop the voice and let go of its clip.
void AudioWorld::detach(SoundSource& source) {
    const auto slot = static_cast<std::size_t>(source._slot);
    _batch.voices[slot] = VoiceParams{};
    _slots[slot] = nullptr;
    _free.push_back(source._slot);
    source._audio = nullptr;
    source._slot = -1;
}

void AudioWorld::addListener(SoundListener& listener) {
    // Removing it first keeps a listener from being listed twice and moves it to the back, the
    // place of the one that hears.
    removeListener(listener);
    _listeners.push_back(&listener);
}

void AudioWorld::removeListener(SoundListener& listener) {
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), &listener), _listeners.end());
}

void AudioWorld::update(AudioOutput* output, float delta) {
    if (output == nullptr) {
        // Made once and kept, because its mixer holds the playback positions between frames.
        if (!_silent) _silent = std::make_unique<PulledOutput>(true);
        output = _silent.get();
    }
    ListenerParams& ear = _batch.listener;
    const SoundListener* heard = listener();
    ear.present = heard != nullptr;
    if (heard) {
        ear.position = heard->transform().position();
        ear.rotation = heard->transform().rotation();
    }
    ear.volume = listenerVolume;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const SoundSource* s = _slots[i];
        if (s == nullptr) continue;
        VoiceParams& p = _batch.voices[i];
        if (p.clip != s->_clip) p.clip = s->_clip;
        p.play = voicePlay(*s);
        p.cue = s->_cue;
        // Sent every frame, but the mixer reads it just when the cue differs, so an ongoing sound
        // does not jump.
        p.startFrame = s->_frame;
        p.volume = s->volume;
        p.pitch = s->pitch;
        p.pan = s->pan;
        p.spatialBlend = s->spatialBlend;
        p.minDistance = s->minDistance;
        p.maxDistance = s->maxDistance;
        p.position = s->transform().position();
        p.priority = s->priority;
        p.loop = s->loop;
        p.mute = s->mute;
    }
    output->exchange(_batch, delta);
    for (std::size_t i = 0; i < _slots.size() && i < _batch.reports.size(); ++i) {
        SoundSource* s = _slots[i];
        const VoiceReport& r = _batch.reports[i];
        // A report for another cue tells of playback before the latest start or seek and must not
        // overwrite the new position.
        if (s == nullptr || s->_state == SoundSource::State::Stopped || r.cue != s->_cue) continue;
        if (r.ended)
            s->stop();
        else
            s->_frame = r.frame;
    }
}

void AudioWorld::reserve(World& world) {
    std::vector<SoundSource*> sources;
    world.findAll(sources, true);
    const std::size_t slots = sources.size();
    // Slots are added, never taken away, so sources already attached keep their numbers.
    if (_slots.size() >= slots) return;
    _free.reserve(slots);
    _batch.reports.reserve(slots);
    // Taken in the order the free slots are popped: lowest first, as fresh slots are.
    for (std::size_t slot = slots; slot-- > _slots.size();) _free.push_back(static_cast<int>(slot));
    // Resized after the loop above, which needs the old size: growing from 2 to 5 pushes 4, 3, 2,
    // and slot 2 is handed out first.
    _slots.resize(slots, nullptr);
    _batch.voices.resize(slots);
}

void AudioWorld::release(AudioOutput* output) {
    // With no output there is nothing to silence: the silent one belongs to this world and goes
    // with it.
    if (output == nullptr) return;
    for (VoiceParams& p : _batch.voices) p = VoiceParams{};
    _batch.listener.present = false;
    output->exchange(_batch, 0.0f);
}

void SoundListener::onSwitchOn() { AudioWorld::of(world()).addListener(*this); }

void SoundListener::onSwitchOff() { AudioWorld::of(world()).removeListener(*this); }

void registerAudioTypes(TypeCatalog& catalog, AssetStore& assets) {
    catalog.add<SoundSource>("SoundSource");
    catalog.add<SoundListener>("SoundListener");
    registerSoundClips(assets);
}

}  // namespace engine
