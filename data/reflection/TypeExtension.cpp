/*
 * Answers shape and naming questions about described types by walking the links that the registry
 * has set up: base, interfaces, generic definition and arguments. The shape tests come first, and
 * the element getters call them before they read an argument. The naming functions turn the
 * registry's full names, with "+", arity suffix and bracketed arguments, into readable text,
 * recursing through the arguments. Nothing is stored here, so an answer reflects what the type
 * holds at the time of the call.
 */
#include "data/reflection/TypeExtension.h"

#include <algorithm>

namespace bix {

namespace {
// Only an interface that carries the container kind counts as a match, so a vector passes through
// its IList interface and not through its own kind. Bases and interfaces of interfaces are
// followed too.
bool TakesShape(const ReflectedType& type, ContainerKind shape) {
    for (const ReflectedType* t = &type; t != nullptr; t = t->BaseType()) {
        if (t->IsInterface() && t->Container() == shape) return true;
        for (const ReflectedType* i : t->Interfaces())
            if (TakesShape(*i, shape)) return true;
    }
    return false;
}

// Reads the arguments of the type itself, not of its bases. An array or a bare definition has none
// and gives nullptr.
const ReflectedType* Argument(const ReflectedType& type, std::size_t index) {
    return index < type.GenericArguments().size() ? type.GenericArguments()[index] : nullptr;
}

std::string Dotted(std::string name) {
    std::replace(name.begin(), name.end(), '+', '.');
    return name;
}

// The name of a generic without its arity suffix: the text before the last "`" of the
// definition's own name. A constructed type's full name lists its arguments after the first "[",
// and those may hold "`" of their own, so the cut is made before the list.
std::string WithoutArity(const std::string& name) {
    // "N.Pair`2[[N.A, M],[N.B, M]]" is first cut to "N.Pair`2", then to "N.Pair".
    const std::string own = name.substr(0, name.find('['));
    return own.substr(0, own.rfind('`'));
}

// The naming function is passed in so that nested generics are written in the same style, full or
// short, as the outer one.
std::string Arguments(const ReflectedType& type, std::string (*naming)(const ReflectedType&)) {
    std::string text = "<";
    for (std::size_t i = 0; i < type.GenericArguments().size(); ++i) {
        if (i > 0) text += ", ";
        text += naming(*type.GenericArguments()[i]);
    }
    return text + ">";
}

// An attribute without a described type is skipped. Assignability lets a request for
// StrippableAttribute match an IDAttribute.
bool Carries(const std::vector<AttributeValue>& attributes, const ReflectedType& attributeType) {
    return std::any_of(attributes.begin(), attributes.end(), [&](const AttributeValue& a) {
        return a.type != nullptr && a.type->IsAssignableTo(attributeType);
    });
}
}  // namespace

bool TypeExtension::IsList(const ReflectedType& type) { return TakesShape(type, ContainerKind::List); }

const ReflectedType* TypeExtension::GetListElementType(const ReflectedType& type) {
    return IsList(type) ? Argument(type, 0) : nullptr;
}

// Goes by the kind of the type's own definition, since the registry gives unordered_set no
// interface to search for.
bool TypeExtension::IsHashSet(const ReflectedType& type) {
    return type.IsGenericType() && type.GenericTypeDefinition()->Container() == ContainerKind::HashSet;
}

const ReflectedType* TypeExtension::GetHashSetElementType(const ReflectedType& type) {
    return IsHashSet(type) ? Argument(type, 0) : nullptr;
}

bool TypeExtension::IsDictionary(const ReflectedType& type) { return TakesShape(type, ContainerKind::Dictionary); }

const ReflectedType* TypeExtension::GetDictionaryKeyElementType(const ReflectedType& type) {
    return IsDictionary(type) ? Argument(type, 0) : nullptr;
}

const ReflectedType* TypeExtension::GetDictionaryValueElementType(const ReflectedType& type) {
    return IsDictionary(type) ? Argument(type, 1) : nullptr;
}

// Compares addresses, so `generic` has to be the definition and not a constructed type. Interfaces
// are not looked at.
bool TypeExtension::IsSubclassOfRawGeneric(const ReflectedType& toCheck, const ReflectedType& generic) {
    for (const ReflectedType* t = &toCheck; t != nullptr; t = t->BaseType()) {
        const ReflectedType* current = t->IsGenericType() ? t->GenericTypeDefinition() : t;
        if (current == &generic) return true;
    }
    return false;
}

std::string TypeExtension::GetFullName(const ReflectedType& type) {
    if (!type.IsGenericType()) return Dotted(type.FullName());
    return WithoutArity(type.FullName()) + Arguments(type, &GetFullName);
}

// A nested type keeps its outer names: "N.Outer+Inner" becomes "N.Outer.Inner".
std::string TypeExtension::GetName(const ReflectedType& type) {
    if (!type.IsGenericType()) return type.IsNested() ? Dotted(type.FullName()) : type.Name();
    return WithoutArity(type.Name()) + Arguments(type, &GetName);
}

bool TypeExtension::HasCustomAttribute(const ReflectedType& member, const ReflectedType& attributeType, bool inherit) {
    // Without `inherit` the loop ends after the type itself.
    for (const ReflectedType* t = &member; t != nullptr; t = inherit ? t->BaseType() : nullptr)
        if (Carries(t->Attributes(), attributeType)) return true;
    return false;
}

bool TypeExtension::HasCustomAttribute(const ReflectedField& member, const ReflectedType& attributeType, bool) {
    return Carries(member.Attributes, attributeType);
}

bool TypeExtension::HasCustomAttribute(const ReflectedConstant& member, const ReflectedType& attributeType, bool) {
    return Carries(member.Attributes, attributeType);
}

}  // namespace bix
