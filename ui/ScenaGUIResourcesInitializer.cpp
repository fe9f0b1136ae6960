/*
 * Turns the canvas templates held by the asset resolver into live screens in one synchronous pass.
 * Each spawned object is registered, answers its widget requests and has its parts initialised
 * before the next template is spawned. One widget list travels through all of them, while the
 * lists of found parts are refilled per screen.
 */
#include "ui/ScenaGUIResourcesInitializer.h"

#include <vector>

#include "data/AssetResolver.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace bix {

void ScenaGUIResourcesInitializer::Initialize(Contexts& contexts, const std::function<void()>& onLoadComplete) {
    // Class-level and given only the contexts: the screens go into the running engine's world.
    engine::World& world = *engine::World::current();
    // Not cleared inside the loop, unlike the two lists below, so whatever one screen's requests
    // leave in it is there for the next.
    std::vector<engine::SceneObject*> widgets;
    std::vector<IRequestWidgets*> requests;
    std::vector<IGUIInitialize*> parts;
    for (const engine::AssetRef<engine::ObjectTemplate>& canvas : AssetResolver::Instance()->Canvases) {
        if (!canvas) continue;
        engine::SceneObject* made = world.spawn(*canvas);
        if (made == nullptr) continue;
        auto* registration = made->find<IRegisterToCanvas>();
        if (registration == nullptr) {
            engine::Log::error("Missing canvas registration for gui: " + made->name(), made);
            continue;
        }
        registration->RegisterToCanvas();
        requests.clear();
        made->findAllInTree<IRequestWidgets>(requests, true);
        for (IRequestWidgets* request : requests) request->OnWidgetsRequested(widgets);
        parts.clear();
        made->findAllInTree<IGUIInitialize>(parts, true);
        for (IGUIInitialize* part : parts) part->Initialize(contexts);
    }
    // Runs even if no template produced a screen; an empty function is allowed.
    if (onLoadComplete) onLoadComplete();
}

}  // namespace bix
