/*
 * Loads animator graphs from JSON and plays them on an object, layer by layer.
 * AnimatorGraph::parse turns the names of parameters and states into indices while reading and
 * refuses the file at the first error, so the code that plays a graph can index without checking.
 * A StateAnimator keeps its own parameter values, one LayerRun per layer and a PoseMixer, and
 * prepare() rebuilds them together when the graph pointer has changed. Each advance() moves the
 * play heads, starts at most one transition per layer, writes the blended pose and then calls the
 * events crossed on the way.
 */
#include "engine/anim/StateAnimator.h"

#include <typeindex>

#include "engine/anim/AnimationWorld.h"
#include "engine/anim/AssetReading.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// --- the graph ---

int AnimatorGraph::parameterIndex(std::int32_t key) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].key == key) return static_cast<int>(i);
    return -1;
}

int AnimatorGraph::stateIndex(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

int parameterByName(const AnimatorGraph& g, std::string_view name) {
    for (std::size_t i = 0; i < g.parameters.size(); ++i)
        if (g.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

bool readParameters(anim::FileReading& in, const Json& list, AnimatorGraph& g) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& p = list[i];
        const std::string where = "parameter " + std::to_string(i);
        if (!p.is_object()) return in.fail(where, "expects an object");
        AnimatorGraph::Parameter out;
        int type = 0;
        // The chosen number is cast straight to ParameterType, so the words have to stay in the
        // enum's order.
        if (!in.text(p, "name", out.name, where, true) ||
            !in.choice(p, "type", {"bool", "float", "int", "trigger"}, type, where, true))
            return false;
        out.type = static_cast<ParameterType>(type);
        out.key = StateAnimator::keyOf(out.name);
        int key = out.key;
        if (!in.integer(p, "key", key, where)) return false;
        out.key = key;
        if (p.contains("default")) {
            const Json& d = p["default"];
            if (d.is_boolean() && (out.type == ParameterType::Bool || out.type == ParameterType::Trigger))
                out.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
            else if (d.is_number() && (out.type == ParameterType::Float || out.type == ParameterType::Int))
                out.defaultValue = out.type == ParameterType::Int ? static_cast<float>(d.get<int>()) : d.get<float>();
            else
                return in.fail(where, "\"default\" does not fit the type");
        }
        if (parameterByName(g, out.name) >= 0) return in.fail(where, "\"" + out.name + "\" is given twice");
        // Two names can lead to one key, by their hash or by a key given in the file, and a lookup
        // by key would only ever find the first, so names and keys are both checked.
        if (g.parameterIndex(out.key) >= 0) return in.fail(where, "its key is another parameter's");
        g.parameters.push_back(std::move(out));
    }
    return true;
}

bool readStates(anim::FileReading& in, const Json& list, AssetStore& store, AnimatorGraph& g,
                AnimatorGraph::Layer& layer, const std::string& at) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& s = list[i];
        const std::string where = at + " state " + std::to_string(i);
        if (!s.is_object()) return in.fail(where, "expects an object");
        AnimatorGraph::State out;
        std::string clip, speedParameter;
        if (!in.text(s, "name", out.name, where, true) || !in.text(s, "clip", clip, where) ||
            !in.number(s, "speed", out.speed, where) || !in.text(s, "speedParameter", speedParameter, where))
            return false;
        // A state may go without a clip: it then adds nothing to the pose and its normalized time
        // stays 0.
        if (!clip.empty()) {
            AssetFailure failure;
            out.clip = store.load<Clip>(clip, &failure);
            if (!out.clip)
                return in.fail(where, "clip \"" + clip + "\": " + (failure.missing ? "no such clip" : failure.reason));
        }
        if (!speedParameter.empty()) {
            out.speedParameter = parameterByName(g, speedParameter);
            if (out.speedParameter < 0) return in.fail(where, "names an unknown parameter \"" + speedParameter + "\"");
            if (g.parameters[static_cast<std::size_t>(out.speedParameter)].type != ParameterType::Float)
                return in.fail(where, "its speed parameter is not a float");
        }
        for (const auto& other : layer.states)
            if (other.name == out.name) return in.fail(where, "\"" + out.name + "\" is given twice");
        layer.states.push_back(std::move(out));
    }
    return true;
}

int stateIn(const AnimatorGraph::Layer& layer, std::string_view name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool readConditions(anim::FileReading& in, const Json& list, const AnimatorGraph& g, AnimatorGraph::Transition& t,
                    const std::string& at) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        const std::string where = at + " condition " + std::to_string(i);
        if (!c.is_object()) return in.fail(where, "expects an object");
        std::string name;
        int test = 0;
        AnimatorGraph::Condition out;
        if (!in.text(c, "parameter", name, where, true) ||
            !in.choice(c, "is", {"true", "false", "set", "greater", "less", "equals", "notEquals"}, test, where,
                       true) ||
            !in.number(c, "value", out.value, where))
            return false;
        out.parameter = parameterByName(g, name);
        if (out.parameter < 0) return in.fail(where, "names an unknown parameter \"" + name + "\"");
        out.test = static_cast<ConditionTest>(test);
        const ParameterType type = g.parameters[static_cast<std::size_t>(out.parameter)].type;
        // Set goes with triggers, true and false with bools, and the comparisons with floats and
        // ints. Checking here lets holds() compare bare floats without looking at the type.
        const bool fits = out.test == ConditionTest::Set ? type == ParameterType::Trigger
                          : out.test == ConditionTest::True || out.test == ConditionTest::False
                              ? type == ParameterType::Bool
                              : type == ParameterType::Float || type == ParameterType::Int;
        if (!fits) return in.fail(where, "the test does not fit the parameter \"" + name + "\"");
        t.conditions.push_back(out);
    }
    return true;
}

bool readTransitions(anim::FileReading& in, const Json& list, const AnimatorGraph& g, AnimatorGraph::Layer& layer,
                     const std::string& at) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& t = list[i];
        const std::string where = at + " transition " + std::to_string(i);
        if (!t.is_object()) return in.fail(where, "expects an object");
        AnimatorGraph::Transition out;
        // Left at "*", the transition may start from any state; out.from then keeps its initial
        // value, and holds() takes a negative one to mean any state.
        std::string from = "*", to;
        const Json* when = nullptr;
        if (!in.text(t, "from", from, where) || !in.text(t, "to", to, where, true) ||
            !in.number(t, "exitTime", out.exitTime, where) || !in.number(t, "fade", out.fade, where) ||
            !in.array(t, "when", when, where))
            return false;
        if (from != "*") {
            out.from = stateIn(layer, from);
            if (out.from < 0) return in.fail(where, "names an unknown state \"" + from + "\"");
        }
        out.to = stateIn(layer, to);
        if (out.to < 0) return in.fail(where, "names an unknown state \"" + to + "\"");
        if (out.fade < 0.0f) return in.fail(where, "\"fade\" is negative");
        if (when && !readConditions(in, *when, g, out, where)) return false;
        layer.transitions.push_back(std::move(out));
    }
    return true;
}

}  // namespace

std::shared_ptr<AnimatorGraph> AnimatorGraph::parse(std::string_view text, const std::string& file, AssetStore& store,
                                                    std::string& error) {
    anim::FileReading in(file);
    Json j;
    auto g = std::make_shared<AnimatorGraph>();
    const Json* parameters = nullptr;
    const Json* layers = nullptr;
    bool ok = in.parse(text, j) && in.array(j, "parameters", parameters, "") && in.array(j, "layers", layers, "", true);
    ok = ok && (!parameters || readParameters(in, *parameters, *g));
    if (ok && layers->empty()) ok = in.fail("", "has no layer");
    for (std::size_t i = 0; ok && i < layers->size(); ++i) {
        const Json& l = (*layers)[i];
        const std::string where = "layer " + std::to_string(i);
        if (!l.is_object()) {
            ok = in.fail(where, "expects an object");
            break;
        }
        AnimatorGraph::Layer layer;
        std::string defaultState;
        const Json* states = nullptr;
        const Json* transitions = nullptr;
        // States have to be read before transitions, which look their names up in this layer; both
        // also refer to parameters, which were read before the first layer.
        ok = in.text(l, "name", layer.name, where) && in.number(l, "weight", layer.weight, where) &&
             in.array(l, "states", states, where, true) && in.array(l, "transitions", transitions, where) &&
             in.text(l, "default", defaultState, where) && readStates(in, *states, store, *g, layer, where) &&
             (!transitions || readTransitions(in, *transitions, *g, layer, where));
        if (!ok) break;
        if (layer.states.empty()) {
            ok = in.fail(where, "has no state");
            break;
        }
        if (!defaultState.empty()) {
            layer.defaultState = stateIn(layer, defaultState);
            if (layer.defaultState < 0) {
                ok = in.fail(where, "names an unknown default state \"" + defaultState + "\"");
                break;
            }
        }
        g->layers.push_back(std::move(layer));
    }
    if (!ok) {
        error = in.error();
        return nullptr;
    }
    return g;
}

// The loader keeps a reference to the store, because a graph loads its states' clips from it. The
// path arrives without the ending, which is added back for the file name given to parse().
void registerAnimatorAssets(AssetStore& store) {
    store.registerKind(std::type_index(typeid(AnimatorGraph)), {".anim.json"},
                       [&store](const std::string& text, const std::string& path, std::string& error) {
                           return AnimatorGraph::parse(text, path + ".anim.json", store, error);
                       });
}

// --- the animator ---

std::int32_t StateAnimator::keyOf(std::string_view name) {
    // This is 32-bit FNV-1a over the bytes of the name. Its result has to stay the same, or keys
    // computed earlier and stored somewhere would no longer match.
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast matters where char is signed: the byte 0xC3 would otherwise widen to 0xFFFFFFC3
        // and give another key.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

// Does nothing while the graph is the same object, so it is cheap to call first in other methods;
// a change inside that object is not noticed. Values, layers and channels are dropped together
// because tracks hold indices into the mixer and conditions hold indices into the values.
void StateAnimator::prepare() {
    if (_prepared == graph.get()) return;
    _prepared = graph.get();
    _values.clear();
    _layers.clear();
    _mixer.clear();
    if (!graph) return;
    for (const auto& p : graph->parameters) _values.push_back(p.defaultValue);
    _layers.resize(graph->layers.size());
    // The first layer gets weight 1 whatever the file says, and setLayerWeight() does not change
    // it.
    for (std::size_t i = 0; i < _layers.size(); ++i) _layers[i].weight = i == 0 ? 1.0f : graph->layers[i].weight;
    restartLayers();
}

// Puts each layer back into its default state without a fade. Parameter values and layer weights
// are kept, triggers that are still set included.
void StateAnimator::restartLayers() {
    if (!graph) return;
    for (std::size_t i = 0; i < _layers.size(); ++i)
        enter(_layers[i], static_cast<int>(i), graph->layers[i].defaultState, 0.0f, 0.0f);
}

void StateAnimator::onWake() { prepare(); }

// Does ahead of time what playing would otherwise allocate: the channels for the clips of all
// states, and room in each track for the largest clip of its layer, since one track plays them in
// turn.
void StateAnimator::onReserve(Reservation&) {
    prepare();
    if (!graph) return;
    std::size_t events = 0;
    for (std::size_t l = 0; l < graph->layers.size() && l < _layers.size(); ++l) {
        std::size_t curves = 0;
        for (const AnimatorGraph::State& s : graph->layers[l].states) {
            const Clip* clip = s.clip.get();
            if (clip == nullptr) continue;
            for (const ClipCurve& curve : clip->curves) _mixer.bind(transform(), curve);
            curves = std::max(curves, clip->curves.size());
            events += clip->events.size();
        }
        _layers[l].track.reserve(curves);
        _layers[l].previousTrack.reserve(curves);
    }
    // Each track of a layer delivers a clip's events at most once in a step.
    _crossed.reserve(2 * events);
    _events.reserve(static_cast<std::size_t>(sceneObject().componentCount()));
}

// prepare() restarts the layers only when the graph has changed, so the second call is what makes
// a plain switch off and on begin again at the default states.
void StateAnimator::onSwitchOn() {
    prepare();
    restartLayers();
    AnimationWorld::of(world()).add(*this);
}

void StateAnimator::onSwitchOff() {
    if (auto* w = world().findModule<AnimationWorld>()) w->remove(*this);
}

float* StateAnimator::slot(std::int32_t key, ParameterType type) {
    return const_cast<float*>(static_cast<const StateAnimator*>(this)->slot(key, type));
}

// prepare() runs even here, so that parameters can be set or read before the animator wakes or
// right after the graph was replaced. A wrong type is treated like an unknown key. The pointer is
// good only until prepare() rebuilds the values.
const float* StateAnimator::slot(std::int32_t key, ParameterType type) const {
    const_cast<StateAnimator*>(this)->prepare();
    const int i = graph ? graph->parameterIndex(key) : -1;
    if (i >= 0 && graph->parameters[static_cast<std::size_t>(i)].type == type)
        return &_values[static_cast<std::size_t>(i)];
    // Warns once and then stays quiet, so a failing lookup repeated in every step does not fill
    // the log.
    if (!_warned) {
        _warned = true;
        Log::warning("The animator has no parameter of that type with the key " + std::to_string(key), &sceneObject());
    }
    return nullptr;
}

bool StateAnimator::set(std::int32_t key, bool value) {
    float* v = slot(key, ParameterType::Bool);
    if (v) *v = value ? 1.0f : 0.0f;
    return v != nullptr;
}

bool StateAnimator::set(std::int32_t key, float value) {
    float* v = slot(key, ParameterType::Float);
    if (v) *v = value;
    return v != nullptr;
}

bool StateAnimator::set(std::int32_t key, int value) {
    float* v = slot(key, ParameterType::Int);
    if (v) *v = static_cast<float>(value);
    return v != nullptr;
}

// The trigger stays set until a transition that tests it is taken, so firing twice before that
// counts once.
bool StateAnimator::fire(std::int32_t key) {
    float* v = slot(key, ParameterType::Trigger);
    if (v) *v = 1.0f;
    return v != nullptr;
}

bool StateAnimator::getBool(std::int32_t key) const {
    const float* v = slot(key, ParameterType::Bool);
    return v && *v != 0.0f;
}

float StateAnimator::getFloat(std::int32_t key) const {
    const float* v = slot(key, ParameterType::Float);
    return v ? *v : 0.0f;
}

int StateAnimator::getInt(std::int32_t key) const {
    const float* v = slot(key, ParameterType::Int);
    return v ? static_cast<int>(*v) : 0;
}

bool StateAnimator::hasParameter(std::int32_t key) const {
    const_cast<StateAnimator*>(this)->prepare();
    return graph && graph->parameterIndex(key) >= 0;
}

// With a fade above 0 the running state becomes the previous one, and its whole track, head and
// bindings included, is copied before the track is reused. Without one, a fade under way is
// dropped and the new state shows at once. The graph must be set and the state index valid.
void StateAnimator::enter(LayerRun& run, int layerIndex, int state, float fade, float normalizedTime) {
    const auto& states = graph->layers[static_cast<std::size_t>(layerIndex)].states;
    if (fade > 0.0f && run.current >= 0) {
        run.previous = run.current;
        run.previousTrack = run.track;
        run.fade = 0.0f;
        run.fadeLength = fade;
    } else {
        run.previous = -1;
        run.fade = run.fadeLength = 0.0f;
    }
    run.current = state;
    const AssetRef<Clip>& clip = states[static_cast<std::size_t>(state)].clip;
    // Bindings belong to a clip, so they are kept when both states play the same one and looked up
    // again otherwise.
    if (run.track.clip != clip) {
        run.track.clip = clip;
        run.track.unbind();
    }
    run.track.restart(static_cast<double>(normalizedTime) * (clip ? clip->length : 0.0f));
    run.track.bind(_mixer, transform(), {});
}

bool StateAnimator::playState(std::string_view state, int layer, float normalizedTime) {
    prepare();
    const int s = graph ? graph->stateIndex(layer, state) : -1;
    if (s < 0) {
        Log::warning("The animator has no state \"" + std::string(state) + "\" on layer " + std::to_string(layer),
                     &sceneObject());
        return false;
    }
    enter(_layers[static_cast<std::size_t>(layer)], layer, s, 0.0f, normalizedTime);
    return true;
}

const std::string& StateAnimator::currentState(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= layerCount() || !graph) return none;
    const LayerRun& run = _layers[static_cast<std::size_t>(layer)];
    if (run.current < 0) return none;
    // During a fade this is the state being entered, not the one fading out.
    return graph->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.current)].name;
}

float StateAnimator::normalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return _layers[static_cast<std::size_t>(layer)].track.normalizedTime();
}

bool StateAnimator::inTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && _layers[static_cast<std::size_t>(layer)].previous >= 0;
}

float StateAnimator::layerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? _layers[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void StateAnimator::setLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < layerCount()) _layers[static_cast<std::size_t>(layer)].weight = clamp01(weight);
}

bool StateAnimator::holds(const AnimatorGraph::Transition& t, const LayerRun& run) const {
    // A transition from any state never leads to the state already playing; otherwise one whose
    // conditions stay true would restart it over and over. One that names its starting state may
    // lead back to it.
    if (t.from >= 0 ? t.from != run.current : t.to == run.current) return false;
    // A negative exitTime means no wait. Looping time keeps counting, so with 0.9 a head at 2.5
    // turns passes, while a once clip played from its start stops at 1 and does not reach 1.5.
    if (t.exitTime >= 0.0f && run.track.normalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = _values[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.test) {
            case ConditionTest::True:
            case ConditionTest::Set:
                ok = v != 0.0f;
                break;
            case ConditionTest::False:
                ok = v == 0.0f;
                break;
            case ConditionTest::Greater:
                ok = v > c.value;
                break;
            case ConditionTest::Less:
                ok = v < c.value;
                break;
            case ConditionTest::Equals:
                ok = v == c.value;
                break;
            case ConditionTest::NotEquals:
                ok = v != c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

float StateAnimator::stateSpeed(const AnimatorGraph::State& s) const {
    // Speed 2 with the parameter at 0.5 plays at 1. A product below 0 holds the head still, since
    // ClipTrack::advance takes a negative step as 0.
    return s.speedParameter < 0 ? s.speed : s.speed * _values[static_cast<std::size_t>(s.speedParameter)];
}

// A layer's weight plays no part in moving it: at weight 0 its events are still delivered and its
// transitions still taken.
void StateAnimator::advance(float dt) {
    prepare();
    if (!graph) return;
    _crossed.clear();
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        LayerRun& run = _layers[l];
        const auto& layer = graph->layers[l];
        if (run.current < 0) continue;
        if (run.previous >= 0) {
            run.previousTrack.advance(dt * stateSpeed(layer.states[static_cast<std::size_t>(run.previous)]), _crossed);
            // The fade runs on plain dt, not scaled by the states' speeds. When it ends in this
            // step, the old state is dropped at once and transitions are tested below in the same
            // step.
            run.fade += dt;
            if (run.fade >= run.fadeLength) run.previous = -1;
        }
        run.track.advance(dt * stateSpeed(layer.states[static_cast<std::size_t>(run.current)]), _crossed);
        if (run.previous >= 0) continue;  // no transition while one is under way
        // The first transition that holds wins, so their order in the file is their priority. The
        // new state's head stays at its start until the next step, which also delivers the events
        // at time 0.
        for (const auto& t : layer.transitions) {
            if (!holds(t, run)) continue;
            // Taking the transition uses up its triggers. Layers share the values, so a higher
            // layer testing the same trigger later in this step finds it at 0.
            for (const auto& c : t.conditions)
                if (c.test == ConditionTest::Set) _values[static_cast<std::size_t>(c.parameter)] = 0.0f;
            enter(run, static_cast<int>(l), t.to, t.fade, 0.0f);
            break;
        }
    }
    // The pose is written before the events are called, so that their operations see the object as
    // it stands after this step.
    pose();
    _events.call(sceneObject(), _crossed);
    _crossed.clear();
}

void StateAnimator::pose() {
    _mixer.begin();
    // Layers must run from low to high, since each endLayer() blends over the result of those
    // before it.
    for (LayerRun& run : _layers) {
        if (run.current < 0) continue;
        // A fade at 0.1 of 0.4 gives 0.25: at layer weight 0.8 the old state adds 0.6 and the new
        // one 0.2, which still sum to 0.8, so a property both clips drive is covered as much as
        // without a fade. A property only the new clip has is covered by 0.2 alone.
        const float in = run.previous >= 0 && run.fadeLength > 0.0f ? clamp01(run.fade / run.fadeLength) : 1.0f;
        _mixer.beginLayer();
        if (run.previous >= 0) {
            run.previousTrack.bind(_mixer, transform(), {});
            run.previousTrack.sample(_mixer, (1.0f - in) * run.weight);
        }
        run.track.bind(_mixer, transform(), {});
        run.track.sample(_mixer, in * run.weight);
        _mixer.endLayer();
    }
    _mixer.apply();
}

}  // namespace engine
