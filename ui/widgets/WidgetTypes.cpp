/*
 * Adds the widget behaviours to the caller's type catalog in one call, each under a string equal
 * to its class name.
 */
#include "ui/widgets/WidgetTypes.h"

#include "engine/scene/TypeCatalog.h"
#include "ui/widgets/ButtonFeedback.h"
#include "ui/widgets/CanvasScaling.h"
#include "ui/widgets/HerpElement.h"
#include "ui/widgets/ScrollRectPool.h"

namespace bix {

void RegisterWidgetTypes(engine::TypeCatalog& catalog) {
    catalog.add<HerpElement>("HerpElement");
    catalog.add<OptimizedCanvasScaler>("OptimizedCanvasScaler");
    catalog.add<UIRaycastReceiver>("UIRaycastReceiver");
    catalog.add<UIGraphicRaycaster>("UIGraphicRaycaster");
    catalog.add<ButtonAnimator>("ButtonAnimator");
    catalog.add<BixButtonAnimator>("BixButtonAnimator");
    catalog.add<UIPulsing>("UIPulsing");
    catalog.add<ButtonGroup>("ButtonGroup");
    catalog.add<PointerEventsHandler>("PointerEventsHandler");
    // The one entry that also names a second type, engine::UiGraphic.
    catalog.add<PointerRaycastReceiver, engine::UiGraphic>("PointerRaycastReceiver");
    catalog.add<PointerClickBlocker>("PointerClickBlocker");
    catalog.add<AttackButton>("AttackButton");
    catalog.add<ScrollRectElement>("ScrollRectElement");
    // ScrollRectElementBasePool is a template and has no entry itself; this is its concrete form
    // for plain ScrollRectElement rows.
    catalog.add<ScrollRectElementPool>("ScrollRectElementPool");
}

}  // namespace bix
