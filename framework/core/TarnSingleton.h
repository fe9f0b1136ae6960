#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/World.h"
#include "framework/core/Behaviours.h"
#include "framework/core/TypeName.h"

namespace bix {

// How a singleton is found or made. A singleton class declares it as
//   static constexpr TarnSingletonAttribute SingletonAttribute{...};
// and heirs inherit it. Without one, a missing singleton is made as a fresh scene object.
struct TarnSingletonAttribute {
    bool DontCreateNew = false;
    bool DontDestroyOnLoad = false;
    bool LoadFromPrefab = false;
    std::string_view PrefabName;
};

// A scene behaviour that exists once. T is the heir itself.
template <typename T>
class TarnSingleton : public TarnSingletonBehaviour, public ISingleton {
public:
    // Deactivates the object at its start; the value comes from scene or template data.
    bool InactiveOnStart = false;

    // True after quit, destroy or SetActive(false); follows the pause state.
    static inline bool Disposed = false;

    // The live instance: the stored one, else the first active copy in the loaded scenes (the
    // others' objects are destroyed), else a new one as the attribute says; none when it says not
    // to create one.
    static T* Instance() {
        if (T* live = instance.get()) return live;
        // Instance is class-level: it searches and creates in the running engine's world.
        engine::World& world = *engine::World::current();
        std::vector<T*> found;
        world.findAll<T>(found);
        if (!found.empty()) {
            instance = found.front();
            for (std::size_t i = 1; i < found.size(); ++i) world.destroy(found[i]->sceneObject());
        }
        constexpr TarnSingletonAttribute attribute = Attribute();
        if (instance.get() == nullptr) {
            // Making the object wakes the new component at once, which stores it as the instance.
            if (HasAttribute() && attribute.LoadFromPrefab) {
                instance = FromTemplate(
                    world, attribute.PrefabName.empty() ? std::string_view(TypeNameOf<T>()) : attribute.PrefabName);
            } else if (!HasAttribute() || !attribute.DontCreateNew) {
                instance = &world.create(TypeNameOf<T>()).template add<T>();
            }
        }
        T* result = instance.get();
        if (HasAttribute() && attribute.DontDestroyOnLoad && result != nullptr) {
            world.keepAcrossSceneLoads(result->sceneObject());
        }
        return result;
    }

    // Whether the stored instance is a live object.
    static bool Initialized() { return instance.get() != nullptr; }

    // Makes sure the singleton exists.
    static void Init() {
        if (instance.get() == nullptr) instance = Instance();
    }

    void InitEditor() { instance = Instance(); }

    // Stores this object as the instance without telling it.
    void PreWarm() override { instance = static_cast<T*>(this); }

    void SetActive(bool active) {
        if (T* live = Instance()) live->sceneObject().setActive(active);
        Disposed = !active;
    }

    void TarnAwake() override {
        TarnSingletonBehaviour::TarnAwake();
        instance = static_cast<T*>(this);
        if (T* live = instance.get()) live->OnSingletonInitComplete();
    }

    // Forgets the stored instance (for tests).
    static void ResetForTests() {
        instance.reset();
        Disposed = false;
    }

protected:
    // The engine hooks, open to heirs.
    virtual void Start() {
        if (InactiveOnStart) SetActive(false);
    }
    virtual void OnApplicationQuit() { Disposed = true; }
    virtual void OnApplicationPause(bool paused) { Disposed = paused; }
    // Any copy, the kept one or a duplicate.
    virtual void OnDestroy() {
        instance.reset();
        Disposed = true;
    }

    void onBegin() override { Start(); }
    void onAppQuit() override { OnApplicationQuit(); }
    void onAppPause(bool paused) override { OnApplicationPause(paused); }
    void onRemoved() override { OnDestroy(); }

private:
    // The T component of a new copy of the object template at path (none when it has no T); a
    // missing template throws, and nothing is stored.
    static T* FromTemplate(engine::World& world, std::string_view path) {
        engine::AssetFailure failure;
        engine::AssetRef<engine::ObjectTemplate> source = world.assets().load<engine::ObjectTemplate>(path, &failure);
        engine::SceneObject* made = source ? world.spawn(*source) : nullptr;
        if (made == nullptr) {
            throw std::runtime_error("The object template '" + std::string(path) + "' for " + TypeNameOf<T>() +
                                     " could not be made" + (source ? "" : ": " + failure.reason));
        }
        return made->find<T>();
    }

    static constexpr bool HasAttribute() {
        return requires { T::SingletonAttribute; };
    }
    static constexpr TarnSingletonAttribute Attribute() {
        if constexpr (requires { T::SingletonAttribute; }) {
            return T::SingletonAttribute;
        } else {
            return TarnSingletonAttribute{};
        }
    }

    static inline engine::Ref<T> instance;
};

}  // namespace bix
