#pragma once

namespace engine {
class TypeCatalog;
}

namespace bix {

// Registers the UI behaviours (transitions, scaling, hit targets, button feedback, list rows).
void RegisterWidgetTypes(engine::TypeCatalog& catalog);

}  // namespace bix
