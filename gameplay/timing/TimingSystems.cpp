/*
 * Advances timers, lerps and emitters whose state lives in components on Game entities. Tick
 * systems add the tick to a counter and hand the component back through ReplaceComponent, which
 * announces the change to the reactive systems. For lerps, LerpProgress is the shared value: it is
 * computed from the duration, optionally eased, then read for position or viewport.
 * LerpFinishSystem has to run after those readers, because it removes LerpProgress and sets the
 * flag the last two lerp systems react to.
 */
#include "gameplay/timing/TimingSystems.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "ecs/ContextExtension.h"
#include "engine/core/Math.h"
#include "gameplay/core/Snapshot.h"
#include "gameplay/timing/Emitters.h"

namespace bix {

namespace {
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
}  // namespace

// --- timers ---

CooldownSystem::CooldownSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _group(contexts.game().GetGroup(GameMatcher::Cooldown())) {}

void CooldownSystem::Execute(float tick) {
    EachOf(_group, [tick](GameEntity* e) {
        CooldownComponent* cooldown = e->cooldown();
        const float current = cooldown->CurrentCooldown + tick;
        // Reaching the limit exactly counts as finished: with Cooldown 2, a count of 1.5 and a
        // tick of 0.5 end it now. Time beyond the limit is dropped.
        if (cooldown->Cooldown <= current) {
            e->RemoveCooldown();
            e->isCooldownFinished(true);
        } else {
            cooldown->CurrentCooldown = current;
            e->ReplaceComponent(GameComponentsLookup::Cooldown, cooldown);
        }
    });
}

InvokeAfterCooldownFinishedSystem::InvokeAfterCooldownFinishedSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::CooldownFinished())),
      _game(contexts.game()),
      _cloned(GameComponentsLookup::TotalComponents, true) {
    // The mask is built once from the component names, so a new component type is carried onto
    // clones unless its name ends in "Listener" or it is excluded below.
    for (int i = 0; i < GameComponentsLookup::TotalComponents; ++i) {
        const std::string_view name = GameComponentsLookup::componentNames[static_cast<std::size_t>(i)];
        if (name.ends_with("Listener")) _cloned[static_cast<std::size_t>(i)] = false;
    }
    _cloned[GameComponentsLookup::View] = false;
    _cloned[GameComponentsLookup::Rigidbody] = false;
    _indices.reserve(GameComponentsLookup::TotalComponents);
}

void InvokeAfterCooldownFinishedSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // Cleared before the indices are gathered; otherwise the clone would carry
        // CooldownFinished too and be collected here as another finished timer.
        e->isCooldownFinished(false);
        if (e->hasRuntimeID()) e->RemoveRuntimeID();
        // By presence, index by index: the entity's cached list would be made for it.
        _indices.clear();
        for (int index = 0; index < GameComponentsLookup::TotalComponents; ++index)
            if (_cloned[static_cast<std::size_t>(index)] && e->HasComponent(index)) _indices.push_back(index);
        // An empty list would mean "every component"; an entity with nothing to carry is only ended.
        if (!_indices.empty()) ContextExtension::CloneEntity(_game, *e, true, _indices);
        e->Destroy();
    }
}

// --- lerps ---

LerpWithDurationSystem::LerpWithDurationSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _group(contexts.game().GetGroup(GameMatcher::LerpProgress())) {}

void LerpWithDurationSystem::Execute(float tick) {
    EachOf(_group, [tick](GameEntity* e) {
        // A lerp without a duration, such as one that has already run out, keeps its progress
        // untouched.
        if (!e->hasLerpDuration()) return;
        LerpDurationComponent* duration = e->lerpDuration();
        LerpProgressComponent* progress = e->lerpProgress();
        const float elapsed = duration->CurrentDuration + tick;
        // This branch also takes a duration of 0, so the division below never sees a zero divisor.
        // Progress is set to exactly 1, which is what LerpFinishSystem's filter waits for.
        if (duration->Duration <= elapsed) {
            e->RemoveLerpDuration();
            progress->Progress = 1.0f;
        } else {
            duration->CurrentDuration = elapsed;
            e->ReplaceComponent(GameComponentsLookup::LerpDuration, duration);
            // With Duration 2, CurrentDuration 0.5 and a tick of 0.5, elapsed is 1 and progress
            // 0.5.
            progress->Progress = elapsed / duration->Duration;
        }
        e->ReplaceComponent(GameComponentsLookup::LerpProgress, progress);
    });
}

LerpSinEaseOutProgressSystem::LerpSinEaseOutProgressSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpProgress())) {}

void LerpSinEaseOutProgressSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        if (!e->isLerpSinEaseOut()) continue;
        LerpProgressComponent* progress = e->lerpProgress();
        // Maps 0 to 0, 0.5 to about 0.71 and 1 to 1, so the motion starts fast and slows down. The
        // eased value overwrites the linear one, but while a duration is left
        // LerpWithDurationSystem recomputes progress from elapsed time, so easing does not build
        // up over ticks.
        progress->Progress = std::sin(progress->Progress * std::numbers::pi_v<float> * 0.5f);
        e->ReplaceComponent(GameComponentsLookup::LerpProgress, progress);
    }
}

LerpPositionToPositionSystem::LerpPositionToPositionSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpProgress())) {}

void LerpPositionToPositionSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // No filter runs before this, so a collected entity may lack either component, and both
        // are checked before they are read.
        if (!e->hasLerpPosition() || !e->hasLerpProgress()) continue;
        const LerpPositionComponent* lerp = e->lerpPosition();
        e->ReplacePosition(engine::lerp(lerp->StartPosition, lerp->EndPosition, Clamp01(e->lerpProgress()->Progress)));
    }
}

// _player is declared before _players, so the handle is already constructed when the watch's
// callbacks can first write to it.
LerpViewportSystem::LerpViewportSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpProgress())),
      _players(
          contexts.game().GetGroup(GameMatcher::Player()),
          [this](GroupBase*, Entity* e, int, IComponent*) { _player = EntityHandle(static_cast<GameEntity*>(e)); },
          [this](GroupBase*, Entity* e, int, IComponent*) {
              // Only the remembered player clears the handle; if a new player was stored before
              // the old one leaves, the new one stays.
              if (_player.refersTo(e)) _player.reset();
          }) {
    // Picks up a player that exists before this system is built.
    if (GameEntity* player = contexts.game().playerEntity()) _player = EntityHandle(player);
}

void LerpViewportSystem::Execute(const std::vector<GameEntity*>& entities) {
    GameEntity* player = _player.get();
    if (player == nullptr || entities.empty()) return;
    const GameEntity* first = entities.front();
    const TargetViewportComponent* viewport = first->targetViewport();
    // The filter asks only for TargetViewport, so progress may be missing; the player then gets
    // the target viewport at once.
    const float t = first->hasLerpProgress() ? Clamp01(first->lerpProgress()->Progress) : 1.0f;
    player->ReplaceViewport(engine::lerp(viewport->StartViewport, viewport->TargetViewport, t));
}

LerpFinishSystem::LerpFinishSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpProgress())) {}

void LerpFinishSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        e->RemoveLerpProgress();
        e->isLerpFinished(true);
    }
}

HideEntityOnLerpFinishedSystem::HideEntityOnLerpFinishedSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpFinished())) {}

void HideEntityOnLerpFinishedSystem::Execute(const std::vector<GameEntity*>& entities) {
    // The entity is only marked dead here, not destroyed.
    for (GameEntity* e : entities) e->isDead(true);
}

RemoveMovingOnLerpFinishedSystem::RemoveMovingOnLerpFinishedSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpFinished())) {}

void RemoveMovingOnLerpFinishedSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) e->isMoving(false);
}

// --- emitters ---

EmitAfterDelaySystem::EmitAfterDelaySystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _group(contexts.game().GetGroup(GameMatcher::EmitterAfterDelay())) {}

void EmitAfterDelaySystem::Execute(float tick) {
    if (_group.count() == 0) return;
    EachOf(_group, [tick](GameEntity* e) {
        // Out of range the count pauses and keeps its value, so it resumes where it stopped.
        if (!e->isInVisibilityRange()) return;
        EmitterAfterDelayComponent* emitter = e->emitterAfterDelay();
        float elapsed = emitter->CurrentDelay + tick;
        if (emitter->Delay <= elapsed) {
            // The emitter is a scene object: once its scene is gone the handle reads as none.
            if (Emitter* source = emitter->Emitter.get()) source->Emit();
            // The remainder is kept so that the rhythm does not drift: with Delay 2, an elapsed
            // 2.1 leaves 0.1. After a long tick more than a whole delay can remain: with Delay 1,
            // 2.5 leaves 1.5, and the next tick in range emits again.
            elapsed -= emitter->Delay;
        }
        emitter->CurrentDelay = elapsed;
        e->ReplaceComponent(GameComponentsLookup::EmitterAfterDelay, emitter);
    });
}

}  // namespace bix
