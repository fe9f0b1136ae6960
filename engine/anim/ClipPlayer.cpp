/*
 * Plays named clip states in layers, with fades and queued copies, and writes the blended result
 * through one pose mixer. The play, fade and queue calls mostly set flags, weights and fade speeds
 * on the states; advance() then moves fades and tracks, starts waiting copies, poses, drops what
 * ended and finally calls the crossed events. That order lets an ended state be posed at its end
 * once more and lets event operations change the state list after the loops over it are done.
 * States live behind unique_ptr, so their addresses hold while the list grows.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>

#include "engine/anim/AnimationWorld.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

// Setting a weight by hand also cancels a running fade, which would otherwise pull it away again
// on the next step.
void ClipState::setWeight(float weight) {
    _weight = clamp01(weight);
    _fadeSpeed = 0.0f;
}

void ClipState::setNormalizedTime(float t) { _track.restart(static_cast<double>(t) * length()); }

void ClipState::addMixingRoot(Transform& root, bool recursive) {
    _roots.push_back({&root, recursive});
    // The track has to be bound again with the new set of roots; pose() does so before sampling.
    _track.unbind();
}

void ClipState::removeMixingRoot(Transform& root) {
    std::erase_if(_roots, [&](const MixingRoot& m) { return m.root.get() == &root; });
    _track.unbind();
}

ClipStateRef::ClipStateRef(ClipPlayer& player, std::uint64_t serial) : _player(&player), _serial(serial) {}

// Looks the state up by serial instead of holding a pointer, so a handle to a dropped or replaced
// state gives nullptr. Serials start at 1, which leaves 0 for the empty handle.
ClipState* ClipStateRef::get() const {
    ClipPlayer* player = _player.get();
    if (!player || _serial == 0) return nullptr;
    for (const auto& s : player->_states)
        if (s->_serial == _serial) return s.get();
    return nullptr;
}

ClipState& ClipPlayer::addClip(AssetRef<Clip> clip, std::string name) {
    if (name.empty() && clip) name = clip->name;
    auto fresh = std::make_unique<ClipState>();
    fresh->_name = std::move(name);
    fresh->_track.clip = std::move(clip);
    fresh->_serial = _nextSerial++;
    ClipState& out = *fresh;
    auto it = std::find_if(_states.begin(), _states.end(),
                           [&](const auto& s) { return !s->_queued && s->_name == out._name; });
    if (it != _states.end()) {
        // The old state is destroyed by the assignment below, so the default must be moved to the
        // new one first. Queued copies of the same name are kept and go on with their own clip.
        if (_default == it->get()) _default = &out;
        *it = std::move(fresh);
    } else {
        _states.push_back(std::move(fresh));
    }
    return out;
}

void ClipPlayer::removeClip(std::string_view name) {
    // Cleared before the erase, which would leave the pointer dangling. The erase takes queued
    // copies of that name too.
    if (_default && _default->_name == name) _default = nullptr;
    std::erase_if(_states, [&](const auto& s) { return s->_name == name; });
}

ClipState* ClipPlayer::find(std::string_view name, bool includeQueued) const {
    for (const auto& s : _states)
        if ((includeQueued || !s->_queued) && s->_name == name) return s.get();
    return nullptr;
}

ClipState* ClipPlayer::state(std::string_view name) { return find(name, false); }

void ClipPlayer::onReserve(Reservation&) {
    std::size_t events = 0;
    // Each distinct layer is pushed and the list cleared again only to gain capacity; pose() fills
    // it anew.
    std::vector<int>& layers = _layers;
    for (const auto& s : _states) {
        s->_track.bind(_mixer, transform(), s->_roots);
        if (const Clip* clip = s->_track.clip.get()) events += clip->events.size();
        if (std::find(layers.begin(), layers.end(), s->layer) == layers.end()) layers.push_back(s->layer);
    }
    layers.clear();
    _crossed.reserve(2 * events);
    _crossedClips.reserve(2 * events);
    _events.reserve(static_cast<std::size_t>(sceneObject().componentCount()));
}

void ClipPlayer::onWake() {
    // A clip whose name already has a state is skipped, so a state added before waking is not
    // replaced.
    for (const AssetRef<Clip>& c : clips)
        if (c && !find(c->name, false)) addClip(c);
    if (defaultClip) {
        _default = find(defaultClip->name, false);
        if (!_default) _default = &addClip(defaultClip);
    } else if (!_states.empty()) {
        _default = _states.front().get();
    }
}

void ClipPlayer::onSwitchOn() {
    AnimationWorld::of(world()).add(*this);
    if (playOnEnable) play();
}

void ClipPlayer::onSwitchOff() {
    if (auto* w = world().findModule<AnimationWorld>()) w->remove(*this);
}

void ClipPlayer::start(ClipState& s, float fade) {
    if (!s._enabled) {
        s._track.restart();
        s._weight = fade > 0.0f ? 0.0f : 1.0f;
    }
    s._enabled = true;
    s._ending = false;
    s._wait = ClipState::Wait::None;
    s._track.bind(_mixer, transform(), s._roots);
    if (fade > 0.0f) {
        s._fadeTarget = 1.0f;
        s._fadeSpeed = 1.0f / fade;
    } else {
        s._weight = 1.0f;
        s._fadeSpeed = 0.0f;
    }
}

void ClipPlayer::stopState(ClipState& s) {
    s._enabled = false;
    s._ending = false;
    s._wait = ClipState::Wait::None;
    s._weight = 0.0f;
    s._fadeSpeed = 0.0f;
    s._track.restart();
}

bool ClipPlayer::play() { return _default && play(_default->_name); }

bool ClipPlayer::play(std::string_view name) {
    ClipState* s = find(name, false);
    if (!s) return false;
    // Copies waiting in this layer are hit as well: stopState() clears their wait and dropEnded()
    // then erases them, so playing a state cancels the layer's queue.
    for (auto& other : _states)
        if (other.get() != s && other->layer == s->layer) stopState(*other);
    start(*s, 0.0f);
    dropEnded();
    return true;
}

bool ClipPlayer::fadeTo(std::string_view name, float fadeLength) {
    ClipState* s = find(name, false);
    if (!s) return false;
    if (fadeLength <= 0.0f) return play(name);
    for (auto& other : _states) {
        // Waiting copies are not enabled, so they are passed over and keep their place in the
        // queue, unlike in play().
        if (other.get() == s || other->layer != s->layer || !other->_enabled) continue;
        other->_fadeTarget = 0.0f;
        other->_fadeSpeed = 1.0f / fadeLength;
    }
    start(*s, fadeLength);
    return true;
}

// The copy takes clip, roots, layer and speed from its source but has its own time, weight and
// serial, so both can play at once. QueueMode::Now starts it without stopping the others of its
// layer. An unknown name gives an empty handle.
ClipStateRef ClipPlayer::enqueue(std::string_view name, float fade, QueueMode mode) {
    ClipState* source = find(name, false);
    if (!source) return {};
    auto copy = std::make_unique<ClipState>();
    copy->_name = source->_name;
    copy->_track.clip = source->_track.clip;
    copy->_roots = source->_roots;
    copy->layer = source->layer;
    copy->speed = source->speed;
    copy->_queued = true;
    copy->_serial = _nextSerial++;
    copy->_startFade = fade;
    ClipState& q = *copy;
    _states.push_back(std::move(copy));
    if (mode == QueueMode::Now || !othersPlaying(q)) {
        start(q, fade);
    } else {
        q._wait = ClipState::Wait::AfterOthers;
    }
    return ClipStateRef(*this, q._serial);
}

ClipStateRef ClipPlayer::queue(std::string_view name, QueueMode mode) { return enqueue(name, 0.0f, mode); }

ClipStateRef ClipPlayer::queueFade(std::string_view name, float fadeLength, QueueMode mode) {
    return enqueue(name, std::max(0.0f, fadeLength), mode);
}

void ClipPlayer::stop(std::string_view name) {
    for (auto& s : _states)
        if (s->_name == name && !s->_queued) stopState(*s);
}

// If state is a queued copy, dropEnded() destroys it, so the reference must not be used after this
// call.
void ClipPlayer::stop(ClipState& state) {
    stopState(state);
    dropEnded();
}

void ClipPlayer::stopAll() {
    std::erase_if(_states, [](const auto& s) { return s->_queued; });
    for (auto& s : _states) stopState(*s);
}

bool ClipPlayer::isPlaying() const {
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->_enabled; });
}

bool ClipPlayer::isPlaying(std::string_view name) const {
    return std::any_of(_states.begin(), _states.end(), [&](const auto& s) { return s->_enabled && s->_name == name; });
}

// Waiting copies are not enabled and do not count. When two copies wait in one layer, advance()
// starts the first, which then counts as playing and holds the second back until it ends.
bool ClipPlayer::othersPlaying(const ClipState& q) const {
    return std::any_of(_states.begin(), _states.end(), [&](const auto& s) {
        return s.get() != &q && s->layer == q.layer && s->_enabled && !s->_ending;
    });
}

// Blends layers in ascending order, including states that ended in this step. With nothing to show
// it returns before touching the mixer, so no new pose is written.
void ClipPlayer::pose() {
    _layers.clear();
    for (const auto& s : _states)
        if ((s->_enabled || s->_ending) && std::find(_layers.begin(), _layers.end(), s->layer) == _layers.end())
            _layers.push_back(s->layer);
    if (_layers.empty()) return;
    std::sort(_layers.begin(), _layers.end());
    _mixer.begin();
    for (int layer : _layers) {
        _mixer.beginLayer();
        for (const auto& s : _states)
            if ((s->_enabled || s->_ending) && s->layer == layer) {
                s->_track.bind(_mixer, transform(), s->_roots);
                s->_track.sample(_mixer, s->_weight);
            }
        _mixer.endLayer();
    }
    _mixer.apply();
}

void ClipPlayer::sampleNow() { pose(); }

// Erases states, so it must not be called from inside a loop over _states. Copies still waiting
// survive because their wait is set.
void ClipPlayer::dropEnded() {
    for (auto& s : _states)
        if (s->_ending) stopState(*s);
    std::erase_if(_states,
                  [](const auto& s) { return s->_queued && !s->_enabled && s->_wait == ClipState::Wait::None; });
}

void ClipPlayer::advance(float dt) {
    _crossed.clear();
    for (auto& s : _states) {
        ClipState& st = *s;
        if (!st._enabled) continue;
        if (st._fadeSpeed > 0.0f) {
            st._weight = moveTowards(st._weight, st._fadeTarget, st._fadeSpeed * dt);
            // The exact comparison counts on moveTowards landing on the target. A fade-out over
            // 0.5 s has speed 2, so a step of 0.1 s takes the weight from 1 to 0.8. On reaching 0
            // the state stops without advancing, so it crosses no events in that step.
            if (st._weight == st._fadeTarget) {
                st._fadeSpeed = 0.0f;
                if (st._weight <= 0.0f) {
                    stopState(st);
                    continue;
                }
            }
        }
        // The list is shared by all states; entries from this index on belong to the current one.
        const std::size_t before = _crossed.size();
        st._track.advance(static_cast<double>(dt) * st.speed, _crossed);
        if (_crossed.size() > before) {
            // Keep the clip alive in case an event drops its state.
            for (std::size_t i = before; i < _crossed.size(); ++i) _crossedClips.push_back(st._track.clip);
        }
        // Clearing the enabled flag frees the layer, so a waiting copy can start in this same
        // step, while the ending flag keeps this state in the coming pose.
        if (st._track.finished()) {
            st._enabled = false;
            st._ending = true;
        }
    }
    // Queued states whose layer fell quiet start now.
    for (auto& s : _states)
        if (s->_wait == ClipState::Wait::AfterOthers && !othersPlaying(*s)) start(*s, s->_startFade);
    pose();
    dropEnded();
    // Called last, since an operation may play, stop or remove states of this player. The entries
    // are bare pointers into the clips' event lists, so the clips are released only after the
    // calls.
    if (!_crossed.empty()) {
        _events.call(sceneObject(), _crossed);
        _crossed.clear();
        _crossedClips.clear();
    }
}

}  // namespace engine
