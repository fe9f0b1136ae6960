#pragma once

// The modal message dialog on the top layer: shows the last Input Message that arrived (a title,
// a text and up to two buttons with optional actions) until a button without an action, or the
// cancel control of a cancelable message, hides it.

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "ui/screens/CanvasGUIBehaviour.h"

namespace bix {

class MessageGUI final : public CanvasGUIBehaviour {
public:
    engine::Ref<engine::UiText> Label;
    engine::Ref<engine::UiText> Text;
    engine::Ref<engine::SceneObject> YesButton;
    engine::Ref<engine::SceneObject> NoButton;

    template <class V>
    void fields(V& v) {
        v("Label", Label);
        v("Text", Text);
        v("YesButton", YesButton);
        v("NoButton", NoButton);
    }
    template <class M>
    static void methods(M& m) {
        m("OnYesButton", &MessageGUI::OnYesButton);
        m("OnNoButton", &MessageGUI::OnNoButton);
        m("OnBackButton", &MessageGUI::OnBackButton);
    }

    engine::UiText* YesText = nullptr;
    engine::UiText* NoText = nullptr;
    engine::UiLayoutGroup* layoutGroup = nullptr;
    SafeCollector<InputEntity>* messageCollector = nullptr;
    bool isCancellable = false;
    Action yesAction;
    Action noAction;

    int Layer() const override { return UILayerDefinition::MessageGUI; }
    void OnInitialize() override;
    void OnMessageReceived();
    void SetupPanel(const MessageComponent& message);
    // A button with an action runs it and leaves the dialog up; one without hides the dialog.
    void OnYesButton();
    void OnNoButton();
    // Hides the dialog of a cancelable message.
    void OnBackButton();

private:
    static void SetupButton(engine::SceneObject* button, engine::UiText* label, const std::string& text,
                            const Action& action);
};

}  // namespace bix
