#pragma once

// Creates the screens at start-up from the canvas templates of the asset registry.

#include <functional>

#include "generated/Contexts.h"
#include "ui/screens/ScreenInterfaces.h"

namespace bix {

class ScenaGUIResourcesInitializer {
public:
    // For each canvas template in list order: make it, register it on its canvas, hand the shared
    // widget list to its widget requests and initialise its parts with the contexts, parents
    // before children, inactive ones included (a template without registration is logged and
    // skipped); then onLoadComplete, before returning.
    static void Initialize(Contexts& contexts, const std::function<void()>& onLoadComplete);
};

}  // namespace bix
