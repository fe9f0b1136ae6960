#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bix {

// A stack of spare objects of one type. Objects are made by the create action when no spare one is
// left; the optional get action runs on every object handed out, the optional release action on every
// object given back, before it is stacked. The pool owns every object it made and never destroys one
// while it lives; a caller holds an object from Get until it gives it back with Release.
// Giving the same object back twice is not detected: it would then be handed out twice.
template <typename T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;
    using CreateAction = std::function<std::unique_ptr<T>()>;

    // The create action makes a T with its parameterless constructor.
    ObjectPool(Action actionOnGet, Action actionOnRelease)
        : ObjectPool(CreateAction{}, std::move(actionOnGet), std::move(actionOnRelease)) {}

    ObjectPool(CreateAction actionOnCreate, Action actionOnGet, Action actionOnRelease)
        : m_ActionOnGet(std::move(actionOnGet)),
          m_ActionOnCreate(std::move(actionOnCreate)),
          m_ActionOnRelease(std::move(actionOnRelease)) {}

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T* Get() {
        T* element;
        if (!m_Stack.empty()) {
            element = m_Stack.back();
            m_Stack.pop_back();
        } else {
            element = Create();
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    void Release(T* element) {
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(element);
    }

    int countAll() const noexcept { return static_cast<int>(m_Created.size()); }
    int countInactive() const noexcept { return static_cast<int>(m_Stack.size()); }
    int countActive() const noexcept { return countAll() - countInactive(); }

private:
    T* Create() {
        std::unique_ptr<T> made = m_ActionOnCreate ? m_ActionOnCreate() : std::make_unique<T>();
        // Room on the stack for every object made, so that Release never allocates.
        m_Stack.reserve(m_Created.size() + 1);
        m_Created.push_back(std::move(made));
        return m_Created.back().get();
    }

    std::vector<T*> m_Stack;
    Action m_ActionOnGet;
    CreateAction m_ActionOnCreate;
    Action m_ActionOnRelease;
    std::vector<std::unique_ptr<T>> m_Created;
};

}  // namespace bix
