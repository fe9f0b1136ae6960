#pragma once

// The on-screen controls of play as screens: the floating joystick's picture, the pause button,
// the alien body's attack and shield buttons and the tap area that finishes a cinematic. They
// change nothing themselves: they create Input requests or Meta mode switch requests.

#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "ui/screens/CanvasGUIBehaviour.h"

namespace bix {

// The ring, centre and handle of the floating joystick, drawn where the main finger went down
// while the game is playing. The three are anchored at the lower-left corner of the screen.
class PlayerTouchControllerGUI final : public CanvasGUIBehaviour,
                                       public IAnyMovementPivotListener,
                                       public IAnyMovementPositionListener,
                                       public IInputAnyMovementInputListener,
                                       public IAnyMovementReleasedListener {
public:
    engine::Ref<engine::UiRect> Handle;
    engine::Ref<engine::UiRect> Pivot;
    engine::Ref<engine::UiRect> Circle;

    template <class V>
    void fields(V& v) {
        v("Handle", Handle);
        v("Pivot", Pivot);
        v("Circle", Circle);
    }

    float factor = 1.0f;
    float height = 0.0f;
    InputEntity* listenerEntity = nullptr;
    bool shouldBeActive = false;

    int Layer() const override { return UILayerDefinition::PlayerTouchControllerGUI; }
    bool NeedRaycaster() const override { return false; }
    // Hides the picture, listens to every movement entity through a persistent Input entity, and
    // sizes the ring 60 canvas units wider than the joystick's reach.
    void OnInitialize() override;
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    // Shown by the playing mode only while a movement is in progress.
    void OnShow() override;

    void OnAnyMovementPivot(InputEntity* entity, Vector2 pivotPosition) override;
    void OnAnyMovementPosition(InputEntity* entity, Vector2 currentPosition) override;
    // The handle follows the deflection, kept on or inside the ring of radius `height`.
    void OnAnyMovementInput(InputEntity* entity, Vector2 normalizedPosition) override;
    void OnAnyMovementReleased(InputEntity* entity) override;

protected:
    void onRemoved() override;

private:
    void Place(engine::UiRect* rect, Vector2 pixels) const;
};

// Pauses while playing and resumes while paused; its image follows the mode flags.
class InGamePauseButtonGUI final : public CanvasGUIBehaviour {
public:
    engine::Ref<engine::UiImage> Image;
    engine::AssetRef<engine::Sprite> PauseImage;
    engine::AssetRef<engine::Sprite> PlayImage;

    template <class V>
    void fields(V& v) {
        v("Image", Image);
        v("PauseImage", PauseImage);
        v("PlayImage", PlayImage);
    }
    template <class M>
    static void methods(M& m) {
        m("OnSwitch", &InGamePauseButtonGUI::OnSwitch);
    }

    int Layer() const override { return UILayerDefinition::InGamePauseButtonGUI; }
    void OnInitialize() override;
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    // Requests playing while paused, or pausing with the game time stopped while playing; in any
    // other mode it does nothing, so no time scale of 0 is left behind that nothing restores.
    void OnSwitch();
};

// The alien body's attack button: shown with the body, pressable while the player has a target.
class AlienAttackButtonGUI final : public CanvasGUIBehaviour, public ITargetListener, public ITargetRemovedListener {
public:
    engine::Ref<engine::SceneObject> ButtonGO;
    engine::Ref<engine::UiButton> Button;
    engine::Ref<engine::UiImage> Image;

    template <class V>
    void fields(V& v) {
        v("ButtonGO", ButtonGO);
        v("Button", Button);
        v("Image", Image);
    }
    template <class M>
    static void methods(M& m) {
        m("OnAttackButtonPressed", &AlienAttackButtonGUI::OnAttackButtonPressed);
    }

    int Layer() const override { return UILayerDefinition::AlienAttackButtonGUI; }
    void OnInitialize() override;
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    // Shows the button, not pressable, and listens to the player's target (once per player).
    void OnAlienAdded();
    void OnAlienRemoved();
    void OnTarget(GameEntity* entity, GameEntity* target) override;
    void OnTargetRemoved(GameEntity* entity) override;
    void OnAttackButtonPressed();

protected:
    void onRemoved() override;
};

// The alien body's shield: defends while the finger holds the control.
class AlienShieldButtonGUI final : public CanvasGUIBehaviour {
public:
    engine::Ref<engine::SceneObject> ButtonGO;
    engine::UiControl* Button = nullptr;
    engine::UiImage* Image = nullptr;

    template <class V>
    void fields(V& v) {
        v("ButtonGO", ButtonGO);
    }
    template <class M>
    static void methods(M& m) {
        m("OnShieldPressed", &AlienShieldButtonGUI::OnShieldPressed);
        m("OnShieldReleased", &AlienShieldButtonGUI::OnShieldReleased);
    }

    void TarnAwake() override;
    int Layer() const override { return UILayerDefinition::AlienShieldButtonGUI; }
    void OnInitialize() override;
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnShieldPressed();
    void OnShieldReleased();
};

// A full-screen tap area during cinematics that finishes the running one.
class CinematicGUI final : public CanvasGUIBehaviour {
public:
    template <class M>
    static void methods(M& m) {
        m("OnTap", &CinematicGUI::OnTap);
    }

    int Layer() const override { return UILayerDefinition::CinematicGUI; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnTap();
};

}  // namespace bix
