/*
 * Fills and shows a dialog from Message entities in the Input context. OnInitialize finds the
 * button labels and the layout group, switches the dialog off and registers a collector, whose
 * handler passes one message to SetupPanel. SetupPanel keeps the message's actions and cancel
 * flag, which the button handlers consult later.
 */
#include "ui/hud/MessageGUI.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace bix {

void MessageGUI::OnInitialize() {
    if (NoButton) NoText = NoButton->findInTree<engine::UiText>(true);
    if (YesButton) YesText = YesButton->findInTree<engine::UiText>(true);
    layoutGroup = sceneObject().findInTree<engine::UiLayoutGroup>(true);
    sceneObject().setActive(false);
    messageCollector =
        CreateAndRegisterSafeCollector(contexts->input(), Added(InputMatcher::Message()),
                                       Action([this] { OnMessageReceived(); }, "MessageGUI", "OnMessageReceived"));
}

void MessageGUI::OnMessageReceived() {
    const std::vector<InputEntity*>& messages = messageCollector->SafeEntities();
    // Read from the back, so of several messages collected together the last one that still has
    // its component is shown and the others are dropped.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if ((*it)->hasMessage()) {
            SetupPanel(*(*it)->message());
            return;
        }
    }
}

void MessageGUI::SetupPanel(const MessageComponent& message) {
    OnShow();
    if (layoutGroup != nullptr) layoutGroup->setEnabled(true);
    // Kept in members because the buttons are pressed after this call has returned.
    yesAction = message.OnYesAction;
    noAction = message.OnNoAction;
    if (Label) Label->text = message.Label;
    if (Text) Text->text = message.Text;
    // Texts and button visibility have to be set before layoutNow, which needs the final row while
    // the group is still enabled.
    SetupButton(YesButton.get(), YesText, message.YesText, yesAction);
    SetupButton(NoButton.get(), NoText, message.NoText, noAction);
    isCancellable = message.Cancelable;
    // The button row keeps this layout until the next message.
    engine::Canvas::layoutNow();
    if (layoutGroup != nullptr) layoutGroup->setEnabled(false);
}

void MessageGUI::SetupButton(engine::SceneObject* button, engine::UiText* label, const std::string& text,
                             const Action& action) {
    if (button == nullptr) return;
    // A button is hidden only when it has neither text nor action.
    button->setActive(!text.empty() || static_cast<bool>(action));
    // A button shown only for its action gets no stale label from an earlier message.
    if (label != nullptr) label->text = text;
}

void MessageGUI::OnYesButton() {
    if (yesAction)
        yesAction();
    else
        OnHide();
}

void MessageGUI::OnNoButton() {
    if (noAction)
        noAction();
    else
        OnHide();
}

void MessageGUI::OnBackButton() {
    if (isCancellable) OnHide();
}

}  // namespace bix
