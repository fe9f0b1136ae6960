/*
 * Ends an effect entity by a coroutine that counts scaled frame time from link, and recolours a
 * particle effect whenever the player colour changes. The time-out is worked out at awake, before
 * the first link uses it.
 */
#include "presentation/views/ParticleViews.h"

#include "engine/core/FrameClock.h"
#include "engine/scene/Reservation.h"
#include "presentation/views/PlayerColorListener.h"

namespace bix {

void ParticleSystemViewBehaviour::OnAwake() {
    const auto* effect = sceneObject().findInTree<engine::ParticleFx>(true);
    // An effect of 2 seconds gives 3; an object without one still waits the extra second.
    timeOut = (effect != nullptr ? effect->duration : 0.0f) + ExtraTime;
}

void ParticleSystemViewBehaviour::OnLink() {
    if (_release) stopRoutine(_release);
    _release = startRoutine(ReleaseAfterTimeOut());
}

void ParticleSystemViewBehaviour::OnUnlink() {
    if (_release) stopRoutine(_release);
    _release = {};
}

void ParticleSystemViewBehaviour::onReserve(engine::Reservation& reservation) {
    reservation.routine(ReleaseAfterTimeOut());
}

engine::Routine ParticleSystemViewBehaviour::ReleaseAfterTimeOut() {
    float elapsed = 0.0f;
    while (elapsed < timeOut) {
        co_await engine::NextFrame{};
        elapsed += engine::FrameClock::current().delta();
    }
    // The handle is dropped first: if losing Visible unlinks the view, OnUnlink then finds no
    // routine to stop, and so does not stop the one it is running inside.
    _release = {};
    Release();
}

void ParticleSystemViewBehaviour::Release() {
    if (!isLinked) return;
    Entity->isVisible(false);
    Entity->isDead(true);
}

void PlayerColorParticleReceiver::onSwitchOn() {
    Contexts& contexts = Contexts::sharedInstance();
    playerPrefsEntity = PlayerColorListener::Register(contexts, this);
    // Registering reports only later changes, so the current colour is applied here.
    if (const auto color = PlayerColorListener::Current(contexts)) OnPlayerColorChanged(*color);
}

void PlayerColorParticleReceiver::onSwitchOff() { PlayerColorListener::Release(playerPrefsEntity); }

void PlayerColorParticleReceiver::OnAnyColorIndex(PlayerPrefsEntity*, std::int32_t colorIndex) {
    if (const auto color = PlayerColorListener::ColorOf(colorIndex)) OnPlayerColorChanged(*color);
}

void PlayerColorParticleReceiver::OnPlayerColorChanged(engine::Color color) {
    if (particleSystem == nullptr) return;
    particleSystem->startColor = color;
    particleSystem->stop();
    particleSystem->play();
}

}  // namespace bix
