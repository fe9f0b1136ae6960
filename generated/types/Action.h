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
      : call_(std::move(call)), ownerType_(std::move(ownerType)), method_(std::move(method)) {}

  explicit operator bool() const { return static_cast<bool>(call_); }
  // Runs the action; an empty action does nothing.
  void operator()() const {
    if (call_) call_();
  }
  const std::string& ownerType() const { return ownerType_; }
  const std::string& method() const { return method_; }

 private:
  std::function<void()> call_;
  std::string ownerType_;
  std::string method_;
};

}  // namespace bix
