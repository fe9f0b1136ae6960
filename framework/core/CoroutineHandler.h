#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/Event.h"
#include "engine/core/FrameClock.h"
#include "engine/scene/Routine.h"
#include "framework/core/TarnSingleton.h"

namespace bix {

class CoroutineHandler;

// Named calls kept in ascending order of their remaining delay, waited for by one routine on the
// handler that runs until the first call is due. This one runs on real time.
class BaseInvoker {
public:
    struct InvokeItem {
        std::function<void()> Method;
        float Delay = 0.0f;  // seconds still to wait, as of invokeStart
        std::string Name;
    };

    // The delays are measured on the clock of the handler's world.
    explicit BaseInvoker(CoroutineHandler* handler);
    virtual ~BaseInvoker() = default;

    float invokeStart = 0.0f;
    std::vector<InvokeItem> MethodList;
    CoroutineHandler* Handler;
    engine::RoutineHandle currentCoroutine;

    // The clock the delays are measured on: real time since start-up.
    virtual float currentTime() const;

    // Inserts after the calls with the same or a smaller delay; the wait restarts when the call
    // becomes the first one.
    void Add(std::function<void()> action, float delay, std::string name);
    // Removes every call of that name, then restarts the wait.
    void CancelMethod(std::string_view name);
    // Brings the delays up to date and restarts the wait for the first call.
    void Refresh();
    // Seconds left for the first call of that name; 0 when there is none.
    float GetMethodDelta(std::string_view uUID) const;

protected:
    // The time of this frame on the invoker's clock.
    virtual float frameTime() const;

    const engine::FrameClock& _clock;

private:
    engine::Routine InvokeEnumerator(float delay);
    void DelayFixer();
    void InvokeFinished();
};

// Delayed calls on scaled game time.
class ScaledInvoker : public BaseInvoker {
public:
    using BaseInvoker::BaseInvoker;
    float currentTime() const override;

protected:
    float frameTime() const override;
};

class UnScaledInvoker : public BaseInvoker {
public:
    using BaseInvoker::BaseInvoker;
};

// The delayed-call service and host of routines that belong to no screen or view; it turns the
// engine's application notices into static events for plain classes.
class CoroutineHandler : public TarnSingleton<CoroutineHandler> {
public:
    static constexpr TarnSingletonAttribute SingletonAttribute{false, true, false, ""};

    static inline Event<> OnLevelWasLoadedEvent;
    static inline Event<> OnApplicationQuitEvent;
    static inline Event<bool> OnApplicationPauseEvent;
    static inline Event<> OnStart;

    std::unique_ptr<UnScaledInvoker> m_UnScaledInvoker;
    std::unique_ptr<ScaledInvoker> m_ScaledInvoker;

    static void Initialize() { Init(); }

    // Calls action after delay seconds of real time (unscaled) or of game time.
    static void Invoke(std::function<void()> action, float delay, std::string name = "", bool unscaled = true);
    // Removes the pending calls of that name from both clocks; an empty name cancels nothing.
    static void CancelMethodInvoke(std::string_view name);

    static engine::RoutineHandle WaitForSeconds(float time, bool ignoreTimeScale);
    // Not started: a routine that ends when time has passed or clickAction(true) holds.
    static engine::Routine WaitForSecondsOrClick(float time, bool ignoreTimeScale,
                                                 std::function<bool(bool)> clickAction);
    // The same with the built-in click test: the primary mouse button or the Return key went down.
    static engine::Routine WaitForSecondsOrClick(float time, bool ignoreTimeScale);
    // Starts a routine that ends in the first frame with a click.
    static engine::RoutineHandle WaitForClick();
    // Waits while waitPredicate(true) holds, then calls onFinishAction when there is one.
    static engine::RoutineHandle WaitForAction(std::function<bool(bool)> waitPredicate,
                                               std::function<void()> onFinishAction);
    // Reports message as an error one second from now, outside the caller's stack.
    static void ThrowException(std::string message);

    // After every scene load (any scene, any mode): the waits restart with the remaining delays,
    // then the event.
    void OnSceneLoaded();

    void TarnAwake() override;
    void OnSingletonInitComplete() override;

    // Forgets the instance and every subscriber (for tests).
    static void ResetForTests();

protected:
    void Start() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    int _sceneLoadedListener = 0;
};

}  // namespace bix
