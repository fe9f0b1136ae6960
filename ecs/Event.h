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

// A multicast event. Subscribers are called in subscription order. A raise walks the list as it
// was when the raise began (or when the list was captured for a later raise): changing the
// subscriptions while a raise or a capture is in progress copies the list, so the change reaches
// the next raise only (a lone subscriber owning nothing in the list is called without a capture,
// as nothing of the list is read after its call). Otherwise the list is one plain array changed in
// place; raising and capturing allocate nothing.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

public:
    using Call = void (*)(void* target, Args... args);

private:
    struct Handler {
        HandlerId id;
        Call call;
        void* target;
        std::shared_ptr<Fn> callable;  // set for a bare callable only
    };
    struct List {
        int captures = 0;
        bool detached = false;  // the event has moved on; the last capture frees the list
        std::vector<Handler> items;
    };

public:
    // The subscribers of one raise, taken now and called later (or dropped) exactly once.
    class Capture {
    public:
        Capture() = default;
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        Capture(Capture&& other) noexcept : _list(std::exchange(other._list, nullptr)) {}
        Capture& operator=(Capture&& other) noexcept {
            if (this != &other) {
                Drop();
                _list = std::exchange(other._list, nullptr);
            }
            return *this;
        }
        ~Capture() { Drop(); }
        explicit operator bool() const noexcept { return _list != nullptr; }

        // Calls the captured subscribers and drops the capture (also when one of them throws).
        void Invoke(Args... args) {
            List* list = _list;
            if (!list) return;
            struct Done {
                Capture& capture;
                ~Done() { capture.Drop(); }
            } done{*this};
            // The items do not change while captured: a change copies the list first.
            for (const Handler *h = list->items.data(), *end = h + list->items.size(); h != end; ++h)
                h->call(h->target, args...);
        }
        void Drop() noexcept {
            if (_list) Event::Release(std::exchange(_list, nullptr));
        }

    private:
        friend class Event;
        explicit Capture(List* list) noexcept : _list(list) { ++list->captures; }
        List* _list = nullptr;
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { Abandon(); }

    void Add(HandlerId id, Fn fn) {
        auto callable = std::make_shared<Fn>(std::move(fn));
        Fn* target = callable.get();
        Writable().items.push_back(Handler{id, &CallCallable, target, std::move(callable)});
        ++_count;
    }

    // Subscribes a callable; the returned id unsubscribes it.
    HandlerId Add(Fn fn) {
        HandlerId id{&detail::callableTarget, detail::NextCallableTag()};
        Add(id, std::move(fn));
        return id;
    }

    // Subscribes a member function of an object: event.Add<&Listener::OnAdded>(&listener). The
    // call goes straight to the method, with no callable wrapper in between.
    template <auto Method, class T>
    void Add(T* target) {
        Writable().items.push_back(Handler{Id<Method>(target), &CallMethod<Method, T>, target, nullptr});
        ++_count;
    }

    // Removes the last subscription with that identity; nothing when there is none.
    void Remove(HandlerId id) {
        if (!_list) return;
        for (auto i = _list->items.size(); i-- > 0;) {
            if (_list->items[i].id == id) {
                auto& items = Writable().items;
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                --_count;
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

    void Clear() noexcept {
        if (!_list) return;
        if (_list->captures > 0)
            Abandon();
        else
            _list->items.clear();
        _count = 0;
    }
    bool empty() const noexcept { return _count == 0; }
    std::size_t size() const noexcept { return _count; }
    // Room for that many subscriptions, so that subscribing up to them allocates nothing.
    void Reserve(std::size_t subscriptions) {
        if (!_list || _list->items.capacity() < subscriptions) Writable().items.reserve(subscriptions);
    }

    // The subscribers as they are now, for a raise later; nothing when there are none.
    Capture capture() const noexcept { return empty() ? Capture() : Capture(_list); }

    void operator()(Args... args) const {
        if (!empty()) Raise(args...);
    }

    // Subscribes a plain function called with the target; the id unsubscribes it.
    void Add(HandlerId id, Call call, void* target) {
        Writable().items.push_back(Handler{id, call, target, nullptr});
        ++_count;
    }

private:
    [[gnu::noinline]] void Raise(Args... args) const {
        // A lone subscriber that owns nothing in the list is called straight: nothing of the list
        // is read after the call, so whatever the call does to the subscriptions reaches the next
        // raise only, as with a capture.
        const Handler& only = _list->items.front();
        if (_count == 1 && !only.callable) return only.call(only.target, args...);
        RaiseCaptured(args...);
    }
    [[gnu::noinline]] void RaiseCaptured(Args... args) const { Capture(_list).Invoke(args...); }
    static void CallCallable(void* target, Args... args) { (*static_cast<Fn*>(target))(args...); }
    template <auto Method, class T>
    static void CallMethod(void* target, Args... args) {
        (static_cast<T*>(target)->*Method)(args...);
    }

    static void Release(List* list) noexcept {
        if (--list->captures == 0 && list->detached) delete list;
    }

    // The list to change: copied first when a raise or a capture holds it.
    List& Writable() {
        if (!_list) {
            _list = new List;
        } else if (_list->captures > 0) {
            auto copy = std::make_unique<List>();
            copy->items = _list->items;
            _list->detached = true;
            _list = copy.release();
        }
        return *_list;
    }

    // Lets go of the list: freed now, or by its last capture.
    void Abandon() noexcept {
        if (!_list) return;
        if (_list->captures > 0)
            _list->detached = true;
        else
            delete _list;
        _list = nullptr;
    }

    List* _list = nullptr;
    std::uint32_t _count = 0;  // the subscriptions in _list, read by every raise
};

}  // namespace bix
