/*
 * Provides a debug panel whose entries edit float values through sliders. DebugGUI clones a
 * template entry under its content node and hands it the range, the current value and the owner's
 * callbacks. From then on the entry passes each change to those callbacks, and the panel keeps no
 * list of its entries.
 */
#include "ui/debug/DebugScreens.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "framework/core/CompositeFormat.h"

namespace bix {

void FloatDebugEntry::Setup(const std::string& name, float min, float max, float current,
                            std::function<void(float)> onValueChanged, std::function<void()> onSaveAction) {
    Name = name;
    OnValueChanged = std::move(onValueChanged);
    OnSaveAction = std::move(onSaveAction);
    if (engine::UiSlider* slider = Slider.get()) {
        // The range is set before the value, so that the slider takes the current value against
        // its new limits.
        slider->minValue = min;
        slider->maxValue = max;
        slider->setValue(current);
    }
}

void FloatDebugEntry::OnChange(float newValue) {
    // A name of Speed with the value 2.5 reads "Speed (2.5)".
    if (engine::UiText* label = NameText.get()) label->text = Name + " (" + CompositeFormat("{0}", {newValue}) + ")";
    // The change is applied before the save action runs, so saving sees the new value. Either
    // callback may be empty.
    if (OnValueChanged) OnValueChanged(newValue);
    if (OnSaveAction) OnSaveAction();
}

std::optional<VisibilityCollectors> DebugGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return ModeRule(ctxs.meta(), FindScreen("DebugGUI")->rule);
}

void DebugGUI::OnShowHideButtonClick() {
    // Toggles by the object's own flag, so a hidden parent does not affect the result.
    if (engine::SceneObject* content = Content.get()) content->setActive(!content->activeSelf());
}

FloatDebugEntry* DebugGUI::CreateFloatEntry(const std::string& name, float min, float max, float current,
                                            std::function<void(float)> onChange, std::function<void()> onSave) {
    FloatDebugEntry* source = FloatEntry.get();
    engine::Transform* node = ContentNode.get();
    // Callers must expect null: when the template or the node is not set, when cloning fails, or
    // when the clone carries no entry component.
    if (source == nullptr || node == nullptr) return nullptr;
    engine::SceneObject* copy = world().clone(source->sceneObject(), node, false);
    if (copy == nullptr) return nullptr;
    FloatDebugEntry* entry = copy->find<FloatDebugEntry>();
    if (entry != nullptr) entry->Setup(name, min, max, current, std::move(onChange), std::move(onSave));
    return entry;
}

std::optional<VisibilityCollectors> FPSGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return ModeRule(ctxs.meta(), FindScreen("FPSGUI")->rule);
}

}  // namespace bix
