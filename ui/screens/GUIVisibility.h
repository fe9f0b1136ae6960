#pragma once

// A per-element visibility vote: the modifiers on an object decide together whether it may show;
// the listeners on it are told when that changes. GUIHerpInvoker plays the element's show and hide
// transitions as such a listener.

#include <vector>

#include "engine/scene/Component.h"
#include "framework/core/Behaviours.h"
#include "ui/screens/ScreenInterfaces.h"
#include "ui/widgets/HerpElement.h"

namespace bix {

class GUIVisibilityBehaviour;

class IVisibilityModifier {
public:
    virtual ~IVisibilityModifier() = default;
    virtual void Initialize(GUIVisibilityBehaviour& parent, Contexts& contexts) = 0;
    virtual bool CanBeVisibile() const = 0;
};

class IVisibilityChangedListener {
public:
    virtual ~IVisibilityChangedListener() = default;
    virtual void OnShow() = 0;
    virtual void OnHide() = 0;
};

class GUIVisibilityBehaviour : public BaseBehaviour, public IGUIInitialize {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    Contexts* contexts = nullptr;
    bool isVisible = false;
    std::vector<IVisibilityModifier*> visibilityModifiers;
    std::vector<IVisibilityChangedListener*> visibilityListeners;

    // Keeps the contexts, takes the visibility from the object's place in the tree, gathers the
    // modifiers and listeners on the object and initialises the modifiers.
    void Initialize(Contexts& ctx) override;
    // Every modifier allows it (true with none).
    bool IsEligibleToShow() const;
    void RecalculateVisibility();
};

class GUIHerpInvoker : public engine::Script, public IVisibilityChangedListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    HerpElement* herp = nullptr;

    void OnShow() override {
        if (herp != nullptr) herp->show();
    }
    void OnHide() override {
        if (herp != nullptr) herp->hide();
    }

protected:
    void onWake() override { herp = sceneObject().find<HerpElement>(); }
};

// Marks the root of a screen's start-up parts; it does nothing itself.
class GUIInitializer : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

}  // namespace bix
