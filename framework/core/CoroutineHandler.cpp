/*
 * Runs delayed calls and frame-based waits through one singleton handler. Invoke hands a call to
 * one of two invokers, on real or on scaled time, and an invoker waits only for its first pending
 * call. When that wait ends, InvokeFinished makes the call and Refresh starts the wait for the
 * next one. The stored delays count from invokeStart, so the two have to change together.
 * OnSingletonInitComplete must have run before Invoke or CancelMethodInvoke, as both dereference
 * the invokers it creates.
 */
#include "framework/core/CoroutineHandler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneDirector.h"

namespace bix {

// ---- BaseInvoker ----

BaseInvoker::BaseInvoker(CoroutineHandler* handler) : Handler(handler), _clock(handler->world().clock()) {}

float BaseInvoker::currentTime() const { return static_cast<float>(_clock.realSinceBoot()); }

float BaseInvoker::frameTime() const { return _clock.unscaledDelta(); }

float ScaledInvoker::currentTime() const { return static_cast<float>(_clock.time()); }

float ScaledInvoker::frameTime() const { return _clock.delta(); }

// Callers must set invokeStart to the current time right after this, or the same elapsed time is
// taken off twice. With 3 seconds gone, delays of 2 and 5 become 0 and 2, and the list stays in
// order.
void BaseInvoker::DelayFixer() {
    const float elapsed = currentTime() - invokeStart;
    for (InvokeItem& item : MethodList) item.Delay = std::max(0.0f, item.Delay - elapsed);
}

void BaseInvoker::Add(std::function<void()> action, float delay, std::string name) {
    // The old delays are brought up to date first, since the new one counts from now and is
    // compared with them.
    DelayFixer();
    invokeStart = currentTime();
    const bool wasEmpty = MethodList.empty();
    const auto at = std::find_if(MethodList.begin(), MethodList.end(),
                                 [delay](const InvokeItem& item) { return item.Delay > delay; });
    // Read before the insert, which can invalidate the iterator.
    const bool atFront = at == MethodList.begin();
    MethodList.insert(at, InvokeItem{std::move(action), delay, std::move(name)});
    if (wasEmpty || atFront) Refresh();
}

void BaseInvoker::CancelMethod(std::string_view name) {
    std::erase_if(MethodList, [name](const InvokeItem& item) { return item.Name == name; });
    // The running wait may belong to a removed call; left alone, it would end on a later call too
    // early or on an empty list.
    Refresh();
}

void BaseInvoker::Refresh() {
    if (currentCoroutine) Handler->stopRoutine(currentCoroutine);
    DelayFixer();
    invokeStart = currentTime();
    if (!MethodList.empty()) currentCoroutine = Handler->startRoutine(InvokeEnumerator(MethodList.front().Delay));
}

float BaseInvoker::GetMethodDelta(std::string_view uUID) const {
    for (const InvokeItem& item : MethodList) {
        if (item.Name == uUID) return item.Delay - (currentTime() - invokeStart);
    }
    return 0.0f;
}

// Adds up frame times instead of reading the clock, so frames with a time of zero hold the call
// back. A delay of 0 goes to InvokeFinished without waiting a frame.
engine::Routine BaseInvoker::InvokeEnumerator(float delay) {
    float t = 0.0f;
    while (t < delay) {
        t += frameTime();
        co_await engine::NextFrame{};
    }
    InvokeFinished();
}

// A call that throws is reported and the remaining calls go on waiting: otherwise one failing call
// would leave every later call of this invoker without a running wait.
void BaseInvoker::InvokeFinished() {
    // The item leaves the list before its call runs, because the call may itself add or cancel
    // calls and so change MethodList. The list must not be empty here.
    InvokeItem item = std::move(MethodList.front());
    MethodList.erase(MethodList.begin());
    try {
        item.Method();
    } catch (const std::exception& error) {
        engine::Log::exception(error, Handler);
    } catch (...) {
        engine::Log::error("A delayed call threw an unknown exception", Handler);
    }
    if (!MethodList.empty()) Refresh();
}

// ---- CoroutineHandler ----

void CoroutineHandler::TarnAwake() {
    TarnSingleton<CoroutineHandler>::TarnAwake();
    _sceneLoadedListener =
        world().scenes().addLoadedListener([this](engine::Scene&, engine::SceneLoad) { OnSceneLoaded(); });
}

void CoroutineHandler::OnDestroy() {
    // The listener captures this, so it has to be removed before the object goes away; 0 means
    // that none is registered.
    if (_sceneLoadedListener != 0) world().scenes().removeLoadedListener(_sceneLoadedListener);
    _sceneLoadedListener = 0;
    TarnSingleton<CoroutineHandler>::OnDestroy();
}

void CoroutineHandler::OnSingletonInitComplete() {
    TarnSingleton<CoroutineHandler>::OnSingletonInitComplete();
    CoroutineHandler* handler = Instance();
    m_UnScaledInvoker = std::make_unique<UnScaledInvoker>(handler);
    m_ScaledInvoker = std::make_unique<ScaledInvoker>(handler);
}

void CoroutineHandler::OnSceneLoaded() {
    // The invokers are null until OnSingletonInitComplete has run, and a scene may load before
    // that.
    if (m_UnScaledInvoker) m_UnScaledInvoker->Refresh();
    if (m_ScaledInvoker) m_ScaledInvoker->Refresh();
    OnLevelWasLoadedEvent();
}

void CoroutineHandler::Start() {
    TarnSingleton<CoroutineHandler>::Start();
    OnStart();
}

void CoroutineHandler::OnApplicationPause(bool paused) {
    TarnSingleton<CoroutineHandler>::OnApplicationPause(paused);
    OnApplicationPauseEvent(paused);
}

void CoroutineHandler::OnApplicationQuit() {
    TarnSingleton<CoroutineHandler>::OnApplicationQuit();
    OnApplicationQuitEvent();
}

void CoroutineHandler::Invoke(std::function<void()> action, float delay, std::string name, bool unscaled) {
    CoroutineHandler& handler = *Instance();
    BaseInvoker& invoker = unscaled ? static_cast<BaseInvoker&>(*handler.m_UnScaledInvoker)
                                    : static_cast<BaseInvoker&>(*handler.m_ScaledInvoker);
    invoker.Add(std::move(action), delay, std::move(name));
}

void CoroutineHandler::CancelMethodInvoke(std::string_view name) {
    // CancelMethod has no such test and would remove every call stored with an empty name.
    if (name.empty()) return;
    CoroutineHandler& handler = *Instance();
    handler.m_UnScaledInvoker->CancelMethod(name);
    handler.m_ScaledInvoker->CancelMethod(name);
}

namespace {
float FrameTime(const engine::FrameClock& clock, bool ignoreTimeScale) {
    return ignoreTimeScale ? clock.unscaledDelta() : clock.delta();
}

// The clock is held by reference across frames, so it must outlive the routine. A time of 0 ends
// it without waiting a frame.
engine::Routine SecondsWait(const engine::FrameClock& clock, float time, bool ignoreTimeScale) {
    for (float t = 0.0f; t < time; t += FrameTime(clock, ignoreTimeScale)) co_await engine::NextFrame{};
}

// WaitForSecondsOrClick is class-level and returns the routine without a host, so the wait reads
// the running engine's clock.
engine::Routine SecondsOrClickWait(float time, bool ignoreTimeScale, std::function<bool(bool)> clickAction) {
    // clickAction is asked before the first wait too, so a click in the starting frame ends the
    // routine at once.
    for (float t = 0.0f; t < time && !clickAction(true);
         t += FrameTime(engine::FrameClock::current(), ignoreTimeScale)) {
        co_await engine::NextFrame{};
    }
}

// The built-in click test of the class-level waits: the running engine's input, which the world
// of a scene behaviour does not hold.
bool Clicked(bool) {
    const engine::InputState& input = engine::InputState::current();
    return input.mouseDown(0) || input.keyDown(engine::Key::Return);
}

// The predicate is tested before any wait, so one that is false at the start leads straight to
// onFinishAction.
engine::Routine ConditionWait(std::function<bool(bool)> waitPredicate, std::function<void()> onFinishAction) {
    while (waitPredicate(true)) co_await engine::NextFrame{};
    if (onFinishAction) onFinishAction();
}
}  // namespace

engine::RoutineHandle CoroutineHandler::WaitForSeconds(float time, bool ignoreTimeScale) {
    CoroutineHandler* handler = Instance();
    return handler->startRoutine(SecondsWait(handler->world().clock(), time, ignoreTimeScale));
}

engine::Routine CoroutineHandler::WaitForSecondsOrClick(float time, bool ignoreTimeScale,
                                                        std::function<bool(bool)> clickAction) {
    return SecondsOrClickWait(time, ignoreTimeScale, std::move(clickAction));
}

engine::Routine CoroutineHandler::WaitForSecondsOrClick(float time, bool ignoreTimeScale) {
    return SecondsOrClickWait(time, ignoreTimeScale, &Clicked);
}

engine::RoutineHandle CoroutineHandler::WaitForClick() {
    // ConditionWait goes on while its predicate holds, so the click test is negated.
    return Instance()->startRoutine(ConditionWait([](bool) { return !Clicked(true); }, nullptr));
}

engine::RoutineHandle CoroutineHandler::WaitForAction(std::function<bool(bool)> waitPredicate,
                                                      std::function<void()> onFinishAction) {
    return Instance()->startRoutine(ConditionWait(std::move(waitPredicate), std::move(onFinishAction)));
}

void CoroutineHandler::ThrowException(std::string message) {
    const std::runtime_error error(message);
    // The throw happens inside InvokeFinished, which catches and logs it, so the invoker's later
    // calls still run.
    Invoke([error] { throw error; }, 1.0f);
}

void CoroutineHandler::ResetForTests() {
    TarnSingleton<CoroutineHandler>::ResetForTests();
    // The events are static and outlive the instance, so without this the subscribers of one test
    // would be called in the next.
    OnLevelWasLoadedEvent.Clear();
    OnApplicationQuitEvent.Clear();
    OnApplicationPauseEvent.Clear();
    OnStart.Clear();
}

}  // namespace bix
