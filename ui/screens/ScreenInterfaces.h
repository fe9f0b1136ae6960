#pragma once

// The start-up hooks of a screen's parts.

#include <vector>

namespace engine {
class SceneObject;
}  // namespace engine

namespace bix {

class Contexts;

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

}  // namespace bix
