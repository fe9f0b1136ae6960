#include "ui/UITypes.h"

#include "engine/scene/TypeCatalog.h"
#include "ui/debug/DebugScreens.h"
#include "ui/screens/GUIVisibility.h"
#include "ui/screens/ScreenCanvases.h"
#include "ui/widgets/WidgetTypes.h"

namespace bix {

void RegisterUITypes(engine::TypeCatalog& catalog) {
    RegisterWidgetTypes(catalog);
    catalog.add<GUIVisibilityBehaviour>("GUIVisibilityBehaviour");
    catalog.add<GUIHerpInvoker>("GUIHerpInvoker");
    catalog.add<GUIInitializer>("GUIInitializer");
    catalog.add<ScreenSpaceCanvas>("ScreenSpaceCanvas");
    catalog.add<OverlayCanvas>("OverlayCanvas");
    catalog.add<SharedEventSystem>("SharedEventSystem");
    catalog.add<SharedInputModule>("SharedInputModule");
    catalog.add<FloatDebugEntry>("FloatDebugEntry");
    catalog.add<DebugGUI>("DebugGUI");
    catalog.add<FPSGUI>("FPSGUI");
}

}  // namespace bix
