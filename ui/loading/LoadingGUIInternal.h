#pragma once

// The loading screen every scene change between the menu and a level passes through, and the
// camera effect of the loading scene.
//
// The screen reacts to the Meta NextScene component: it covers the screen with its panel, freezes
// the last picture of the old scene, swaps the old scene for the small loading scene, swaps that for
// the scene asked for, announces it with a Command ChangeScene and uncovers the screen again. A
// scene that cannot be loaded is reported and the main menu is loaded and announced in its place.
//
// The loading scene's camera is loaded switched off and starts when that scene takes over: until
// then the old scene's own cameras alone draw its last pictures and the frozen one, sky and all.
//
// A further NextScene while the routine runs does not restart it: the routine reads the latest one
// when it picks the scene to load; one that comes after that runs the routine again once it ends.

#include <memory>
#include <string>

#include "engine/render/DrawPass.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "ui/screens/CanvasGUIBehaviour.h"

namespace engine {
class Camera;
class LoadOp;
}  // namespace engine

namespace bix {

class LoadingGUIInternal final : public CanvasGUIBehaviour {
public:
    // Build position of the loading scene.
    static constexpr int SCENE_LOADING = 1;
    static constexpr const char* kMenuScene = "Main_Menu";
    static constexpr const char* kLevelScenePrefix = "BakedLevel";

    engine::Ref<engine::UiTextureView> TargetImage;
    engine::Ref<engine::UiGraphic> WhiteRenderer;
    engine::Ref<engine::UiRect> Temp;
    float Duration = 0.5f;
    float StartScale = 0.0f;

    std::shared_ptr<engine::RenderTarget> sceneCameraRender;
    engine::RoutineHandle changeSceneEnumerator;

    template <class V>
    void fields(V& v) {
        v("TargetImage", TargetImage);
        v("WhiteRenderer", WhiteRenderer);
        v("Temp", Temp);
        v("Duration", Duration);
        v("StartScale", StartScale);
    }

    int Layer() const override { return UILayerDefinition::LoadingGUIInternal; }
    bool NeedRaycaster() const override { return false; }
    void OnInitialize() override;

    void OnPrepareSceneChange();
    void Scale(float delta);
    void ScaleBack(float delta) { Scale(1.0f - delta); }
    void OnFadeInFinish();
    void OnFadeOutFinish();
    void OnEnd();

    // The scene a request names: "BakedLevel" + index for a level, "Main_Menu" for anything else.
    static std::string SceneName(Scenes scene, int index);

protected:
    void onRemoved() override;

private:
    engine::Routine ChangeSceneEnumerator();
    void SetTimeScale(float scale);
    static void Show(engine::Component* part, bool visible);
    // Switches off every camera of the scene.
    static void StopCameras(const engine::Scene& scene);
    // Switches on the scene's main cameras; the others (a capture camera drawn by hand) stay off.
    static void StartMainCameras(const engine::Scene& scene);

    // The routine's state.
    engine::Ref<engine::Scene> previousScene;
    std::shared_ptr<engine::LoadOp> asyncLoad;
    engine::Ref<engine::Scene> loadingScene;
    Scenes _nextScene = Scenes::None;
    int _nextIndex = -1;
    std::string nextSceneName;
};

// On the loading scene's camera: lays the picture of CaptureCamera under its own picture through
// the composing material, which takes the captured picture as "_OriginalImage".
class LoadingCameraScript final : public engine::Script, public engine::PostProcessHook {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Ref<engine::Camera> CaptureCamera;
    engine::AssetRef<engine::Material> material;

    template <class V>
    void fields(V& v) {
        v("CaptureCamera", CaptureCamera);
        v("material", material);
    }

    void onPostProcess(engine::RenderTarget& source, engine::RenderTarget* destination) override;
};

}  // namespace bix
