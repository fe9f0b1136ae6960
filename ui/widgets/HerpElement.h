#pragma once

// The show/hide transition of one UI element: it slides in from a screen edge, grows, drops in from
// ten times its size or fades, over a fixed duration of unscaled time, and leaves along the same
// path backwards. A show that arrives during a hide turns the running job round from where it
// stands. While it moves the element takes no pointer input.

#include <functional>

#include "engine/core/Vector.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Behaviours.h"
#include "framework/jobs/CallbackManager.h"

namespace bix {

class HerpElement : public TarnBehaviour, public ICallbackReceiver {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    enum class Direction { Scale = 0, Up = 1, Down = 2, Left = 3, Right = 4, Auto_ClosestEdge = 5, Fall = 6, Fade = 7 };
    // What is done to the element when it becomes shown or hidden.
    enum class HerpStateChangeActionEnum { None = 0, Active = 1, Scale = 2 };

    static constexpr int MID_CLOSEST = 0;
    static constexpr int MID_ON_SHOW_FINISHED = 1;
    static constexpr int MID_ON_HIDE_FINISHED = 2;
    static constexpr int MID_SCALE = 3;
    static constexpr int MID_FADE = 4;
    static constexpr int MID_FALL = 5;
    static constexpr int MID_RIGHT_WITH_POSITION = 6;
    static constexpr int MID_LEFT_WITH_POSITION = 7;
    static constexpr int MID_UP_WITH_POSITION = 8;
    static constexpr int MID_DOWN_WITH_POSITION = 9;
    static constexpr int DEFAULT_ACTION = -1;

    // What a transition sets at a progress: the local scale, the group's alpha or the anchored
    // position.
    struct Pose {
        enum class Kind { None, Scale, Alpha, Position } kind = Kind::None;
        engine::Vec3 scale;
        float alpha = 0.0f;
        engine::Vec2 position;
    };

    JobCancellationToken token;
    Direction m_Direction = Direction::Scale;
    HerpStateChangeActionEnum m_HerpStateChangeAction = HerpStateChangeActionEnum::Active;
    bool m_State = false;
    bool visibilityChanged = false;
    // Added to the element's object on first need.
    engine::Ref<engine::UiGroup> interactivityCheckCanvasGroup;
    bool m_isVisible = false;
    engine::Vec3 VisibleScale{1.0f, 1.0f, 1.0f};
    int m_currentAction = DEFAULT_ACTION;
    float Duration = 0.0f;
    std::function<void()> onShowFinishAction;
    ICallbackReceiver* showReceiver = nullptr;
    int showMethodID = 0;
    std::function<void()> onHideFinishAction;
    ICallbackReceiver* hideReceiver = nullptr;
    int hideMethodID = 0;
    engine::Vec2 ReferenceResolution;
    engine::Vec2 VisiblePosition;
    bool isReferenceResolutionValidated = false;
    bool callbackDisabled = false;

    template <class V>
    void fields(V& v) {
        v("m_Direction", m_Direction);
        v("m_HerpStateChangeAction", m_HerpStateChangeAction);
        v("m_State", m_State);
        v("Duration", Duration);
        v("ReferenceResolution", ReferenceResolution);
        v("VisiblePosition", VisiblePosition);
    }

    Direction direction() const noexcept { return m_Direction; }
    // A new direction makes the next transition choose its path again.
    void direction(Direction value) { SetNewDirection(value); }
    void SetNewDirection(Direction value) {
        m_Direction = value;
        m_currentAction = DEFAULT_ACTION;
    }
    bool State() const noexcept { return m_State; }
    void State(bool value) noexcept { m_State = value; }
    bool isVisible() const noexcept { return m_isVisible; }
    void isVisible(bool value) noexcept {
        m_isVisible = value;
        visibilityChanged = true;
    }
    // Active in the tree with its job still running.
    bool isTransforming() const;
    // Marks the visibility set, shown exactly at 1 and more, and applies the path at that progress.
    void percentage(float value);

    // When enabled and hidden: record the finish callback and start the show. Otherwise the
    // callback runs at once when already shown; a disabled, hidden element does nothing.
    void show();
    void show(std::function<void()> onFinish);
    void show(ICallbackReceiver* receiver, int methodID);
    void hide();
    void hide(std::function<void()> onFinish);
    void hide(ICallbackReceiver* receiver, int methodID);
    void forceShow();
    void forceHide();
    void forceStop() { token.Cancel(); }
    // Cancels the job and deactivates the object without touching the shown state.
    void Hide();
    void FreeTokens() { token.Cancel(); }
    // Activates the object and returns a routine that shows the element and waits, frame by
    // frame, until the show has finished; showCoroutine starts it on the element itself.
    engine::Routine showEnumerator();
    void showCoroutine();
    engine::Routine hideEnumerator();

    // The method ID of the path, chosen once per direction setting.
    int currentAction();
    // What the path sets at progress p, with h(a, b) = Herp(a, b, p, 0.2).
    Pose PoseAt(int action, float p) const;
    // The slide towards the closest edge for an element at world position element on a canvas at
    // canvas: horizontal unless the vertical distance is larger; equal x goes right, equal y up.
    static int ClosestEdge(engine::Vec3 element, engine::Vec3 canvas);

    void OnCallback(int methodID, float time) override;
    void TarnAwake() override;

protected:
    void onSwitchOff() override;
    void onRemoved() override;

private:
    enum class Finish { Clear, Action, Receiver };
    void Begin(bool showing, Finish kind, std::function<void()> action, ICallbackReceiver* receiver, int methodID);
    void INTERNAL_show();
    void INTERNAL_hide();
    void StartOrReverse(bool showing);
    void ApplyStateChange(bool shown);
    void ApplyPose(const Pose& pose);
    void SetInteractable(bool on);
    int ClosestEdgeAction();
    void ValidateReferenceSize();
};

}  // namespace bix
