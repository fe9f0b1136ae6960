#pragma once

// Animation clips: curves on the transforms, activity and sprites of an object's tree, and events
// that call named operations. A clip file (.clip.json) reads:
//
//   { "length": 1.0, "wrap": "loop",
//     "curves": [ { "path": "Body/Arm", "property": "rotation.z", "interpolation": "linear",
//                   "keys": [[0, 0], [0.5, 30], [1, 0]] },
//                 { "path": "", "property": "sprite", "sprites": ["Sprites/a", "Sprites/b"],
//                   "keys": [[0, 0], [0.5, 1]] } ],
//     "events": [ { "time": 0.5, "method": "PlaySound", "string": "Step" },
//                 { "time": 0.9, "method": "OnAnimationEvent", "int": 3 } ] }
//
// "path" names a child by names separated by '/', relative to the animated object ("" is the
// object itself). Properties: position.x|y|z, rotation.x|y|z (Euler degrees), scale.x|y|z (local),
// active, color.r|g|b|a and sprite (of the object's SpriteDraw; the value indexes "sprites").
// Interpolation: constant, linear (the default) or hermite, whose keys are [time, value, in
// slope, out slope]. Wrap: once (the default), loop, pingPong, clampForever. A missing length is
// the time of the last key or event. An event carries at most one of "int", "float", "string".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Record.h"
#include "engine/render/Sprite.h"

namespace engine {

class AssetStore;

enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

enum class ClipProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Active,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Sprite,
};

enum class KeyInterpolation { Constant = 0, Linear = 1, Hermite = 2 };

struct ClipKey {
    float time = 0.0f;
    float value = 0.0f;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::PositionX;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<ClipKey> keys;              // ascending times
    std::vector<AssetRef<Sprite>> sprites;  // for ClipProperty::Sprite

    // The value at time t; the first key's before it, the last key's after the last.
    float evaluate(float t) const;
};

struct ClipEvent {
    enum class Argument { None, Int, Float, String };
    float time = 0.0f;
    std::string method;
    Argument argument = Argument::None;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

class Clip final : public Asset {
public:
    // The most events a clip file may hold (the shipped ones hold a handful).
    static constexpr std::size_t kMaxEvents = 1024;

    std::string name;  // the file name without folders
    float length = 0.0f;
    WrapMode wrap = WrapMode::Once;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // ascending times

    // Reads a clip file; nullptr with a reason naming the file when it is broken. Sprites load
    // through the store.
    static std::shared_ptr<Clip> parse(std::string_view text, const std::string& file, AssetStore& store,
                                       std::string& error);
};

// The clip kind of a store (.clip.json).
void registerClipAssets(AssetStore& store);

}  // namespace engine
