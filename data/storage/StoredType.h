#pragma once

// A type that the store keeps, one object per type. A stored type derives from Object, has a
// default constructor and names itself by its full name (namespace, a point and the type name; the
// bare name for a type outside any namespace), which is also its file name:
//
//   class PlayerPrefsLocalStorage : public Object, public IScenaJsonSerializable {
//   public:
//       static constexpr std::string_view FullTypeName = "PlayerPrefsLocalStorage";
//       template <class V> void fields(V& v) { ... }
//   };

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "data/storage/JsonCodec.h"
#include "ecs/Object.h"
#include "model/types/IScenaJsonSerializable.h"

namespace bix {

class StoredType {
public:
    template <class T>
    static const StoredType& Of();
    // The stored type of an object's run-time class, when that class has been used as one.
    static const StoredType* Find(const std::type_info& type);

    std::string_view FullName() const { return _fullName; }
    // Implements IScenaJsonSerializable; then the JSON forms below are present.
    bool IsScenaJsonSerializable() const { return _toJson != nullptr; }
    const std::type_info& Type() const { return *_type; }

    std::shared_ptr<Object> Create() const { return _create(); }
    Json ToJson(const Object& object) const { return _toJson(object); }
    // Reads strictly into the object; false with the reason.
    bool FromJson(const Json& json, Object& object, std::string& error) const { return _fromJson(json, object, error); }

private:
    StoredType() = default;
    static void Register(const StoredType& type);

    std::string_view _fullName;
    const std::type_info* _type = nullptr;
    std::shared_ptr<Object> (*_create)() = nullptr;
    Json (*_toJson)(const Object&) = nullptr;
    bool (*_fromJson)(const Json&, Object&, std::string&) = nullptr;
};

template <class T>
const StoredType& StoredType::Of() {
    static_assert(std::is_base_of_v<Object, T>, "a stored type derives from Object");
    static_assert(std::is_default_constructible_v<T>, "a stored type needs a parameterless constructor");
    static const StoredType type = [] {
        StoredType t;
        t._fullName = T::FullTypeName;
        t._type = &typeid(T);
        t._create = []() -> std::shared_ptr<Object> { return std::make_shared<T>(); };
        if constexpr (std::is_base_of_v<IScenaJsonSerializable, T>) {
            t._toJson = [](const Object& o) { return WriteJsonValue(static_cast<const T&>(o)); };
            t._fromJson = [](const Json& j, Object& o, std::string& error) {
                return ReadJsonValue(j, static_cast<T&>(o), error);
            };
        }
        return t;
    }();
    static const bool registered = (Register(type), true);
    static_cast<void>(registered);
    return type;
}

}  // namespace bix
