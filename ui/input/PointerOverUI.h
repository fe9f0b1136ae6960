#pragma once

// Whether the pointer with a given id (a finger id) is over a UI object this frame. The UI event
// system installs its answer; while none is installed no pointer is over the UI.

namespace bix {

class PointerOverUI {
public:
    using Query = bool (*)(int pointerId);

    // The query to ask from now on; nullptr removes it.
    static void Install(Query query) noexcept;
    static bool IsPointerOverGameObject(int pointerId);
};

}  // namespace bix
