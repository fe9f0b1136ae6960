/*
 * Turns clip curves into values on a tree of transforms, and moving play heads into events. A
 * ClipTrack resolves its curves to channel indices in a PoseMixer, and sample() adds the curves'
 * values at the current time to those channels. The mixer needs begin(), then beginLayer(), the
 * adds and endLayer() for each layer, then apply(), since each step works on what the one before
 * has set. Moving a head is separate from posing: it only collects pointers to the events crossed,
 * which ClipEventCaller then delivers.
 */
#include "engine/anim/Pose.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Walks one name per slash: "a/b" looks up "a" below the root, then "b" below that. An empty path
// gives the root itself, and a name that is not found ends the walk with null.
Transform* follow(Transform& root, std::string_view path) {
    Transform* at = &root;
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        at = at->find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

bool isRotation(ClipProperty p) {
    return p == ClipProperty::RotationX || p == ClipProperty::RotationY || p == ClipProperty::RotationZ;
}

float axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void setAxis(Vec3& v, int i, float value) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = value; }

}  // namespace

void ClipEventCaller::call(SceneObject& object, std::span<const ClipEvent* const> events) {
    if (events.empty()) return;
    const TypeCatalog& catalog = object.world().catalog();
    for (const ClipEvent* e : events) {
        _args.intValue = e->intValue;
        _args.floatValue = e->floatValue;
        _args.stringValue = e->stringValue;
        catalog.callNamed(object, e->method, _args, _components);
    }
}

// Curves of different clips for the same object and property share one channel, which is what lets
// their values blend. Indices stay valid while channels are only appended; after clear() every
// track must unbind and bind again.
int PoseMixer::bind(Transform& root, const ClipCurve& curve) {
    Transform* target = follow(root, curve.path);
    if (!target) return -1;
    for (std::size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i].property == curve.property && _channels[i].target.get() == target) return static_cast<int>(i);
    Channel c;
    c.target = target;
    c.property = curve.property;
    _channels.push_back(c);
    return static_cast<int>(_channels.size() - 1);
}

float PoseMixer::read(Transform& t, ClipProperty p) {
    // Taking PositionX off the enum value gives the axis 0, 1 or 2, so X, Y and Z must stay
    // consecutive in ClipProperty; the same goes for rotation and scale.
    const int i = static_cast<int>(p);
    switch (p) {
        case ClipProperty::PositionX:
        case ClipProperty::PositionY:
        case ClipProperty::PositionZ:
            return axis(t.localPosition(), i - static_cast<int>(ClipProperty::PositionX));
        case ClipProperty::RotationX:
        case ClipProperty::RotationY:
        case ClipProperty::RotationZ:
            return axis(t.localEulerAngles(), i - static_cast<int>(ClipProperty::RotationX));
        case ClipProperty::ScaleX:
        case ClipProperty::ScaleY:
        case ClipProperty::ScaleZ:
            return axis(t.localScale(), i - static_cast<int>(ClipProperty::ScaleX));
        case ClipProperty::Active:
            return t.sceneObject().activeSelf() ? 1.0f : 0.0f;
        // A sprite has no number to blend from; write() uses the sprite pointer and ignores the
        // value.
        case ClipProperty::Sprite:
            return 0.0f;
        default: {
            const auto* s = t.sceneObject().find<SpriteDraw>();
            if (!s) return 0.0f;
            const Color c = s->color;
            return p == ClipProperty::ColorR   ? c.r
                   : p == ClipProperty::ColorG ? c.g
                   : p == ClipProperty::ColorB ? c.b
                                               : c.a;
        }
    }
}

void PoseMixer::write(Transform& t, ClipProperty p, float value, const AssetRef<Sprite>* sprite) {
    const int i = static_cast<int>(p);
    switch (p) {
        case ClipProperty::PositionX:
        case ClipProperty::PositionY:
        case ClipProperty::PositionZ: {
            // The setter takes the whole vector, so the other two axes are read back first; each
            // axis can then be animated by its own channel.
            Vec3 v = t.localPosition();
            setAxis(v, i - static_cast<int>(ClipProperty::PositionX), value);
            t.setLocalPosition(v);
            return;
        }
        case ClipProperty::RotationX:
        case ClipProperty::RotationY:
        case ClipProperty::RotationZ: {
            Vec3 v = t.localEulerAngles();
            setAxis(v, i - static_cast<int>(ClipProperty::RotationX), value);
            t.setLocalEulerAngles(v);
            return;
        }
        case ClipProperty::ScaleX:
        case ClipProperty::ScaleY:
        case ClipProperty::ScaleZ: {
            Vec3 v = t.localScale();
            setAxis(v, i - static_cast<int>(ClipProperty::ScaleX), value);
            t.setLocalScale(v);
            return;
        }
        case ClipProperty::Active:
            // A blended value becomes on or off at one half: 0.6 switches on, 0.5 off. setActive
            // is called only on a change.
            if (t.sceneObject().activeSelf() != (value > 0.5f)) t.sceneObject().setActive(value > 0.5f);
            return;
        case ClipProperty::Sprite:
            if (auto* s = t.sceneObject().find<SpriteDraw>(); s && sprite && s->sprite != *sprite) s->sprite = *sprite;
            return;
        default: {
            auto* s = t.sceneObject().find<SpriteDraw>();
            if (!s) return;
            Color& c = s->color;
            (p == ClipProperty::ColorR   ? c.r
             : p == ClipProperty::ColorG ? c.g
             : p == ClipProperty::ColorB ? c.b
                                         : c.a) = value;
        }
    }
}

void PoseMixer::begin() {
    for (Channel& c : _channels) {
        c.touched = false;
        c.resultSprite = nullptr;
        if (Transform* t = c.target.get()) c.result = read(*t, c.property);
    }
}

void PoseMixer::beginLayer() {
    for (Channel& c : _channels) {
        c.layerSum = 0.0f;
        c.layerWeight = 0.0f;
        c.layerSprite = nullptr;
        c.layerSpriteWeight = 0.0f;
    }
}

// A channel of -1, which stands for a curve that names no object or lies outside the mixing roots,
// is dropped here, so callers need not check.
void PoseMixer::add(int channel, float value, float weight, const AssetRef<Sprite>* sprite) {
    if (channel < 0 || weight <= 0.0f) return;
    Channel& c = _channels[static_cast<std::size_t>(channel)];
    c.layerSum += value * weight;
    c.layerWeight += weight;
    // Sprites do not blend: the heaviest one shows.
    if (sprite && weight > c.layerSpriteWeight) {
        c.layerSprite = sprite;
        c.layerSpriteWeight = weight;
    }
}

// With 10 below and two clips adding 2 and 6 at weight 0.25 each, the sum is 2, the mean 4 and the
// cover 0.5, so the result becomes 7. A total weight above 1 still covers only fully, while the
// mean keeps the clips' proportions.
void PoseMixer::endLayer() {
    for (Channel& c : _channels) {
        // Skipping channels without weight also keeps the division below from meeting a zero.
        if (c.layerWeight <= 0.0f) continue;
        const float cover = std::min(1.0f, c.layerWeight);
        const float mean = c.layerSum / c.layerWeight;
        if (isRotation(c.property))
            c.result = c.result + deltaAngle(c.result, mean) * cover;
        else
            c.result = c.result * (1.0f - cover) + mean * cover;
        // A sprite takes over from a lower layer only when its layer covers at least half; with no
        // sprite chosen yet, any cover will do.
        if (c.layerSprite && (cover >= 0.5f || !c.resultSprite)) c.resultSprite = c.layerSprite;
        c.touched = true;
    }
}

void PoseMixer::apply() {
    for (Channel& c : _channels)
        if (c.touched)
            if (Transform* t = c.target.get()) write(*t, c.property, c.result, c.resultSprite);
}

float ClipTrack::sampleTime() const {
    if (!clip || clip->length <= 0.0f) return 0.0f;
    const double length = clip->length;
    switch (clip->wrap) {
        case WrapMode::Loop: {
            // A whole number of turns shows the end: a loop posed at its end takes its last pose.
            const double u = std::fmod(time, length);
            return static_cast<float>(u == 0.0 && time > 0.0 ? length : u);
        }
        case WrapMode::PingPong: {
            // With length 2 and time 3, there and back takes 4 and 3 lies past the end, so the
            // sample is at 4 - 3 = 1.
            const double u = std::fmod(time, 2.0 * length);
            return static_cast<float>(u <= length ? u : 2.0 * length - u);
        }
        default:
            return static_cast<float>(std::min(time, length));
    }
}

float ClipTrack::normalizedTime() const {
    if (!clip || clip->length <= 0.0f) return 0.0f;
    return static_cast<float>(time / clip->length);
}

bool ClipTrack::finished() const {
    return clip && clip->wrap == WrapMode::Once && time >= static_cast<double>(clip->length);
}

void ClipTrack::restart(double at) {
    time = at;
    _fresh = true;
}

void ClipTrack::advance(double dt, std::vector<const ClipEvent*>& crossed) {
    if (!clip) return;
    const double from = time;
    double to = time + std::max(0.0, dt);
    const bool fresh = _fresh;
    _fresh = false;
    const double length = clip->length;
    const bool repeats = (clip->wrap == WrapMode::Loop || clip->wrap == WrapMode::PingPong) && length > 0.0;
    // Without repeats the range stops at the end of the clip. max(from, length) keeps a head
    // already past the end from getting a range that runs backwards: with length 1 and from at
    // 1.2, to is 1.2 as well and the range is empty.
    if (!repeats) to = std::min(to, std::max(from, length));
    time = time + std::max(0.0, dt);
    // Only a once clip stops its head at the end; for other clips that do not repeat, sampleTime()
    // holds the end while the time runs on.
    if (clip->wrap == WrapMode::Once) time = std::min(time, std::max(from, length));
    // The range leaves out its start and takes in its end, so an event on the border of two steps
    // falls into only one of them.
    const auto inside = [&](double at) { return (at > from || (fresh && at == from)) && at <= to; };
    if (!repeats) {
        for (const ClipEvent& e : clip->events)
            if (inside(e.time)) crossed.push_back(&e);
        return;
    }
    // A step delivers each event once at most, at its first crossing, however often the step wraps
    // the clip: a crossing is skipped when the event's crossing before it lies in the step as well.
    // A ping-pong's inner event is crossed on the way there and on the way back: on the way back it
    // follows its crossing there.
    const bool pingPong = clip->wrap == WrapMode::PingPong;
    const double period = pingPong ? 2.0 * length : length;
    // With length 2 in ping-pong, an event at 0.5 is crossed at 0.5 on the way there, at 3.5 on
    // the way back, and at 4.5 in the next turn.
    const auto there = [&](std::int64_t k, double at) { return static_cast<double>(k) * period + at; };
    const auto back = [&](std::int64_t k, double at) { return static_cast<double>(k) * period + 2.0 * length - at; };
    const auto first = static_cast<std::int64_t>(std::floor(from / period));
    // Past one whole period every crossing repeats one made earlier in the step.
    const auto last = std::min(static_cast<std::int64_t>(std::floor(to / period)), first + 1);
    for (std::int64_t k = first; k <= last; ++k) {
        for (const ClipEvent& e : clip->events) {
            const bool turns = pingPong && e.time > 0.0f && e.time < length;
            // Length 1 looped from 0.8 to 3.1 visits turns 0 and 1: an event at 0.9 is taken in
            // turn 0 and skipped at 1.9, while one at 0.5 is first crossed at 1.5 and taken there.
            const bool before = k > first && inside(turns ? back(k - 1, e.time) : there(k - 1, e.time));
            if (inside(there(k, e.time)) && !before) crossed.push_back(&e);
        }
        if (!pingPong) continue;
        // On the way back, latest first; the turning point and the start are crossed once.
        for (auto it = clip->events.rbegin(); it != clip->events.rend(); ++it)
            if (it->time > 0.0f && it->time < length && inside(back(k, it->time)) && !inside(there(k, it->time)))
                crossed.push_back(&*it);
    }
}

void ClipTrack::bind(PoseMixer& mixer, Transform& root, std::span<const MixingRoot> roots) {
    if (_bound || !clip) return;
    // One entry per curve, -1 included, because sample() pairs curves and channels by index.
    _channels.resize(clip->curves.size());
    for (std::size_t i = 0; i < clip->curves.size(); ++i) {
        int channel = mixer.bind(root, clip->curves[i]);
        if (channel >= 0 && !roots.empty()) {
            Transform* target = mixer.target(channel);
            const bool allowed = std::any_of(roots.begin(), roots.end(), [&](const MixingRoot& m) {
                Transform* r = m.root.get();
                return r && (r == target || (m.recursive && target->isChildOf(*r)));
            });
            if (!allowed) channel = -1;
        }
        _channels[i] = channel;
    }
    _bound = true;
}

void ClipTrack::sample(PoseMixer& mixer, float weight) const {
    if (!clip || !_bound || weight <= 0.0f) return;
    const float t = sampleTime();
    for (std::size_t i = 0; i < clip->curves.size(); ++i) {
        const ClipCurve& curve = clip->curves[i];
        const float v = curve.evaluate(t);
        const AssetRef<Sprite>* sprite = nullptr;
        // The curve's value is an index, cut to a whole number and held in range: with 3 sprites,
        // 1.9 picks sprite 1 and 5 picks sprite 2. The mixer keeps this pointer until apply(), so
        // the clip has to stay alive until then.
        if (curve.property == ClipProperty::Sprite && !curve.sprites.empty())
            sprite = &curve.sprites[static_cast<std::size_t>(
                std::clamp(static_cast<int>(v), 0, static_cast<int>(curve.sprites.size()) - 1))];
        mixer.add(_channels[i], v, weight, sprite);
    }
}

}  // namespace engine
