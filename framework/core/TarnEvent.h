#pragma once

#include <any>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/scene/Transform.h"

namespace bix {

class TarnBehaviour;

// One typed argument of a behaviour event.
class TarnEventParam {
public:
    enum class ParamTypeEnum {
        boolParam = 0,
        intParam = 1,
        stringParam = 2,
        floatParam = 3,
        objectParam = 4,
        transformParam = 5,
        vector3Param = 6,
        unhandledParam = 7
    };

    ParamTypeEnum ParamType = ParamTypeEnum::boolParam;

    TarnEventParam() = default;

    // A parameter for an argument of type P, holding its zero value; an unsupported P gives
    // unhandledParam.
    template <typename P>
    static TarnEventParam ForParameter() {
        TarnEventParam param;
        param.ParamType = KindOf<P>();
        return param;
    }

    // The same, holding defValue.
    template <typename P>
    static TarnEventParam ForParameter(const P& defValue) {
        TarnEventParam param = ForParameter<P>();
        if constexpr (std::is_same_v<P, bool>)
            param.boolParameter = defValue;
        else if constexpr (std::is_same_v<P, int>)
            param.intParameter = defValue;
        else if constexpr (std::is_convertible_v<const P&, std::string>)
            param.stringParameter = defValue;
        else if constexpr (std::is_same_v<P, float>)
            param.floatParameter = defValue;
        else if constexpr (std::is_same_v<P, engine::Ref<engine::Transform>>)
            param.transformParameter = defValue;
        else if constexpr (std::is_same_v<P, engine::Vec3>)
            param.vector3Parameter = defValue;
        return param;
    }

    bool BoolParameter() const { return boolParameter; }
    int IntParameter() const { return intParameter; }
    const std::string& StringParameter() const { return stringParameter; }
    float FloatParameter() const { return floatParameter; }
    const engine::Ref<engine::Transform>& TransformParameter() const { return transformParameter; }
    engine::Vec3 Vector3Parameter() const { return vector3Parameter; }

    // Each setter stores the value and makes its kind the current one.
    void BoolParameter(bool value);
    void IntParameter(int value);
    void StringParameter(std::string value);
    void FloatParameter(float value);
    void TransformParameter(engine::Ref<engine::Transform> value);
    void Vector3Parameter(engine::Vec3 value);

    // The value of the current kind; empty for objectParam and unhandledParam.
    std::any GetCurrentParam() const;
    // The text form of the current value; empty when there is none.
    std::string CurrentParamText() const;

    static const char* KindName(ParamTypeEnum kind);

private:
    template <typename P>
    static ParamTypeEnum KindOf() {
        if constexpr (std::is_same_v<P, int>)
            return ParamTypeEnum::intParam;
        else if constexpr (std::is_convertible_v<const P&, std::string>)
            return ParamTypeEnum::stringParam;
        else if constexpr (std::is_same_v<P, float>)
            return ParamTypeEnum::floatParam;
        else if constexpr (std::is_same_v<P, bool>)
            return ParamTypeEnum::boolParam;
        else if constexpr (std::is_same_v<P, engine::Ref<engine::Transform>>)
            return ParamTypeEnum::transformParam;
        else if constexpr (std::is_same_v<P, engine::Vec3>)
            return ParamTypeEnum::vector3Param;
        else
            return ParamTypeEnum::unhandledParam;
    }

    bool boolParameter = false;
    int intParameter = 0;
    std::string stringParameter;
    float floatParameter = 0.0f;
    engine::Ref<engine::Transform> transformParameter;
    engine::Vec3 vector3Parameter;
};

// A stored description of a call from one behaviour to another.
class TarnEvent {
public:
    std::string SenderMethod;
    engine::Ref<TarnBehaviour> Sender;
    engine::Ref<TarnBehaviour> Receiver;
    std::string ReceiverMethod;
    std::vector<TarnEventParam> Parameters;

    std::string ToString() const;
};

// Where raised behaviour events go; nothing is dispatched.
class TarnEventHandler {
public:
    static void Invoke(const TarnEvent&) {}
};

}  // namespace bix
