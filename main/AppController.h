#pragma once

// Start-up and the frame loop of the game. The engine runs RTInvoker::OnASL once the first scene
// has loaded; it starts the framework services in their marked order and then AppController, the
// one controller of the run, which builds the contexts and the system tree and steps the tree once
// per engine frame.

#include <memory>
#include <span>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "framework/core/Markers.h"
#include "generated/Contexts.h"
#include "main/Core.h"
#include "presentation/view/ScenaViewService.h"

namespace engine {
class Engine;
class TypeCatalog;
}  // namespace engine

namespace bix {

class RTInvoker {
public:
    // Registers OnBSL before and OnASL after the first scene with the engine's start hooks.
    static void Install(engine::Engine& engine);
    static void OnBSL() {}
    // The marked start operations, by ascending Order, ties in table order.
    static void OnASL();
    // The table OnASL walks, in that order.
    static std::span<const RuntimeInitializeMethod> Methods();
};

class AppController final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    static void AfterSceneLoad();
    // The controller, created (and initialised) on first use.
    static AppController& Instance();
    static void ChangeGameScene(Scenes selectedScene, int levelid);
    static void ChangeNonGameScene(Scenes selectedScene);
    static void SetTimeScale(float scale);

    void OnGUIInitialized() { setEnabled(true); }

    Contexts& contexts() const { return *_contexts; }
    Core& core() const { return *_core; }

    // Forgets the controller, the back-key handler and the shared contexts (tests only).
    static void ResetForTests();

protected:
    // The creation step: one controller only.
    void onWake() override;
    void onFrame() override;

private:
    void Initialize();

    static inline engine::Ref<AppController> s_instance;
    Contexts* _contexts = nullptr;
    ScenaViewService _viewService;
    std::unique_ptr<Core> _core;
};

// Asks for the scene it names when it is created, with the level index of a Map beside it.
class RequestSceneBehaviour final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    Scenes RequestedScene = Scenes::None;

    template <class V>
    void fields(V& v) {
        v("RequestedScene", RequestedScene);
    }

protected:
    void onWake() override;
};

// Registers the controller's scene types with the catalog.
void RegisterMainTypes(engine::TypeCatalog& catalog);

}  // namespace bix
