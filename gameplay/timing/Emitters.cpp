/*
 * Puts Game entities or scene objects at a position when asked to emit. Emitter finds an IEmitter
 * on its object at wake-up and passes it the stored position, and the two runtime behaviours
 * decide what appears there. EmitterEmitAfterDelay instead stores its Emitter in an entity, whose
 * delay EmitAfterDelaySystem counts.
 */
#include "gameplay/timing/Emitters.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace bix {

void Emitter::TarnAwake() {
    position = cachedTransform().position();
    runtimeEmitter = cachedGameObject().find<IEmitter>();
}

void Emitter::Emit() {
    if (runtimeEmitter == nullptr) {
        engine::Log::warning("Emitter without an emitting component", &sceneObject());
        return;
    }
    runtimeEmitter->Emit(position);
}

void RuntimeEntityEmitterBehaviour::TarnAwake() {
    if (gameContext == nullptr) gameContext = &Contexts::sharedInstance().game();
}

void RuntimeEntityEmitterBehaviour::Emit(Vector3 position) {
    if (gameContext == nullptr) return;
    GameEntity* e = gameContext->CreateEntity();
    e->AddPosition(position);
    e->AddID(EntityID);
    e->isVisible(true);
}

void RuntimeEntityEmitterBehaviour::PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const {
    // An ID left at 0 asks for no pooled views.
    if (EntityID != 0) needs.push_back({EntityID, 2});
}

void RuntimePrefabEmitterBehaviour::Emit(Vector3 position) {
    if (!PrefabObject) return;
    sceneObject().world().spawnAt(*PrefabObject, position, Quaternion::identity());
}

void EmitterEmitAfterDelay::TarnAwake() {
    emitter = engine::Ref<Emitter>(cachedGameObject().find<Emitter>());
    if (gameContext == nullptr) gameContext = &Contexts::sharedInstance().game();
    // Comes last because it dereferences gameContext and stores emitter in the entity. Each
    // further call would make another entity with a delay of its own.
    OnMapInitializeComplete();
}

void EmitterEmitAfterDelay::OnMapInitializeComplete() {
    GameEntity* e = gameContext->CreateEntity();
    e->AddPosition(cachedTransform().position());
    e->AddVisibilityRange(-4.0f, 4.0f);
    e->AddEmitterAfterDelay(0.0f, Delay, emitter);
}

}  // namespace bix
