#pragma once
// An action without arguments, as components hold them (a dialog button, an event trigger).
// It carries the type and method names of what it is bound to, for its text form.

#include <functional>
#include <string>
#include <utility>

namespace bix {

class Action {
public:
    Action() = default;
    Action(std::function<void()> call, std::string ownerType = {}, std::string method = {})
        : _call(std::move(call)), _ownerType(std::move(ownerType)), _method(std::move(method)) {}

    explicit operator bool() const { return static_cast<bool>(_call); }
    // Runs the action; an empty action does nothing.
    void operator()() const {
        if (_call) _call();
    }
    const std::string& ownerType() const { return _ownerType; }
    const std::string& method() const { return _method; }

private:
    std::function<void()> _call;
    std::string _ownerType;
    std::string _method;
};

}  // namespace bix
