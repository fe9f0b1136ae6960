#pragma once

namespace engine {
class TypeCatalog;
}

namespace bix {

// Registers the UI behaviours (transitions, scaling, hit targets, button feedback, list rows).
// Kept apart from the screens: the list pools and the entity runtime both name a ComponentPool.
void RegisterWidgetTypes(engine::TypeCatalog& catalog);

}  // namespace bix
