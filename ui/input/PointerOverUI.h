#pragma once

// Whether the pointer with a given id (a finger id) is over a UI object this frame, as the UI
// event hub in use answers it; with no hub no pointer is over the UI.

namespace bix {

struct PointerOverUI {
    static bool IsPointerOverGameObject(int pointerId);
};

}  // namespace bix
