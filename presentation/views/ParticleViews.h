#pragma once

// Views of plain particle effects: an effect entity ends itself once its effect has played, and
// particles can take the player colour.

#include "engine/particles/ParticleFx.h"
#include "engine/scene/Routine.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

// After the effect's duration and one second more of scaled time, the entity loses Visible (its
// object goes back to the pool) and gains Dead. Unlinking or parking the object first cancels it,
// so a relinked object never ends an entity it no longer shows.
class ParticleSystemViewBehaviour final : public ViewBehaviour {
public:
    static constexpr float ExtraTime = 1.0f;

    float timeOut = 0.0f;

    void Release();

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override;
    void onReserve(engine::Reservation& reservation) override;

private:
    engine::Routine ReleaseAfterTimeOut();
    engine::RoutineHandle _release;
};

// Gives its effect the player colour while its object is enabled, restarting the effect.
class PlayerColorParticleReceiver final : public BaseBehaviour, public IAnyColorIndexListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::ParticleFx* particleSystem = nullptr;
    PlayerPrefsEntity* playerPrefsEntity = nullptr;

    void OnAnyColorIndex(PlayerPrefsEntity* entity, std::int32_t colorIndex) override;
    void OnPlayerColorChanged(engine::Color color);

protected:
    void TarnAwake() override { particleSystem = sceneObject().find<engine::ParticleFx>(); }
    void onSwitchOn() override;
    void onSwitchOff() override;
};

}  // namespace bix
