#pragma once

// Scene components that emit Game entities or plain scene objects, at once or periodically.

#include "data/templates/RuntimeEntityBehaviour.h"
#include "engine/scene/SceneFile.h"
#include "framework/core/Behaviours.h"
#include "generated/Contexts.h"
#include "model/types/Interfaces.h"
#include "model/types/PooledViews.h"

namespace bix {

class IEmitter {
public:
    virtual void Emit(Vector3 position) = 0;

protected:
    ~IEmitter() = default;
};

class IStringTriggerable {
public:
    virtual void Trigger(const std::string& triggerName) = 0;

protected:
    ~IStringTriggerable() = default;
};

// Emits through the IEmitter on its object, at the object's position as it woke.
class Emitter : public BaseBehaviour, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    void Emit();
    void OnTrigger() override { Emit(); }

    Vector3 position;
    IEmitter* runtimeEmitter = nullptr;

protected:
    void TarnAwake() override;
};

// A Game entity with Position, ID and Visible: the template copier and the view pool do the rest.
// What it emitted last may still be shown when it emits again, so the pool holds two of its kind.
class RuntimeEntityEmitterBehaviour : public BaseBehaviour, public IEmitter, public IPooledViewsUser {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    int EntityID = 0;
    GameContext* gameContext = nullptr;

    template <class V>
    void fields(V& v) {
        v("EntityID", EntityID);
    }

    void Emit(Vector3 position) override;
    void PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const override;

protected:
    void TarnAwake() override;
};

// A plain scene object from the template, with no entity.
class RuntimePrefabEmitterBehaviour : public BaseBehaviour, public IEmitter {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::AssetRef<engine::ObjectTemplate> PrefabObject;

    template <class V>
    void fields(V& v) {
        v("PrefabObject", PrefabObject);
    }

    void Emit(Vector3 position) override;
};

// Makes, once when it wakes, the entity that lets EmitAfterDelaySystem fire its Emitter every
// Delay seconds while the player is within 4 units.
class EmitterEmitAfterDelay : public BaseBehaviour, public IMapInitializeComplete {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    float Delay = 0.0f;
    engine::Ref<Emitter> emitter;
    GameContext* gameContext = nullptr;

    template <class V>
    void fields(V& v) {
        v("Delay", Delay);
    }

    void OnMapInitializeComplete() override;

protected:
    void TarnAwake() override;
};

class EmitterObjectFromPrefab : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::AssetRef<engine::ObjectTemplate> Prefab;

    template <class V>
    void fields(V& v) {
        v("Prefab", Prefab);
    }
};

}  // namespace bix
