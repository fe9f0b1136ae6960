#pragma once

// Plain widgets of the on-screen controls: a fixed stick and the bar that turns it into movement
// requests, buttons that set the player's flight directly, a button that hides itself for good,
// and a control that raises separate press and release events for hold buttons.

#include "engine/scene/Signal.h"
#include "engine/ui/Widgets.h"
#include "framework/core/Behaviours.h"
#include "generated/Contexts.h"
#include "ui/screens/ScreenInterfaces.h"

namespace bix {

// A stick in a rectangle whose pivot is its lower-left corner: reports the pointer's place in it
// as 0..1 per axis, (0.5, 0.5) at the centre.
class JoystickTouchController final : public engine::Script,
                                      public engine::PointerDownHandler,
                                      public engine::PointerUpHandler,
                                      public engine::PotentialDragHandler,
                                      public engine::DragHandler {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Ref<engine::UiRect> Handle;
    engine::Signal<> OnPress;
    engine::Signal<> OnRelease;
    engine::Signal<engine::Vec2> OnValueChanged;

    template <class V>
    void fields(V& v) {
        v("Handle", Handle);
        v("OnPress", OnPress);
        v("OnRelease", OnRelease);
    }

    void handlePointerDown(engine::PointerData& data) override;
    void handlePointerUp(engine::PointerData& data) override;
    void handlePotentialDrag(engine::PointerData& data) override { data.waitDragThreshold = false; }
    void handleDrag(engine::PointerData& data) override;
    // Places the handle at the fraction of the rectangle's size.
    void SetValue(engine::Vec3 viewPosrt);
};

// Sends movement while its stick is held: one MovementInput request a frame, with the stick's
// 0..1 value mapped onto the -1..1 of the touch road (centre: no movement); one MovementReleased
// on release, with the handle back at the centre.
class IngameBottomGUI final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    JoystickTouchController* joyStickTouchController = nullptr;
    bool movementPressed = false;
    engine::Vec2 joystickValue{0.5f, 0.5f};
    InputContext* inputContext = nullptr;

protected:
    void onWake() override;
    void onFrame() override;
};

// Holds the player's flight while pressed.
class FlyButton final : public engine::Script,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler,
                        public IGUIInitialize {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    GameContext* gameContext = nullptr;
    Group<GameEntity>* playerGroup = nullptr;
    GameEntity* playerEntity = nullptr;

    // Follows the player group: a joining player is taken, a leaving one let go of.
    void Initialize(Contexts& contexts) override;
    void handlePointerDown(engine::PointerData& data) override;
    void handlePointerUp(engine::PointerData& data) override;

protected:
    void onRemoved() override;

private:
    HandlerId _addedHandler{};
    HandlerId _removedHandler{};
};

// A walking button that is never shown: it hides itself for good at start-up.
class MoveButton final : public engine::Script,
                         public engine::PointerDownHandler,
                         public engine::PointerUpHandler,
                         public IGUIInitialize {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr bool VISIBLE_IF_LANDED = true;

    GameContext* gameContext = nullptr;
    GameEntity* playerEntity = nullptr;
    Group<GameEntity>* playerGroup = nullptr;
    Group<GameEntity>* playerLandingGroup = nullptr;

    void Initialize(Contexts& contexts) override;
    void handlePointerDown(engine::PointerData& /*data*/) override {}
    void handlePointerUp(engine::PointerData& /*data*/) override {}
};

// A selectable control that raises press and release events while active and interactable.
class PointerHandler final : public engine::UiControl {
public:
    engine::Signal<> onPointerDown;
    engine::Signal<> onPointerUp;

    template <class V>
    void fields(V& v) {
        engine::UiControl::fields(v);
        v("onPointerDown", onPointerDown);
        v("onPointerUp", onPointerUp);
    }

    void handlePointerDown(engine::PointerData& data) override;
    void handlePointerUp(engine::PointerData& data) override;
};

// The alien body's control bar; it has no behaviour of its own.
class AlienControllerGUI final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

}  // namespace bix
