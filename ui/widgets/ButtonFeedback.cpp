/*
 * Animates widgets by their scale and keeps a button of a group selected for navigation.
 * SelectionAnimator turns selection events into Grow and Shrink once the canvas groups, and for
 * growing also the button, allow it. Its two animators then move m_Scale, a weight that is 0 at
 * rest and 1 when selected: ButtonAnimator through scheduler callbacks, BixButtonAnimator through
 * routines. The latter also reports to the ButtonGroup above it, whose shared lastInstance lets
 * the selection return after the pointer has left.
 */
#include "ui/widgets/ButtonFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventHub.h"

namespace bix {

namespace {
constexpr float kSelectedScale = 1.05f;
constexpr float kBreathAmplitude = 0.2f;
constexpr float kBreathRate = 10.0f;

// The selection step: 1/6 of the way per frame at 60 frames a second, never more than 0.2.
float SelectionStep(float frameTime) { return std::min(0.2f, 10.0f * frameTime); }

// The weight may pass 1, because breathing takes it up to 1.2; a clamp would flatten the upper
// half of each breath.
engine::Vec3 LerpUnclamped(engine::Vec3 a, engine::Vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

// Climbs from the object to the root, and the first enabled group that is not interactable decides
// against it. A group that ignores its parents ends the climb, but only after the other groups on
// the same object have been asked. Without any group the answer is true.
bool UIExtension::IsCanvasGroupInteractable(const engine::Transform& transform) {
    std::vector<engine::UiGroup*> groups;
    for (const engine::Transform* t = &transform; t != nullptr; t = t->parent()) {
        groups.clear();
        t->sceneObject().findAll<engine::UiGroup>(groups);
        bool last = false;
        for (const engine::UiGroup* group : groups) {
            if (!group->enabled()) continue;
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) last = true;
        }
        if (last) break;
    }
    return true;
}

// ---- SelectionAnimator ----

void detail::SelectionAnimator::TarnAwake() {
    BaseBehaviour::TarnAwake();
    // Kept as a flag so the event handlers need not climb the tree; onCanvasGroupsChanged renews
    // it.
    m_GroupsAllowInteraction = UIExtension::IsCanvasGroupInteractable(transform());
}

// An object without a button is judged by its canvas groups alone.
bool detail::SelectionAnimator::SelectAllowed() const {
    if (!m_GroupsAllowInteraction) return false;
    const engine::UiButton* button = sceneObject().find<engine::UiButton>();
    return button == nullptr || button->isInteractable();
}

void detail::SelectionAnimator::onSwitchOn() {
    engine::UiEventHub* hub = engine::UiEventHub::current();
    if (hub != nullptr && hub->selected() == &sceneObject()) {
        // Cleared and set again so that the hub sees a change, although this object was already
        // the selected one.
        hub->select(nullptr);
        hub->select(&sceneObject());
        Grow();
    } else {
        Shrink();
    }
}

void detail::SelectionAnimator::handleSelect(engine::EventData& /*data*/) {
    if (SelectAllowed()) Grow();
}

void detail::SelectionAnimator::handleDeselect(engine::EventData& /*data*/) {
    // The button itself is not asked, so one that became non-interactable while selected can still
    // shrink back.
    if (m_GroupsAllowInteraction) Shrink();
}

void detail::SelectionAnimator::handlePointerExit(engine::PointerData& /*data*/) {
    if (!SelectAllowed()) return;
    // Must precede AfterPointerExit, which may select a group's button again; the other order
    // would wipe out that new selection.
    if (engine::UiEventHub* hub = engine::UiEventHub::current()) hub->select(nullptr);
    AfterPointerExit();
}

void detail::SelectionAnimator::onCanvasGroupsChanged() {
    m_GroupsAllowInteraction = UIExtension::IsCanvasGroupInteractable(transform());
}

// ---- ButtonAnimator ----

void ButtonAnimator::TarnAwake() {
    detail::SelectionAnimator::TarnAwake();
    // Both ends are fixed here and SetScale mixes them afresh at each step, so repeated
    // transitions do not accumulate rounding. A scale set from elsewhere is overwritten by the
    // next step.
    originalScale = transform().localScale();
    targetSize = originalScale * kSelectedScale;
    currentScale = originalScale;
}

void ButtonAnimator::onRemoved() {
    callbackDisabled = true;
    // The scheduler keeps a plain pointer to its receivers.
    token.Cancel();
    OnDestroyEvent();
}

void ButtonAnimator::DoStateTransition(int methodID) {
    if (!sceneObject().activeInTree()) return;
    // Only one callback may drive m_Scale, or growing and shrinking would pull against each other.
    // The weight is not reset, so a reversed transition continues from where the old one stopped.
    token.Cancel();
    token = CallbackManager::OnUpdate(this, methodID, true, false);
}

void ButtonAnimator::SetScale() {
    currentScale = LerpUnclamped(originalScale, targetSize, m_Scale);
    transform().setLocalScale(currentScale);
}

void ButtonAnimator::OnCallback(int methodID, float time) {
    if (callbackDisabled) {
        token.Cancel();
        return;
    }
    switch (methodID) {
        case MID_SCALE_DOWN:
            if (m_Scale > 0.0f) {
                m_Scale -= SelectionStep(time);
                SetScale();
            }
            // Tested again after the step, so a crossing ends in the same callback: 0.1 less a
            // step of 1/6 gives about -0.07, which is snapped to 0.
            if (m_Scale <= 0.0f) {
                m_Scale = 0.0f;
                SetScale();
                // Cancelled here because DoStateTransition returns before its own cancel when the
                // object is inactive, which would leave this callback running.
                token.Cancel();
                if (PulsingOnNormal) DoStateTransition(MID_PULSING);
            }
            break;
        case MID_SCALE_UP:
            if (m_Scale < 1.0f) {
                m_Scale += SelectionStep(time);
                SetScale();
            }
            if (m_Scale >= 1.0f) {
                m_Scale = 1.0f;
                SetScale();
                token.Cancel();
                DoStateTransition(MID_PULSING);
            }
            break;
        case MID_PULSING:
            // The sine moves the weight between 0.8 and 1.2, and with a target of 1.05 times the
            // original the button breathes between 1.04 and 1.06 times its size, about every 0.63
            // seconds.
            m_Scale =
                1.0f + kBreathAmplitude * static_cast<float>(std::sin(kBreathRate * world().clock().realSinceBoot()));
            SetScale();
            break;
        default:
            break;
    }
}

// ---- BixButtonAnimator ----

void BixButtonAnimator::TarnAwake() {
    detail::SelectionAnimator::TarnAwake();
    Entries.clear();
    for (const engine::Ref<engine::Transform>& ref : AdditionalTranforms)
        if (engine::Transform* t = ref.get()) Entries.push_back({ref, t->localScale(), t->localScale() * SCALE_FACTOR});
}

void BixButtonAnimator::SetScale() {
    for (const Entry& e : Entries)
        if (engine::Transform* t = e.Transform.get())
            t->setLocalScale(LerpUnclamped(e.OriginalScale, e.TargetScale, m_Scale));
}

void BixButtonAnimator::Transition(bool pop) {
    if (!sceneObject().activeInTree()) return;
    // PopRoutine breathes in an endless loop, so it has to be stopped before another routine takes
    // over m_Scale.
    stopRoutine(selectedTransition);
    selectedTransition = startRoutine(pop ? PopRoutine() : NormalRoutine());
}

engine::Routine BixButtonAnimator::NormalRoutine() {
    while (m_Scale > 0.0f) {
        m_Scale -= SelectionStep(world().clock().unscaledDelta());
        SetScale();
        co_await engine::NextFrame{};
    }
    m_Scale = 0.0f;
    SetScale();
}

engine::Routine BixButtonAnimator::PopRoutine() {
    while (m_Scale < 1.0f) {
        m_Scale += SelectionStep(world().clock().unscaledDelta());
        SetScale();
        co_await engine::NextFrame{};
    }
    m_Scale = 1.0f;
    SetScale();
    // Measuring from here starts the sine at 0, so breathing sets out from the weight 1 just
    // reached, without a jump.
    const double t0 = world().clock().realSinceBoot();
    for (;;) {
        co_await engine::NextFrame{};
        m_Scale = 1.0f +
                  kBreathAmplitude * static_cast<float>(std::sin(kBreathRate * (world().clock().realSinceBoot() - t0)));
        SetScale();
    }
}

void BixButtonAnimator::Grow() {
    Transition(true);
    if (ButtonGroup* group = sceneObject().findInAncestors<ButtonGroup>(false)) group->Select(sceneObject());
}

void BixButtonAnimator::AfterPointerExit() { ButtonGroup::SetActiveLast(); }

void BixButtonAnimator::onCanvasGroupsChanged() {
    const bool allowed = UIExtension::IsCanvasGroupInteractable(transform());
    // Only the change from open to closed shrinks the button. It must happen here, since
    // handleDeselect does nothing once the flag is false. Reopening does not grow it again.
    const bool closed = m_GroupsAllowInteraction && !allowed;
    m_GroupsAllowInteraction = allowed;
    if (closed) Transition(false);
}

// ---- UIPulsing ----

void UIPulsing::TarnAwake() {
    BaseBehaviour::TarnAwake();
    const engine::Vec3 scale = transform().localScale();
    OriginalSize = {scale.x, scale.y};
    // An Amp of 0.1 gives a range from 0.9 to 1.1 times the original size.
    FromSize = OriginalSize * (1.0f - Amp);
    ToSize = OriginalSize * (1.0f + Amp);
}

void UIPulsing::onSwitchOn() {
    OnUpdateToken.Cancel();
    OnUpdateToken = CallbackManager::OnUpdate(this, MID_ON_UPDATE, Unscaled, false);
    size = {OriginalSize.x, OriginalSize.y, 1.0f};
}

void UIPulsing::OnCallback(int /*methodID*/, float /*time*/) {
    if (callbackDisabled) {
        OnUpdateToken.Cancel();
        return;
    }
    const engine::FrameClock& clock = world().clock();
    const double t = Unscaled ? clock.unscaledTime() : clock.time();
    // The absolute value keeps the weight within 0 to 1 and gives two pulses per sine period, so
    // one pulse lasts pi / Speed seconds, about 1.57 at a Speed of 2.
    const float weight = static_cast<float>(std::fabs(std::sin(t * Speed)));
    const float s = FromSize.x + (ToSize.x - FromSize.x) * weight;
    transform().setLocalScale({s, s, size.z});
}

void UIPulsing::Rest() { transform().setLocalScale({OriginalSize.x, OriginalSize.y, 0.0f}); }

void UIPulsing::onSwitchOff() {
    OnUpdateToken.Cancel();
    Rest();
}

void UIPulsing::onRemoved() {
    callbackDisabled = true;
    OnUpdateToken.Cancel();
    Rest();
}

void UIPulsing::onCanvasGroupsChanged() {
    if (CanCanvasOverride) setEnabled(UIExtension::IsCanvasGroupInteractable(transform()));
}

// ---- ButtonGroup ----

void ButtonGroup::EnsureButtons() {
    if (_built) return;
    _built = true;
    m_container.clear();
    std::vector<engine::UiButton*> found;
    sceneObject().findAllInTree<engine::UiButton>(found, true);
    // A button on the group's own object is not a member of the group.
    for (engine::UiButton* button : found)
        if (&button->sceneObject() != &sceneObject()) m_container.push_back(button);
    const int count = static_cast<int>(m_container.size());
    if (count > 1) {
        for (int i = 0; i < count; ++i) {
            engine::Navigation& nav = m_container[static_cast<std::size_t>(i)]->navigation;
            nav.mode = engine::NavigationMode::Explicit;
            // The neighbours form a ring. With three buttons, the left of button 0 is (0 + 3 - 1)
            // % 3 = 2 and the right of button 2 is 0; adding count keeps the left index from going
            // negative. A lone button keeps its own navigation.
            nav.left = m_container[static_cast<std::size_t>((i + count - 1) % count)];
            nav.right = m_container[static_cast<std::size_t>((i + 1) % count)];
        }
    }
    currentSelection = LoopingIndex(count);
}

void ButtonGroup::onSwitchOn() {
    if (!EnableTouchDevice) {
        setEnabled(false);
        return;
    }
    EnsureButtons();
    if (m_container.empty()) return;
    currentSelection.Set(DefaultSelection);
    engine::SceneObject& object = m_container[static_cast<std::size_t>(currentSelection.current)]->sceneObject();
    if (engine::UiEventHub* hub = engine::UiEventHub::current()) hub->select(&object);
    // Recorded directly as well, so the group becomes lastInstance even without a hub or an
    // animator that reports the selection.
    Select(object);
}

void ButtonGroup::onFrame() {
    engine::UiEventHub* hub = engine::UiEventHub::current();
    // Steps in only when nothing is selected, and leaves the hub alone during a selection change
    // or while WaitThenSelect is still pending.
    if (hub == nullptr || hub->selecting() || hub->selected() != nullptr || selectionCoroutine.running()) return;
    Refresh();
}

// Only records the index and the group and does not touch the hub, so an animator can call it from
// Grow without starting another selection. An object that is not a member leaves the index as it
// was.
void ButtonGroup::Select(engine::SceneObject& object) {
    EnsureButtons();
    for (std::size_t i = 0; i < m_container.size(); ++i)
        if (&m_container[i]->sceneObject() == &object) currentSelection.Set(static_cast<int>(i));
    lastInstance = this;
}

engine::Routine ButtonGroup::WaitThenSelect() {
    // The hub is fetched anew each frame because it may disappear during the wait.
    while (engine::UiEventHub::current() != nullptr && engine::UiEventHub::current()->selecting())
        co_await engine::NextFrame{};
    // The index is read after the wait, so a Select made in the meantime decides which button is
    // chosen.
    if (!m_container.empty()) m_container[static_cast<std::size_t>(currentSelection.current)]->select();
}

void ButtonGroup::Refresh() {
    EnsureButtons();
    engine::UiEventHub* hub = engine::UiEventHub::current();
    if (hub != nullptr && hub->selecting()) {
        selectionCoroutine = startRoutine(WaitThenSelect());
        return;
    }
    if (!m_container.empty()) m_container[static_cast<std::size_t>(currentSelection.current)]->select();
    selectionCoroutine = {};
}

void ButtonGroup::SetActiveLast() {
    // Does nothing when no group has been recorded or the recorded one is gone.
    if (ButtonGroup* group = lastInstance.get()) group->Refresh();
}

// ---- PointerEventsHandler ----

void PointerEventsHandler::handlePointerDown(engine::PointerData& data) {
    // The base runs first, so the control has handled the press before the listeners hear of it.
    engine::UiControl::handlePointerDown(data);
    if (Live()) onPointerDown.fire();
}

void PointerEventsHandler::handlePointerUp(engine::PointerData& data) {
    engine::UiControl::handlePointerUp(data);
    if (Live()) onPointerUp.fire();
}

void PointerEventsHandler::handlePointerClick(engine::PointerData& /*data*/) {
    if (Live()) onPointerClick.fire();
}

// ---- PointerRaycastReceiver ----

void PointerRaycastReceiver::onSwitchOn() {
    engine::UiGraphic::onSwitchOn();
    // Worked out again at each switch-on, because the groups above may have changed while the
    // receiver was off.
    m_GroupsAllowInteraction = UIExtension::IsCanvasGroupInteractable(transform());
}

void PointerRaycastReceiver::onCanvasGroupsChanged() {
    m_GroupsAllowInteraction = UIExtension::IsCanvasGroupInteractable(transform());
}

}  // namespace bix
