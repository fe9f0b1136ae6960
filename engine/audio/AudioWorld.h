#pragma once

// The world's sound: its switched-on sources (each holding a voice slot of the mixer) and
// listeners, and the once-a-frame exchange with the output.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/scene/World.h"

namespace engine {

class AssetStore;
class SoundListener;
class SoundSource;
class TypeCatalog;

class AudioWorld final : public WorldModule {
public:
    explicit AudioWorld(World&) {}
    static AudioWorld& of(World& world) { return world.module<AudioWorld>(); }

    // Scales everything the listener hears, 0..1.
    float listenerVolume = 1.0f;
    // The listener that hears, or nullptr.
    SoundListener* listener() const { return _listeners.empty() ? nullptr : _listeners.back(); }
    int sourceCount() const { return static_cast<int>(_slots.size() - _free.size()); }

    // Once a frame: the sources' and the listener's parameters go to the output, positions and
    // ends come back. Without an output playback advances by `delta` in silence.
    void update(AudioOutput* output, float delta);
    // Silences every voice on the output, which outlives this world.
    void release(AudioOutput* output);
    // A voice slot for every sound source of the world, free ones sent silent, so that the output
    // sizes its voices at the next exchange and a source switched on later takes a slot as it is.
    void reserve(World& world) override;

private:
    friend class SoundSource;
    friend class SoundListener;
    std::uint32_t nextCue() { return ++_cue; }
    void attach(SoundSource& source);
    void detach(SoundSource& source);
    void addListener(SoundListener& listener);
    void removeListener(SoundListener& listener);

    std::vector<SoundSource*> _slots;  // by voice slot; nullptr: free
    std::vector<int> _free;
    std::vector<SoundListener*> _listeners;  // in the order switched on
    MixBatch _batch;
    std::unique_ptr<PulledOutput> _silent;
    std::uint32_t _cue = 0;
};

// Registers the sound components in the catalog and the clip files with the store.
void registerAudioTypes(TypeCatalog& catalog, AssetStore& assets);

}  // namespace engine
