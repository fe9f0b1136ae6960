#pragma once

// The debug screens: float sliders for tuning, and the frame-rate screen, which hides itself.

#include <functional>
#include <optional>
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "ui/screens/CanvasGUIBehaviour.h"

namespace bix {

// One slider entry of the debug screen: its label shows the name and the current value.
class FloatDebugEntry : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Ref<engine::UiText> NameText;
    engine::Ref<engine::UiSlider> Slider;
    std::function<void()> OnSaveAction;
    std::string Name;
    std::function<void(float)> OnValueChanged;

    template <class V>
    void fields(V& v) {
        v("NameText", NameText);
        v("Slider", Slider);
    }
    template <class M>
    static void methods(M& m) {
        m("OnChange", &FloatDebugEntry::OnChange);
    }

    void Setup(const std::string& name, float min, float max, float current, std::function<void(float)> onValueChanged,
               std::function<void()> onSaveAction);
    // Bound to the slider: the label becomes "name (value)", then the change and the save.
    void OnChange(float newValue);
};

// Shown while the game is paused and in the options mode at once, which play never reaches.
class DebugGUI : public CanvasGUIBehaviour {
public:
    engine::Ref<engine::SceneObject> Content;
    engine::Ref<engine::Transform> ContentNode;
    engine::Ref<FloatDebugEntry> FloatEntry;

    template <class V>
    void fields(V& v) {
        v("Content", Content);
        v("ContentNode", ContentNode);
        v("FloatEntry", FloatEntry);
    }
    template <class M>
    static void methods(M& m) {
        m("OnShowHideButtonClick", &DebugGUI::OnShowHideButtonClick);
    }

    int Layer() const override { return UILayerDefinition::DebugGUI; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    // Toggles the panel of entries.
    void OnShowHideButtonClick();
    // A copy of the entry template under the entry node, keeping its local layout.
    FloatDebugEntry* CreateFloatEntry(const std::string& name, float min, float max, float current,
                                      std::function<void(float)> onChange, std::function<void()> onSave);
};

// The frame-rate screen: shown by its rule, but both its show and its hide switch it off.
class FPSGUI : public CanvasGUIBehaviour {
public:
    int Layer() const override { return UILayerDefinition::InGameGUI; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnShow() override { sceneObject().setActive(false); }
    void OnHide() override { sceneObject().setActive(false); }
};

}  // namespace bix
