#include "framework/core/CallbackManagerBehaviour.h"

#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace bix {

namespace {
// The engine's clock as the scheduler reads it; the frame number is read live. CallbackManager is a
// static class (its passes and CurrentFrame are class-level), so this reads the running engine's clock.
class EngineFrameClock final : public IFrameClock {
public:
    int FrameCount() const override { return static_cast<int>(engine::FrameClock::current().frame()); }
    float DeltaTime() const override { return engine::FrameClock::current().delta(); }
    float UnscaledDeltaTime() const override { return engine::FrameClock::current().unscaledDelta(); }
};

const EngineFrameClock s_EngineClock;

// A receiver's failure is logged with the driver object, and the pass goes on. A receiver that
// fails alike at every frame is logged once, its repeats counted, as the world's hooks are.
void ReportToEngineLog(std::exception_ptr error) {
    const engine::EngineObject* context = CallbackManagerBehaviour::s_Instance.get();
    engine::World* world = engine::World::current();
    const auto report = [&](engine::LogLevel level, std::string_view message) {
        if (world != nullptr)
            world->reportFailure(level, message, context);
        else
            engine::Log::write(level, message, context);
    };
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report(engine::LogLevel::Exception, e.what());
    } catch (...) {
        report(engine::LogLevel::Error, "A scheduled callback threw an unknown exception");
    }
}
}  // namespace

void CallbackManagerBehaviour::Initialize() {
    CallbackManager::SetClock(&s_EngineClock);
    CallbackManager::SetErrorReporter(&ReportToEngineLog);
    if (HasInstance) return;
    HasInstance = true;
    // A class-level start operation: the driver goes into the running engine's world.
    engine::World& world = *engine::World::current();
    engine::SceneObject& object = world.create("CallbackManager");
    s_Instance = &object.add<CallbackManagerBehaviour>();
    world.keepAcrossSceneLoads(object);
}

void CallbackManagerBehaviour::DestroyInstance() {
    if (!HasInstance) return;
    HasInstance = false;
    if (CallbackManagerBehaviour* driver = s_Instance.get()) driver->world().destroyNow(*driver);
    s_Instance.reset();
}

}  // namespace bix
