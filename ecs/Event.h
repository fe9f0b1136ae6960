#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bix {

// Identity of one subscription, used to unsubscribe: the subscribing object and a tag for the
// method (or a number handed out for a bare callable).
struct HandlerId {
    const void* target = nullptr;
    std::uintptr_t tag = 0;
    bool operator==(const HandlerId&) const = default;
};

namespace detail {
template <auto Method>
inline constexpr char methodTag = 0;
inline constexpr char callableTarget = 0;
std::uintptr_t NextCallableTag() noexcept;
}  // namespace detail

// A multicast event. Subscribers are called in subscription order; raising walks the list as it was
// when the raise began, so subscribing or unsubscribing inside a handler affects the next raise
// only. Subscribing rebuilds the list (it allocates); raising allocates nothing.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    struct Handler {
        HandlerId id;
        Fn fn;
    };
    using Snapshot = std::shared_ptr<const std::vector<Handler>>;

    void Add(HandlerId id, Fn fn) {
        auto next = std::make_shared<std::vector<Handler>>();
        if (_handlers) {
            next->reserve(_handlers->size() + 1);
            *next = *_handlers;
        }
        next->push_back(Handler{id, std::move(fn)});
        _handlers = std::move(next);
    }

    // Subscribes a callable; the returned id unsubscribes it.
    HandlerId Add(Fn fn) {
        HandlerId id{&detail::callableTarget, detail::NextCallableTag()};
        Add(id, std::move(fn));
        return id;
    }

    // Subscribes a member function of an object: event.Add<&Listener::OnAdded>(&listener).
    template <auto Method, class T>
    void Add(T* target) {
        Add(Id<Method>(target), [target](Args... args) { (target->*Method)(args...); });
    }

    // Removes the last subscription with that identity; nothing when there is none.
    void Remove(HandlerId id) {
        if (!_handlers) return;
        for (auto i = _handlers->size(); i-- > 0;) {
            if ((*_handlers)[i].id == id) {
                auto next = std::make_shared<std::vector<Handler>>(*_handlers);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _handlers = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    template <auto Method, class T>
    void Remove(T* target) {
        Remove(Id<Method>(target));
    }

    template <auto Method, class T>
    static HandlerId Id(T* target) {
        return HandlerId{target, reinterpret_cast<std::uintptr_t>(&detail::methodTag<Method>)};
    }

    void Clear() noexcept { _handlers.reset(); }
    bool empty() const noexcept { return !_handlers; }
    std::size_t size() const noexcept { return _handlers ? _handlers->size() : 0; }

    // The subscribers as they are now, to be called later with Invoke.
    const Snapshot& snapshot() const noexcept { return _handlers; }

    static void Invoke(const Snapshot& handlers, Args... args) {
        if (!handlers) return;
        for (const Handler& h : *handlers) h.fn(args...);
    }

    void operator()(Args... args) const {
        if (!_handlers) return;
        Snapshot keep = _handlers;
        for (const Handler& h : *keep) h.fn(args...);
    }

private:
    Snapshot _handlers;
};

}  // namespace bix
