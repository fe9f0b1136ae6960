#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Assets.h"
#include "engine/scene/World.h"
#include "framework/core/TypeName.h"

namespace bix {

// Settings records kept as resources under a name (by default the record type's name).
class ScriptableObjectHelper {
public:
    // The record stored under name, or a new empty one (not stored) when there is none.
    template <typename T>
    static std::shared_ptr<T> CreateOrLoadInstance(std::string_view name = {}) {
        if (std::shared_ptr<T> loaded = Load<T>(name)) return loaded;
        return std::make_shared<T>();
    }

    template <typename T>
    static bool ScenaObjectExists(std::string_view name = {}) {
        return Load<T>(name) != nullptr;
    }

private:
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view name) {
        const std::string path = name.empty() ? TypeNameOf<T>() : std::string(name);
        // Reached from the class-level Instance(): the running engine's assets.
        return engine::World::current()->assets().template loadRecord<T>(path);
    }
};

// A settings record that exists once: loaded on first use from the resource named after its
// type, or an empty record when there is none. The load is tried once per run. T is the heir
// itself, a record with a fields() visitor.
template <typename T>
class ScriptableObjectBase {
public:
    static inline bool hasInstance = false;

    static T* Instance() {
        if (!hasInstance) {
            hasInstance = true;
            instance = ScriptableObjectHelper::CreateOrLoadInstance<T>();
        }
        return instance.get();
    }

    // Stores the value without touching hasInstance.
    static void Instance(std::shared_ptr<T> value) { instance = std::move(value); }

    static bool ScenaObjectExists() { return ScriptableObjectHelper::ScenaObjectExists<T>(); }

    static void Preload() {
        if (!hasInstance) Instance();
    }

    // Forgets the record (for tests).
    static void ResetForTests() {
        hasInstance = false;
        instance.reset();
    }

private:
    static inline std::shared_ptr<T> instance;
};

}  // namespace bix
