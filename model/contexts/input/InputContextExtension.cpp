/*
 * Builds scene-change requests on the Input context: each factory picks a scene and an index and
 * hands them to one helper, which creates the entity.
 */
#include "model/contexts/input/InputContextExtension.h"

#include "ecs/MorvelException.h"
#include "generated/Contexts.h"

namespace bix {

namespace {

InputEntity* Request(InputContext& context, Scenes scene, int index) {
    InputEntity* entity = context.CreateEntity();
    entity->AddChangeScene(scene, index);
    return entity;
}

}  // namespace

InputEntity* InputContextExtension::CreateChangeToMapInput(InputContext& context, int mapID) {
    return Request(context, Scenes::Game, mapID);
}

InputEntity* InputContextExtension::CreateChangeToMainMenuInput(InputContext& context) {
    // No level is given here; of these factories, only those for Game pass a level number.
    return Request(context, Scenes::Menu, ChangeSceneComponent::UNINITIALIZED_INDEX);
}

InputEntity* InputContextExtension::CreateChangeToLoadingInput(InputContext& context) {
    return Request(context, Scenes::Loading, ChangeSceneComponent::UNINITIALIZED_INDEX);
}

InputEntity* InputContextExtension::CreateRestartMapInput(Contexts& contexts) {
    const ActiveSceneComponent* active = contexts.meta().activeScene();
    // Checked before an entity is created, so a failed restart leaves no request behind.
    if (active == nullptr) {
        throw MorvelException("Cannot restart the map: there is no active scene!",
                              "Restart a map only while a level is the active scene.");
    }
    // With level 3 active, this asks for Game with index 3.
    return Request(contexts.input(), Scenes::Game, active->Index);
}

}  // namespace bix
