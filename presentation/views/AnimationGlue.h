#pragma once

// The glue between clip events and the behaviours that own a character. A clip plays on a child
// object; the forwarder on that object passes the clip's integer event on to the listener of its
// object or, failing that, of its nearest parent that has one. The receiver does the same for the
// end of an animation.

#include "framework/core/Behaviours.h"

namespace bix {

class IAnimationEventListener {
public:
    virtual void OnAnimationEvent(int eventArg) = 0;

protected:
    ~IAnimationEventListener() = default;
};

class IAnimationEndedListener {
public:
    virtual void OnAnimationEnded() = 0;

protected:
    ~IAnimationEndedListener() = default;
};

class AnimationEventForwarder final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    template <class M>
    static void methods(M& m) {
        m("OnAnimationEvent", &AnimationEventForwarder::OnAnimationEvent);
    }
    // Named by clip events; ignored without a listener.
    void OnAnimationEvent(int eventArg);

    IAnimationEventListener* listener = nullptr;

protected:
    void TarnAwake() override;
};

class AnimationEventReceiver final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    template <class M>
    static void methods(M& m) {
        m("OnAnimationEnded", &AnimationEventReceiver::OnAnimationEnded);
    }
    void OnAnimationEnded();

    IAnimationEndedListener* listener = nullptr;

protected:
    void TarnAwake() override;
};

}  // namespace bix
