#pragma once

// Naming and shape tests on described types.

#include <string>

#include "data/reflection/TypeRegistry.h"

namespace bix {

class TypeExtension {
public:
    // Takes the shape of a list (the containers and arrays do).
    static bool IsList(const ReflectedType& type);
    // The first generic argument of a list; nullptr for an array or what is no list.
    static const ReflectedType* GetListElementType(const ReflectedType& type);
    static bool IsHashSet(const ReflectedType& type);
    static const ReflectedType* GetHashSetElementType(const ReflectedType& type);
    static bool IsDictionary(const ReflectedType& type);
    static const ReflectedType* GetDictionaryKeyElementType(const ReflectedType& type);
    static const ReflectedType* GetDictionaryValueElementType(const ReflectedType& type);
    // `toCheck` or one of its bases is `generic`, or is constructed from it.
    static bool IsSubclassOfRawGeneric(const ReflectedType& toCheck, const ReflectedType& generic);

    // "N.Outer.Inner"; "N.Pair<N.A, N.Outer.Inner>" for a constructed generic.
    static std::string GetFullName(const ReflectedType& type);
    // The short name, the dotted full name for a nested type; "Pair<A, N.Outer.Inner>".
    static std::string GetName(const ReflectedType& type);
    // The same, the empty text for no type.
    static std::string FullNameSafe(const ReflectedType* type) { return type ? GetFullName(*type) : std::string(); }
    static std::string NameSafe(const ReflectedType* type) { return type ? GetName(*type) : std::string(); }

    // The member carries a marker of that type or of a type derived from it; `inherit` also
    // looks at the markers of a type's bases.
    static bool HasCustomAttribute(const ReflectedType& member, const ReflectedType& attributeType, bool inherit);
    static bool HasCustomAttribute(const ReflectedField& member, const ReflectedType& attributeType, bool inherit);
    static bool HasCustomAttribute(const ReflectedConstant& member, const ReflectedType& attributeType, bool inherit);
};

}  // namespace bix
