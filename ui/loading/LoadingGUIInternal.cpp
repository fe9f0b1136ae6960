#include "ui/loading/LoadingGUIInternal.h"

#include <vector>

#include "engine/core/Display.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Quat.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "framework/extensions/EnumeratorExtension.h"

namespace bix {

void LoadingGUIInternal::OnInitialize() {
    CanvasGUIBehaviour::OnInitialize();
    sceneObject().setActive(false);
    CreateAndRegisterTriggerCollector(
        *metaContext, MetaMatcher::NextScene(),
        Action([this] { OnPrepareSceneChange(); }, "LoadingGUIInternal", "OnPrepareSceneChange"));
}

void LoadingGUIInternal::OnPrepareSceneChange() {
    // The running routine takes the newest request itself.
    if (changeSceneEnumerator.running()) return;
    sceneObject().setActive(true);
    changeSceneEnumerator = startRoutine(ChangeSceneEnumerator());
}

void LoadingGUIInternal::Scale(float delta) {
    if (engine::UiRect* panel = Temp.get()) {
        const float s = engine::lerp(StartScale, 1.0f, delta);
        panel->transform().setLocalScale({s, s, 1.0f});
        panel->transform().setLocalRotation(engine::Quat::aboutZ(engine::lerp(180.0f, 360.0f, delta)));
    }
    if (engine::UiGraphic* white = WhiteRenderer.get()) white->rendererAlpha = engine::clamp01(delta);
}

void LoadingGUIInternal::OnFadeInFinish() {
    sceneCameraRender = engine::RenderTarget::acquireTemporary(engine::Display::width(), engine::Display::height());
    // Every camera draws into the one picture in turn, later ones over earlier ones.
    std::vector<engine::Camera*> cameras;
    engine::Camera::all(cameras);
    for (engine::Camera* camera : cameras) {
        camera->setEnabled(false);
        camera->target = sceneCameraRender;
        camera->renderNow();
        camera->target = nullptr;
        camera->setEnabled(true);
    }
    if (engine::UiTextureView* image = TargetImage.get()) image->texture = sceneCameraRender;
    Show(TargetImage.get(), true);
}

void LoadingGUIInternal::OnFadeOutFinish() {
    if (sceneCameraRender) engine::RenderTarget::releaseTemporary(sceneCameraRender);
    if (engine::UiTextureView* image = TargetImage.get()) image->texture = nullptr;
    SetTimeScale(1.0f);
}

void LoadingGUIInternal::OnEnd() { sceneObject().setActive(false); }

std::string LoadingGUIInternal::SceneName(Scenes scene, int index) {
    if (scene == Scenes::Game) return kLevelScenePrefix + std::to_string(index);
    return kMenuScene;
}

void LoadingGUIInternal::onRemoved() {
    if (sceneCameraRender) engine::RenderTarget::releaseTemporary(sceneCameraRender);
    CanvasGUIBehaviour::onRemoved();
}

void LoadingGUIInternal::SetTimeScale(float scale) { world().clock().setScale(scale); }

namespace {
// Every camera under the scene's roots.
std::vector<engine::Camera*> CamerasOf(const engine::Scene& scene) {
    std::vector<engine::Camera*> cameras;
    for (int i = 0; i < scene.rootCount(); ++i) scene.root(i)->findAllInTree(cameras);
    return cameras;
}
}  // namespace

void LoadingGUIInternal::StopCameras(const engine::Scene& scene) {
    for (engine::Camera* camera : CamerasOf(scene)) camera->setEnabled(false);
}

void LoadingGUIInternal::StartMainCameras(const engine::Scene& scene) {
    for (engine::Camera* camera : CamerasOf(scene))
        if (camera->isMain) camera->setEnabled(true);
}

void LoadingGUIInternal::Show(engine::Component* part, bool visible) {
    if (part != nullptr) part->sceneObject().setActive(visible);
}

engine::Routine LoadingGUIInternal::ChangeSceneEnumerator() {
    engine::SceneDirector& scenes = world().scenes();
    for (;;) {
        // 1. Cover: the panel up, the old picture not yet; the loading scene starts loading.
        Show(TargetImage.get(), false);
        Show(Temp.get(), true);
        sceneObject().setActive(true);
        previousScene = engine::Ref<engine::Scene>(&scenes.active());
        asyncLoad = scenes.load(SCENE_LOADING, engine::SceneLoad::Add);

        // 2. Fade in, then freeze the last picture of the old scene.
        co_await EnumeratorExtension::PeriodicActionWithCallbackUnscaledEnumerator(
            Duration, [this](float p) { Scale(p); }, [this] { OnFadeInFinish(); });

        // 3. The loading scene is there: the main loop enters the loading-scene mode.
        if (!asyncLoad->done()) co_await asyncLoad;
        contexts->command().CreateEntity()->AddChangeScene(Scenes::Loading, -1);

        // 4.
        for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};

        // 5. The loading scene takes over, its camera with it; the old scene goes.
        loadingScene = engine::Ref<engine::Scene>(scenes.byBuildIndex(SCENE_LOADING));
        if (engine::Scene* loading = loadingScene.get()) {
            scenes.setActive(*loading);
            StartMainCameras(*loading);
        }
        if (engine::Scene* old = previousScene.get()) co_await scenes.unload(*old);

        // 6.
        for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};

        // 7. Nothing of the new scene runs in scaled time until it is announced.
        SetTimeScale(0.0f);
        if (const NextSceneComponent* next = metaContext->nextScene()) {
            _nextScene = next->Scene;
            _nextIndex = next->Index;
        } else {
            engine::Log::error("The loading screen found no scene to load; it loads " + std::string(kMenuScene));
            _nextScene = Scenes::Menu;
            _nextIndex = -1;
        }
        const Scenes asked = _nextScene;
        const int askedIndex = _nextIndex;
        nextSceneName = SceneName(_nextScene, _nextIndex);
        if (scenes.buildIndexOf(nextSceneName) < 0) {
            engine::Log::error("The scene " + nextSceneName + " is not in the build list; loading " +
                               std::string(kMenuScene) + " instead");
            nextSceneName = kMenuScene;
            _nextScene = Scenes::Menu;
            _nextIndex = -1;
        }
        std::shared_ptr<engine::LoadOp> load = scenes.load(nextSceneName, engine::SceneLoad::Add);
        if (!load->done()) co_await load;
        // A level that cannot be loaded (its load said why) leaves the player in the main menu,
        // where another level can be picked; the saves stay as they are.
        if (load->failed() && nextSceneName != kMenuScene) {
            engine::Log::error("The scene " + nextSceneName + " could not be loaded; back to " +
                               std::string(kMenuScene));
            nextSceneName = kMenuScene;
            _nextScene = Scenes::Menu;
            _nextIndex = -1;
            load = scenes.load(nextSceneName, engine::SceneLoad::Add);
            if (!load->done()) co_await load;
        }

        // 8. The new scene takes over; the loading scene goes. Its cameras stop at once: until its
        // unload is done they would draw the new scene from where they stand, and the new scene's
        // first picture under the panel is its own camera's.
        if (engine::Scene* loaded = scenes.byName(nextSceneName)) scenes.setActive(*loaded);
        if (engine::Scene* loading = loadingScene.get()) {
            StopCameras(*loading);
            co_await scenes.unload(*loading);
        }

        // 9. Announce it. A request that came after step 7 stays for another run.
        contexts->command().CreateEntity()->AddChangeScene(_nextScene, _nextIndex);
        const NextSceneComponent* now = metaContext->nextScene();
        const bool newer = now != nullptr && (now->Scene != asked || now->Index != askedIndex);
        if (!newer && metaContext->hasNextScene()) metaContext->RemoveNextScene();
        Show(TargetImage.get(), false);
        SetTimeScale(1.0f);

        // 10. Uncover.
        co_await EnumeratorExtension::PeriodicActionWithCallbackUnscaledEnumerator(
            Duration, [this](float p) { ScaleBack(p); }, [this] { OnFadeOutFinish(); });

        // 11.
        Show(Temp.get(), false);
        nextSceneName.clear();
        // A request still there is newer than this run, or came while it uncovered.
        if (!metaContext->hasNextScene()) break;
    }
    changeSceneEnumerator = engine::RoutineHandle();
}

void LoadingCameraScript::onPostProcess(engine::RenderTarget& source, engine::RenderTarget* destination) {
    engine::FrameRenderer* renderer = engine::FrameRenderer::current();
    engine::Camera* capture = CaptureCamera.get();
    if (renderer == nullptr || capture == nullptr || !material) {
        if (renderer != nullptr) renderer->copyThrough(source, destination);
        return;
    }
    std::shared_ptr<engine::RenderTarget> captured =
        engine::RenderTarget::acquireTemporary(engine::Display::width(), engine::Display::height());
    capture->target = captured;
    capture->renderNow();
    capture->target = nullptr;
    material->setTexture("_OriginalImage", captured);
    renderer->copyThrough(source, destination, material.get());
    material->setTexture("_OriginalImage", nullptr);
    engine::RenderTarget::releaseTemporary(captured);
}

}  // namespace bix
