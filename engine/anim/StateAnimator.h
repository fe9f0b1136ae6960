#pragma once

// The state animator: a graph of states (each a clip at a speed) in layers, moved between by
// transitions whose conditions read the animator's parameters. A graph file (.anim.json) reads:
//
//   { "parameters": [ { "name": "IsLanded", "type": "bool", "key": -1798667876 },
//                     { "name": "WalkSpeed", "type": "float", "default": 1 },
//                     { "name": "Jump", "type": "trigger" } ],
//     "layers": [ { "name": "Base", "default": "Idle",
//                   "states": [ { "name": "Idle", "clip": "Anim/Idle" },
//                               { "name": "Walk", "clip": "Anim/Walk", "speedParameter": "WalkSpeed" } ],
//                   "transitions": [ { "from": "Idle", "to": "Walk", "fade": 0.1,
//                                      "when": [ { "parameter": "IsLanded", "is": "true" } ] },
//                                    { "from": "*", "to": "Idle", "exitTime": 1 } ] },
//                 { "name": "Face", "weight": 1, "default": "Blank", "states": [ { "name": "Blank" } ] } ] }
//
// Parameter types: bool, float, int, trigger; a parameter without "key" is addressed by
// keyOf(name). Conditions: "is" true, false (bools), set (triggers, consumed by the transition
// taken), greater, less, equals, notEquals (with "value"). A transition is taken when all its
// conditions hold and, with "exitTime", once the state's normalised time has reached it; "from"
// "*" is any state but the target. A file that names an unknown state, clip or parameter is
// refused with its name.
//
// Switched off, the animator stands still where it is; switched on again, every layer starts
// over in its default state (parameters keep their values).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/scene/Component.h"

namespace engine {

class AssetStore;

enum class ParameterType { Bool = 0, Float = 1, Int = 2, Trigger = 3 };
enum class ConditionTest { True = 0, False = 1, Set = 2, Greater = 3, Less = 4, Equals = 5, NotEquals = 6 };

class AnimatorGraph final : public Asset {
public:
    struct Parameter {
        std::string name;
        std::int32_t key = 0;
        ParameterType type = ParameterType::Bool;
        float defaultValue = 0.0f;  // bools and triggers: 0 or 1
    };
    struct State {
        std::string name;
        AssetRef<Clip> clip;  // none: the state poses nothing
        float speed = 1.0f;
        int speedParameter = -1;  // a float parameter that multiplies the speed
    };
    struct Condition {
        int parameter = 0;
        ConditionTest test = ConditionTest::True;
        float value = 0.0f;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        float exitTime = -1.0f;  // negative: none
        float fade = 0.0f;       // seconds
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    int parameterIndex(std::int32_t key) const;
    int stateIndex(int layer, std::string_view name) const;

    // Reads a graph file; nullptr with a reason naming the file when it is broken. Clips load
    // through the store.
    static std::shared_ptr<AnimatorGraph> parse(std::string_view text, const std::string& file, AssetStore& store,
                                                std::string& error);
};

// The animator-graph kind of a store (.anim.json).
void registerAnimatorAssets(AssetStore& store);

class StateAnimator : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    AssetRef<AnimatorGraph> graph;
    bool unscaledTime = false;

    template <class V>
    void fields(V& v) {
        v("graph", graph);
        v("unscaledTime", unscaledTime);
    }

    // The key of a parameter that the graph gives none: FNV-1a of the name, as a signed 32-bit number.
    static std::int32_t keyOf(std::string_view name);

    // Parameters by key. Setting a key the graph does not have, or of another type, does
    // nothing and returns false (logged once per animator).
    bool set(std::int32_t key, bool value);
    bool set(std::int32_t key, float value);
    bool set(std::int32_t key, int value);
    bool fire(std::int32_t key);
    bool getBool(std::int32_t key) const;
    float getFloat(std::int32_t key) const;
    int getInt(std::int32_t key) const;
    bool hasParameter(std::int32_t key) const;

    // Jumps to the state of that layer at once (no fade); false when the layer has no such state.
    bool playState(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    int layerCount() const { return static_cast<int>(_layers.size()); }
    // The layer's current state, or an empty name.
    const std::string& currentState(int layer) const;
    float normalizedTime(int layer) const;
    bool inTransition(int layer) const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // Engine side (and tests): moves the layers on by dt, takes transitions, poses, calls events.
    void advance(float dt);

protected:
    void onWake() override;
    void onSwitchOn() override;
    void onSwitchOff() override;
    // Makes ahead what the first entry into each state and the first clip events would allocate:
    // the mixer's channels of every state's clip, the layers' room for their largest clip, the
    // list of crossed events and the event caller's room.
    void onReserve(Reservation& reservation) override;

private:
    friend class AnimationWorld;
    struct LayerRun {
        int current = -1;
        ClipTrack track;
        int previous = -1;
        ClipTrack previousTrack;
        float fade = 0.0f;
        float fadeLength = 0.0f;
        float weight = 1.0f;
    };
    // Takes the graph's parameters and layers when the graph changed.
    void prepare();
    void restartLayers();
    void enter(LayerRun& run, int layerIndex, int state, float fade, float normalizedTime);
    bool holds(const AnimatorGraph::Transition& t, const LayerRun& run) const;
    float stateSpeed(const AnimatorGraph::State& s) const;
    float* slot(std::int32_t key, ParameterType type);
    const float* slot(std::int32_t key, ParameterType type) const;
    void pose();

    const AnimatorGraph* _prepared = nullptr;
    std::vector<float> _values;
    std::vector<LayerRun> _layers;
    PoseMixer _mixer;
    std::vector<const ClipEvent*> _crossed;
    ClipEventCaller _events;
    mutable bool _warned = false;
    int _slot = -1;
};

}  // namespace engine
