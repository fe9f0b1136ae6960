#pragma once
// A reference to an authored file: its display name, path, unique id and the object's id in it
// (0 for the file itself). Stored data names assets by it and compares references by value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "model/types/IScenaJsonSerializable.h"

namespace bix {

struct EditorFileReference : public IScenaJsonSerializable {
    std::string Name;
    std::string Path;
    std::string GUID;
    std::int64_t LocalIdentifier = 0;

    EditorFileReference() = default;
    EditorFileReference(std::string name, std::string path, std::string guid, std::int64_t localIdentifier)
        : Name(std::move(name)), Path(std::move(path)), GUID(std::move(guid)), LocalIdentifier(localIdentifier) {}

    template <class V>
    void fields(V& v) {
        v("Name", Name);
        v("Path", Path);
        v("GUID", GUID);
        v("LocalIdentifier", LocalIdentifier);
    }

    // Two references name the same file object whatever their display names.
    friend bool operator==(const EditorFileReference& a, const EditorFileReference& b) {
        return a.GUID == b.GUID && a.Path == b.Path && a.LocalIdentifier == b.LocalIdentifier;
    }
    // The same for references that may be absent: two absent ones are equal, one absent one is not.
    static bool Equal(const EditorFileReference* a, const EditorFileReference* b) {
        if (a == b) return true;
        return a != nullptr && b != nullptr && *a == *b;
    }
    bool Equals(const EditorFileReference* other) const { return other != nullptr && *this == *other; }

    // Over the compared fields only, so that equal references hash alike.
    std::int32_t GetHashCode() const {
        std::int32_t hash = 17;
        if (!Path.empty()) hash ^= Fold(std::hash<std::string>{}(Path));
        if (!GUID.empty()) hash ^= Fold(std::hash<std::string>{}(GUID));
        if (LocalIdentifier != 0)
            hash ^= static_cast<std::int32_t>(LocalIdentifier) ^ static_cast<std::int32_t>(LocalIdentifier >> 32);
        return hash;
    }

    // "Name GUID Path LocalIdentifier".
    std::string ToString() const { return Name + " " + GUID + " " + Path + " " + std::to_string(LocalIdentifier); }

private:
    static std::int32_t Fold(std::size_t h) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
    }
};

}  // namespace bix

template <>
struct std::hash<bix::EditorFileReference> {
    std::size_t operator()(const bix::EditorFileReference& r) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(r.GetHashCode()));
    }
};
