#pragma once

// A signal: bindings stored with the component (read from scene and template files) that call a
// named operation on an object through the type catalog, then listeners added at run time.
//
//   "clicked": { "bindings": [ { "target": {"obj": 3}, "method": "OnColorButton", "argument": 1, "int": 2 } ] }
//
// A binding's argument is none, a constant (int, float, bool, string) or the value the signal
// fires with ("argument": 6).

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"

namespace engine {

enum class BoundArgument { None = 0, Int = 1, Float = 2, Bool = 3, String = 4, Object = 5, Fired = 6 };

struct SignalBinding {
    Ref<SceneObject> target;
    std::string method;
    BoundArgument argument = BoundArgument::None;
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string stringValue;

    template <class V>
    void fields(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
        v("int", intValue);
        v("float", floatValue);
        v("bool", boolValue);
        v("string", stringValue);
    }

    // Calls the operation on every component of the target that has it; false (logged) when the
    // target is gone or none has it.
    template <class... A>
    bool invoke(const A&... fired) const {
        SceneObject* o = target.get();
        if (o == nullptr) {
            Log::warning("A signal binding to '" + method + "' has no target");
            return false;
        }
        CallArguments args;
        args.intValue = intValue;
        args.floatValue = floatValue;
        args.boolValue = boolValue;
        args.stringValue = stringValue;
        if (argument == BoundArgument::Fired) (put(args, fired), ...);
        if (o->world().catalog().callNamed(*o, method, args) > 0) return true;
        Log::warning("No component of '" + o->name() + "' has the operation '" + method + "'", o);
        return false;
    }

private:
    template <class T>
    static void put(CallArguments& args, const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            args.boolValue = value;
        else if constexpr (std::is_integral_v<T>)
            args.intValue = static_cast<int>(value);
        else if constexpr (std::is_floating_point_v<T>)
            args.floatValue = static_cast<float>(value);
        else if constexpr (std::is_convertible_v<T, std::string>)
            args.stringValue = value;
    }
};

template <class... A>
class Signal {
public:
    using Listener = std::function<void(A...)>;

    std::vector<SignalBinding> bindings;

    template <class V>
    void fields(V& v) {
        v("bindings", bindings);
    }

    // Returns a handle for remove().
    int add(Listener listener) {
        _listeners.emplace_back(++_nextId, std::move(listener));
        return _nextId;
    }
    void remove(int handle) {
        for (auto& [id, l] : _listeners)
            if (id == handle) l = nullptr;
    }
    void removeAll() { _listeners.clear(); }
    int listenerCount() const {
        int n = 0;
        for (const auto& [id, l] : _listeners) n += l ? 1 : 0;
        return n;
    }

    // The stored bindings in order, then the listeners in the order added. Listeners added while
    // firing wait for the next time.
    void fire(A... args) const {
        for (const SignalBinding& b : bindings) b.invoke(args...);
        const std::size_t n = _listeners.size();
        for (std::size_t i = 0; i < n && i < _listeners.size(); ++i) {
            // A copy: the listener may add or remove listeners while it runs.
            const Listener l = _listeners[i].second;
            if (l) l(args...);
        }
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 0;
};

}  // namespace engine
