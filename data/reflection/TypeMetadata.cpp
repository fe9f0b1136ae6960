/*
 * Wraps described types in fact objects that are made on request and shared through one
 * process-wide map. Get is the way in, and the argument getters go back through it, so following a
 * type's arguments yields cached objects as well. The facts refer to the described type instead of
 * copying it, so the registry has to outlive the cache entries.
 */
#include "data/reflection/TypeMetadata.h"

#include <cstdint>
#include <map>
#include <memory>

#include "framework/pools/VaryingList.h"
#include "framework/pools/VaryingVectorLists.h"

namespace bix {

namespace {
std::map<const ReflectedType*, std::unique_ptr<TypeMetadata>>& Cache() {
    static std::map<const ReflectedType*, std::unique_ptr<TypeMetadata>> cache;
    return cache;
}
}  // namespace

const TypeMetadata& TypeMetadata::Get(const ReflectedType& type) {
    // The lookup inserts an empty entry for a new type and the next line fills it. The object sits
    // behind a unique_ptr, so references handed out stay valid until the cache is reset.
    std::unique_ptr<TypeMetadata>& entry = Cache()[&type];
    if (!entry) entry = std::make_unique<TypeMetadata>(type);
    return *entry;
}

void TypeMetadata::ResetCacheForTests() { Cache().clear(); }

template <class T>
bool TypeMetadata::IsCpp() const {
    // Compares the C++ type set by TypeRegistry::BindType, not the name.
    return type.CppType() == std::type_index(typeid(T));
}

bool TypeMetadata::IsBoolean() const { return IsCpp<bool>(); }
bool TypeMetadata::IsByte() const { return IsCpp<std::uint8_t>(); }
bool TypeMetadata::IsInt32() const { return IsCpp<std::int32_t>(); }
bool TypeMetadata::IsUInt32() const { return IsCpp<std::uint32_t>(); }
bool TypeMetadata::IsInt64() const { return IsCpp<std::int64_t>(); }
bool TypeMetadata::IsUInt16() const { return IsCpp<std::uint16_t>(); }
bool TypeMetadata::IsUInt64() const { return IsCpp<std::uint64_t>(); }
bool TypeMetadata::IsString() const { return IsCpp<std::string>(); }
bool TypeMetadata::IsSingle() const { return IsCpp<float>(); }
bool TypeMetadata::IsVaryingVector3List() const { return IsCpp<VaryingVector3List>(); }
bool TypeMetadata::IsVaryingVector2List() const { return IsCpp<VaryingVector2List>(); }
bool TypeMetadata::IsVaryingIntList() const { return IsCpp<VaryingIntList>(); }
bool TypeMetadata::IsVaryingUInt16List() const { return IsCpp<VaryingUInt16List>(); }

const TypeMetadata* TypeMetadata::GetFirstGenericArgument() const {
    // An array keeps its element apart from the generic arguments, so it is asked first.
    if (type.IsArray()) return &Get(*type.ElementType());
    return type.GenericArguments().empty() ? nullptr : &Get(*type.GenericArguments()[0]);
}

const TypeMetadata* TypeMetadata::GetSecondGenericArgument() const {
    return type.GenericArguments().size() < 2 ? nullptr : &Get(*type.GenericArguments()[1]);
}

// Arrays give an empty list here, although GetFirstGenericArgument returns their element.
std::vector<const TypeMetadata*> TypeMetadata::GetGenericArguments() const {
    std::vector<const TypeMetadata*> all;
    for (const ReflectedType* argument : type.GenericArguments()) all.push_back(&Get(*argument));
    return all;
}

}  // namespace bix
