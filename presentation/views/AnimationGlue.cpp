#include "presentation/views/AnimationGlue.h"

namespace bix {

namespace {
// The listener on the object itself, else on the nearest parent that has one.
template <class Listener>
Listener* OwnOrParent(const engine::SceneObject& object) {
    if (Listener* own = object.find<Listener>()) return own;
    return object.findInAncestors<Listener>(false);
}
}  // namespace

void AnimationEventForwarder::TarnAwake() { listener = OwnOrParent<IAnimationEventListener>(sceneObject()); }

void AnimationEventForwarder::OnAnimationEvent(int eventArg) {
    if (listener != nullptr) listener->OnAnimationEvent(eventArg);
}

void AnimationEventReceiver::TarnAwake() { listener = OwnOrParent<IAnimationEndedListener>(sceneObject()); }

void AnimationEventReceiver::OnAnimationEnded() {
    if (listener != nullptr) listener->OnAnimationEnded();
}

}  // namespace bix
