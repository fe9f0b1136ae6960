#pragma once

// The menu screens: the main menu, the level list with its buttons, the three-button screen over the
// main menu, and the paused-game screen with its volume bars and colour swatches. Screens change no
// mode or scene themselves: they set Meta switch-to flags or create Input scene requests.

#include <string>
#include <vector>

#include "engine/scene/SceneFile.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "ui/menus/ColorPickerGUI.h"
#include "ui/menus/LevelCarousel.h"
#include "ui/screens/CanvasGUIBehaviour.h"
#include "ui/widgets/HerpElement.h"

namespace bix {

class MainMenuGUI final : public CanvasGUIBehaviour {
public:
    engine::Ref<HerpElement> herp;

    template <class M>
    static void methods(M& m) {
        m("OnPlayButton", &MainMenuGUI::OnPlayButton);
        m("OnOptionsButton", &MainMenuGUI::OnOptionsButton);
    }

    int Layer() const override { return UILayerDefinition::MainMenuGUI; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnInitialize() override;
    void OnShow() override;
    void OnHide() override;

    void OnPlayButton();
    void OnOptionsButton();
};

// One level of the list; a click loads the level when it is enabled.
class LevelSelectorButtonGUI final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::string LevelName;
    int LevelID = 0;
    bool isEnabled = false;

    template <class M>
    static void methods(M& m) {
        m("OnClick", &LevelSelectorButtonGUI::OnClick);
    }

    void OnClick();
};

class LevelSelectorGUI final : public CanvasGUIBehaviour {
public:
    static constexpr int kLevelCount = 16;
    // Every level is open in a development build.
    static inline bool developmentBuild =
#ifdef DEVELOPMENT_BUILD
        true;
#else
        false;
#endif

    engine::AssetRef<engine::ObjectTemplate> Prefab;
    engine::Ref<engine::Transform> LayoutNode;
    std::vector<engine::Ref<LevelSelectorButtonGUI>> buttons;

    template <class V>
    void fields(V& v) {
        v("Prefab", Prefab);
        v("LayoutNode", LayoutNode);
    }

    int Layer() const override { return UILayerDefinition::LevelSelectorGUI; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnInitialize() override;
    void OnShow() override;
};

// The continue, restart and main-menu buttons, shown over the main menu in the options mode.
class PauseGUI final : public CanvasGUIBehaviour {
public:
    engine::Ref<HerpElement> BackgroundHerp;
    engine::Ref<HerpElement> ContentHerp;

    template <class V>
    void fields(V& v) {
        v("BackgroundHerp", BackgroundHerp);
        v("ContentHerp", ContentHerp);
    }
    template <class M>
    static void methods(M& m) {
        m("OnContinueButton", &PauseGUI::OnContinueButton);
        m("OnRestartButton", &PauseGUI::OnRestartButton);
        m("OnMainMenuButton", &PauseGUI::OnMainMenuButton);
    }

    int Layer() const override { return UILayerDefinition::PauseGUI; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnShow() override;
    void OnHide() override;

    // Back to the level being played, or to the main menu outside a level.
    void OnContinueButton();
    // Reloads the level being played; outside a level there is nothing to restart.
    void OnRestartButton();
    void OnMainMenuButton();
};

// The paused-game screen: sound and music volume, the colour swatches and the level carousel.
class OptionsGUI final : public CanvasGUIBehaviour, public IAnySoundVolumeListener, public IAnyMusicVolumeListener {
public:
    // A volume bar's fill: 3 units wide at volume 0, 353 at volume 1.
    static constexpr float kFillPerVolume = 350.0f;
    static constexpr float kFillAtZero = 3.0f;

    engine::Ref<engine::SceneObject> Background;
    engine::Ref<ColorPickerGUI> ColorPicker;
    engine::Ref<engine::UiRect> SoundScrollbarBackground;
    engine::Ref<engine::UiRect> MusicScrollbarBackground;
    engine::Ref<HerpElement> Herp;

    engine::Ref<engine::UiScrollbar> soundScrollbar;
    engine::Ref<engine::UiScrollbar> musicScrollbar;
    PlayerPrefsContext* playerPrefsContext = nullptr;
    engine::Ref<OptionsGUICatalogHandler> optionsOptionsGUICatalogHandler;
    PlayerPrefsEntity* listenerEntity = nullptr;
    PlayerPrefsEntity* musicEntity = nullptr;
    PlayerPrefsEntity* soundEntity = nullptr;

    template <class V>
    void fields(V& v) {
        v("Background", Background);
        v("ColorPicker", ColorPicker);
        v("SoundScrollbarBackground", SoundScrollbarBackground);
        v("MusicScrollbarBackground", MusicScrollbarBackground);
        v("Herp", Herp);
    }
    template <class M>
    static void methods(M& m) {
        m("OnSoundScrollbarChanged", &OptionsGUI::OnSoundScrollbarChanged);
        m("OnMusicScrollbarChanged", &OptionsGUI::OnMusicScrollbarChanged);
        m("OnClose", &OptionsGUI::OnClose);
    }

    int Layer() const override { return UILayerDefinition::OptionsGUI; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnInitialize() override;
    void OnShow() override;
    void OnHide() override;

    void OnSoundScrollbarChanged(float value);
    void OnMusicScrollbarChanged(float value);
    void OnClose();
    void OnAnySoundVolume(PlayerPrefsEntity* entity, float soundVolume) override;
    void OnAnyMusicVolume(PlayerPrefsEntity* entity, float musicVolume) override;

private:
    static void ShowVolume(engine::UiRect* fill, engine::UiScrollbar* bar, float volume);
};

}  // namespace bix
