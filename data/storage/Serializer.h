#pragma once

// Pluggable serialisation of stored objects: the store asks SerializerProvider's list which
// serializer accepts a type. The one serializer is the JSON serializer.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/JsonCodec.h"
#include "data/storage/StoredType.h"
#include "framework/core/BasicSingleton.h"

namespace bix {

using Bytes = std::vector<std::uint8_t>;

class ISerializer {
public:
    virtual ~ISerializer() = default;

    // The object read from the file; false and none when there is no such file (error stays
    // empty) or when the file cannot be read as the type (error says why).
    virtual bool TryLoad(const StoredType& type, std::shared_ptr<Object>& out, const std::string& fileName,
                         std::string* error = nullptr) = 0;
    virtual bool TryLoad(const StoredType& type, std::shared_ptr<Object>& out, std::span<const std::uint8_t> bytes) = 0;
    // Writes the object, or "{}" for none; false (error says why) when the write fails.
    virtual bool Save(const StoredType& type, const Object* o, const std::string& fileName,
                      std::string* error = nullptr) = 0;
    virtual std::uint8_t VersionNumber() const = 0;
    virtual bool IsSerializable(const StoredType& type) const = 0;
    virtual std::optional<Bytes> SerializeObject(const Object* o) = 0;
    virtual std::shared_ptr<Object> DeserializeObject(const StoredType& type, std::span<const std::uint8_t> bytes) = 0;

    template <class T>
    std::shared_ptr<T> DeserializeObject(std::span<const std::uint8_t> bytes) {
        return std::static_pointer_cast<T>(DeserializeObject(StoredType::Of<T>(), bytes));
    }
    // The default value is not returned, as with the form above.
    template <class T>
    std::shared_ptr<T> DeserializeObject(std::span<const std::uint8_t> bytes, const T&) {
        return DeserializeObject<T>(bytes);
    }
};

// Reads and writes the records marked IScenaJsonSerializable as compact JSON of their fields.
class ScenaJsonSerializer final : public ISerializer, public BasicSingleton<ScenaJsonSerializer> {
public:
    static constexpr std::uint8_t Version = 2;
    // Save files are small; a larger one is refused as damaged.
    static constexpr std::size_t MaxFileBytes = std::size_t{4} << 20;

    bool TryLoad(const StoredType& type, std::shared_ptr<Object>& out, const std::string& fileName,
                 std::string* error = nullptr) override;
    bool TryLoad(const StoredType&, std::shared_ptr<Object>& out, std::span<const std::uint8_t>) override {
        out.reset();
        return false;
    }
    bool Save(const StoredType& type, const Object* o, const std::string& fileName,
              std::string* error = nullptr) override;
    std::uint8_t VersionNumber() const override { return Version; }
    bool IsSerializable(const StoredType& type) const override { return type.IsScenaJsonSerializable(); }
    std::optional<Bytes> SerializeObject(const Object*) override { return std::nullopt; }
    std::shared_ptr<Object> DeserializeObject(const StoredType&, std::span<const std::uint8_t>) override {
        return nullptr;
    }
    using ISerializer::DeserializeObject;

    // The object read from JSON text; none (error says why) when the text is not one.
    std::shared_ptr<Object> DeserializeObject(const StoredType& type, std::string_view s, std::string* error = nullptr);
    template <class T>
    std::shared_ptr<T> DeserializeObject(std::string_view s, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(DeserializeObject(StoredType::Of<T>(), s, error));
    }
    // A new object of o's run-time type read back from o's compact JSON; none when that type is
    // not a JSON-serializable stored type.
    std::shared_ptr<Object> DeepClone(const Object& o);
};

class SerializerProvider {
public:
    static std::span<ISerializer* const> Serializers();
};

}  // namespace bix
