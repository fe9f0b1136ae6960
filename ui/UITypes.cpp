#include "ui/UITypes.h"

#include "engine/scene/TypeCatalog.h"
#include "ui/screens/GUIVisibility.h"
#include "ui/widgets/HerpElement.h"

namespace bix {

void RegisterUITypes(engine::TypeCatalog& catalog) {
    catalog.add<HerpElement>("HerpElement");
    catalog.add<GUIVisibilityBehaviour>("GUIVisibilityBehaviour");
    catalog.add<GUIHerpInvoker>("GUIHerpInvoker");
    catalog.add<GUIInitializer>("GUIInitializer");
}

}  // namespace bix
