/*
 * Turns the text of a clip file into a checked Clip and evaluates its curves. Clip::parse reads
 * the top-level members, then each curve and event in file order, and gives up at the first
 * problem with the reader's message. Sprites named by a curve are loaded through the store during
 * parsing, so a sprite that fails to load refuses the whole clip. Events are sorted and the length
 * settled last, because the check that events lie inside the clip needs both curves and events
 * read.
 */
#include "engine/anim/Clip.h"

#include <algorithm>
#include <typeindex>

#include "engine/anim/AssetReading.h"
#include "engine/scene/Assets.h"

namespace engine {

// Relies on ascending key times, which readKeys enforces. With linear keys (0, 0), (0.5, 30), (1,
// 0) and t = 0.25, the pair is the first two keys, u is 0.5 and the result 15.
float ClipCurve::evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The last key at or before t.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ClipKey& k) { return x < k.time; });
    // The two early returns leave t strictly between the first and last key times, so next is
    // neither begin() nor end() and both neighbours exist. Of several keys at the same time, the
    // last one becomes a.
    const ClipKey& b = *next;
    const ClipKey& a = *(next - 1);
    if (interpolation == KeyInterpolation::Constant) return a.value;
    const float span = b.time - a.time;
    const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    if (interpolation == KeyInterpolation::Linear) return a.value + (b.value - a.value) * u;
    // Cubic Hermite with the keys' slopes (value per second).
    const float u2 = u * u, u3 = u2 * u;
    // Slopes are per second while u runs from 0 to 1, hence the factor span on both slope terms.
    // At u = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125, so flat slopes give the midpoint of
    // the two values.
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return h00 * a.value + h10 * span * a.outSlope + h01 * b.value + h11 * span * b.inSlope;
}

namespace {

// The index of a name is cast straight to ClipProperty, so the order here must match that enum.
constexpr std::initializer_list<const char*> kProperties = {
    "position.x", "position.y", "position.z", "rotation.x", "rotation.y", "rotation.z", "scale.x", "scale.y",
    "scale.z",    "active",     "color.r",    "color.g",    "color.b",    "color.a",    "sprite"};

bool readKeys(anim::FileReading& in, const Json& list, ClipCurve& curve, const std::string& where) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& k = list[i];
        const std::string at = where + " key " + std::to_string(i);
        if (!k.is_array() || k.size() < 2 || k.size() > 4 || k.size() == 3)
            return in.fail(at, "expects [time, value] or [time, value, in slope, out slope]");
        // A two-element key leaves both slopes at zero, which makes a hermite curve flat at that
        // key.
        float v[4] = {0, 0, 0, 0};
        for (std::size_t j = 0; j < k.size(); ++j) {
            if (!k[j].is_number()) return in.fail(at, "expects numbers");
            v[j] = k[j].get<float>();
        }
        // Equal times are allowed and make a jump: keys [0.5, 0] and [0.5, 1] switch the value at
        // 0.5.
        if (!curve.keys.empty() && v[0] < curve.keys.back().time)
            return in.fail(at, "comes before the key ahead of it");
        curve.keys.push_back({v[0], v[1], v[2], v[3]});
    }
    return true;
}

bool readCurve(anim::FileReading& in, const Json& c, AssetStore& store, ClipCurve& curve, const std::string& where) {
    if (!c.is_object()) return in.fail(where, "expects an object");
    int property = -1, interpolation = static_cast<int>(KeyInterpolation::Linear);
    const Json* keys = nullptr;
    const Json* sprites = nullptr;
    if (!in.text(c, "path", curve.path, where) || !in.choice(c, "property", kProperties, property, where, true) ||
        !in.choice(c, "interpolation", {"constant", "linear", "hermite"}, interpolation, where) ||
        !in.array(c, "keys", keys, where, true) || !in.array(c, "sprites", sprites, where))
        return false;
    curve.property = static_cast<ClipProperty>(property);
    curve.interpolation = static_cast<KeyInterpolation>(interpolation);
    // A sprite or an on/off flag cannot lie between two keys.
    if (curve.property == ClipProperty::Sprite || curve.property == ClipProperty::Active)
        curve.interpolation = KeyInterpolation::Constant;
    if (!readKeys(in, *keys, curve, where)) return false;
    // Other properties ignore the contents of a "sprites" array; only its being an array is
    // checked.
    if (curve.property == ClipProperty::Sprite) {
        if (!sprites) return in.fail(where, "a sprite curve needs \"sprites\"");
        for (const Json& s : *sprites) {
            if (!s.is_string()) return in.fail(where, "\"sprites\" expects paths");
            AssetFailure failure;
            auto sprite = store.load<Sprite>(s.get<std::string>(), &failure);
            if (!sprite)
                return in.fail(where, "sprite \"" + s.get<std::string>() +
                                          "\": " + (failure.missing ? std::string("no such sprite") : failure.reason));
            curve.sprites.push_back(std::move(sprite));
        }
        // Key values become list indexes, so they must be whole and in range. With two sprites 0
        // and 1 pass, while -1, 0.5 and 2 are refused. The range tests come first so that the cast
        // to int only sees values within the list.
        for (const ClipKey& k : curve.keys)
            if (k.value < 0 || k.value >= static_cast<float>(curve.sprites.size()) ||
                k.value != static_cast<int>(k.value))
                return in.fail(where, "a key names no sprite of the list");
    }
    return true;
}

bool readEvent(anim::FileReading& in, const Json& e, ClipEvent& event, const std::string& where) {
    if (!e.is_object()) return in.fail(where, "expects an object");
    if (!in.number(e, "time", event.time, where, true) || !in.text(e, "method", event.method, where, true))
        return false;
    if (event.method.empty()) return in.fail(where, "names no method");
    // Each argument member found sets the kind again, so the count is what refuses an event
    // holding, say, both "int" and "float". An event with none keeps Argument::None.
    int arguments = 0;
    if (e.contains("int")) {
        ++arguments;
        event.argument = ClipEvent::Argument::Int;
        if (!in.integer(e, "int", event.intValue, where)) return false;
    }
    if (e.contains("float")) {
        ++arguments;
        event.argument = ClipEvent::Argument::Float;
        if (!in.number(e, "float", event.floatValue, where)) return false;
    }
    if (e.contains("string")) {
        ++arguments;
        event.argument = ClipEvent::Argument::String;
        if (!in.text(e, "string", event.stringValue, where)) return false;
    }
    if (arguments > 1) return in.fail(where, "carries more than one argument");
    return true;
}

}  // namespace

std::shared_ptr<Clip> Clip::parse(std::string_view text, const std::string& file, AssetStore& store,
                                  std::string& error) {
    anim::FileReading in(file);
    Json j;
    auto clip = std::make_shared<Clip>();
    const Json* curves = nullptr;
    const Json* events = nullptr;
    int wrap = 0;
    bool ok = in.parse(text, j) && in.choice(j, "wrap", {"once", "loop", "pingPong", "clampForever"}, wrap, "") &&
              in.array(j, "curves", curves, "") && in.array(j, "events", events, "");
    // -1 stands for a length that was not given; a negative one in the file is refused below, so
    // the two cannot be confused.
    float length = -1.0f;
    ok = ok && in.number(j, "length", length, "");
    if (ok && j.contains("length") && length < 0.0f) ok = in.fail("", "\"length\" is negative");
    clip->wrap = static_cast<WrapMode>(wrap);
    for (std::size_t i = 0; ok && curves && i < curves->size(); ++i) {
        clip->curves.emplace_back();
        ok = readCurve(in, (*curves)[i], store, clip->curves.back(), "curve " + std::to_string(i));
    }
    // Each event is a named call when the clip passes it: a clip of 100 000 costs a frame its time.
    if (ok && events && events->size() > kMaxEvents)
        ok =
            in.fail("", "holds " + std::to_string(events->size()) + " events, more than " + std::to_string(kMaxEvents));
    for (std::size_t i = 0; ok && events && i < events->size(); ++i) {
        clip->events.emplace_back();
        ok = readEvent(in, (*events)[i], clip->events.back(), "event " + std::to_string(i));
    }
    if (!ok) {
        error = in.error();
        return nullptr;
    }
    // Stable, so events at the same time keep their order in the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    // Without a given length the latest key of any curve or the last event decides: keys ending at
    // 1.0 and 0.5 with an event at 1.2 give 1.2. A clip with neither gets length 0.
    if (length < 0.0f) {
        length = 0.0f;
        for (const ClipCurve& c : clip->curves)
            if (!c.keys.empty()) length = std::max(length, c.keys.back().time);
        if (!clip->events.empty()) length = std::max(length, clip->events.back().time);
    }
    clip->length = length;
    // A derived length already covers the last event, so only negative times can fail then. With a
    // given length of 1.0, an event at 1.0 passes and one at 1.2 is refused.
    for (const ClipEvent& e : clip->events)
        if (e.time < 0.0f || e.time > length) {
            error = file + ": event \"" + e.method + "\" lies outside the clip";
            return nullptr;
        }
    // The name ends at the first dot after the last slash: "Hero/Walk.clip.json" becomes "Walk",
    // and so does "Hero/Walk.fast.clip.json".
    const auto slash = file.find_last_of('/');
    clip->name = file.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = clip->name.find('.'); dot != std::string::npos) clip->name.resize(dot);
    return clip;
}

void registerClipAssets(AssetStore& store) {
    // The loader gets its path without the extension and adds it back for messages. It captures
    // the store by reference, so it must not be used after the store is gone.
    store.registerKind(std::type_index(typeid(Clip)), {".clip.json"},
                       [&store](const std::string& text, const std::string& path, std::string& error) {
                           return Clip::parse(text, path + ".clip.json", store, error);
                       });
}

}  // namespace engine
