#pragma once

// Facts about one described type, made once per type and kept in a process-wide cache.

#include <vector>

#include "data/reflection/TypeRegistry.h"

namespace bix {

class TypeMetadata {
public:
    // The facts of `type`, made on first request. The cache is keyed by the described type, so a
    // test that drops its registry resets the cache.
    static const TypeMetadata& Get(const ReflectedType& type);
    static void ResetCacheForTests();

    explicit TypeMetadata(const ReflectedType& type) : type(type) {}
    virtual ~TypeMetadata() = default;

    virtual const std::string& Name() const { return type.Name(); }
    virtual const std::string& Namespace() const { return type.Namespace(); }
    virtual const std::string& FullName() const { return type.FullName(); }
    virtual bool IsBoolean() const;
    virtual bool IsByte() const;
    virtual bool IsInt32() const;
    virtual bool IsUInt32() const;
    virtual bool IsInt64() const;
    virtual bool IsUInt16() const;
    virtual bool IsUInt64() const;
    virtual bool IsString() const;
    virtual bool IsSingle() const;
    virtual bool IsPublic() const { return type.IsPublic(); }
    virtual bool IsSealed() const { return type.IsSealed(); }
    virtual bool IsGenericType() const { return type.IsGenericType(); }
    virtual bool IsClass() const { return type.IsClass(); }
    virtual bool IsPrimitive() const { return type.IsPrimitive(); }
    virtual bool IsValueType() const { return type.IsValueType(); }
    virtual bool IsEnum() const { return type.IsEnum(); }
    virtual bool IsArray() const { return type.IsArray(); }
    virtual bool IsList() const { return Is(ContainerKind::List); }
    virtual bool IsHashset() const { return Is(ContainerKind::HashSet); }
    virtual bool IsBufferedList() const { return Is(ContainerKind::BufferedList); }
    virtual bool IsVaryingVector3List() const;
    virtual bool IsVaryingVector2List() const;
    virtual bool IsVaryingIntList() const;
    virtual bool IsVaryingUInt16List() const;
    virtual bool IsDictionary() const { return Is(ContainerKind::Dictionary); }
    // The element's facts for an array, else the first generic argument's; nullptr when none.
    virtual const TypeMetadata* GetFirstGenericArgument() const;
    virtual const TypeMetadata* GetSecondGenericArgument() const;
    virtual std::vector<const TypeMetadata*> GetGenericArguments() const;

    const ReflectedType& AsType() const { return type; }

    const ReflectedType& type;

private:
    bool Is(ContainerKind kind) const {
        return type.IsGenericType() && type.GenericTypeDefinition()->Container() == kind;
    }
    template <class T>
    bool IsCpp() const;
};

}  // namespace bix
