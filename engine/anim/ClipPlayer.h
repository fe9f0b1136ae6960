#pragma once

// The clip player: named states, one per clip, each with its layer, weight, speed, time and
// mixing roots. Playing a state stops the other states of its layer; a fade moves its weight to 1
// and those of the others of its layer to 0 (they stop there); a queued state is a copy of a
// state that starts once the other states of its layer have ended (or at once), and is dropped
// when it ends itself. Players advance once a frame after the routines (scaled time unless
// `unscaledTime`), write their pose, then call the events their clips crossed: each names an
// operation of the behaviours on the player's own object.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/scene/Component.h"

namespace engine {

class ClipPlayer;

class ClipState {
public:
    const std::string& name() const { return _name; }
    const AssetRef<Clip>& clip() const { return _track.clip; }
    int layer = 0;
    float speed = 1.0f;
    float weight() const { return _weight; }
    void setWeight(float weight);
    bool enabled() const { return _enabled; }
    // Time in seconds since the state started; a loop's time keeps growing.
    float time() const { return static_cast<float>(_track.time); }
    void setTime(float seconds) { _track.restart(seconds); }
    float normalizedTime() const { return _track.normalizedTime(); }
    void setNormalizedTime(float t);
    float length() const { return _track.clip ? _track.clip->length : 0.0f; }
    // Restricts the state's curves to the transform (and, when recursive, what lies below it).
    void addMixingRoot(Transform& root, bool recursive = true);
    void removeMixingRoot(Transform& root);
    // A queued copy, dropped when it ends.
    bool queued() const { return _queued; }

private:
    friend class ClipPlayer;
    friend class ClipStateRef;
    enum class Wait { None, AfterOthers };
    std::string _name;
    ClipTrack _track;
    std::vector<MixingRoot> _roots;
    float _weight = 0.0f;
    float _fadeTarget = 0.0f;
    float _fadeSpeed = 0.0f;  // weight per second; 0 when not fading
    bool _enabled = false;
    bool _queued = false;
    bool _ending = false;  // reached its end this frame: posed there once more, then stopped
    Wait _wait = Wait::None;
    float _startFade = 0.0f;  // the fade a queued state starts with
    std::uint64_t _serial = 0;
};

// A handle to a state that may stop existing (a queued copy that ended).
class ClipStateRef {
public:
    ClipStateRef() = default;
    ClipState* get() const;
    ClipState* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    friend class ClipPlayer;
    ClipStateRef(ClipPlayer& player, std::uint64_t serial);
    Ref<ClipPlayer> _player;
    std::uint64_t _serial = 0;
};

enum class QueueMode { AfterOthers = 0, Now = 1 };

class ClipPlayer : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    // The state played by play() with no name (the first clip when none is given).
    AssetRef<Clip> defaultClip;
    std::vector<AssetRef<Clip>> clips;
    bool playOnEnable = true;
    bool unscaledTime = false;

    template <class V>
    void fields(V& v) {
        v("defaultClip", defaultClip);
        v("clips", clips);
        v("playOnEnable", playOnEnable);
        v("unscaledTime", unscaledTime);
    }

    // A state for the clip, named by the clip unless a name is given; an existing state of that
    // name is replaced.
    ClipState& addClip(AssetRef<Clip> clip, std::string name = {});
    void removeClip(std::string_view name);
    // The state of that name (not a queued copy), or nullptr.
    ClipState* state(std::string_view name);
    int stateCount() const { return static_cast<int>(_states.size()); }
    ClipState& stateAt(int index) { return *_states[static_cast<std::size_t>(index)]; }

    // Plays the default state; false when there is none.
    bool play();
    // Plays the state from its start (or on, when it plays already) and stops the other states of
    // its layer; false when there is no such state.
    bool play(std::string_view name);
    // Fades the state in over `fadeLength` seconds and the others of its layer out.
    bool fadeTo(std::string_view name, float fadeLength = 0.3f);
    // A copy of the state that plays after the others of its layer have ended, or at once.
    ClipStateRef queue(std::string_view name, QueueMode mode = QueueMode::AfterOthers);
    ClipStateRef queueFade(std::string_view name, float fadeLength = 0.3f, QueueMode mode = QueueMode::AfterOthers);
    void stop(std::string_view name);
    // Stops that state or queued copy (a copy waiting for its turn never starts, and is dropped).
    void stop(ClipState& state);
    // Stops every state and drops the queued copies.
    void stopAll();
    bool isPlaying() const;
    // The state or a queued copy of it plays.
    bool isPlaying(std::string_view name) const;
    // Writes the pose at the current times, without moving on or calling events.
    void sampleNow();

    // Engine side (and tests): moves every playing state on by dt, poses, calls the events.
    void advance(float dt);

protected:
    void onWake() override;
    void onSwitchOn() override;
    void onSwitchOff() override;
    // Makes ahead what the first start of each state would allocate: its channels in the mixer,
    // the list of layers playing at once, the list of crossed events and the event caller's room.
    void onReserve(Reservation& reservation) override;

private:
    friend class ClipStateRef;
    ClipState* find(std::string_view name, bool includeQueued) const;
    void start(ClipState& s, float fade);
    void stopState(ClipState& s);
    ClipStateRef enqueue(std::string_view name, float fade, QueueMode mode);
    bool othersPlaying(const ClipState& s) const;
    void pose();
    void dropEnded();

    std::vector<std::unique_ptr<ClipState>> _states;
    ClipState* _default = nullptr;
    PoseMixer _mixer;
    std::vector<const ClipEvent*> _crossed;
    ClipEventCaller _events;
    std::vector<AssetRef<Clip>> _crossedClips;  // keeps the clips of crossed events alive while they run
    std::vector<int> _layers;
    std::uint64_t _nextSerial = 1;
    int _slot = -1;
    friend class AnimationWorld;
};

}  // namespace engine
