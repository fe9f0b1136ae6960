#pragma once

// What clip players and animators share: the pose mixer, which blends the values clips give to
// the properties of an object's tree and writes them, and the clip track, one clip's play head
// with its bindings and the events it crosses.
//
// Blending: layers are evaluated low to high. Within a layer the values of a property are
// averaged by weight; the layer then covers what lies below by its total weight (at most 1). What
// lies below the lowest layer is the property's value before this evaluation.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/core/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

class SceneObject;
class Transform;

// Calls each event's operation, with its argument, on every behaviour of the object that has it.
// Its buffers are kept, so that warm calls allocate nothing.
class ClipEventCaller {
public:
    void call(SceneObject& object, std::span<const ClipEvent* const> events);
    // Room for a call on an object of that many components, with a text of that many letters.
    void reserve(std::size_t components, std::size_t letters = 0) {
        _components.reserve(components);
        _args.stringValue.reserve(letters);
    }

private:
    std::vector<ObjectId> _components;
    CallArguments _args;
};

class PoseMixer {
public:
    // The channel of the property of the object at `path` below `root`, made on first request;
    // -1 when the path names no object.
    int bind(Transform& root, const ClipCurve& curve);
    Transform* target(int channel) const { return _channels[static_cast<std::size_t>(channel)].target.get(); }

    void begin();
    void beginLayer();
    void add(int channel, float value, float weight, const AssetRef<Sprite>* sprite = nullptr);
    void endLayer();
    // Writes every property some layer touched.
    void apply();
    // Drops every channel (the tree changed).
    void clear() { _channels.clear(); }

private:
    struct Channel {
        Ref<Transform> target;
        ClipProperty property = ClipProperty::PositionX;
        float result = 0.0f;
        float layerSum = 0.0f;
        float layerWeight = 0.0f;
        const AssetRef<Sprite>* resultSprite = nullptr;
        const AssetRef<Sprite>* layerSprite = nullptr;
        float layerSpriteWeight = 0.0f;
        bool touched = false;
    };
    static float read(Transform& t, ClipProperty p);
    static void write(Transform& t, ClipProperty p, float value, const AssetRef<Sprite>* sprite);
    std::vector<Channel> _channels;
};

// A transform subtree that a clip is restricted to.
struct MixingRoot {
    Ref<Transform> root;
    bool recursive = true;
};

// One clip's play head. Time runs on without bound; the wrap mode folds it into the clip.
class ClipTrack {
public:
    AssetRef<Clip> clip;
    double time = 0.0;

    // Where the clip is sampled at the current time.
    float sampleTime() const;
    // Time over length (0 for an empty clip).
    float normalizedTime() const;
    // A once clip that reached its end.
    bool finished() const;

    // Restarts at `at`; the events at `at` itself fire on the next advance.
    void restart(double at = 0.0);
    // Moves the head on by dt and appends the events crossed, in the order crossed: those in
    // (old, new], and at the old time itself after a restart. One advance appends each event once
    // at most, however many times it wraps the clip or turns a ping-pong.
    void advance(double dt, std::vector<const ClipEvent*>& crossed);

    // Binds the clip's curves below root (once, and again after unbind()), only inside the
    // mixing roots when there are any.
    void bind(PoseMixer& mixer, Transform& root, std::span<const MixingRoot> roots);
    void unbind() { _bound = false; }
    // Room for binding a clip of that many curves.
    void reserve(std::size_t curves) { _channels.reserve(curves); }
    // Adds this clip's values at the current time with that weight.
    void sample(PoseMixer& mixer, float weight) const;

private:
    std::vector<int> _channels;
    bool _bound = false;
    bool _fresh = true;
};

}  // namespace engine
