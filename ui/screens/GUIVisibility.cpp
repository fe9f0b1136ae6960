/*
 * Puts an object's showing to the vote of its modifiers, any of which can veto it, and calls the
 * listeners when the verdict differs from the last one, starting from the tree state that
 * Initialize reads.
 */
#include "ui/screens/GUIVisibility.h"

#include "engine/scene/SceneObject.h"

namespace bix {

void GUIVisibilityBehaviour::Initialize(Contexts& ctx) {
    contexts = &ctx;
    isVisible = sceneObject().activeInTree();
    visibilityModifiers.clear();
    visibilityListeners.clear();
    sceneObject().findAll<IVisibilityModifier>(visibilityModifiers);
    sceneObject().findAll<IVisibilityChangedListener>(visibilityListeners);
    for (IVisibilityModifier* modifier : visibilityModifiers) modifier->Initialize(*this, ctx);
}

bool GUIVisibilityBehaviour::IsEligibleToShow() const {
    for (const IVisibilityModifier* modifier : visibilityModifiers)
        if (!modifier->CanBeVisibile()) return false;
    return true;
}

void GUIVisibilityBehaviour::RecalculateVisibility() {
    const bool eligible = IsEligibleToShow();
    if (eligible && !isVisible) {
        // Set before the listeners run, so a recalculation started from inside one sees the new
        // state and does not call them again.
        isVisible = true;
        for (IVisibilityChangedListener* listener : visibilityListeners) listener->OnShow();
    } else if (!eligible && isVisible) {
        isVisible = false;
        for (IVisibilityChangedListener* listener : visibilityListeners) listener->OnHide();
    }
}

}  // namespace bix
