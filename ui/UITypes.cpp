#include "ui/UITypes.h"

#include "engine/scene/TypeCatalog.h"
#include "ui/screens/GUIVisibility.h"
#include "ui/screens/ScreenCanvases.h"
#include "ui/widgets/CanvasScaling.h"
#include "ui/widgets/HerpElement.h"

namespace bix {

void RegisterUITypes(engine::TypeCatalog& catalog) {
    catalog.add<HerpElement>("HerpElement");
    catalog.add<GUIVisibilityBehaviour>("GUIVisibilityBehaviour");
    catalog.add<GUIHerpInvoker>("GUIHerpInvoker");
    catalog.add<GUIInitializer>("GUIInitializer");
    catalog.add<OptimizedCanvasScaler>("OptimizedCanvasScaler");
    catalog.add<UIRaycastReceiver>("UIRaycastReceiver");
    catalog.add<UIGraphicRaycaster>("UIGraphicRaycaster");
    catalog.add<ScreenSpaceCanvas>("ScreenSpaceCanvas");
    catalog.add<OverlayCanvas>("OverlayCanvas");
    catalog.add<SharedEventSystem>("SharedEventSystem");
    catalog.add<SharedInputModule>("SharedInputModule");
}

}  // namespace bix
