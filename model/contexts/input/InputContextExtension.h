#pragma once
// Factories of Input scene-change requests.

#include "generated/contexts/input/InputContext.h"

namespace bix {

class Contexts;

struct InputContextExtension {
    // Requests the level mapID.
    static InputEntity* CreateChangeToMapInput(InputContext& context, int mapID);
    static InputEntity* CreateChangeToMainMenuInput(InputContext& context);
    static InputEntity* CreateChangeToLoadingInput(InputContext& context);
    // Requests the active level again. An active scene must exist; without one this throws
    // MorvelException instead of reading a missing component.
    static InputEntity* CreateRestartMapInput(Contexts& contexts);
};

}  // namespace bix
