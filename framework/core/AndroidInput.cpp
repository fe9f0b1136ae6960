#include "framework/core/AndroidInput.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace bix {

void AndroidInputChecker::OnCallback(int, float) { Logic(); }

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
    engine::World& world = *engine::World::current();
    engine::SceneObject& object = world.create("AndroidInputChecker");
    world.keepAcrossSceneLoads(object);
    object.add<AndroidInputChecker>();
}

}  // namespace bix
