/*
 * Asks the current event hub anew on each call, so no hub is kept.
 */
#include "ui/input/PointerOverUI.h"

#include "engine/ui/EventHub.h"

namespace bix {

bool PointerOverUI::IsPointerOverGameObject(int pointerId) {
    const engine::UiEventHub* hub = engine::UiEventHub::current();
    return hub != nullptr && hub->pointerOverUi(pointerId);
}

}  // namespace bix
