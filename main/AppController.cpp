#include "main/AppController.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/Map.h"
#include "data/storage/StorageManager.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "data/templates/RuntimeEntityBehaviour.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/Engine.h"
#include "engine/scene/TypeCatalog.h"
#include "framework/core/AndroidInput.h"
#include "presentation/PresentationTypes.h"
#include "presentation/config/BixConfiguration.h"
#include "ui/ScenaGUIResourcesInitializer.h"
#include "ui/UITypes.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix {

namespace {
// The start step and Instance are class-level and called with no world in hand (the start hook,
// RequestSceneBehaviour, the screens), so they use the running engine's world.
engine::World& CurrentWorld() { return *engine::World::current(); }

std::span<const RuntimeInitializeMethod> SortedMethods() {
    static const auto table = [] {
        std::vector<RuntimeInitializeMethod> all;
        for (const RuntimeInitializeMethod& m : FrameworkRuntimeInitializeMethods())
            if (!m.attribute.EditorOnly && m.attribute.LoadType == engine::HookTime::AfterFirstScene) all.push_back(m);
        all.push_back({{false, engine::HookTime::AfterFirstScene, 0}, &StorageManager::Init, "StorageManager::Init"});
        all.push_back({{false, engine::HookTime::AfterFirstScene, 0},
                       &SharedEventSystem::Initilize,
                       "SharedEventSystem::Initilize"});
        all.push_back({{false, engine::HookTime::AfterFirstScene, 10},
                       &AppController::AfterSceneLoad,
                       "AppController::AfterSceneLoad"});
        std::stable_sort(all.begin(), all.end(),
                         [](const RuntimeInitializeMethod& a, const RuntimeInitializeMethod& b) {
                             return a.attribute.Order < b.attribute.Order;
                         });
        return all;
    }();
    return table;
}

// The back-key handler, kept to unbind it in tests.
HandlerId& BackKeyHandler() {
    static HandlerId id{};
    return id;
}
}  // namespace

void RTInvoker::Install(engine::Engine& engine) {
    engine.startHooks().add(engine::HookTime::BeforeFirstScene, 0, &RTInvoker::OnBSL, "RTInvoker::OnBSL");
    engine.startHooks().add(engine::HookTime::AfterFirstScene, 0, &RTInvoker::OnASL, "RTInvoker::OnASL");
}

std::span<const RuntimeInitializeMethod> RTInvoker::Methods() { return SortedMethods(); }

void RTInvoker::OnASL() {
    for (const RuntimeInitializeMethod& m : Methods()) {
        // A failing service is reported and the start-up goes on with the next one.
        try {
            m.method();
        } catch (const std::exception& e) {
            engine::Log::exception(e);
        }
    }
}

void AppController::AfterSceneLoad() {
    engine::Scene& scene = CurrentWorld().activeScene();
    engine::Log::info(scene.name());
    if (scene.name().find("BakedLevel") != std::string::npos) {
        const Map* map = scene.rootCount() > 0 ? scene.root(0)->find<Map>() : nullptr;
        if (map != nullptr) {
            ChangeGameScene(Scenes::Game, map->MapIndex);
        } else {
            // Without its Map the level cannot name its index; start in the menu instead of failing.
            Instance();
            engine::Log::error("The level scene " + scene.name() +
                               " has no Map on its first root object; starting in the menu");
            ChangeNonGameScene(Scenes::Menu);
        }
    } else {
        ChangeNonGameScene(Scenes::Menu);
    }
    BackKeyHandler() = AndroidInputChecker::OnBackButtonPressed.Add([] {
        Contexts::sharedInstance().input().CreateEntity()->AddMessage(
            "Quit", "Would you like to quit the game?", "Yes",
            Action([] { engine::App::requestQuit(); }, "App", "Quit"), "No", Action(), true);
    });
}

AppController& AppController::Instance() {
    if (AppController* live = s_instance.get()) return *live;
    engine::SceneObject& object = CurrentWorld().create("AppController");
    // Adding the controller runs its creation step at once, which initialises it.
    AppController& controller = object.add<AppController>();
    s_instance = engine::Ref<AppController>(&controller);
    CurrentWorld().keepAcrossSceneLoads(object);
    return controller;
}

void AppController::onWake() {
    if (AppController* live = s_instance.get(); live != nullptr && live != this) {
        world().destroy(sceneObject());
        return;
    }
    s_instance = engine::Ref<AppController>(this);
    Initialize();
}

void AppController::Initialize() {
    engine::Log::info("Initialize");
    _contexts = &Contexts::sharedInstance();
    world().clock().setTargetRate(60);
    // Every new entity of a context that knows RuntimeID gets its creation index as RuntimeID.
    for (ContextBase* context : _contexts->allContexts()) {
        const auto& types = context->contextInfo().componentTypes;
        if (std::find(types.begin(), types.end(), &RuntimeIDComponent::Descriptor) == types.end()) continue;
        context->OnEntityCreated.Add([](ContextBase*, Entity* entity) {
            if (auto* game = dynamic_cast<GameEntity*>(entity)) game->AddRuntimeID(game->creationIndex());
        });
    }
    // Every Game entity that gains an ID (or has it replaced) receives its template in the same call.
    DatabaseToGameConverter::ConvertWhenIDIsAdded(_contexts->game(), Contexts::sharedInstance().database());
    BixConfiguration::Instance()->Initialize(*_contexts);
    _viewService.Initialize(*_contexts);
    Services::ViewToEntityService = &_viewService;
    _core = std::make_unique<Core>(*_contexts, world().clock(), world().analytics());
    setEnabled(false);
    ScenaGUIResourcesInitializer::Initialize(Contexts::sharedInstance(), [this] { OnGUIInitialized(); });
}

void AppController::onFrame() {
    if (_core) _core->Step();
}

void AppController::ChangeGameScene(Scenes selectedScene, int levelid) {
    Instance().contexts().input().CreateEntity()->AddChangeScene(selectedScene, levelid);
}

void AppController::ChangeNonGameScene(Scenes selectedScene) {
    ChangeGameScene(selectedScene, ChangeSceneComponent::UNINITIALIZED_INDEX);
}

// Class-level, called by the screens with no world in hand: the running engine's clock.
void AppController::SetTimeScale(float scale) { engine::FrameClock::current().setScale(scale); }

void AppController::ResetForTests() {
    AndroidInputChecker::OnBackButtonPressed.Remove(BackKeyHandler());
    BackKeyHandler() = HandlerId{};
    // The tree's collectors belong to the contexts about to be dropped.
    if (AppController* live = s_instance.get()) live->_core.reset();
    s_instance = engine::Ref<AppController>();
    Services::ViewToEntityService = nullptr;
    DatabaseToGameConverter::ResetForTests();
}

void RequestSceneBehaviour::onWake() {
    if (const Map* map = sceneObject().find<Map>())
        AppController::ChangeGameScene(RequestedScene, map->MapIndex);
    else
        AppController::ChangeNonGameScene(RequestedScene);
}

void RegisterMainTypes(engine::TypeCatalog& catalog) {
    catalog.add<AppController>("AppController");
    catalog.add<RequestSceneBehaviour>("RequestSceneBehaviour");
    RegisterTemplateTypes(catalog);
    RegisterPresentationTypes(catalog);
    RegisterUITypes(catalog);
}

}  // namespace bix
