/*
 * Holds typed event arguments, their text forms and the per-name event tables of TarnBehaviour. A
 * TarnEventParam has a separate field for each supported kind, and ParamType decides which one is
 * read, so a setter changes both together. Subscribed events go into the pooled or the permanent
 * table, and InvokeIfExists hands the matches from both to TarnEventHandler::Invoke, whose body is
 * empty.
 */
#include "framework/core/TarnEvent.h"

#include "framework/core/Behaviours.h"
#include "framework/core/CompositeFormat.h"

namespace bix {

void TarnEventParam::BoolParameter(bool value) {
    boolParameter = value;
    ParamType = ParamTypeEnum::boolParam;
}

void TarnEventParam::IntParameter(int value) {
    intParameter = value;
    ParamType = ParamTypeEnum::intParam;
}

void TarnEventParam::StringParameter(std::string value) {
    stringParameter = std::move(value);
    ParamType = ParamTypeEnum::stringParam;
}

void TarnEventParam::FloatParameter(float value) {
    floatParameter = value;
    ParamType = ParamTypeEnum::floatParam;
}

void TarnEventParam::TransformParameter(engine::Ref<engine::Transform> value) {
    transformParameter = value;
    ParamType = ParamTypeEnum::transformParam;
}

void TarnEventParam::Vector3Parameter(engine::Vec3 value) {
    vector3Parameter = value;
    ParamType = ParamTypeEnum::vector3Param;
}

// The result holds a copy in the field's own type, so std::any_cast must name exactly that type,
// such as std::string or engine::Ref<engine::Transform>. Test has_value() first, as kinds without
// a field here give an empty any.
std::any TarnEventParam::GetCurrentParam() const {
    switch (ParamType) {
        case ParamTypeEnum::boolParam:
            return boolParameter;
        case ParamTypeEnum::intParam:
            return intParameter;
        case ParamTypeEnum::stringParam:
            return stringParameter;
        case ParamTypeEnum::floatParam:
            return floatParameter;
        case ParamTypeEnum::transformParam:
            return transformParameter;
        case ParamTypeEnum::vector3Param:
            return vector3Parameter;
        default:
            return {};
    }
}

std::string TarnEventParam::CurrentParamText() const {
    switch (ParamType) {
        case ParamTypeEnum::boolParam:
            return boolParameter ? "True" : "False";
        case ParamTypeEnum::intParam:
            return std::to_string(intParameter);
        case ParamTypeEnum::stringParam:
            return stringParameter;
        case ParamTypeEnum::floatParam:
            // Formatted rather than passed to std::to_string, which commonly pads to six decimals,
            // as in 0.500000 for 0.5.
            return CompositeFormat("{0}", {floatParameter});
        case ParamTypeEnum::transformParam: {
            // A transform that is unset or no longer alive gives empty text.
            const engine::Transform* t = transformParameter.get();
            return t != nullptr ? std::string(t->logName()) : std::string();
        }
        case ParamTypeEnum::vector3Param:
            // One decimal per component: (1, 2.5, 0) becomes "(1.0, 2.5, 0.0)".
            return CompositeFormat("({0:F1}, {1:F1}, {2:F1})",
                                   {vector3Parameter.x, vector3Parameter.y, vector3Parameter.z});
        default:
            return {};
    }
}

const char* TarnEventParam::KindName(ParamTypeEnum kind) {
    switch (kind) {
        case ParamTypeEnum::boolParam:
            return "boolParam";
        case ParamTypeEnum::intParam:
            return "intParam";
        case ParamTypeEnum::stringParam:
            return "stringParam";
        case ParamTypeEnum::floatParam:
            return "floatParam";
        case ParamTypeEnum::objectParam:
            return "objectParam";
        case ParamTypeEnum::transformParam:
            return "transformParam";
        case ParamTypeEnum::vector3Param:
            return "vector3Param";
        case ParamTypeEnum::unhandledParam:
            return "unhandledParam";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind lacks its case.
    return "unhandledParam";
}

namespace {
// A single space stands for a behaviour that is unset or gone, so describing an event never
// depends on its ends being alive.
std::string ObjectNameOr(const engine::Ref<TarnBehaviour>& behaviour) {
    const TarnBehaviour* b = behaviour.get();
    return b != nullptr ? b->sceneObject().name() : std::string(" ");
}
}  // namespace

// With an int 3 and a bool true as parameters the text ends in "Parameters: (intParam = 3),
// (boolParam = True)"; without parameters it ends right after "Parameters: ".
std::string TarnEvent::ToString() const {
    std::string text = "SenderMethod: " + SenderMethod + " | Sender: " + ObjectNameOr(Sender) +
                       " | Receiver: " + ObjectNameOr(Receiver) + " | ReceiverMethod: " + ReceiverMethod +
                       " | Parameters: ";
    for (std::size_t i = 0; i < Parameters.size(); ++i) {
        if (i > 0) text += ", ";
        const TarnEventParam& p = Parameters[i];
        text += "(";
        text += TarnEventParam::KindName(p.ParamType);
        text += " = " + p.CurrentParamText() + ")";
    }
    return text;
}

// ---- TarnBehaviour's event tables ----

void TarnBehaviour::EnsureEvents() {
    // The tables are made on first use and tested separately, so repeated calls keep what is
    // already subscribed.
    if (!EventPool) EventPool = std::make_unique<EventTable>();
    if (!PermanentEvents) PermanentEvents = std::make_unique<EventTable>();
}

void TarnBehaviour::SubscribeEvent(const std::string& name, TarnEvent current, bool isPermanent) {
    EnsureEvents();
    EventTable& table = isPermanent ? *PermanentEvents : *EventPool;
    // The first event under a name creates its list. Duplicates are kept, so an event subscribed
    // twice is passed on twice.
    table[name].push_back(std::move(current));
}

void TarnBehaviour::InvokeIfExists(const std::string& name) {
    EnsureEvents();
    for (EventTable* table : {EventPool.get(), PermanentEvents.get()}) {
        // Looked up with find, because operator[] would add an empty list for each unknown name.
        const auto found = table->find(name);
        if (found == table->end()) continue;
        // The loop walks the stored list itself, so Invoke must not subscribe to the same name in
        // the same table: growing the list could invalidate the iteration.
        for (const TarnEvent& e : found->second) TarnEventHandler::Invoke(e);
    }
}

}  // namespace bix
