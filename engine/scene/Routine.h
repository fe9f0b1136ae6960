#pragma once

// Resumable per-frame routines (C++20 coroutines) hosted by a Script.
//
//   Routine blink(Script& self) { for (;;) { toggle(); co_await NextFrame{}; } }
//   RoutineHandle h = startRoutine(blink(*this));
//
// Starting runs the body up to its first wait. Waits: NextFrame{} (resumes in the routine pass of
// the next frame), EndOfFrame{} (after rendering, same frame), a RoutineHandle (until that routine
// ends), a Routine value (started on the same host, then waited for), a Waitable (until done()).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/core/Waitable.h"

namespace engine {

class RoutineScheduler;
struct RoutineRecord;

// Names a started routine; empty once it has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* scheduler, std::uint32_t slot, std::uint32_t generation)
        : _scheduler(scheduler), _slot(slot), _generation(generation) {}
    RoutineScheduler* _scheduler = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineRecord* record = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames come from a pool of recycled blocks, so routines started once warm (a fade on
        // each show, a blink) allocate nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(_handle); }
    // Hands the coroutine over (the scheduler takes it).
    Handle release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct RoutineAwaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return !target.running(); }
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NestedRoutineAwaiter {
    Routine routine;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitableAwaiter {
    const Waitable* target;
    std::shared_ptr<const Waitable> keep;
    bool await_ready() const { return target == nullptr || target->done(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline RoutineAwaiter operator co_await(RoutineHandle target) { return {target}; }
inline NestedRoutineAwaiter operator co_await(Routine&& routine) { return {std::move(routine), {}}; }
inline WaitableAwaiter operator co_await(const Waitable& target) { return {&target, nullptr}; }
template <class T>
WaitableAwaiter operator co_await(std::shared_ptr<T> target) requires std::is_base_of_v<Waitable, T> {
    const Waitable* raw = target.get();
    return {raw, std::move(target)};
}

}  // namespace engine
