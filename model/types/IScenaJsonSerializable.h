#pragma once

namespace bix {

// Marks the records that the JSON serializer accepts: their public fields, listed by fields(), are
// their JSON keys. Nothing calls through it.
class IScenaJsonSerializable {
protected:
    ~IScenaJsonSerializable() = default;
};

}  // namespace bix
