#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ecs/Object.h"
#include "ecs/Stack.h"

namespace bix {

// Base of every component record. Data components are plain records of public fields; flag
// components have no fields and exist once per context. ToString gives the component's text form
// inside an entity's text (the class name unless a component says otherwise).
class IComponent : public Object {};

// Describes one component class: its name, how to make an empty one (on the heap, or in place in
// storage of its size and alignment), how to copy one onto another of the same class (a shallow
// copy of every field, for cloning entities) and how to append its text to another. A class with a member Reserve(room)
// (lists or text it would allocate when first filled) also says how to ready an object made ahead:
// its pool then makes its objects at a reservation and readies every one.
struct ComponentType {
    std::string_view name;
    std::unique_ptr<IComponent> (*create)() = nullptr;
    void (*copy)(const IComponent& from, IComponent& to) = nullptr;
    void (*appendText)(const IComponent& component, std::string& out) = nullptr;
    std::size_t size = 0;
    std::size_t align = 0;
    IComponent* (*construct)(void* storage) = nullptr;
    void (*reserve)(IComponent& component, std::size_t room) = nullptr;

    template <class T>
    static constexpr ComponentType Of(std::string_view name) {
        static_assert(std::is_base_of_v<IComponent, T>, "a component type must derive from IComponent");
        static_assert(std::is_default_constructible_v<T>, "a component type needs a parameterless constructor");
        return ComponentType{
            name,
            []() -> std::unique_ptr<IComponent> { return std::make_unique<T>(); },
            [](const IComponent& from, IComponent& to) { static_cast<T&>(to) = static_cast<const T&>(from); },
            [](const IComponent& component, std::string& out) { AppendTextOf(static_cast<const T&>(component), out); },
            sizeof(T),
            alignof(T),
            [](void* storage) -> IComponent* { return ::new (storage) T(); },
            ReserveOf<T>(),
        };
    }

private:
    // The text of a component appended to `out`: by its AppendText where it has one, by the class
    // name (written without a text in between) where it keeps the default ToString.
    template <class T>
    static void AppendTextOf(const T& component, std::string& out) {
        if constexpr (requires(std::string & o) { component.AppendText(o); })
            component.AppendText(out);
        else if constexpr (std::is_same_v<decltype(&T::ToString), std::string (Object::*)() const>)
            AppendShortTypeName(component, out);
        else
            out += component.ToString();
    }

    template <class T>
    static constexpr void (*ReserveOf())(IComponent&, std::size_t) {
        if constexpr (requires(T & t, std::size_t room) { t.Reserve(room); })
            return [](IComponent& component, std::size_t room) { static_cast<T&>(component).Reserve(room); };
        else
            return nullptr;
    }
};

// The per-index pool of data-component objects: a stack of the spare objects of one component
// index. The stack owns every object it has made, attached or spare, and frees them only when it
// is destroyed with its context; so a component pointer handed out by it stays valid for the
// context's whole life. Objects of a type that can be made in place are laid out in slabs of
// growing size, so making one rarely allocates.
class ComponentStack {
public:
    ComponentStack() = default;
    ComponentStack(const ComponentStack&) = delete;
    ComponentStack& operator=(const ComponentStack&) = delete;
    ~ComponentStack();

    bool empty() const noexcept { return _spare.empty(); }
    std::size_t count() const noexcept { return _spare.size(); }
    // The object on top of the stack, or nullptr.
    IComponent* Peek() const noexcept { return _spare.empty() ? nullptr : _spare.back(); }
    // Takes the top object, or nullptr when the stack is empty.
    IComponent* Pop() noexcept { return _spare.empty() ? nullptr : _spare.Pop(); }
    void Push(IComponent* component) { _spare.Push(component); }
    // Takes ownership of a newly made object and returns it (not among the spare ones).
    IComponent* Adopt(std::unique_ptr<IComponent> component);
    // A new object of the type, owned by the stack (not among the spare ones).
    IComponent* Make(const ComponentType& type);
    // Room for `objects` objects of the type in all, attached or spare, so that making them and
    // putting them back allocates nothing: storage laid out ahead for in-place types, objects made
    // ahead (and put on the spare stack) for the others and for types that ready their objects,
    // which ready every object with room for `objects` entries, kMostReadyRoom at most.
    void Reserve(const ComponentType& type, std::size_t objects);
    // The most entries an object is readied with: what one component holds (the listeners of one
    // entity for one change) is a few, however many entities its context holds. Room for all of them
    // in every object would grow with the square of the entities (a level of a thousand enemies:
    // gigabytes). A list that outgrows it grows once and keeps its room with its object.
    static constexpr std::size_t kMostReadyRoom = 16;

private:
    struct Slab {
        void* storage;
        std::size_t stride;
        std::size_t align;
        std::size_t capacity;
        std::size_t used;
    };
    void AddSlab(const ComponentType& type, std::size_t capacity);

    detail::Stack<IComponent*> _spare;
    std::vector<std::unique_ptr<IComponent>> _owned;
    std::vector<Slab> _slabs;
};

// One stack per component index, shared by a context and all its entities; an entry is made on
// first use.
using ComponentStacks = std::vector<std::unique_ptr<ComponentStack>>;

}  // namespace bix
