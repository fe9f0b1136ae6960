#include "framework/core/AndroidInput.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace bix {

void AndroidInputChecker::OnCallback(int, float) { Logic(); }

// Logic is class-level, so it reads the running engine's input.
void AndroidInputChecker::Logic() {
    if (engine::InputState::current().keyDown(engine::Key::Escape) && !OnBackButtonPressed.empty()) {
        OnBackButtonPressed();
    }
}

void AndroidInputChecker::onSwitchOn() {
    OnUpdateToken.Cancel();
    OnUpdateToken = CallbackManager::OnUpdatePersistent(this, MID_ON_UPDATE, true, CallbackManager::RUNNER_TYPE_UPDATE);
}

void AndroidInputProxy::InitializePlugin() {
    // A class-level start operation: the watcher goes into the running engine's world.
    engine::World& world = *engine::World::current();
    engine::SceneObject& object = world.create("AndroidInputChecker");
    world.keepAcrossSceneLoads(object);
    object.add<AndroidInputChecker>();
}

}  // namespace bix
