#pragma once

// Small components that give buttons a feel and route pointer events: selection animators that grow
// a selected button by 5 % and let it breathe, a pulsing scale, navigation over a row of buttons, a
// control with separate press, click and release events, an invisible hit area, a click swallower
// and the shared canvas-group test.

#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Signal.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "framework/core/Behaviours.h"
#include "framework/jobs/CallbackManager.h"
#include "framework/pools/LoopingIndex.h"

namespace bix {

namespace UIExtension {
// Walks up from the transform: false at the first level with a group that is not interactable; the
// walk also ends after a level with a group that ignores its parents.
bool IsCanvasGroupInteractable(const engine::Transform& transform);
}  // namespace UIExtension

namespace detail {
// The part both selection animators share: the events they take, when interaction is allowed, and
// what switching on does. Heirs grow on selection and shrink back.
class SelectionAnimator : public BaseBehaviour,
                          public engine::UiHierarchyListener,
                          public engine::PointerDownHandler,
                          public engine::PointerEnterHandler,
                          public engine::PointerExitHandler,
                          public engine::SelectHandler,
                          public engine::DeselectHandler {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    bool m_GroupsAllowInteraction = true;

    void PlayClick() {}
    void TarnAwake() override;
    void handlePointerDown(engine::PointerData& /*data*/) override {}
    void handlePointerEnter(engine::PointerData& /*data*/) override {}
    // Clears the hub's selection when selecting is allowed.
    void handlePointerExit(engine::PointerData& data) override;
    void handleSelect(engine::EventData& data) override;
    void handleDeselect(engine::EventData& data) override;
    void onCanvasGroupsChanged() override;

protected:
    // Re-selects and grows when the hub has this object selected, else shrinks.
    void onSwitchOn() override;
    virtual void Grow() = 0;
    virtual void Shrink() = 0;
    virtual void AfterPointerExit() {}
    // The canvas groups allow it and the button on the object, if any, is interactable.
    bool SelectAllowed() const;
};
}  // namespace detail

// Grows the selected button to 1.05 of its size by a step of min(0.2, 10 x frame time) a frame,
// then lets it breathe between 1.04 and 1.06; shrinks it back when deselected.
class ButtonAnimator : public detail::SelectionAnimator, public ICallbackReceiver {
public:
    static constexpr int MID_SCALE_DOWN = 0;
    static constexpr int MID_PULSING = 1;
    static constexpr int MID_SCALE_UP = 2;

    engine::Vec3 originalScale;
    engine::Vec3 targetSize;
    engine::Vec3 currentScale;
    float m_Scale = 0.0f;
    bool PulsingOnNormal = false;
    JobCancellationToken token;
    bool callbackDisabled = false;

    template <class V>
    void fields(V& v) {
        v("PulsingOnNormal", PulsingOnNormal);
    }

    void FreeTokens() { token.Cancel(); }
    void OnCallback(int methodID, float time) override;
    virtual void OnDestroyEvent() {}
    void TarnAwake() override;

protected:
    void onSwitchOff() override { token.Cancel(); }
    void onRemoved() override;
    void Grow() override { DoStateTransition(MID_SCALE_UP); }
    void Shrink() override { DoStateTransition(MID_SCALE_DOWN); }

private:
    void DoStateTransition(int methodID);
    void SetScale();
};

// The game's buttons: the same growth and breathing on chosen transforms, run as routines of the
// component in unscaled time; a button group above hears of its selection.
class BixButtonAnimator : public detail::SelectionAnimator {
public:
    static constexpr float SCALE_FACTOR = 1.05f;

    struct Entry {
        engine::Ref<engine::Transform> Transform;
        engine::Vec3 OriginalScale;
        engine::Vec3 TargetScale;
    };

    engine::RoutineHandle selectedTransition;
    float m_Scale = 0.0f;
    std::vector<engine::Ref<engine::Transform>> AdditionalTranforms;
    std::vector<Entry> Entries;

    template <class V>
    void fields(V& v) {
        v("AdditionalTranforms", AdditionalTranforms);
    }

    void EditorSetup() {}
    void TarnAwake() override;
    // Only a change to not allowed sends the button back to its normal size.
    void onCanvasGroupsChanged() override;

protected:
    void Grow() override;
    void Shrink() override { Transition(false); }
    void AfterPointerExit() override;

private:
    void SetScale();
    void Transition(bool pop);
    engine::Routine NormalRoutine();
    engine::Routine PopRoutine();
};

// Scales between 1 - Amp and 1 + Amp of its size with |sin(t x Speed)|.
class UIPulsing : public BaseBehaviour, public ICallbackReceiver, public engine::UiHierarchyListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr int MID_ON_UPDATE = 0;

    engine::Vec3 size{1.0f, 1.0f, 1.0f};
    engine::Vec2 OriginalSize;
    engine::Vec2 FromSize;
    engine::Vec2 ToSize;
    float Amp = 0.05f;
    float Speed = 3.0f;
    bool Unscaled = false;
    bool CanCanvasOverride = false;
    JobCancellationToken OnUpdateToken;
    bool callbackDisabled = false;

    template <class V>
    void fields(V& v) {
        v("Amp", Amp);
        v("Speed", Speed);
        v("Unscaled", Unscaled);
        v("CanCanvasOverride", CanCanvasOverride);
    }

    void FreeTokens() { OnUpdateToken.Cancel(); }
    void OnCallback(int methodID, float time) override;
    void TarnAwake() override;
    void onCanvasGroupsChanged() override;

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;
    void onRemoved() override;

private:
    // The rest pose: the initial x and y scale, and no depth.
    void Rest();
};

// Keyboard or controller navigation over the buttons below it, wrapping left and right.
class ButtonGroup : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    static inline engine::Ref<ButtonGroup> lastInstance;
    int DefaultSelection = 0;
    bool EnableTouchDevice = false;
    LoopingIndex currentSelection;
    std::vector<engine::UiButton*> m_container;

    template <class V>
    void fields(V& v) {
        v("DefaultSelection", DefaultSelection);
        v("EnableTouchDevice", EnableTouchDevice);
    }

    // Makes the object's button the current one when it is one of the group's.
    void Select(engine::SceneObject& object);
    // Selects the current button in the event hub, once the hub is done selecting.
    void Refresh();
    static void SetActiveLast();

protected:
    void onSwitchOn() override;
    void onFrame() override;

private:
    void EnsureButtons();
    engine::Routine WaitThenSelect();

    bool _built = false;
    engine::RoutineHandle selectionCoroutine;
};

// A control with separate press, release and click events, invoked while it is active and
// interactable.
class PointerEventsHandler : public engine::UiControl, public engine::PointerClickHandler {
public:
    engine::Signal<> onPointerDown;
    engine::Signal<> onPointerUp;
    engine::Signal<> onPointerClick;

    template <class V>
    void fields(V& v) {
        engine::UiControl::fields(v);
        v("onPointerDown", onPointerDown);
        v("onPointerUp", onPointerUp);
        v("onPointerClick", onPointerClick);
    }

    void handlePointerDown(engine::PointerData& data) override;
    void handlePointerUp(engine::PointerData& data) override;
    void handlePointerClick(engine::PointerData& data) override;

private:
    bool Live() const { return activeAndEnabled() && isInteractable(); }
};

// An invisible hit area that takes the pointer only while its canvas groups allow interaction.
class PointerRaycastReceiver : public engine::UiGraphic, public engine::UiHierarchyListener {
public:
    bool m_GroupsAllowInteraction = true;

    bool hitTest(engine::Vec2 /*screen*/, const engine::Camera* /*camera*/) const override {
        return m_GroupsAllowInteraction;
    }
    void onCanvasGroupsChanged() override;

protected:
    void onSwitchOn() override;
};

// Takes clicks and pointer entries so that they do not reach what lies behind it.
class PointerClickBlocker : public engine::Script,
                            public engine::PointerClickHandler,
                            public engine::PointerEnterHandler {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    void handlePointerClick(engine::PointerData& /*data*/) override {}
    void handlePointerEnter(engine::PointerData& /*data*/) override {}
};

// Marks the attack button of the on-screen controls.
class AttackButton : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

}  // namespace bix
