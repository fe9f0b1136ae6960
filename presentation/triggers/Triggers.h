#pragma once

// Trigger wiring of scene objects: a source fires OnTrigger of the target component set in the
// scene; receivers act on their own object or linked entity. A source whose target is missing or
// is no ITriggerable logs and does nothing.

#include "engine/physics2d/Body2D.h"
#include "gameplay/timing/Emitters.h"
#include "presentation/flow/CinematicViews.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

// The target of a trigger source, resolved when the source wakes.
struct TriggerTarget {
    engine::Ref<engine::Component> TriggerComponent;
    ITriggerable* triggerable = nullptr;

    void Resolve();
    void Fire(const engine::SceneObject& source) const;
};

class Triggerable : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    TriggerTarget target;

    template <class V>
    void fields(V& v) {
        v("TriggerComponent", target.TriggerComponent);
    }

    void Trigger() { target.Fire(sceneObject()); }

protected:
    void TarnAwake() override { target.Resolve(); }
};

// Fires once, on the first collider that enters its trigger: the object's body leaves the
// simulation (applied by the physics world after the contact pass) and later reports are ignored.
class TriggerOnContact : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    TriggerTarget target;

    template <class V>
    void fields(V& v) {
        v("TriggerComponent", target.TriggerComponent);
    }

    bool fired() const { return _fired; }

protected:
    void TarnAwake() override { target.Resolve(); }
    void onTriggerBegin(const engine::Contact2D& contact) override;

private:
    bool _fired = false;
};

class TriggerOnDeath : public EntityListenerBehaviour, public IDeadListener {
public:
    TriggerTarget target;

    template <class V>
    void fields(V& v) {
        v("TriggerComponent", target.TriggerComponent);
    }

    void OnDead(GameEntity* entity) override;

protected:
    void TarnAwake() override { target.Resolve(); }
    void OnLink() override;
    void OnUnLink() override;
};

// Tells the string trigger of its parents the name of its own object.
class TransformTrigger : public BaseBehaviour, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    IStringTriggerable* behaviour = nullptr;
    void OnTrigger() override;

protected:
    void TarnAwake() override;
};

class TriggerReceiverSetBodyType : public BaseBehaviour, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::BodyType2D BodyType = engine::BodyType2D::Dynamic;

    template <class V>
    void fields(V& v) {
        v("BodyType", BodyType);
    }

    void OnTrigger() override;
};

// Starts the cinematic whose view is on its own object.
class TriggerReceiverCinematicPlayer : public BaseBehaviour, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    void OnTrigger() override;
};

class TriggerReceiverSetDeathState : public EntityListenerBehaviour, public ITriggerable {
public:
    void OnTrigger() override;

protected:
    void OnLink() override {}
    void OnUnLink() override {}
};

}  // namespace bix
