#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics2d/Body2D.h"
#include "engine/scene/SceneObject.h"
#include "framework/core/TarnEvent.h"

namespace bix {

// Base of the game's scene behaviours: caches its transform and scene object, and turns the
// engine's wake callback into the virtual TarnAwake that heirs override and chain to.
class BaseBehaviour : public engine::Script {
public:
    engine::Transform& cachedTransform() {
        if (!m_isTransformCached) {
            m_isTransformCached = true;
            m_cachedTransform = &transform();
        }
        return *m_cachedTransform;
    }

    engine::SceneObject& cachedGameObject() {
        if (!m_isGameObjectCached) {
            m_isGameObjectCached = true;
            m_cachedGameObject = &sceneObject();
        }
        return *m_cachedGameObject;
    }

    virtual void TarnAwake() {}

protected:
    void onWake() override { TarnAwake(); }

private:
    bool m_isTransformCached = false;
    engine::Transform* m_cachedTransform = nullptr;
    bool m_isGameObjectCached = false;
    engine::SceneObject* m_cachedGameObject = nullptr;
};

// A behaviour with lazily cached parts of its object and two named tables of behaviour events.
class TarnBehaviour : public BaseBehaviour {
public:
    using EventTable = std::map<std::string, std::vector<TarnEvent>>;

    std::unique_ptr<EventTable> EventPool;
    std::unique_ptr<EventTable> PermanentEvents;

    // The 2D body on the same object as first looked up; a missing one stays none.
    engine::Body2D* cachedRigidbody2D() {
        if (!m_didCacheRigidbody2D) {
            m_didCacheRigidbody2D = true;
            m_cachedRigidbody2D = engine::Ref<engine::Body2D>(cachedGameObject().find<engine::Body2D>());
        }
        return m_cachedRigidbody2D.get();
    }

    // The layer of the object as first read; a later change of layer is not seen.
    int cachedLayer() {
        if (!m_didCachedLayer) {
            m_didCachedLayer = true;
            m_cachedLayer = cachedGameObject().layer();
        }
        return m_cachedLayer;
    }

    void EnsureEvents();
    void SubscribeEvent(const std::string& name, TarnEvent current, bool isPermanent = false);
    // Hands every event listed under name to TarnEventHandler::Invoke: first the pooled ones, then
    // the permanent ones, each list in order.
    void InvokeIfExists(const std::string& name);

private:
    bool m_didCacheRigidbody2D = false;
    engine::Ref<engine::Body2D> m_cachedRigidbody2D;
    bool m_didCachedLayer = false;
    int m_cachedLayer = 0;
};

// A behaviour that exists once; told when it has become the stored instance.
class TarnSingletonBehaviour : public TarnBehaviour {
public:
    virtual void OnSingletonInitComplete() {}
};

class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void PreWarm() = 0;
};

}  // namespace bix
