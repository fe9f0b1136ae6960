#pragma once

// Markers that annotate systems and views. A class carries its markers as a static member
//
//   static inline const Marker Markers[] = {ContactSystemAttribute()};
//
// and MarkersOf<T>() gives them (none for a class without the member). Nothing in the running
// game reads them.

#include <span>
#include <typeindex>
#include <variant>

#include "ecs/Component.h"
#include "framework/core/Markers.h"
#include "generated/game/GameContext.h"

namespace bix {

enum class RequireContactEntityEnum { Single = 0, Both = 1 };
enum class ContactTypeEnum { Enter = 0, Exit = 1 };
enum class InjectTypeEnum { Added = 0, Remove = 1, Both = 2 };

// On a contact system.
struct ContactSystemAttribute : StrippableAttribute {
    RequireContactEntityEnum FilterType = RequireContactEntityEnum::Both;
    ContactTypeEnum InjectType = ContactTypeEnum::Enter;
    std::type_index ContextType = typeid(GameContext);

    ContactSystemAttribute() = default;
    explicit ContactSystemAttribute(ContactTypeEnum type) : InjectType(type) {}
    ContactSystemAttribute(ContactTypeEnum type, std::type_index contextType)
        : InjectType(type), ContextType(contextType) {}
};

// On a system that needs a component of a context to run.
struct InjectValidatorAttribute : StrippableAttribute {
    const ::bix::ComponentType* ComponentType = nullptr;
    InjectTypeEnum InjectType = InjectTypeEnum::Both;
    std::type_index ContextType = typeid(GameContext);

    explicit InjectValidatorAttribute(const ::bix::ComponentType& component) : ComponentType(&component) {}
    InjectValidatorAttribute(const ::bix::ComponentType& component, InjectTypeEnum type)
        : ComponentType(&component), InjectType(type) {}
    InjectValidatorAttribute(const ::bix::ComponentType& component, InjectTypeEnum type, std::type_index contextType)
        : ComponentType(&component), InjectType(type), ContextType(contextType) {}
};

struct InjectPlayerColorChangedEventAttribute : StrippableAttribute {};
struct TrackComponentAttribute : StrippableAttribute {};

using Marker = std::variant<ContactSystemAttribute, InjectValidatorAttribute, InjectPlayerColorChangedEventAttribute,
                            TrackComponentAttribute>;

// The markers a class carries, in the order it lists them.
template <class T>
std::span<const Marker> MarkersOf() {
    if constexpr (requires { T::Markers; })
        return T::Markers;
    else
        return {};
}

// Every marker of one kind that a class carries.
template <class M, class T>
std::vector<M> MarkersOf() {
    std::vector<M> found;
    for (const Marker& marker : MarkersOf<T>())
        if (const M* m = std::get_if<M>(&marker)) found.push_back(*m);
    return found;
}

}  // namespace bix
