#pragma once

// The cover soldiers' grenade, the destructible factory wall, the factory entrance whose clip ends
// the map, and the authoring marker of shooting points.

#include <vector>

#include "engine/render/Renderers.h"
#include "engine/scene/Routine.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/views/AnimationGlue.h"

namespace bix {

// Flies under physics until it touches the front ground (layer 9), then lies still and blinks
// through WaitPattern before it explodes.
class SoldierCoverGrenadeViewBehaviour final : public ViewBehaviour {
public:
    static constexpr int FRONT_GROUND_LAYER = 9;

    engine::SpriteDraw* spriteRenderer = nullptr;
    engine::Color DefaultColor = engine::Color::white();
    engine::Color WarningColor = engine::Color::red();
    bool isDefault = true;
    std::vector<float> WaitPattern;
    static constexpr engine::Within kWaitRange{0.0, 60.0};  // seconds of each blink, as content may set them

    template <class V>
    void fields(V& v) {
        v("DefaultColor", DefaultColor);
        v("WarningColor", WarningColor);
        v("WaitPattern", WaitPattern, kWaitRange);
    }

    void ChangeColor(engine::Color color);

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override;
    void onContactBegin(const engine::Contact2D& contact) override;
    // Its fuse, made ahead so that the first landing allocates nothing.
    void onReserve(engine::Reservation& reservation) override;

private:
    engine::Routine Blink();
    engine::RoutineHandle _blink;
};

class FactoryWallViewBehaviour final : public ViewBehaviour, public ITargetPositionProvider, public IDeadListener {
public:
    // The wall's entity stands this far left of its object, at the foot of the drawn wall.
    static constexpr float ENTITY_OFFSET_X = 5.414832f;

    Vector3 HitPosition;

    template <class V>
    void fields(V& v) {
        v("HitPosition", HitPosition, engine::Within{-10000.0, 10000.0});
    }

    Vector3 TargetPosition() const override { return HitPosition; }
    void OnDead(GameEntity* entity) override;

protected:
    void OnLink() override;
    void OnUnlink() override;
};

// Any event of its clip finishes the map.
class FactoryEntranceAnimBehaviour final : public BaseBehaviour, public IAnimationEventListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    template <class M>
    static void methods(M& m) {
        m("OnAnimationEvent", &FactoryEntranceAnimBehaviour::OnAnimationEvent);
    }
    void OnAnimationEvent(int eventArg) override;
};

// Marks where a level's shooter stands; nothing reads it while the game runs.
class ShootNode final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    bool IsGrenade = false;

    template <class V>
    void fields(V& v) {
        v("IsGrenade", IsGrenade);
    }
};

}  // namespace bix
