#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/World.h"
#include "framework/core/Behaviours.h"
#include "framework/pools/LoopingIndex.h"

namespace bix {

// A fixed ring of copies of a template component: as many as the capacity says are active and
// handed out in turn by a cursor; the others are kept inactive for later. Element 0 is the
// template itself. Copies are made but never destroyed by capacity changes.
template <typename T>
class ComponentPool : public TarnBehaviour {
public:
    engine::Ref<T> Prefab;
    std::vector<engine::Ref<T>> Container;
    int currentCapacity = 0;
    LoopingIndex index;
    float offset = 0.0f;

    template <class V>
    void fields(V& v) {
        v("Prefab", Prefab);
        v("currentCapacity", currentCapacity);
        v("offset", offset);
    }

    std::vector<engine::Ref<T>>& AllElements() { return Container; }
    T* Item(int i) const { return Container.at(static_cast<std::size_t>(i)).get(); }
    T* current() const { return At(index.current); }
    // The element at the cursor; then the cursor moves on.
    T* next() {
        T* element = At(index.current);
        index.Next(1);
        return element;
    }
    // The cursor steps back; then the element there.
    T* previous() {
        index.Previous();
        return At(index.current);
    }

    int Capacity() const { return currentCapacity; }

    // Makes value elements exist and be active, deactivates the rest and resizes the cursor's ring.
    void Capacity(int value) {
        if (value < 0) throw std::invalid_argument("ComponentPool capacity must not be negative");
        if (value == currentCapacity) {
            const int existing = std::min(value, static_cast<int>(Container.size()));
            for (int i = 0; i < existing; ++i) SetActive(Container[static_cast<std::size_t>(i)], true);
            return;
        }
        if (Container.empty()) Init();
        if (static_cast<int>(Container.size()) < value) Container.resize(static_cast<std::size_t>(value));
        for (int i = 0; i < value; ++i) {
            engine::Ref<T>& element = Container[static_cast<std::size_t>(i)];
            if (element.get() == nullptr) element = MakeCopy();
            SetActive(element, true);
        }
        for (std::size_t i = static_cast<std::size_t>(value); i < Container.size(); ++i) SetActive(Container[i], false);
        // The cursor keeps its place in the smaller or larger ring. A single wrap, as the index
        // itself does, would leave it outside a ring that shrank to less than half and hand out an
        // inactive spare.
        const int c = index.current;
        currentCapacity = value;
        index.Capacity = value;
        index.Set(value > 0 ? c % value : 0);
    }

    // The template alone, and a cursor over the current capacity at position 0.
    void Init() {
        Container.assign(1, Prefab);
        index = LoopingIndex(currentCapacity);
    }

    // Rebuilds the pool from its template: the other children of the pool's object are destroyed,
    // the copies are made anew, and every element, the template included, ends inactive with the
    // cursor at 0.
    virtual void Reset() {
        engine::Transform& own = transform();
        T* prefab = Prefab.get();
        for (int i = own.childCount() - 1; i >= 0; --i) {
            engine::SceneObject& child = own.child(i)->sceneObject();
            if (prefab == nullptr || &child != &prefab->sceneObject()) world().destroy(child);
        }
        Container.assign(1, Prefab);
        index = LoopingIndex(currentCapacity);
        const int saved = currentCapacity;
        currentCapacity = 0;
        Capacity(saved);
        index.Set(0);
        for (const engine::Ref<T>& element : Container) SetActive(element, false);
    }

private:
    T* At(int i) const { return Container.at(static_cast<std::size_t>(i)).get(); }

    static void SetActive(const engine::Ref<T>& element, bool on) {
        if (T* live = element.get()) live->sceneObject().setActive(on);
    }

    // A copy of the template's object under the template's parent, at the template's local position.
    engine::Ref<T> MakeCopy() {
        T* prefab = Prefab.get();
        if (prefab == nullptr) return {};
        engine::Transform& source = prefab->transform();
        engine::SceneObject* copy = world().clone(prefab->sceneObject(), source.parent(), false);
        if (copy == nullptr) return {};
        copy->transform().setLocalPosition(source.localPosition());
        return copy->template find<T>();
    }
};

}  // namespace bix
