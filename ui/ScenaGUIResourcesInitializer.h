#pragma once

// Creates the screens at start-up from the canvas templates of the asset registry.

#include <functional>
#include <vector>

#include "generated/Contexts.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace bix {

// A screen's root registers itself on its canvas.
class IRegisterToCanvas {
public:
    virtual ~IRegisterToCanvas() = default;
    virtual void RegisterToCanvas() = 0;
};

// Parts of a screen that need the contexts.
class IGUIInitialize {
public:
    virtual ~IGUIInitialize() = default;
    virtual void Initialize(Contexts& contexts) = 0;
};

// Parts of a screen that take widget objects from the list every screen shares at start-up.
class IRequestWidgets {
public:
    virtual ~IRequestWidgets() = default;
    virtual void OnWidgetsRequested(std::vector<engine::SceneObject*>& widgets) = 0;
};

class ScenaGUIResourcesInitializer {
public:
    // For each canvas template in list order: make it, register it on its canvas, hand the shared
    // widget list to its widget requests and initialise its parts with the contexts, parents
    // before children, inactive ones included (a template without registration is logged and
    // skipped); then onLoadComplete, before returning.
    static void Initialize(Contexts& contexts, const std::function<void()>& onLoadComplete);
};

}  // namespace bix
