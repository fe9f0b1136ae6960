#pragma once
// A reference to an authored file: its display name, path, unique id and the object's id in it.

#include <cstdint>
#include <string>

namespace bix {

struct EditorFileReference {
    std::string Name;
    std::string Path;
    std::string GUID;
    std::int64_t LocalIdentifier = 0;

    // Two references name the same file object whatever their display names.
    friend bool operator==(const EditorFileReference& a, const EditorFileReference& b) {
        return a.Path == b.Path && a.GUID == b.GUID && a.LocalIdentifier == b.LocalIdentifier;
    }
};

}  // namespace bix
