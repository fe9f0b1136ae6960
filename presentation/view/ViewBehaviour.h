#pragma once

// The link between a scene object and the Game entity it shows. A ViewBehaviour links its object;
// the EntityListenerBehaviours on the object and its children follow single components of the
// linked entity. Linking: View is added, the listeners link in order, then OnLink. Unlinking runs
// the other way round: View goes first, the listeners unlink, OnUnlink runs last.

#include <string>
#include <vector>

#include "framework/core/Behaviours.h"
#include "generated/Contexts.h"

namespace bix {

class EntityListenerBehaviour : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    // Stores the entity and the contexts, then OnLink.
    void Link(GameEntity* e, Contexts& ctxs);
    // OnUnLink, then forgets the entity.
    void UnLink();

    GameEntity* entity = nullptr;  // none while unlinked
    Contexts* contexts = nullptr;

protected:
    virtual void OnLink() = 0;
    virtual void OnUnLink() = 0;
};

class ViewBehaviour : public BaseBehaviour, public IView {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    // Linking a linked view logs, unlinks it first and links it again. Adding View fails when the
    // entity already shows another view.
    void Link(GameEntity* e, Contexts& ctx) override;
    // Unlinking an unlinked view logs and does nothing else.
    void Unlink() override;
    std::string ToString() const override { return sceneObject().name(); }
    void AppendText(std::string& out) const override { out += sceneObject().name(); }

    GameEntity* Entity = nullptr;  // the last linked entity, kept after unlinking
    Contexts* contexts = nullptr;
    bool isLinked = false;
    std::vector<engine::Ref<EntityListenerBehaviour>> entityListeners;

protected:
    // Gathers the listeners of the object and its children (inactive ones too), then OnAwake.
    void onWake() override;
    // A view destroyed while linked lets go of its entity, which must not keep a freed view.
    void onRemoved() override;

    virtual void OnAwake() {}
    virtual void OnLink() {}
    virtual void OnUnlink() {}
};

// The linked entity of the view on the object, or nullptr (no view, or not linked).
GameEntity* LinkedEntityOf(const engine::SceneObject& object);

}  // namespace bix
