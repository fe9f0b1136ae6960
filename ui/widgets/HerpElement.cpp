/*
 * Moves a UI element between a hidden and a visible pose by scale, alpha or position. Requests to
 * show or hide go through Begin, which stores the callbacks and starts or reverses a single job
 * held by token. That job calls OnCallback with a method id: either a pose id and the progress,
 * which PoseAt turns into a pose and ApplyPose writes, or a finish id that runs the stored
 * callbacks. m_isVisible flips when a transition starts, so it tells where the element is heading,
 * not where it stands.
 */
#include "ui/widgets/HerpElement.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/scene/SceneObject.h"
#include "framework/extensions/MathfHelper.h"
#include "ui/widgets/CanvasScaling.h"

namespace bix {

namespace {
constexpr float kAmplitude = 0.2f;
}  // namespace

bool HerpElement::isTransforming() const { return sceneObject().activeInTree() && token.IsRunning(); }

// Sets the pose directly, without a job or callbacks. Only 1 and above counts as visible: after
// 0.99 the element is still hidden as far as Begin is concerned, so show() starts a transition.
void HerpElement::percentage(float value) {
    visibilityChanged = true;
    m_isVisible = value >= 1.0f;
    ApplyPose(PoseAt(currentAction(), value));
}

void HerpElement::show() { Begin(true, Finish::Clear, nullptr, nullptr, 0); }
void HerpElement::show(std::function<void()> onFinish) { Begin(true, Finish::Action, std::move(onFinish), nullptr, 0); }
void HerpElement::show(ICallbackReceiver* receiver, int methodID) {
    Begin(true, Finish::Receiver, nullptr, receiver, methodID);
}
void HerpElement::hide() { Begin(false, Finish::Clear, nullptr, nullptr, 0); }
void HerpElement::hide(std::function<void()> onFinish) {
    Begin(false, Finish::Action, std::move(onFinish), nullptr, 0);
}
void HerpElement::hide(ICallbackReceiver* receiver, int methodID) {
    Begin(false, Finish::Receiver, nullptr, receiver, methodID);
}

void HerpElement::Begin(bool showing, Finish kind, std::function<void()> action, ICallbackReceiver* receiver,
                        int methodID) {
    if (enabled() && m_isVisible != showing) {
        std::function<void()>& finishAction = showing ? onShowFinishAction : onHideFinishAction;
        ICallbackReceiver*& finishReceiver = showing ? showReceiver : hideReceiver;
        // Action and receiver are both overwritten, with null where the caller gave none, so a
        // callback left from an earlier request in the same direction cannot fire again.
        finishAction = std::move(action);
        finishReceiver = receiver;
        (showing ? showMethodID : hideMethodID) = methodID;
        if (showing)
            INTERNAL_show();
        else
            INTERNAL_hide();
        return;
    }
    // Already where it was asked to go: the callback at once. Disabled on the other side: nothing.
    if (m_isVisible == showing) {
        // As m_isVisible flips at the start, a second show() during a running show also lands
        // here: its callback comes at once, and the first request's callback stays stored for the
        // end of the job.
        if (kind == Finish::Action && action) action();
        if (kind == Finish::Receiver && receiver != nullptr) receiver->OnCallback(methodID, 0.0f);
    }
}

void HerpElement::INTERNAL_show() {
    ValidateReferenceSize();
    m_isVisible = true;
    // Set before ApplyStateChange, which may activate the object: if that wakes the element,
    // TarnAwake sees the flag and does not put back the starting state from m_State.
    visibilityChanged = true;
    ApplyStateChange(true);
    StartOrReverse(true);
    SetInteractable(false);
}

void HerpElement::INTERNAL_hide() {
    m_isVisible = false;
    visibilityChanged = true;
    // On an inactive object only the flags change. No job starts, so the stored hide callbacks are
    // not called.
    if (!sceneObject().activeInTree()) return;
    StartOrReverse(false);
    SetInteractable(false);
}

void HerpElement::StartOrReverse(bool showing) {
    const int action = currentAction();
    const int end = showing ? MID_ON_SHOW_FINISHED : MID_ON_HIDE_FINISHED;
    if (token.IsRunning()) {
        // Elapsed and remaining time are one counter: the reversed job goes back from where it stands.
        token.SetDelay(Duration);
        token.Reverse();
        // The end id has to change with the direction; otherwise a show that was turned back would
        // finish by running the show callbacks.
        token.SetMethodIDs(action, end);
    } else if (showing) {
        token = CallbackManager::PeriodicCallbackPersistent(this, action, end, Duration, true);
    } else {
        // PoseAt takes 0 as hidden and 1 as visible for both directions, so hiding uses the same
        // action with an inverse job instead of a second set of poses.
        token = CallbackManager::PeriodicCallbackInversePersistent(this, action, end, Duration, true);
    }
}

namespace {
// Runs one transition and waits until its finish callback has come.
// The mark is shared: the element may call back after the routine was stopped.
engine::Routine RunTransition(HerpElement& herp, bool showing) {
    // The element is held by reference and must outlive the routine. When it is already in the
    // wanted state the callback comes at once, and the loop below ends without waiting a frame.
    auto finished = std::make_shared<bool>(false);
    if (showing)
        herp.show([finished] { *finished = true; });
    else
        herp.hide([finished] { *finished = true; });
    while (!*finished) co_await engine::NextFrame{};
}
}  // namespace

engine::Routine HerpElement::showEnumerator() {
    // This is a plain function that returns a routine, so the object is activated at the call
    // itself and not when the routine first runs.
    sceneObject().setActive(true);
    return RunTransition(*this, true);
}

void HerpElement::showCoroutine() {
    sceneObject().setActive(true);
    startRoutine(RunTransition(*this, true));
}

engine::Routine HerpElement::hideEnumerator() { return RunTransition(*this, false); }

void HerpElement::forceShow() {
    // Cancelled before the pose is written, so that no later tick of a running transition
    // overwrites it. Cancelling also means that the job's finish callbacks are not run.
    token.Cancel();
    m_isVisible = true;
    visibilityChanged = true;
    ApplyPose(PoseAt(currentAction(), 1.0f));
}

void HerpElement::forceHide() {
    token.Cancel();
    m_isVisible = false;
    visibilityChanged = true;
    ApplyPose(PoseAt(currentAction(), 0.0f));
}

void HerpElement::Hide() {
    // Must precede the deactivation: onSwitchOff force-finishes a job that is still running, which
    // would run its final callbacks. m_isVisible is left as it was.
    token.Cancel();
    sceneObject().setActive(false);
}

int HerpElement::currentAction() {
    // Resolved once and then kept, so Auto_ClosestEdge is not measured again at every tick while
    // the element itself is moving.
    if (m_currentAction != DEFAULT_ACTION) return m_currentAction;
    switch (m_Direction) {
        case Direction::Scale:
            m_currentAction = MID_SCALE;
            break;
        case Direction::Fade:
            m_currentAction = MID_FADE;
            break;
        case Direction::Fall:
            m_currentAction = MID_FALL;
            break;
        case Direction::Right:
            m_currentAction = MID_RIGHT_WITH_POSITION;
            break;
        case Direction::Left:
            m_currentAction = MID_LEFT_WITH_POSITION;
            break;
        case Direction::Up:
            m_currentAction = MID_UP_WITH_POSITION;
            break;
        case Direction::Down:
            m_currentAction = MID_DOWN_WITH_POSITION;
            break;
        case Direction::Auto_ClosestEdge:
            m_currentAction = ClosestEdgeAction();
            break;
    }
    return m_currentAction;
}

// Picks the axis on which the element lies further from the canvas's position, then the side. An
// element at (100, 50) and a canvas at (400, 300) differ by 300 and 250, so the horizontal axis
// wins and 100 < 400 gives left.
int HerpElement::ClosestEdge(engine::Vec3 element, engine::Vec3 canvas) {
    // A tie between the axes goes horizontal; equal x goes right, equal y goes up.
    if (std::fabs(element.y - canvas.y) <= std::fabs(element.x - canvas.x))
        return element.x < canvas.x ? MID_LEFT_WITH_POSITION : MID_RIGHT_WITH_POSITION;
    return element.y < canvas.y ? MID_DOWN_WITH_POSITION : MID_UP_WITH_POSITION;
}

// Only computes the pose; ApplyPose writes it. Fade uses p as it is, while the other actions pass
// it through Herp.
HerpElement::Pose HerpElement::PoseAt(int action, float p) const {
    const auto h = [p](float a, float b) { return MathfHelper::Herp(a, b, p, kAmplitude); };
    Pose pose;
    switch (action) {
        case MID_SCALE:
            pose.kind = Pose::Kind::Scale;
            pose.scale = VisibleScale * h(0.0f, 1.0f);
            break;
        case MID_FADE:
            pose.kind = Pose::Kind::Alpha;
            pose.alpha = p;
            break;
        case MID_FALL: {
            // Falls from ten times the size towards a scale of 1 on each axis; VisibleScale plays
            // no part here.
            const float s = h(10.0f, 1.0f);
            pose.kind = Pose::Kind::Scale;
            pose.scale = {s, s, s};
            break;
        }
        case MID_RIGHT_WITH_POSITION:
        case MID_LEFT_WITH_POSITION:
            pose.kind = Pose::Kind::Position;
            // The factor from h is a share of the reference width: with VisiblePosition.x 50, a
            // width of 1000 and a factor of 0.25 the element stands at 300, and at factor 0 it
            // rests at 50.
            pose.position = {
                VisiblePosition.x + h(action == MID_RIGHT_WITH_POSITION ? 1.0f : -1.0f, 0.0f) * ReferenceResolution.x,
                VisiblePosition.y};
            break;
        case MID_UP_WITH_POSITION:
        case MID_DOWN_WITH_POSITION:
            pose.kind = Pose::Kind::Position;
            pose.position = {
                VisiblePosition.x,
                VisiblePosition.y + h(action == MID_UP_WITH_POSITION ? 1.0f : -1.0f, 0.0f) * ReferenceResolution.y};
            break;
        default:
            break;
    }
    return pose;
}

void HerpElement::OnCallback(int methodID, float time) {
    // Set by onRemoved. A call that still arrives returns here before it touches the transform or
    // a receiver.
    if (callbackDisabled) {
        if (token.IsRunning()) token.Cancel();
        return;
    }
    switch (methodID) {
        case MID_CLOSEST:
            m_currentAction = ClosestEdgeAction();
            break;
        case MID_ON_SHOW_FINISHED:
            // The receiver is told before the group becomes interactable again, the stored action
            // after it, so only the action can rely on the element taking input.
            if (showReceiver != nullptr) showReceiver->OnCallback(showMethodID, 0.0f);
            SetInteractable(true);
            if (onShowFinishAction) onShowFinishAction();
            break;
        case MID_ON_HIDE_FINISHED:
            if (hideReceiver != nullptr) hideReceiver->OnCallback(hideMethodID, 0.0f);
            // Reads m_isVisible instead of passing false, because the receiver just called may
            // have asked for show() again; the object must then not be switched off or scaled to
            // zero.
            ApplyStateChange(m_isVisible);
            SetInteractable(true);
            if (onHideFinishAction) onHideFinishAction();
            break;
        default:
            ApplyPose(PoseAt(methodID, time));
            break;
    }
}

void HerpElement::TarnAwake() {
    TarnBehaviour::TarnAwake();
    if (visibilityChanged) return;
    visibilityChanged = true;
    m_isVisible = m_State;
    ApplyStateChange(m_State);
}

void HerpElement::onSwitchOff() {
    // A running transition ends at once, its final callbacks included.
    if (token.IsRunning()) token.ForceFinish();
    // Still needed after the forced finish, as one of the callbacks may have started a new job on
    // this token.
    token.Cancel();
}

void HerpElement::onRemoved() {
    callbackDisabled = true;
    // The scheduler keeps a plain pointer to its receivers.
    token.Cancel();
}

int HerpElement::ClosestEdgeAction() {
    // Without a canvas above the element, its own position stands for the canvas's.
    if (engine::UiRect* rect = sceneObject().find<engine::UiRect>()) rect->refresh();
    const engine::Vec3 at = transform().position();
    const engine::Canvas* canvas = engine::Canvas::nearestAbove(transform());
    // With no canvas both points are equal, so ClosestEdge settles the tie and the element slides
    // to the right.
    return ClosestEdge(at, canvas != nullptr ? canvas->transform().position() : at);
}

void HerpElement::ValidateReferenceSize() {
    if (isReferenceResolutionValidated) return;
    // Slides to the side keep the template's distance.
    if (m_Direction != Direction::Up && m_Direction != Direction::Down) {
        isReferenceResolutionValidated = true;
        return;
    }
    // The slide up or down is the height of the scaled canvas above the element.
    const OptimizedCanvasScaler* scaler = sceneObject().findInAncestors<OptimizedCanvasScaler>();
    // Leaves the flag unset, here and when the rectangle is missing, so that the next show tries
    // again, perhaps under another parent.
    if (scaler == nullptr) return;
    engine::UiRect* rect = scaler->sceneObject().find<engine::UiRect>();
    if (rect == nullptr) return;
    ReferenceResolution.y = rect->rect().height;
    isReferenceResolutionValidated = true;
}

void HerpElement::ApplyPose(const Pose& pose) {
    switch (pose.kind) {
        case Pose::Kind::None:
            break;
        case Pose::Kind::Scale:
            transform().setLocalScale(pose.scale);
            break;
        case Pose::Kind::Alpha:
            // Without a group on the object a fade changes nothing; this lookup does not add one,
            // unlike SetInteractable.
            if (engine::UiGroup* group = sceneObject().find<engine::UiGroup>()) group->setAlpha(pose.alpha);
            break;
        case Pose::Kind::Position:
            if (engine::UiRect* rect = sceneObject().find<engine::UiRect>()) rect->anchorOffset = pose.position;
            break;
    }
}

void HerpElement::SetInteractable(bool on) {
    engine::UiGroup* group = interactivityCheckCanvasGroup.get();
    // The handle is empty on first use or once the group is destroyed; the group is then found
    // again or added, so every element that runs a transition ends up with one.
    if (group == nullptr) {
        group = &sceneObject().findOrAdd<engine::UiGroup>();
        interactivityCheckCanvasGroup = group;
    }
    group->setInteractable(on);
}

// Applied at the start of a show but only at the end of a hide, so the element stays active and
// unscaled by this step while either transition runs.
void HerpElement::ApplyStateChange(bool shown) {
    switch (m_HerpStateChangeAction) {
        case HerpStateChangeActionEnum::None:
            break;
        case HerpStateChangeActionEnum::Active:
            sceneObject().setActive(shown);
            break;
        case HerpStateChangeActionEnum::Scale:
            transform().setLocalScale(shown ? engine::Vec3{1.0f, 1.0f, 1.0f} : engine::Vec3{0.0f, 0.0f, 0.0f});
            break;
    }
}

}  // namespace bix
