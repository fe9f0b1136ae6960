#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/World.h"

namespace bix {

// A pool of copies of a template scene object, handing out their T components: free items on a
// stack, handed-out items in a list in the order they were handed out. The buffer never destroys
// an item; copies made at the root of a scene survive scene loads.
template <typename T>
class GameObjectBuffer {
public:
    std::vector<engine::Ref<T>> BufferedObjects;  // free items; an item given back may still be active
    std::vector<engine::Ref<T>> ActiveObjects;
    std::function<void(T&)> onCreateNew;
    engine::Ref<engine::Transform> parent;
    bool isWorldPositionStays = false;
    engine::Ref<engine::SceneObject> gameObjectTemplate;

    explicit GameObjectBuffer(engine::SceneObject& gameObjectTemplate) : gameObjectTemplate(&gameObjectTemplate) {}

    // Runs on the component of every new copy.
    void SetOnCreateNewFunction(std::function<void(T&)> onCreateNewEntity) {
        onCreateNew = std::move(onCreateNewEntity);
    }

    // Where copies made from now on are placed.
    void SetParent(engine::Transform* parentTransform, bool worldPositionStays) {
        parent = parentTransform;
        isWorldPositionStays = worldPositionStays;
    }

    // A free item, or a new copy; either way it is activated and joins the active list.
    T* Get() {
        T* item = nullptr;
        while (item == nullptr && !BufferedObjects.empty()) {
            item = BufferedObjects.back().get();  // an item destroyed with its scene is dropped
            BufferedObjects.pop_back();
        }
        if (item == nullptr) item = MakeCopy();
        if (item == nullptr) return nullptr;
        ActiveObjects.push_back(item);
        item->sceneObject().setActive(true);
        return item;
    }

    // Takes the item out of the active list (when it is there) and stacks it; it stays active.
    void Release(T* item) {
        const engine::Ref<T> ref(item);
        const auto found = std::find(ActiveObjects.begin(), ActiveObjects.end(), ref);
        if (found != ActiveObjects.end()) ActiveObjects.erase(found);
        BufferedObjects.push_back(ref);
    }

    // Hands out items until desiredCapacity are active.
    void MakeRoom(int desiredCapacity) {
        for (int missing = desiredCapacity - Count(); missing > 0; --missing) Get();
    }

    void HideAllActive() {
        for (const engine::Ref<T>& item : ActiveObjects) SetActive(item, false);
    }

    // From the last active item to the first: deactivated and stacked, so that handing out as many
    // again returns them in the same order.
    void ReleaseAllActive() {
        for (auto item = ActiveObjects.rbegin(); item != ActiveObjects.rend(); ++item) {
            SetActive(*item, false);
            BufferedObjects.push_back(*item);
        }
        ActiveObjects.clear();
    }

    int Count() const { return static_cast<int>(ActiveObjects.size()); }

private:
    void ShowAllActive() {
        for (const engine::Ref<T>& item : ActiveObjects) SetActive(item, true);
    }

    static void SetActive(const engine::Ref<T>& item, bool on) {
        if (T* live = item.get()) live->sceneObject().setActive(on);
    }

    T* MakeCopy() {
        engine::SceneObject* source = gameObjectTemplate.get();
        if (source == nullptr) return nullptr;
        engine::World& world = source->world();
        engine::SceneObject* copy = world.clone(*source, parent.get(), isWorldPositionStays);
        if (copy == nullptr) return nullptr;
        // Only a root object can be kept across scene loads; a copy under a parent lives with it.
        if (copy->transform().parent() == nullptr) world.keepAcrossSceneLoads(*copy);
        T* item = copy->find<T>();
        if (item != nullptr && onCreateNew) onCreateNew(*item);
        return item;
    }
};

}  // namespace bix
